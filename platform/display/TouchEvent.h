#pragma once

#include "platform/display/EventType.h"
#include "platform/display/Touch.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::display {

/// The `TOUCH` event (bubbles). It carries every touch currently known, changed or not; pick the
/// ones that concern you by target and phase:
///
///     void Tile::onTouch(TouchEvent& e) {
///         if (auto* t = e.getTouch(this, TouchPhase::Ended)) tapped(t->getLocation(this));
///     }
///
/// A listener may get an event with no touch for it: the previously hovered object is told
/// that the pointer left ("hover exit") that way.
class TouchEvent : public events::Event {
public:
    explicit TouchEvent(std::vector<std::shared_ptr<Touch>> touches)
        : Event(EventType::TOUCH, true), touches_(std::move(touches)) {}

    [[nodiscard]] const std::vector<std::shared_ptr<Touch>>& touches() const { return touches_; }
    /// The first touch on `target` (or a descendant), optionally of one phase and one id.
    [[nodiscard]] Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt,
                                  int id = -1) const;
    /// All touches on `target` (or a descendant), optionally of one phase.
    [[nodiscard]] std::vector<Touch*> getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase = std::nullopt) const;
    /// True when any touch is on `target` (or a descendant), in any phase.
    [[nodiscard]] bool interactsWith(const DisplayObject* target) const {
        return getTouch(target) != nullptr;
    }

private:
    std::vector<std::shared_ptr<Touch>> touches_;
};

} // namespace platform::display
