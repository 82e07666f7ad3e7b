/*
 * Shows one texture on a quad whose corners follow both its size and the texture's frame.
 * Construction and setTexture replace null with the placeholder, then recompute the corners
 * through updatePositions. Positions and texture coordinates share the four entries of vertices_.
 */
#include "platform/display/Image.h"

#include <algorithm>
#include <cstdio>

namespace platform::display {

namespace {
std::shared_ptr<Texture> orPlaceholder(std::shared_ptr<Texture> texture) {
    if (texture) return texture;
    std::fprintf(stderr, "[display] Image without a texture: showing the placeholder\n");
    return Texture::placeholder();
}
} // namespace

// Quad's constructor runs before the texture is known, so size and corners are set again here.
Image::Image(std::shared_ptr<Texture> texture) : Quad(1, 1) {
    texture_ = orPlaceholder(std::move(texture));
    quadWidth_ = texture_->width();
    quadHeight_ = texture_->height();
    Image::updatePositions();
}

// The size stays, but the corners are recomputed because the new texture's frame may differ.
void Image::setTexture(std::shared_ptr<Texture> texture) {
    texture = orPlaceholder(std::move(texture));
    if (texture == texture_) return;
    texture_ = std::move(texture);
    updatePositions();
    setRequiresRedraw();
}

void Image::readjustSize() {
    if (!texture_) return;
    Quad::readjustSize(texture_->width(), texture_->height());
}

void Image::updatePositions() {
    const std::optional<Rectangle> frame = texture_ ? texture_->frame() : std::nullopt;
    if (!frame || frame->width <= 0 || frame->height <= 0) {
        Quad::updatePositions();
        return;
    }
    // The stored pixels cover only part of the frame: place them where the frame says, scaled
    // with the image's size.
    const Rectangle stored = texture_->regionInRoot();
    // A frame of (-10, -5, 100, 50) with 80x40 stored pixels, shown at 200x100, gives scale 2 and
    // corners from (20, 10) to (180, 90).
    const double sx = quadWidth_ / frame->width, sy = quadHeight_ / frame->height;
    const auto l = static_cast<float>(-frame->x * sx), t = static_cast<float>(-frame->y * sy);
    const auto r = static_cast<float>(l + stored.width * sx), b = static_cast<float>(t + stored.height * sy);
    vertices_[0].x = l, vertices_[0].y = t;
    vertices_[1].x = r, vertices_[1].y = t;
    vertices_[2].x = l, vertices_[2].y = b;
    vertices_[3].x = r, vertices_[3].y = b;
}

// Reading clamps the corner (7 reads corner 3), while setTexCoords ignores one out of range.
Point Image::texCoords(int corner) const {
    const auto& v = vertices_[static_cast<size_t>(std::clamp(corner, 0, 3))];
    return {v.u, v.v};
}

void Image::setTexCoords(int corner, Point uv) {
    if (corner < 0 || corner > 3) return;
    auto& v = vertices_[static_cast<size_t>(corner)];
    v.u = static_cast<float>(uv.x);
    v.v = static_cast<float>(uv.y);
    setRequiresRedraw();
}

} // namespace platform::display
