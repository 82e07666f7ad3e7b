/*
 * Lays children out along one axis and brings them in one by one. Children are counted as they
 * reach the stage, and distributeElements() waits until the count matches the child list; it then
 * measures, spaces, aligns, places the panel and sends its event. The entry animation is a chain
 * in which each finished tween calls enterNext() for the next child. It takes a child's current
 * position as its home, so the layout should have run before starAnimation().
 */
#include "theme/components/Panel.h"

#include "core/events/ViewEvent.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/Property.h"
#include "platform/controls/Control.h"
#include "platform/display/EventType.h"

#include <cmath>

namespace game::theme::components {

using platform::display::DisplayObject;
using platform::display::EventType;

namespace {

const platform::animation::Property<DisplayObject> X{&DisplayObject::x, &DisplayObject::setX};
const platform::animation::Property<DisplayObject> Y{&DisplayObject::y, &DisplayObject::setY};
const platform::animation::Property<DisplayObject> ALPHA{&DisplayObject::alpha, &DisplayObject::setAlpha};

// Registration and both removals of the counting listener must use this same tag.
constexpr char kCountTag[] = "panel.count";
// How far off its home a child starts its entry.
constexpr double kEntryDx = 1500, kEntryDy = 844;

bool isHorizontalPlacement(int v) {
    return v == Panel::LEFT_ALIGN || v == Panel::CENTER_ALIGN || v == Panel::RIGHT_ALIGN;
}
bool isVerticalPlacement(int v) {
    return v == Panel::TOP_ALIGN || v == Panel::MIDDLE_ALIGN || v == Panel::BOTTOM_ALIGN;
}

} // namespace

Panel::Panel(int desireWidth, int desireHeight, bool animated)
    : desireWidth(desireWidth), desireHeight(desireHeight), animated_(animated) {
    // Covers a panel that is filled first and shown later. If some children are not counted yet,
    // this call returns early and the last child's own listener triggers the layout. Once
    // `laidOut_` is set, returning to the stage does not lay out again.
    addEventListener(EventType::ADDED_TO_STAGE, platform::events::Owner(*this), "panel.stage", [this] {
        if (!laidOut_) distributeElements();
    });
}

void Panel::addElementImpl(const std::shared_ptr<DisplayObject>& child) {
    // Hidden before it is added, so an animated child is not seen at its place ahead of its entry.
    if (animated_) child->setVisible(false);
    addChild(child);
    // A child already on the stage is counted directly, because a listener added now would have
    // missed its arrival.
    if (child->stage() != nullptr) {
        counted_.insert(child.get());
        distributeElements();
    } else {
        countWhenOnStage(child);
    }
}

void Panel::countWhenOnStage(const std::shared_ptr<DisplayObject>& child) {
    // The child holds this listener, so capturing it strongly would form a cycle and keep it
    // alive.
    std::weak_ptr<DisplayObject> weak = child;
    child->addEventListener(EventType::ADDED_TO_STAGE, *this, kCountTag, [this, weak] {
        auto c = weak.lock();
        // The child may have been moved to another parent before it reached the stage; it must not
        // be counted here then.
        if (!c || c->parent() != this) return;
        c->removeEventListener(EventType::ADDED_TO_STAGE, *this, kCountTag);
        counted_.insert(c.get());
        distributeElements();
    });
}

std::shared_ptr<DisplayObject> Panel::removeElement(const std::shared_ptr<DisplayObject>& child,
                                                    platform::display::Removal how) {
    if (!child || child->parent() != this) return nullptr;
    child->removeEventListener(EventType::ADDED_TO_STAGE, *this, kCountTag);
    // Uncounted before the layout below, otherwise the count would exceed numChildren() and the
    // layout would be skipped.
    counted_.erase(child.get());
    auto removed = removeChild(child, how);
    distributeElements();
    return removed;
}

void Panel::distributeElements() {
    // A child put in with plain addChild() is not counted, so it blocks the layout.
    if (stage() == nullptr || int(counted_.size()) != numChildren()) return;
    const bool row = type_ == HORIZONTAL;
    const int n = numChildren();
    auto lengthOf = [row](const DisplayObject& c) { return int(std::floor(row ? c.width() : c.height())); };
    auto thicknessOf = [row](const DisplayObject& c) { return row ? c.height() : c.width(); };

    int total = 0, maxSize = 0;
    for (int i = 0; i < n; ++i) {
        // A control takes its size when it validates: measure what it will show.
        if (auto* control = dynamic_cast<platform::controls::Control*>(getChildAt(i).get()))
            control->validate();
        const auto& c = *getChildAt(i);
        total += lengthOf(c);
        maxSize = std::max(maxSize, int(std::floor(thicknessOf(c))));
    }
    total_ = total;
    maxSize_ = maxSize;
    const int desired = row ? desireWidth : desireHeight;
    // The free length is split into n + 1 gaps, one before each child and one after the last. For
    // a row of 1129 with three children of 200, (1129 - 600) / 4 = 132.25 gives 132, and the
    // children start at 132, 464 and 796. Children longer than the desired length give a negative
    // gap and overlap.
    gap_ = int(std::floor(double(desired - total) / double(n + 1)));

    double at = gap_;
    for (int i = 0; i < n; ++i) {
        auto& c = *getChildAt(i);
        if (i > 0) {
            const auto& prev = *getChildAt(i - 1);
            const double prevStart = row ? prev.x() : prev.y();
            int gap = gap_;
            // A fixed gap replaces the computed one without redistributing the rest: with firstGap
            // 20 in the example above, the second child starts at 132 + 200 + 20 = 352 and the
            // third at 352 + 200 + 132 = 684.
            if (i == 1 && firstGap > 0) gap = firstGap;
            if (i == 2 && secondGap > 0) gap = secondGap;
            at = std::floor(prevStart + lengthOf(prev)) + gap;
        }
        if (row)
            c.setX(at);
        else
            c.setY(at);
        const double thickness = thicknessOf(c);
        // A child as thick as the thickest keeps its cross coordinate, as do all children under
        // TOP_ALIGN or LEFT_ALIGN. In a row with maxSize 66, a child 40 high gets y 13 for
        // MIDDLE_ALIGN and 26 for BOTTOM_ALIGN.
        if (thickness == maxSize) continue;
        if (row) {
            if (align_ == MIDDLE_ALIGN) c.setY(maxSize / 2.0 - thickness / 2);
            if (align_ == BOTTOM_ALIGN) c.setY(maxSize - thickness);
        } else {
            if (align_ == CENTER_ALIGN) c.setX(maxSize / 2.0 - thickness / 2);
            if (align_ == RIGHT_ALIGN) c.setX(maxSize - thickness);
        }
    }

    // Placement: across the axis the panel measures its thickness; along it, only the near edge
    // is documented, and the centre and far edge use the thickness too.
    switch (verticalPosition_) {
    case TOP_ALIGN:
        setY(verticalMargin_);
        break;
    case MIDDLE_ALIGN:
        setY(containerHeight_ / 2.0 - maxSize / 2.0);
        break;
    case BOTTOM_ALIGN:
        // With a container height of 844, maxSize 66 and margin 10, y is 768.
        setY(containerHeight_ - maxSize - verticalMargin_);
        break;
    // NONE leaves the coordinate as it was set, for example by setCustomPosition().
    default:
        break;
    }
    switch (horizontalPosition_) {
    case LEFT_ALIGN:
        setX(horizontalMargin_);
        break;
    case CENTER_ALIGN:
        setX(containerWidth_ / 2.0 - maxSize / 2.0);
        break;
    case RIGHT_ALIGN:
        setX(containerWidth_ - maxSize - horizontalMargin_);
        break;
    default:
        break;
    }
    laidOut_ = true;
    PanelEvent event(PanelEvent::ELEMENTS_DISTRIBUTED);
    dispatchEvent(event);
}

void Panel::setType(int type) {
    if (type == HORIZONTAL || type == VERTICAL) type_ = type;
}

void Panel::setAlign(int align) {
    // Call setType() first: a later change of direction keeps the old value, which then matches no
    // alignment branch of the new axis.
    if (type_ == HORIZONTAL ? isVerticalPlacement(align) : isHorizontalPlacement(align)) align_ = align;
}

bool Panel::setPosition(int horizontal, int vertical) {
    if (isVerticalPlacement(vertical)) {
        verticalPosition_ = vertical;
        return true;
    }
    if (isHorizontalPlacement(horizontal)) {
        horizontalPosition_ = horizontal;
        return true;
    }
    return false;
}

void Panel::setCustomPosition(int x, int y) {
    // Coordinates equal to a placement constant are taken as placements: x = 4 centres the panel
    // instead of moving it to 4.
    if (isHorizontalPlacement(x))
        horizontalPosition_ = x;
    else
        setX(x);
    if (isVerticalPlacement(y))
        verticalPosition_ = y;
    else
        setY(y);
}

void Panel::starAnimation(int type, double time, const std::string& transition) {
    animationType_ = type;
    animationTime_ = time;
    transition_ = transition;
    // During a running entry, the new settings apply to the children still to come, and no second
    // chain starts.
    if (!entering_) enterNext();
}

void Panel::enterNext() {
    // `entered_` is not reset, so a later starAnimation() brings in only children added since, or
    // sends ANIMATION_END at once if there are none.
    if (entered_ >= numChildren()) {
        entering_ = false;
        core::events::ViewEvent end(core::events::ViewEvent::ANIMATION_END);
        dispatchEvent(end);
        return;
    }
    entering_ = true;
    auto child = getChildAt(entered_++);
    const double homeX = child->x(), homeY = child->y();
    double startX = homeX, startY = homeY;
    switch (animationType_) {
    case ANIMATION_FORM_LEFT:
        startX -= kEntryDx;
        break;
    case ANIMATION_FORM_TOP:
        startY -= kEntryDy;
        break;
    case ANIMATION_FORM_BOTOTM:
        startY += kEntryDy;
        break;
    case ANIMATION_FADE:
        child->setAlpha(0);
        break;
    // ANIMATION_FORM_RIGHT and unknown types land here: a home x of 464 starts at 1964.
    default:
        startX += kEntryDx;
        break;
    }
    child->setVisible(true);
    child->setPosition(startX, startY);
    // Without a juggler the child goes straight home and the recursion places the remaining ones
    // within the same call.
    if (!juggler_) {
        child->setPosition(homeX, homeY);
        child->setAlpha(1);
        enterNext();
        return;
    }
    // Alpha is tweened to 1 for every type, so a child with a lower alpha of its own ends opaque.
    juggler_->tween(child, animationTime_, {{X, homeX}, {Y, homeY}, {ALPHA, 1.0}},
                    {.transition = transition_, .owner = *this, .onComplete = [this] { enterNext(); }});
}

} // namespace game::theme::components
