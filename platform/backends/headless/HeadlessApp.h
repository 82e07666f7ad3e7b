#pragma once
// A whole headless application: an EGL offscreen context, the HeadlessHost and the AppRunner,
// with the controls a test needs: step frames, advance time, touch by point or by object name,
// take screenshots.
//
//     auto app = HeadlessApp::create();
//     app->stage()->addChild(button);       // button->setName("ok")
//     app->step();                          // one frame of 1/60 s
//     EXPECT_TRUE(app->tap("ok"));          // press and release at its centre, one frame
//     app->saveScreenshot("out.png");
//
// Frames: step(n) runs n frames of 1/frameRate() s each; before each one the manual clock moves
// by that time (whole milliseconds, the remainder carried to the next frame).

#include "platform/backends/headless/EglContext.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/backends/runner/AppRunner.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform::backends::headless {

struct HeadlessAppOptions {
    HeadlessHostOptions host;
    backends::AppRunnerOptions runner;
    /// Render every frame (faithful); false renders only in screenshot(), for long fast runs.
    bool renderEveryFrame = true;
};

class HeadlessApp {
public:
    /// Null (reason in *error, logged) when no offscreen GL context can be made.
    [[nodiscard]] static std::unique_ptr<HeadlessApp> create(HeadlessAppOptions options = {},
                                                             std::string* error = nullptr);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    [[nodiscard]] HeadlessHost& host() { return *host_; }
    [[nodiscard]] backends::AppRunner& runner() { return *runner_; }
    [[nodiscard]] const std::shared_ptr<display::Stage>& stage() const { return runner_->stage(); }
    [[nodiscard]] const std::shared_ptr<display::Stage>& overlay() const { return runner_->overlay(); }
    [[nodiscard]] animation::Juggler& juggler() { return runner_->juggler(); }
    [[nodiscard]] EglContext& gl() { return *gl_; }

    // -- time -------------------------------------------------------------------------------
    void step(int frames = 1);
    /// Runs frames until at least `ms` of clock time has passed.
    void advance(double ms);

    // -- objects and touches ----------------------------------------------------------------
    // The object at a name path: "menu/play" walks child names from the stage (then from the
    // overlay); a single name with no '/' is searched anywhere, depth first, stage first.
    [[nodiscard]] display::DisplayObject* find(std::string_view path) const;
    /// Where the centre of `object` is on the view, in native pixels.
    [[nodiscard]] display::Point nativeCentreOf(const display::DisplayObject& object) const;
    /// Presses and releases the mouse at a native point, then runs one frame (the touch events
    /// are dispatched in it).
    void tapAt(double nativeX, double nativeY);
    /// The same at the centre of the named object. False (with a logged reason, and no touch)
    /// when the object is missing, not on a stage, or something else would be hit there.
    bool tap(std::string_view path);
    /// Queues one pointer event (native pixels) for the next frame.
    void inject(host::PointerEvent event) { host_->injectPointer(event); }

    // -- the view ---------------------------------------------------------------------------
    // Changes the view and frame buffer size (RESIZE at the next frame).
    void resize(int width, int height);
    /// Renders the current state (without advancing time) and reads it back.
    [[nodiscard]] host::Bitmap screenshot();
    bool saveScreenshot(const std::filesystem::path& file);

private:
    HeadlessApp() = default;

    std::unique_ptr<EglContext> gl_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<backends::AppRunner> runner_;
    bool renderEveryFrame_ = true;
    /// Drawn frames between two waits for the driver (EglContext::endFrame).
    static constexpr int kFramesPerFinish = 30;
    int framesSinceFinish_ = 0;
    double carryMs_ = 0;
};

} // namespace platform::backends::headless
