#include "platform/backends/runner/AppRunner.h"

#include "platform/display/TextField.h"

#include <algorithm>

namespace platform::backends {

AppRunner::AppRunner(host::Host& host, AppRunnerOptions options)
    : host_(host), stage_(display::Stage::create(options.stageWidth, options.stageHeight)),
      overlay_(display::Stage::create(std::max(host.viewWidth(), 1), std::max(host.viewHeight(), 1))),
      juggler_(std::make_shared<animation::Juggler>()), touches_(stage_, overlay_),
      renderer_(std::make_unique<display::Renderer>()) {
    // Text fields measure and draw with the host's fonts unless someone installed others.
    if (host.fonts() && !display::TextField::defaultFontEngine()) {
        display::TextField::setDefaultFontEngine(host.fonts());
        installedFonts_ = true;
    }
    stage_->setColor(options.stageColor);
    stage_->setViewport(
        {0, 0, double(std::max(host.viewWidth(), 1)), double(std::max(host.viewHeight(), 1))});
    overlay_->setViewport(
        {0, 0, double(std::max(host.viewWidth(), 1)), double(std::max(host.viewHeight(), 1))});
}

AppRunner::~AppRunner() {
    // Tear the trees down while the renderer (and its GL context) still exist, so textures and
    // filters release their GPU objects in the right context.
    juggler_->purge();
    stage_->removeChildren(display::Removal::Dispose);
    overlay_->removeChildren(display::Removal::Dispose);
    renderer_.reset();
    // The engine belongs to the host, which may go next: do not leave it installed.
    if (installedFonts_ && display::TextField::defaultFontEngine() == host_.fonts())
        display::TextField::setDefaultFontEngine(nullptr);
}

void AppRunner::addFrameHook(const events::Owner& owner, const std::string& tag, std::function<void()> hook) {
    for (auto& h : hooks_) {
        if (h.owner.refersTo(owner) && h.tag == tag && !h.owner.expired()) {
            h.fn = std::move(hook);
            return;
        }
    }
    hooks_.push_back({owner, tag, std::move(hook)});
}

void AppRunner::removeFrameHook(const events::Owner& owner, const std::string& tag) {
    for (auto& h : hooks_)
        if (h.owner.refersTo(owner) && h.tag == tag) h.fn = nullptr; // dropped at the next frame
}

void AppRunner::applyViewSize(int width, int height) {
    overlay_->setStageSize(width, height);
    overlay_->setViewport({0, 0, double(width), double(height)});
    stage_->dispatchResize(width, height);
    overlay_->dispatchResize(width, height);
}

void AppRunner::applyInput() {
    using Kind = host::PointerEvent::Kind;
    for (const auto& e : host_.takePointerEvents()) {
        if (e.id == 0) {
            switch (e.kind) {
            case Kind::Down:
                touches_.mouseDown(e.x, e.y);
                break;
            case Kind::Move:
            case Kind::Hover:
                touches_.mouseMove(e.x, e.y);
                break;
            case Kind::Up:
            case Kind::Cancel:
                touches_.mouseUp(e.x, e.y);
                break;
            case Kind::Leave:
                touches_.mouseLeave();
                break;
            }
        } else {
            switch (e.kind) {
            case Kind::Down:
                touches_.touchBegan(e.id, e.x, e.y);
                break;
            case Kind::Move:
                touches_.touchMoved(e.id, e.x, e.y);
                break;
            case Kind::Up:
            case Kind::Cancel:
                touches_.touchEnded(e.id, e.x, e.y);
                break;
            case Kind::Hover:
            case Kind::Leave:
                break; // fingers do not hover
            }
        }
    }
    if (auto size = host_.takeResize()) applyViewSize(size->first, size->second);
}

void AppRunner::frame(double seconds, Drawing drawing) {
    if (!(seconds >= 0)) seconds = 0; // also NaN
    ++frames_;
    elapsed_ += seconds;

    host_.pump();
    applyInput();
    touches_.advanceTime(seconds);

    juggler_->advanceTime(seconds);

    // Hooks: over the list as it stands now; expired and removed ones are dropped afterwards.
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count && i < hooks_.size(); ++i) {
        if (hooks_[i].owner.expired() || !hooks_[i].fn) continue;
        auto fn = hooks_[i].fn; // the hook may replace or remove itself
        fn();
    }
    std::erase_if(hooks_, [](const Hook& h) { return h.owner.expired() || !h.fn; });

    stage_->advanceFrame(seconds);
    overlay_->advanceFrame(seconds);

    if (drawing == Drawing::Render)
        renderer_->renderFrame(*stage_, overlay_.get(), host_.viewWidth(), host_.viewHeight());
}

host::Bitmap AppRunner::readFrame() const {
    host::Bitmap b;
    b.width = renderer_->screenWidth();
    b.height = renderer_->screenHeight();
    b.pixels = renderer_->readPixels();
    if (!b.isValid()) return {};
    host::unpremultiply(b.pixels);
    return b;
}

} // namespace platform::backends
