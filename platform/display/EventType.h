#pragma once

#include "platform/events/Event.h"

namespace platform::display {

/// The names of the display list's events. Listeners use these constants, never the literals.
struct EventType {
    /// An object was added to a container (bubbles; dispatched on the object).
    static constexpr const char* ADDED = "added";
    /// An object became connected to a stage: dispatched on the object added and on every
    /// descendant, parents before children (does not bubble).
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    /// An object is about to leave its container (bubbles; dispatched on the object).
    static constexpr const char* REMOVED = "removed";
    /// An object is about to lose its stage: dispatched on the object and every descendant.
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    /// Once a frame on every object of a stage's tree; the event is an `EnterFrameEvent`.
    static constexpr const char* ENTER_FRAME = "enterFrame";
    /// A button (or anything button-like) was activated.
    static constexpr const char* TRIGGERED = "triggered";
    /// The stage's native size changed; dispatched on the stage as a `ResizeEvent`.
    static constexpr const char* RESIZE = "resize";
    /// Something finished: a movie clip's last frame, a particle system's last particle.
    static constexpr const char* COMPLETE = "complete";
    /// Touch input for an object; the event is a `TouchEvent` (bubbles).
    static constexpr const char* TOUCH = "touch";
    /// A value changed (selection, toggles).
    static constexpr const char* CHANGE = "change";
    /// The pointer was released anywhere on the screen, whatever lies beneath it: dispatched on
    /// every stage the `TouchProcessor` feeds, independent of hit tests (does not bubble). Data is
    /// the release point as a `Point` in that stage's coordinates.
    static constexpr const char* NATIVE_POINTER_UP = "nativePointerUp";
};

/// The `ENTER_FRAME` event: carries the seconds since the previous frame.
class EnterFrameEvent : public events::Event {
public:
    explicit EnterFrameEvent(double passedTime)
        : Event(EventType::ENTER_FRAME, false, passedTime), passedTime_(passedTime) {}
    [[nodiscard]] double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

/// The `RESIZE` event: the new native (window) size in pixels.
class ResizeEvent : public events::Event {
public:
    ResizeEvent(int width, int height) : Event(EventType::RESIZE, false), width_(width), height_(height) {}
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    int width_;
    int height_;
};

} // namespace platform::display
