#pragma once
// The page bridge in the browser: the game calls functions of the page's script, and the page
// calls the game back through Module.quillmarkCallback(name, ...args).
//
// call(name, args): `name` must be a plain identifier ([A-Za-z_$][A-Za-z0-9_$]*) naming a function
// on the page's global object (window); anything else is refused with a logged error and gives
// nothing. The arguments cross as JSON (JSON.parse on the page side), the function runs at once
// and its result comes back as JSON: undefined, a function, a cycle or anything JSON.stringify
// cannot write gives nothing. A function that throws logs a warning and gives nothing. The
// globals that run text as code (eval, Function, setTimeout, setInterval) are refused as well,
// so no call turns data into script. Calls are synchronous, as the interface wants: the page's
// function runs inside call(). A page function that returns a Promise gives nothing (an empty
// object is what JSON makes of it; we say nothing rather than that).
//
// Callbacks: Module.quillmarkCallback(name, ...args) accepts only names the game registered with
// addCallback() (others are ignored with a console warning); the arguments are turned into JSON
// at once (so later changes on the page do not show) and queued; pump(), run by the host inside
// Host::pump(), delivers them in order on the frame thread. Nothing the page sends is ever run:
// it only selects a registered C++ callback and hands it data.

#include "platform/host/PageBridge.h"

#include <map>
#include <string>

namespace platform::backends::web {

class WebPageBridge final : public host::PageBridge {
public:
    WebPageBridge();
    ~WebPageBridge() override;
    WebPageBridge(const WebPageBridge&) = delete;
    WebPageBridge& operator=(const WebPageBridge&) = delete;

    [[nodiscard]] bool isAvailable() const override { return true; }
    std::optional<Object> call(const std::string& name, const std::vector<Object>& args = {}) override;
    void addCallback(const std::string& name, Callback callback) override;

    /// Delivers the page's queued callbacks (the host calls this inside its pump).
    void pump();

    /// [A-Za-z_$][A-Za-z0-9_$]* and not one of the globals that evaluate text.
    [[nodiscard]] static bool isCallableName(const std::string& name);

private:
    int id_;
    std::map<std::string, Callback> callbacks_;
};

} // namespace platform::backends::web
