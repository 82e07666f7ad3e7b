#pragma once

// Layouts: pure arithmetic that places a sequence of items inside the bounds a container offers.
//
// A layout never touches display objects. The container copies each child's current size into a
// `LayoutItem`, calls `layout()`, then applies the positions (and the sizes, where the layout
// stretched an item) back to its children. The same arithmetic therefore serves a LayoutGroup,
// a ScrollContainer and a virtualised List, whose items are the records of its data provider all
// given the size of one typical renderer.

#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"

#include <cmath>
#include <limits>
#include <span>

namespace platform::controls {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class HorizontalAlign { Left, Center, Right, Justify };
enum class VerticalAlign { Top, Middle, Bottom, Justify };

/// Where an alignment puts a thing in the free space, as a fraction of it: 0 at the start (left,
/// top, and for justify), 0.5 in the middle, 1 at the end.
[[nodiscard]] constexpr double alignFraction(HorizontalAlign a) {
    return a == HorizontalAlign::Center ? 0.5 : a == HorizontalAlign::Right ? 1.0 : 0.0;
}
/// See the horizontal one.
[[nodiscard]] constexpr double alignFraction(VerticalAlign a) {
    return a == VerticalAlign::Middle ? 0.5 : a == VerticalAlign::Bottom ? 1.0 : 0.0;
}
enum class Direction { Horizontal, Vertical };
enum class Paging { None, Horizontal, Vertical };

/// One item to place. `width`/`height` go in as the item's size and may come out changed when the
/// layout stretches the item (justify alignments); `x`/`y` come out as its position in the content.
struct LayoutItem {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool includeInLayout = true; //!< false: the layout leaves the item where it is
};

/// What the container offers. A NaN explicit size means "size yourself to the content", within
/// the minimum and maximum.
struct LayoutBounds {
    double explicitWidth = kNaN;
    double explicitHeight = kNaN;
    double minWidth = 0;
    double minHeight = 0;
    double maxWidth = kInfinity;
    double maxHeight = kInfinity;
};

/// What the layout found. The content may be larger than the view port (then it scrolls).
struct LayoutResult {
    double contentWidth = 0;   //!< width of everything laid out, paddings included
    double contentHeight = 0;  //!< height of everything laid out, paddings included
    double viewPortWidth = 0;  //!< explicit width, or the content width within min/max
    double viewPortHeight = 0; //!< explicit height, or the content height within min/max
    int pageCount = 1;         //!< pages made by a paging layout; 1 for the others
};

/// Base of every layout. Changing a property dispatches `CHANGE` so that the containers using the
/// layout lay out again at their next validation.
class Layout : public events::EventDispatcher {
public:
    static constexpr const char* CHANGE = "change";

    /// Places `items` inside `bounds`. Items with `includeInLayout == false` are left untouched.
    [[nodiscard]] virtual LayoutResult layout(std::span<LayoutItem> items,
                                              const LayoutBounds& bounds) const = 0;

protected:
    /// Sets a property and announces the change when the value differs.
    template <class T> void set(T& field, T value) {
        if (field == value) return;
        field = value;
        dispatchEventWith(CHANGE);
    }
};

/// Clamps `value` into [min, max]; a max below min gives min.
[[nodiscard]] inline double clampSize(double value, double min, double max) {
    if (value > max) value = max;
    if (value < min) value = min;
    return value;
}

} // namespace platform::controls
