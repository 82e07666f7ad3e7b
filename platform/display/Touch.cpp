/*
 * Answers where a touch is and whether it concerns a given object, and lets TouchEvent pick
 * touches by those answers. Both event lookups rest on isTouching, so a touch on a child also
 * counts for its ancestors.
 */
#include "platform/display/Touch.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TouchEvent.h"

namespace platform::display {

Point Touch::getLocation(const DisplayObject* space) const {
    const Point global{globalX_, globalY_};
    return space ? space->globalToLocal(global) : global;
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    const Point global{previousX_, previousY_};
    return space ? space->globalToLocal(global) : global;
}

Point Touch::getMovement(const DisplayObject* space) const {
    // Both points are converted with the space's present transform, so its offset cancels out: at
    // scale 2, a global move of 10 gives 5.
    return getLocation(space) - getPreviousLocation(space);
}

bool Touch::isTouching(const DisplayObject* object) const {
    if (object == nullptr) return false;
    // Walks the parents as they are now; without a target the result is false.
    for (const DisplayObject* o = target_.get(); o != nullptr; o = o->parent())
        if (o == object) return true;
    return false;
}

Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase, int id) const {
    for (const auto& t : touches_) {
        // A negative id means any touch, since 0 is the mouse.
        if (id >= 0 && t->id() != id) continue;
        if (phase && t->phase() != *phase) continue;
        if (t->isTouching(target)) return t.get();
    }
    return nullptr;
}

std::vector<Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                           std::optional<TouchPhase> phase) const {
    std::vector<Touch*> out;
    for (const auto& t : touches_)
        if ((!phase || t->phase() == *phase) && t->isTouching(target)) out.push_back(t.get());
    return out;
}

} // namespace platform::display
