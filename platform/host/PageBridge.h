#pragma once
// The bridge to the script of the web page that hosts the browser build.
//
// Only named calls with JSON arguments cross it, in both directions; no text is ever evaluated as
// code. Natively there is no page: NullPageBridge is not available, and its calls return nothing.
// Tests use a recording fake (backends/headless).

#include "platform/host/Object.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

class PageBridge {
public:
    using Callback = std::function<void(const std::vector<Object>& args)>;

    virtual ~PageBridge() = default;

    [[nodiscard]] virtual bool isAvailable() const = 0;
    /// Calls the page's function `name`. Its result, or nothing when the bridge is unavailable,
    /// the function is missing or it returned nothing.
    virtual std::optional<Object> call(const std::string& name, const std::vector<Object>& args = {}) = 0;
    /// Lets the page call `name` back (on the frame thread). A second registration replaces the first.
    virtual void addCallback(const std::string& name, Callback callback) = 0;
};

class NullPageBridge final : public PageBridge {
public:
    [[nodiscard]] bool isAvailable() const override { return false; }
    std::optional<Object> call(const std::string&, const std::vector<Object>&) override {
        return std::nullopt;
    }
    void addCallback(const std::string&, Callback) override {}
};

} // namespace platform::host
