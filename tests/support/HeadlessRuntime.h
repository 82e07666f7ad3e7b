#pragma once
// A runtime for game tests that need no GPU: a headless host (manual clock, recording audio and
// page bridge), a stage as the runner makes it (1500 x 844 over the whole view), the overlay
// layer in native pixels and a juggler, installed as the current runtime for the object's life,
// with the runtime scope of everything a run shares (released when the object goes).

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <memory>
#include <string>

namespace test_support {

/// How the headless device of a `HeadlessRuntime` looks.
struct HeadlessRuntimeOptions {
    int width = 1500;             ///< the view in native pixels
    int height = 844;             ///< the view in native pixels
    bool bridgeAvailable = false; ///< whether the page bridge answers
    std::string caFile = {};      ///< PEM file the host's TLS trusts (empty: the system's)
};

/// A headless host, stage, overlay and juggler installed as the current runtime while it lives.
class HeadlessRuntime {
public:
    explicit HeadlessRuntime(const HeadlessRuntimeOptions& options = {})
        : host_(hostOptions(options)), stage_(platform::display::Stage::create(1500, 844)),
          overlay_(platform::display::Stage::create(options.width, options.height)),
          juggler_(std::make_shared<platform::animation::Juggler>()),
          runtime_(host_, stage_, overlay_, juggler_), scope_(runtime_) {
        stage_->setViewport({0, 0, double(options.width), double(options.height)});
        overlay_->setViewport({0, 0, double(options.width), double(options.height)});
    }

    [[nodiscard]] game::core::bootstrap::Runtime& runtime() { return runtime_; }
    [[nodiscard]] platform::backends::headless::HeadlessHost& host() { return host_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Stage>& stage() const { return stage_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Stage>& overlay() const { return overlay_; }
    [[nodiscard]] platform::animation::Juggler& juggler() { return *juggler_; }

    /// `frames` frames of 1 / fps seconds: the clock and the juggler move together.
    void runFrames(int frames, double fps = 60) {
        for (int i = 0; i < frames; ++i) {
            host_.manualClock().advance(std::llround(1000 / fps));
            juggler_->advanceTime(1 / fps);
        }
    }

private:
    static platform::backends::headless::HeadlessHostOptions
    hostOptions(const HeadlessRuntimeOptions& options) {
        platform::backends::headless::HeadlessHostOptions o;
        o.width = options.width;
        o.height = options.height;
        o.bridgeAvailable = options.bridgeAvailable;
        o.caFile = options.caFile;
        return o;
    }

    platform::backends::headless::HeadlessHost host_;
    std::shared_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::display::Stage> overlay_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    game::core::bootstrap::Runtime runtime_;
    game::core::bootstrap::RuntimeScope scope_;
};

} // namespace test_support
