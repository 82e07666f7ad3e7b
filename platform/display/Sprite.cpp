/*
 * Adds an optional clip rectangle and a tint to a container. The clip is held in the sprite's own
 * coordinates and limits drawing, bounds and hit tests alike. Setters ask for a redraw only when a
 * value really changes.
 */
#include "platform/display/Sprite.h"

#include "platform/display/Painter.h"

namespace platform::display {

void Sprite::setClipRect(std::optional<Rectangle> rect) {
    if (clipRect_ == rect) return;
    clipRect_ = rect;
    setRequiresRedraw();
}

void Sprite::setClipRectX(double v) {
    // Setting one part while there is no clip switches clipping on, starting from a default
    // Rectangle.
    Rectangle r = clipRect_.value_or(Rectangle{});
    r.x = v;
    setClipRect(r);
}
void Sprite::setClipRectY(double v) {
    Rectangle r = clipRect_.value_or(Rectangle{});
    r.y = v;
    setClipRect(r);
}
void Sprite::setClipRectWidth(double v) {
    Rectangle r = clipRect_.value_or(Rectangle{});
    r.width = v;
    setClipRect(r);
}
void Sprite::setClipRectHeight(double v) {
    Rectangle r = clipRect_.value_or(Rectangle{});
    r.height = v;
    setClipRect(r);
}

void Sprite::setTint(unsigned rgb) {
    rgb &= 0xFFFFFF;
    if (tint_ == rgb) return;
    tint_ = rgb;
    setRequiresRedraw();
}

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    Rectangle bounds = DisplayObjectContainer::getBounds(targetSpace);
    if (!clipRect_) return bounds;
    // The clip is brought into the target space first, since both rectangles must share one space
    // to be intersected.
    const Rectangle clip = getTransformationMatrix(targetSpace).transformBounds(*clipRect_);
    return bounds.intersection(clip);
}

DisplayObject* Sprite::hitTest(Point localPoint) {
    if (clipRect_ && !clipRect_->contains(localPoint)) return nullptr;
    return DisplayObjectContainer::hitTest(localPoint);
}

void Sprite::render(Painter& painter) {
    // With nothing to clip or tint, the painter's state need not be saved.
    if (!clipRect_ && tint_ == 0xFFFFFF) {
        DisplayObjectContainer::render(painter);
        return;
    }
    painter.pushState();
    if (tint_ != 0xFFFFFF) painter.multiplyTint(tint_);
    // A false result from clipRect skips the children, but popState must still run to balance
    // pushState.
    if (!clipRect_ || painter.clipRect(*clipRect_)) DisplayObjectContainer::render(painter);
    painter.popState();
}

} // namespace platform::display
