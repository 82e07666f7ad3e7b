#pragma once

#include "platform/display/Stage.h"
#include "platform/display/Touch.h"

#include <deque>
#include <memory>
#include <vector>

namespace platform::display {

/// Turns raw pointer input into `TouchEvent`s on the display list.
///
/// The host feeds input in native screen pixels (`touchBegan/Moved/Ended` per finger id, or the
/// `mouse*` calls, which use id 0 and report `Hover` while no button is down) and calls
/// `advanceTime` once a frame; queued input is then processed in batches, each id at most once a
/// batch, so simultaneous moves of several fingers arrive as one event.
///
/// Routing:
/// - A touch is hit-tested when it begins (the overlay first, in native pixels, then the stage,
///   through its viewport); it keeps that target until it ends, wherever it moves, so the
///   `Ended` touch is delivered to the object where it began.
/// - Each batch dispatches one `TouchEvent` on every target with a changed touch; the event holds
///   all current touches, so the untouched fingers of a multitouch gesture appear as
///   `Stationary`.
/// - Hover touches are hit-tested on every move; when the hovered object changes, the previous
///   one gets an event without a touch for it (hover exit).
/// - An object that already heard the batch by bubbling is not dispatched to again.
/// - Every release dispatches `EventType::NATIVE_POINTER_UP` on the stage and the overlay,
///   whatever lies under the pointer.
///
/// Tests inject touches at stage points with `injectTouch`, which goes through the same path.
class TouchProcessor {
public:
    explicit TouchProcessor(std::shared_ptr<Stage> stage, std::shared_ptr<Stage> overlay = nullptr);

    void setOverlay(std::shared_ptr<Stage> overlay) { overlay_ = std::move(overlay); }

    // -- raw input, native pixels -------------------------------------------------------------
    void enqueue(int id, TouchPhase phase, double nativeX, double nativeY);
    void touchBegan(int id, double x, double y) { enqueue(id, TouchPhase::Began, x, y); }
    void touchMoved(int id, double x, double y) { enqueue(id, TouchPhase::Moved, x, y); }
    void touchEnded(int id, double x, double y) { enqueue(id, TouchPhase::Ended, x, y); }
    /// Mouse as touch 0: hover while no button is down, moved while it is.
    void mouseMove(double x, double y);
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    /// The pointer left the window: the hovered object gets its hover exit.
    void mouseLeave();

    /// Processes the queued input; `seconds` moves the clock used for tap counting.
    void advanceTime(double seconds);

    // -- tests --------------------------------------------------------------------------------
    /// Queues one update at a point of the main stage and processes it at once.
    void injectTouch(int id, TouchPhase phase, double stageX, double stageY);
    /// A began and an ended at the same stage point.
    void injectTap(double stageX, double stageY, int id = 1);

    /// The touches currently down (and the hover touch).
    [[nodiscard]] const std::vector<std::shared_ptr<Touch>>& currentTouches() const { return touches_; }
    /// True while the hovered object (or an ancestor) asks for a hand cursor.
    [[nodiscard]] bool wantsHandCursor() const;

    /// Two taps closer than this (seconds and stage units) count as a multi-tap.
    double multiTapTime = 0.3;
    double multiTapDistance = 25;

private:
    struct Update {
        int id;
        TouchPhase phase;
        double x, y;
    };
    void processBatch(const std::vector<Update>& batch);
    void hitTest(double nativeX, double nativeY, std::shared_ptr<DisplayObject>& target,
                 std::shared_ptr<DisplayObject>& root) const;
    Point toRoot(const std::shared_ptr<DisplayObject>& root, double nativeX, double nativeY) const;

    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Stage> overlay_;
    std::deque<Update> queue_;
    std::vector<std::shared_ptr<Touch>> touches_;
    bool mouseDown_ = false;
    double clock_ = 0;
    double lastTapTime_ = -1e9;
    Point lastTapPoint_;
    int lastTapCount_ = 0;
};

} // namespace platform::display
