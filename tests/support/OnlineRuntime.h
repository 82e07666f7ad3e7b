#pragma once
// The game's online services against the local backend over real TLS on loopback: a headless
// runtime whose host trusts the throwaway development CA, and settings aimed at the server's
// ports. Network time is real (bounded polling); the host's clock is manual and moves only when a
// test advances it (back-offs, flush intervals, reachability polls).

#include "core/settings/Settings.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/LocalBackendFixture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace test_support {

/// A `HeadlessRuntime` connected to a running local backend, with the settings to reach it
/// installed as the current settings while it lives.
class OnlineRuntime {
public:
    /// Borrows `backend`, which must outlive the runtime.
    OnlineRuntime(const DevCerts& certs, RunningBackend& backend)
        : headless_({.caFile = certs.caFile().string()}) {
        platform::Object values = certs.gameSettings();
        values["backend"]["endpoint"] = backend.backendEndpoint();
        values["analytics"]["endpoint"] =
            "https://127.0.0.1:" + std::to_string(backend.ports().analytics) + "/events";
        values["social"]["endpoint"] =
            "https://127.0.0.1:" + std::to_string(backend.ports().content) + "/social/";
        settings_ = values;
        // The headless runtime's scope puts the settings before it back when it ends.
        game::core::settings::Settings::setCurrent(std::make_shared<game::core::settings::Settings>(
            values, [](const std::string&) { return std::optional<std::string>(); }));
    }
    OnlineRuntime(const OnlineRuntime&) = delete;
    OnlineRuntime& operator=(const OnlineRuntime&) = delete;

    /// One frame: the host delivers network events, the juggler runs the clients' timers.
    void frame() {
        host().pump();
        headless_.juggler().advanceTime(1.0 / 60);
    }
    /// Frames until `done` holds (bounded); true when it did.
    bool waitFor(const std::function<bool()>& done) {
        return pollUntil([this] { frame(); }, done);
    }
    /// Frames until the loads in flight (analytics batches) have been answered.
    void settleLoads() {
        host().waitForLoads();
        frame();
    }
    /// Moves the host's clock on (timers, back-off, reachability polling).
    void advance(std::int64_t ms) { host().manualClock().advance(ms); }

    /// Changes the device's connection; the change is seen at the next reachability poll.
    void setConnected(bool connected) {
        host().fixedReachability().setConnected(connected);
        advance(platform::host::Host::kReachabilityPollMs);
        frame();
    }

    [[nodiscard]] platform::backends::headless::HeadlessHost& host() { return headless_.host(); }
    [[nodiscard]] const std::shared_ptr<platform::display::Stage>& stage() const { return headless_.stage(); }
    [[nodiscard]] const platform::Object& settings() const { return settings_; }

private:
    HeadlessRuntime headless_;
    platform::Object settings_;
};

} // namespace test_support
