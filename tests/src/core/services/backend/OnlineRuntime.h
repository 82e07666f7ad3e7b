#pragma once
// The game's online services against the local backend over real TLS on loopback: a headless
// host that trusts the throwaway development CA, a runtime installed as current, and settings
// aimed at the server's ports. Network time is real (bounded polling); the host's clock is manual
// and moves only when a test advances it (back-offs, flush intervals, reachability polls).

#include "core/bootstrap/Runtime.h"
#include "core/utils/Settings.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/display/Stage.h"
#include "tests/tools/localbackend/LocalBackendFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

using testing_localbackend::DevCerts;
using testing_localbackend::RunningBackend;

class OnlineRuntime {
public:
    OnlineRuntime(const DevCerts& certs, RunningBackend& backend)
        : host_(options(certs)), stage_(platform::display::Stage::create(1500, 844)),
          overlay_(platform::display::Stage::create(1500, 844)),
          juggler_(std::make_shared<platform::animation::Juggler>()),
          runtime_(host_, stage_, overlay_, juggler_), scope_(runtime_),
          previousSettings_(core::utils::Settings::current()) {
        platform::Object values = certs.gameSettings();
        values["backend"]["endpoint"] = backend.backendEndpoint();
        values["analytics"]["endpoint"] =
            "https://127.0.0.1:" + std::to_string(backend.ports().analytics) + "/events";
        settings_ = values;
        core::utils::Settings::setCurrent(std::make_shared<core::utils::Settings>(
            values, [](const std::string&) { return std::optional<std::string>(); }));
    }
    ~OnlineRuntime() { core::utils::Settings::setCurrent(previousSettings_); }

    /// One frame: the host delivers network events, the juggler runs the clients' timers.
    void frame() {
        host_.pump();
        juggler_->advanceTime(1.0 / 60);
    }
    bool waitFor(const std::function<bool()>& done) {
        return testing_localbackend::pollUntil([this] { frame(); }, done);
    }
    /// Frames until the loads in flight (analytics batches) have been answered.
    void settleLoads() {
        host_.waitForLoads();
        frame();
    }
    /// Moves the host's clock on (timers, back-off, reachability polling).
    void advance(std::int64_t ms) { host_.manualClock().advance(ms); }

    /// Changes the device's connection; the change is seen at the next reachability poll.
    void setConnected(bool connected) {
        host_.fixedReachability().setConnected(connected);
        advance(platform::host::Host::kReachabilityPollMs);
        frame();
    }

    [[nodiscard]] platform::backends::headless::HeadlessHost& host() { return host_; }
    [[nodiscard]] const platform::Object& settings() const { return settings_; }

private:
    static platform::backends::headless::HeadlessHostOptions options(const DevCerts& certs) {
        platform::backends::headless::HeadlessHostOptions o;
        o.caFile = certs.caFile().string();
        return o;
    }

    platform::backends::headless::HeadlessHost host_;
    std::shared_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::display::Stage> overlay_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    core::bootstrap::Runtime runtime_;
    core::bootstrap::Runtime::Scope scope_;
    std::shared_ptr<const core::utils::Settings> previousSettings_;
    platform::Object settings_;
};

} // namespace game::testing
