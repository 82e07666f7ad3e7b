#pragma once

#include "platform/display/DisplayObjectContainer.h"

#include <optional>

namespace platform::display {

/// The plain container, with an optional clip rectangle.
///
/// The clip rectangle is in the sprite's own space. It limits drawing (scissor: see
/// platform/display/README.md for rotated sprites), hit testing (a point outside it hits nothing
/// of this sprite) and bounds (the children's bounds are cut to it).
class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;
    [[nodiscard]] static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }

    [[nodiscard]] const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rectangle> rect);
    /// Accessors of the clip rectangle's fields, for tweens (a setter without a clip rectangle
    /// starts one at (0, 0, 0, 0)).
    [[nodiscard]] double clipRectX() const { return clipRect_ ? clipRect_->x : 0; }
    void setClipRectX(double v);
    [[nodiscard]] double clipRectY() const { return clipRect_ ? clipRect_->y : 0; }
    void setClipRectY(double v);
    [[nodiscard]] double clipRectWidth() const { return clipRect_ ? clipRect_->width : 0; }
    void setClipRectWidth(double v);
    [[nodiscard]] double clipRectHeight() const { return clipRect_ ? clipRect_->height : 0; }
    void setClipRectHeight(double v);

    /// A colour multiplied into everything the sprite draws (0xFFFFFF: unchanged), e.g. 0x666666
    /// to darken a whole tile.
    [[nodiscard]] unsigned tint() const { return tint_; }
    void setTint(unsigned rgb);

    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    [[nodiscard]] DisplayObject* hitTest(Point localPoint) override;
    void render(Painter& painter) override;

private:
    std::optional<Rectangle> clipRect_;
    unsigned tint_ = 0xFFFFFF;
};

} // namespace platform::display
