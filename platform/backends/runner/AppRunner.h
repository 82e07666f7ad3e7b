#pragma once
// The frame loop shared by every backend (native window, headless, browser): it owns the stage, the overlay
// layer, the juggler, the touch processor and the renderer, and runs one frame at a time in a fixed order:
//
//   1. pump the host: input, network and load completions, audio, reachability
//   2. hand the input to the touch processor (touch events are dispatched here) and apply a
//      resize of the view (the overlay follows the view; RESIZE is dispatched on the stage)
//   3. advance the juggler by the frame's seconds
//   4. run the frame hooks (the controls library validates invalidated controls here)
//   5. broadcast ENTER_FRAME on the stage and on the overlay
//   6. render the stage, then the overlay above it, into the bound framebuffer
//
// The backend decides how long a frame lasts and where it is drawn: the native host measures
// real time and swaps the window, the headless host steps a manual clock and draws offscreen.
// The GL context must be current when the runner is made and whenever frame() renders.

#include "platform/animation/Juggler.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/events/Owner.h"
#include "platform/host/Host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::backends {

struct AppRunnerOptions {
    /// The logical size of the main stage (the design space). Its viewport starts as the whole view.
    double stageWidth = 1500;
    double stageHeight = 844;
    unsigned stageColor = 0x000000;
};

class AppRunner : public events::Trackable {
public:
    /// Runs frames on `host`, a borrowed reference: the host must outlive the runner.
    AppRunner(host::Host& host, AppRunnerOptions options = {});
    ~AppRunner() override;
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    [[nodiscard]] host::Host& host() { return host_; }
    [[nodiscard]] const std::shared_ptr<display::Stage>& stage() const { return stage_; }
    /// Native pixels, drawn above the stage; its logical size always equals the view's.
    [[nodiscard]] const std::shared_ptr<display::Stage>& overlay() const { return overlay_; }
    [[nodiscard]] animation::Juggler& juggler() { return *juggler_; }
    [[nodiscard]] const std::shared_ptr<animation::Juggler>& jugglerPtr() const { return juggler_; }
    [[nodiscard]] display::TouchProcessor& touches() { return touches_; }
    [[nodiscard]] display::Renderer& renderer() { return *renderer_; }

    /// Runs `hook` once a frame, after the juggler and before ENTER_FRAME and rendering, while
    /// `owner` lives. Hooks run in the order added; (owner, tag) names a hook: adding it again
    /// replaces the function, keeping its place. A hook added during the hooks runs from the next frame.
    void addFrameHook(const events::Owner& owner, const std::string& tag, std::function<void()> hook);
    void removeFrameHook(const events::Owner& owner, const std::string& tag);

    /// Whether `frame` draws.
    enum class Drawing {
        Render,
        /// Step 6 is skipped (a hidden page's slow ticks, a headless run that only steps time).
        Skip,
    };
    /// One frame of `seconds` (see above).
    void frame(double seconds, Drawing drawing = Drawing::Render);

    [[nodiscard]] std::uint64_t frameCount() const { return frames_; }
    /// Seconds given to frame() so far.
    [[nodiscard]] double elapsedSeconds() const { return elapsed_; }

    /// The last rendered frame, rows top to bottom, as straight RGBA (for screenshots).
    [[nodiscard]] host::Bitmap readFrame() const;

private:
    struct Hook {
        events::Owner owner;
        std::string tag;
        std::function<void()> fn;
    };
    void applyInput();
    void applyViewSize(int width, int height);

    host::Host& host_;
    std::shared_ptr<display::Stage> stage_;
    std::shared_ptr<display::Stage> overlay_;
    std::shared_ptr<animation::Juggler> juggler_;
    display::TouchProcessor touches_;
    std::unique_ptr<display::Renderer> renderer_;
    std::vector<Hook> hooks_;
    std::uint64_t frames_ = 0;
    double elapsed_ = 0;
    bool installedFonts_ = false;
};

} // namespace platform::backends
