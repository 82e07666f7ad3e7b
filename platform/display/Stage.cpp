/*
 * Keeps the root of a display tree and maps its logical area onto a viewport in native pixels. The
 * resize methods keep the viewport equal to the logical area until one is set explicitly. Frame
 * events and added-to-stage watchers both run over copies, because the callbacks may change the
 * tree or the watcher list.
 */
#include "platform/display/Stage.h"

#include <algorithm>

namespace platform::display {

Stage::Stage(double stageWidth, double stageHeight)
    : stageWidth_(stageWidth), stageHeight_(stageHeight), viewport_{0, 0, stageWidth, stageHeight} {}

Stage::~Stage() {
    while (!attachments_.empty()) {
        // Moved out first: an attachment's destructor may look for the others.
        auto last = std::move(attachments_.back().value);
        // Popped before it is destroyed, so a lookup from the attachment's destructor cannot
        // return the object being torn down.
        attachments_.pop_back();
        last.reset();
    }
}

void Stage::setStageWidth(double value) {
    setStageSize(value, stageHeight_);
}

void Stage::setStageHeight(double value) {
    setStageSize(stageWidth_, value);
}

void Stage::setStageSize(double width, double height) {
    if (stageWidth_ == width && stageHeight_ == height) return;
    stageWidth_ = width;
    stageHeight_ = height;
    if (!viewportSet_) viewport_ = {0, 0, width, height};
    setRequiresRedraw();
}

void Stage::setViewport(const Rectangle& nativeRect) {
    viewport_ = nativeRect;
    viewportSet_ = true;
    setRequiresRedraw();
}

void Stage::fitViewport(int nativeWidth, int nativeHeight) {
    if (stageWidth_ <= 0 || stageHeight_ <= 0 || nativeWidth <= 0 || nativeHeight <= 0) return;
    // The smaller ratio keeps both sides inside the view. A 1000 x 500 stage in 1200 x 1000 pixels
    // gets min(1.2, 2) = 1.2, so the viewport is (0, 200, 1200, 600).
    const double scale = std::min(nativeWidth / stageWidth_, nativeHeight / stageHeight_);
    const double w = stageWidth_ * scale, h = stageHeight_ * scale;
    setViewport({(nativeWidth - w) / 2, (nativeHeight - h) / 2, w, h});
}

Matrix Stage::stageToNativeMatrix() const {
    const double sx = stageWidth_ > 0 ? viewport_.width / stageWidth_ : 1;
    const double sy = stageHeight_ > 0 ? viewport_.height / stageHeight_ : 1;
    return {sx, 0, 0, sy, viewport_.x, viewport_.y};
}

Point Stage::stageToNative(Point stagePoint) const {
    return stageToNativeMatrix().transform(stagePoint);
}
Point Stage::nativeToStage(Point native) const {
    return stageToNativeMatrix().inverted().transform(native);
}

void Stage::dispatchResize(int nativeWidth, int nativeHeight) {
    ResizeEvent event(nativeWidth, nativeHeight);
    dispatchEvent(event);
}

void Stage::advanceFrame(double passedSeconds) {
    // The shared pointers keep each object alive while listeners remove things; objects added
    // during the broadcast wait for the next frame.
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collectSubtree(subtree);
    EnterFrameEvent event(passedSeconds);
    for (const auto& object : subtree)
        if (object->hasEventListener(EventType::ENTER_FRAME)) object->dispatchEvent(event);
}

void Stage::watchAddedToStage(const events::Owner& owner, std::function<void(DisplayObject&)> fn) {
    for (auto& w : watchers_) {
        if (w.owner.refersTo(owner)) {
            w.owner = owner;
            w.fn = std::move(fn);
            return;
        }
    }
    watchers_.push_back({owner, std::move(fn)});
}

void Stage::unwatchAddedToStage(const events::Owner& owner) {
    std::erase_if(watchers_, [&](const Watcher& w) { return w.owner.refersTo(owner); });
}

void Stage::notifyWatchers(DisplayObject& object) {
    if (watchers_.empty()) return;
    // Callbacks may watch or unwatch, which would invalidate iteration over watchers_ itself.
    const auto snapshot = watchers_;
    for (const auto& w : snapshot) {
        if (w.owner.expired()) continue;
        w.fn(object);
    }
    std::erase_if(watchers_, [](const Watcher& w) { return w.owner.expired(); });
}

DisplayObject* Stage::hitTest(Point localPoint) {
    if (!visible() || !touchable()) return nullptr;
    // The right and bottom edges are exclusive: on a stage 1500 wide, x = 1499.9 is inside and x =
    // 1500 is outside.
    if (localPoint.x < 0 || localPoint.y < 0 || localPoint.x >= stageWidth_ || localPoint.y >= stageHeight_)
        return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(localPoint)) return hit;
    return this;
}

} // namespace platform::display
