#pragma once
// Pointer input as a host collects it, before the display list turns it into touches.
//
// Coordinates are native pixels of the drawing surface, origin at its top-left. The mouse is
// pointer 0: Down/Move/Up while a button is held, Hover when it moves with no button held. Each
// finger of a touch screen is its own pointer (1, 2, ...), without Hover.

#include <vector>

namespace platform::host {

struct PointerEvent {
    enum class Kind {
        Down,   ///< a pointer started touching (mouse button pressed)
        Move,   ///< a touching pointer moved
        Up,     ///< a touching pointer was lifted (mouse button released)
        Hover,  ///< the mouse moved with no button held
        Cancel, ///< the pointer is gone without a release (window lost focus, touch cancelled)
        Leave,  ///< the mouse left the surface
    };
    Kind kind = Kind::Move;
    int id = 0;
    double x = 0;
    double y = 0;
};

} // namespace platform::host
