/*
 * Queues pointer updates in native pixels and, in advanceTime, cuts the queue into batches that
 * change the touches and tell the display list. processBatch works in a fixed order: age the old
 * phases, apply the updates, dispatch the events, drop ended touches, then announce the releases.
 * Touch objects live in touches_ from one batch to the next, which is how a move finds the target
 * of its press.
 */
#include "platform/display/TouchProcessor.h"

#include "platform/display/TouchEvent.h"

#include <algorithm>

namespace platform::display {

TouchProcessor::TouchProcessor(std::shared_ptr<Stage> stage, std::shared_ptr<Stage> overlay)
    : stage_(std::move(stage)), overlay_(std::move(overlay)) {}

void TouchProcessor::enqueue(int id, TouchPhase phase, double nativeX, double nativeY) {
    if (phase == TouchPhase::Stationary) return; // derived, never fed
    queue_.push_back({id, phase, nativeX, nativeY});
}

void TouchProcessor::mouseMove(double x, double y) {
    enqueue(0, mouseDown_ ? TouchPhase::Moved : TouchPhase::Hover, x, y);
}
void TouchProcessor::mouseDown(double x, double y) {
    mouseDown_ = true;
    enqueue(0, TouchPhase::Began, x, y);
}
void TouchProcessor::mouseUp(double x, double y) {
    mouseDown_ = false;
    enqueue(0, TouchPhase::Ended, x, y);
}
void TouchProcessor::mouseLeave() {
    // The far-off point is hit-tested like another hover, so the object left behind gets its exit.
    // During a press nothing is queued, and the drag keeps its target.
    if (!mouseDown_) enqueue(0, TouchPhase::Hover, -1e9, -1e9);
}

void TouchProcessor::injectTouch(int id, TouchPhase phase, double stageX, double stageY) {
    const Point native = stage_->stageToNative({stageX, stageY});
    enqueue(id, phase, native.x, native.y);
    // Zero seconds leaves the clock alone but processes everything already queued. Two injectTap
    // calls in a row at one point therefore count as a double tap.
    advanceTime(0);
}

void TouchProcessor::injectTap(double stageX, double stageY, int id) {
    injectTouch(id, TouchPhase::Began, stageX, stageY);
    injectTouch(id, TouchPhase::Ended, stageX, stageY);
}

void TouchProcessor::advanceTime(double seconds) {
    // Negative seconds count as zero, so the tap clock can't run backwards.
    clock_ += std::max(0.0, seconds);
    while (!queue_.empty()) {
        // One batch: updates in order until an id comes again.
        std::vector<Update> batch;
        while (!queue_.empty()) {
            const Update& next = queue_.front();
            // Began 1, Moved 2, Moved 1 gives the batches {1, 2} and {1}, so a later update can't
            // overwrite a phase before listeners have seen it.
            if (std::any_of(batch.begin(), batch.end(), [&](const Update& u) { return u.id == next.id; }))
                break;
            // The copy must come before pop_front, because next refers to the queue's front
            // element.
            batch.push_back(next);
            queue_.pop_front();
        }
        processBatch(batch);
    }
}

Point TouchProcessor::toRoot(const std::shared_ptr<DisplayObject>& root, double nativeX,
                             double nativeY) const {
    if (root && root == overlay_) return overlay_->nativeToStage({nativeX, nativeY});
    return stage_->nativeToStage({nativeX, nativeY});
}

void TouchProcessor::hitTest(double nativeX, double nativeY, std::shared_ptr<DisplayObject>& target,
                             std::shared_ptr<DisplayObject>& root) const {
    target.reset();
    root.reset();
    if (overlay_) {
        // The overlay's empty area lets touches through to the stage.
        DisplayObject* hit = overlay_->hitTest(overlay_->nativeToStage({nativeX, nativeY}));
        if (hit != nullptr && hit != overlay_.get()) {
            target = hit->sharedFromThis();
            root = overlay_;
            return;
        }
    }
    // The root is set even when nothing is hit, because toRoot needs it to choose the coordinates.
    root = stage_;
    if (DisplayObject* hit = stage_->hitTest(stage_->nativeToStage({nativeX, nativeY})))
        target = hit->sharedFromThis();
}

void TouchProcessor::processBatch(const std::vector<Update>& batch) {
    // This must run before the updates, so that Began and Moved afterwards mean changed in this
    // batch. Hover keeps its phase.
    for (auto& t : touches_)
        if (t->phase_ == TouchPhase::Began || t->phase_ == TouchPhase::Moved)
            t->phase_ = TouchPhase::Stationary;

    std::vector<std::shared_ptr<DisplayObject>> targets;
    std::vector<std::shared_ptr<DisplayObject>> hoverExits;
    std::vector<Point> releases; // native pixels
    for (const Update& u : batch) {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const auto& t) { return t->id_ == u.id; });
        std::shared_ptr<Touch> touch;
        bool fresh = false;
        if (it == touches_.end()) {
            if (u.phase == TouchPhase::Moved || u.phase == TouchPhase::Ended) continue; // never began
            touch = std::make_shared<Touch>(u.id);
            touches_.push_back(touch);
            fresh = true;
        } else {
            touch = *it;
        }
        if (u.phase == TouchPhase::Began || u.phase == TouchPhase::Hover) {
            // This copy keeps the old target alive while hitTest resets the touch's own pointer. A
            // press that lands on another object than the last hover also causes an exit.
            auto previousTarget = touch->target_;
            hitTest(u.x, u.y, touch->target_, touch->root_);
            if (previousTarget && previousTarget != touch->target_) hoverExits.push_back(previousTarget);
        }
        // Converted after the hit test, which may have changed the root. A fresh touch has no
        // earlier position, so it starts with zero movement.
        const Point p = toRoot(touch->root_, u.x, u.y);
        touch->previousX_ = fresh ? p.x : touch->globalX_;
        touch->previousY_ = fresh ? p.y : touch->globalY_;
        if (u.phase == TouchPhase::Began) {
            // A hover touch turning into a press starts from where it was.
            touch->previousX_ = p.x;
            touch->previousY_ = p.y;
            // Time and distance are measured from the latest press, by whichever id. After a press
            // at 1.0 s, one at 1.2 s and 10 units away passes both limits (0.3 and 25) and counts
            // 2; a further one in range counts 3.
            const bool again =
                clock_ - lastTapTime_ <= multiTapTime && (p - lastTapPoint_).length() <= multiTapDistance;
            touch->tapCount_ = again ? lastTapCount_ + 1 : 1;
            lastTapTime_ = clock_;
            lastTapPoint_ = p;
            lastTapCount_ = touch->tapCount_;
        }
        touch->globalX_ = p.x;
        touch->globalY_ = p.y;
        touch->phase_ = u.phase;
        touch->timestamp_ = clock_;
        // Two changed touches on one object give it a single event, and a touch that hit nothing
        // gives none.
        if (touch->target_ && std::find(targets.begin(), targets.end(), touch->target_) == targets.end())
            targets.push_back(touch->target_);
        if (u.phase == TouchPhase::Ended) releases.push_back({u.x, u.y});
    }

    // Dispatch: each target once, skipping objects that already heard the batch by bubbling.
    std::vector<const DisplayObject*> visited;
    auto deliver = [&](const std::shared_ptr<DisplayObject>& target) {
        if (std::find(visited.begin(), visited.end(), target.get()) != visited.end()) return;
        // The parent chain is recorded before dispatching, since listeners may rearrange the tree.
        for (const DisplayObject* o = target.get(); o != nullptr; o = o->parent())
            visited.push_back(o);
        TouchEvent event(touches_);
        target->dispatchEvent(event);
    };
    for (const auto& target : targets)
        deliver(target);
    // Exits come last: when the pointer goes from a panel to a button inside it, the button's
    // event has already covered the panel.
    for (const auto& exited : hoverExits)
        deliver(exited);

    // Ended touches are dropped only now, so listeners could still find them in the event. After a
    // mouse release the next move starts a fresh hover touch.
    std::erase_if(touches_, [](const auto& t) { return t->phase_ == TouchPhase::Ended; });

    for (const Point& native : releases) {
        // Each stage gets the release point in its own coordinates, as the event's data.
        stage_->dispatchEventWith(EventType::NATIVE_POINTER_UP, false, stage_->nativeToStage(native));
        if (overlay_)
            overlay_->dispatchEventWith(EventType::NATIVE_POINTER_UP, false, overlay_->nativeToStage(native));
    }
}

bool TouchProcessor::wantsHandCursor() const {
    for (const auto& t : touches_) {
        // Only the mouse, id 0, sets the cursor; during a press the pressed object decides.
        if (t->id_ != 0) continue;
        for (const DisplayObject* o = t->target(); o != nullptr; o = o->parent())
            if (o->useHandCursor()) return true;
    }
    return false;
}

} // namespace platform::display
