/*
 * Joins the offscreen GL context, the headless host and the app runner into an application that a
 * test drives frame by frame. Stepping moves the manual clock, binds the framebuffer and runs one
 * runner frame, so time passes only through these calls. Touches are queued on the host and take
 * effect in the frame that follows. Objects are looked up by name in the stage and then the
 * overlay, whereas hit testing asks the overlay first. The runner uses the host, and both need the
 * GL context, which fixes the order of creation and teardown.
 */
#include "platform/backends/headless/HeadlessApp.h"

#include "platform/backends/native/PngWriter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/host/Log.h"

#include <cmath>
#include <functional>

namespace platform::backends::headless {

namespace {
constexpr const char* kTag = "headless";

using display::DisplayObject;
using display::DisplayObjectContainer;

// Null for a null parent as well as for an object that cannot have children.
DisplayObject* childNamed(DisplayObject* parent, std::string_view name) {
    auto* container = dynamic_cast<DisplayObjectContainer*>(parent);
    if (!container) return nullptr;
    return container->getChildByName(std::string(name)).get();
}

// Tests each child before that child's own descendants. The starting object is not tested, so
// searching for a stage's own name does not return the stage.
DisplayObject* searchDepthFirst(DisplayObject* object, std::string_view name) {
    auto* container = dynamic_cast<DisplayObjectContainer*>(object);
    if (!container) return nullptr;
    for (int i = 0; i < container->numChildren(); ++i) {
        DisplayObject* child = container->getChildAt(i).get();
        if (child->name() == name) return child;
        if (DisplayObject* found = searchDepthFirst(child, name)) return found;
    }
    return nullptr;
}

// Consumes one name per turn: "menu/play" looks up "menu", leaves "play", then looks that up
// inside it. Empty parts are skipped, so "/menu//play" means the same.
DisplayObject* walk(DisplayObject* root, std::string_view path) {
    DisplayObject* at = root;
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) at = childNamed(at, part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // A path made only of slashes never leaves the root, and counts as not found.
    return at == root ? nullptr : at;
}

// A null object gives false, which is how tap() treats a point where nothing is hit.
bool isSelfOrAncestor(const DisplayObject* ancestor, const DisplayObject* object) {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}
} // namespace

std::unique_ptr<HeadlessApp> HeadlessApp::create(HeadlessAppOptions options, std::string* error) {
    std::unique_ptr<HeadlessApp> app(new HeadlessApp());
    std::string why;
    app->gl_ = EglContext::create(options.host.width, options.host.height, &why);
    if (!app->gl_) {
        QM_LOG_ERROR(kTag, "no offscreen GL context: " << why);
        if (error) *error = why;
        return nullptr;
    }
    app->gl_->bindFramebuffer();
    app->host_ = std::make_unique<HeadlessHost>(options.host);
    app->runner_ = std::make_unique<backends::AppRunner>(*app->host_, options.runner);
    app->renderEveryFrame_ = options.renderEveryFrame;
    return app;
}

HeadlessApp::~HeadlessApp() {
    // The GL context is null when create() failed to make it, and the destructor still runs then.
    if (gl_) gl_->makeCurrent();
    runner_.reset(); // display objects and GPU objects go while the context is current
    host_.reset();
    gl_.reset();
}

// The clock takes whole milliseconds and the fraction is carried. At 60 fps a frame is 16.67 ms:
// the first moves the clock by 16 and carries 0.67, the second makes 17.33 and moves it by 17. The
// runner gets the exact 1/fps instead. The rate is read every turn because it may change during a
// frame.
void HeadlessApp::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        const int fps = host_->frameRate();
        carryMs_ += 1000.0 / fps;
        const auto whole = static_cast<std::int64_t>(std::floor(carryMs_));
        carryMs_ -= double(whole);
        host_->manualClock().advance(whole);
        gl_->bindFramebuffer();
        runner_->frame(1.0 / fps, renderEveryFrame_ ? AppRunner::Drawing::Render : AppRunner::Drawing::Skip);
        // Every half second of frames the drawing is waited for: the software driver's queue
        // stays bounded while the frames in between still overlap with its work.
        if (renderEveryFrame_ && ++framesSinceFinish_ >= kFramesPerFinish) {
            framesSinceFinish_ = 0;
            gl_->endFrame();
        }
    }
}

// Runs whole frames, so it can overshoot: advance(20) at 60 fps with nothing carried runs two
// frames and moves the clock 33 ms. Zero or less runs none.
void HeadlessApp::advance(double ms) {
    const std::int64_t target = host_->manualClock().monotonicMs() + std::int64_t(std::ceil(ms));
    while (host_->manualClock().monotonicMs() < target)
        step(1);
}

DisplayObject* HeadlessApp::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const bool isPath = path.find('/') != std::string_view::npos;
    // The result is a raw pointer that owns nothing; it is good only while the display tree keeps
    // the object.
    for (const auto& root : {runner_->stage(), runner_->overlay()}) {
        DisplayObject* found = isPath ? walk(root.get(), path) : searchDepthFirst(root.get(), path);
        if (found) return found;
    }
    return nullptr;
}

display::Point HeadlessApp::nativeCentreOf(const DisplayObject& object) const {
    const display::Rectangle bounds = object.getBounds(nullptr);
    const display::Point centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
    const display::Stage* stage = object.stage();
    // Off the stage there is no mapping to native pixels, so the centre is returned unconverted.
    return stage ? stage->stageToNative(centre) : centre;
}

// All three events are queued before the step, so one frame receives the whole click in this
// order.
void HeadlessApp::tapAt(double nativeX, double nativeY) {
    using Kind = host::PointerEvent::Kind;
    host_->injectPointer({Kind::Hover, 0, nativeX, nativeY});
    host_->injectPointer({Kind::Down, 0, nativeX, nativeY});
    host_->injectPointer({Kind::Up, 0, nativeX, nativeY});
    step(1);
}

bool HeadlessApp::tap(std::string_view path) {
    DisplayObject* object = find(path);
    if (!object) {
        QM_LOG_WARN(kTag, "tap: no object at '" << path << "'");
        return false;
    }
    display::Stage* stage = object->stage();
    if (!stage) {
        QM_LOG_WARN(kTag, "tap: '" << path << "' is not on a stage");
        return false;
    }
    const display::Point native = nativeCentreOf(*object);
    // The overlay is hit first: what the touch processor would find at that point.
    DisplayObject* hit = runner_->overlay()->hitTest(runner_->overlay()->nativeToStage(native));
    // The overlay returning itself means none of its objects is at the point, so the stage below
    // gets its turn.
    if (hit == runner_->overlay().get()) hit = nullptr;
    if (!hit) hit = runner_->stage()->hitTest(runner_->stage()->nativeToStage(native));
    // The hit may be a descendant, such as a label inside the named button, and still counts as
    // tapping it.
    if (!isSelfOrAncestor(object, hit)) {
        QM_LOG_WARN(kTag,
                    "tap: '" << path << "' is covered or not touchable at its centre ("
                             << (hit ? (hit->name().empty() ? "an unnamed object" : hit->name()) : "nothing")
                             << " is hit there)");
        return false;
    }
    tapAt(native.x, native.y);
    return true;
}

// Both sizes must change together: screenshot() draws at the host's view size into the context's
// framebuffer.
void HeadlessApp::resize(int width, int height) {
    gl_->resize(width, height);
    host_->resize(width, height);
}

host::Bitmap HeadlessApp::screenshot() {
    gl_->bindFramebuffer();
    // Drawn afresh here because step() may have skipped rendering.
    runner_->renderer().renderFrame(*runner_->stage(), runner_->overlay().get(), host_->viewWidth(),
                                    host_->viewHeight());
    return runner_->readFrame();
}

bool HeadlessApp::saveScreenshot(const std::filesystem::path& file) {
    const host::Bitmap frame = screenshot();
    if (!frame.isValid()) {
        QM_LOG_ERROR(kTag, "no frame to save");
        return false;
    }
    return native::writePng(file, frame);
}

} // namespace platform::backends::headless
