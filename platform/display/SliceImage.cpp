/*
 * Builds the vertex grid of images that stretch in the middle and keep their outer parts. A
 * subclass's computeGrid turns the current size and texture into column and row positions, and
 * rebuild makes vertices and triangles from them. Changes of size or texture go through rebuild,
 * while a colour change only rewrites the existing vertices. The base constructor cannot call the
 * pure virtual computeGrid, so each subclass constructor calls rebuild once its own fields are
 * set.
 */
#include "platform/display/SliceImage.h"

#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cstdio>

namespace platform::display {

namespace {
// Keeps texture_ from being set to a null argument, since computeGrid reads it without a check.
std::shared_ptr<Texture> orPlaceholder(std::shared_ptr<Texture> texture) {
    if (texture) return texture;
    std::fprintf(stderr, "[display] slice image without a texture: showing the placeholder\n");
    return Texture::placeholder();
}
} // namespace

SliceImage::SliceImage(std::shared_ptr<Texture> texture) {
    texture_ = orPlaceholder(std::move(texture));
    width_ = texture_->width();
    height_ = texture_->height();
}

double SliceImage::width() const {
    // Measured in the parent's space, so the result includes this object's own scale, unlike
    // sliceWidth().
    return getBounds(parent() ? static_cast<const DisplayObject*>(parent()) : nullptr).width;
}
double SliceImage::height() const {
    return getBounds(parent() ? static_cast<const DisplayObject*>(parent()) : nullptr).height;
}

void SliceImage::setWidth(double value) {
    // Takes the scale back out: asking for 200 at scale 2 stores 100. The sign is ignored, so a
    // mirrored image works the same way, and a scale of 0 stores the value as given.
    setSize(scaleX() != 0 ? value / std::abs(scaleX()) : value, height_);
}
void SliceImage::setHeight(double value) {
    setSize(width_, scaleY() != 0 ? value / std::abs(scaleY()) : value);
}

void SliceImage::setSize(double width, double height) {
    // Negative sizes become 0, which folds the grid flat instead of turning it inside out.
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    rebuild();
}

void SliceImage::readjustSize() {
    setSize(texture_ ? texture_->width() : 0, texture_ ? texture_->height() : 0);
}

void SliceImage::setColor(unsigned rgb) {
    color_ = rgb & 0xFFFFFF;
    // Tint does not affect positions, so no rebuild is needed; rebuild itself applies color_ to
    // new vertices.
    for (auto& v : vertices_)
        v.color = color_;
    setRequiresRedraw();
}

void SliceImage::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = orPlaceholder(std::move(texture));
    // The current size is kept, but the texture coordinates depend on the texture's size and must
    // be computed again. Call readjustSize() to take on the new texture's size.
    rebuild();
}

void SliceImage::distribute(double length, double a, double b, double& outA, double& outB) {
    a = std::max(0.0, a);
    b = std::max(0.0, b);
    if (a + b <= length || a + b <= 0) {
        outA = a;
        outB = b;
        return;
    }
    // Length 60 with a = 40 and b = 80 gives f = 0.5, so the ends become 20 and 40 and the middle
    // gets nothing.
    const double f = length / (a + b);
    outA = a * f;
    outB = b * f;
}

// Neighbouring cells share vertices, stored row by row. A grid of 4 columns and 2 rows has 8
// vertices and 3 cells, hence 18 indices.
void SliceImage::rebuild() {
    std::vector<double> xs, us, ys, vs;
    computeGrid(xs, us, ys, vs);
    const size_t cols = xs.size(), rows = ys.size();
    vertices_.assign(cols * rows, MeshVertex{});
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < cols; ++c) {
            MeshVertex& v = vertices_[r * cols + c];
            v.x = static_cast<float>(xs[c]);
            v.y = static_cast<float>(ys[r]);
            v.u = static_cast<float>(us[c]);
            v.v = static_cast<float>(vs[r]);
            v.color = color_;
        }
    }
    indices_.clear();
    for (size_t r = 0; r + 1 < rows; ++r) {
        for (size_t c = 0; c + 1 < cols; ++c) {
            // Each cell becomes two triangles. With 4 columns, the cell at r = 1, c = 2 has
            // corners 6, 7, 10 and 11.
            const auto tl = static_cast<std::uint16_t>(r * cols + c);
            const auto tr = static_cast<std::uint16_t>(tl + 1);
            const auto bl = static_cast<std::uint16_t>(tl + cols);
            const auto br = static_cast<std::uint16_t>(bl + 1);
            indices_.insert(indices_.end(), {tl, tr, bl, tr, br, bl});
        }
    }
    setRequiresRedraw();
}

// -- Scale3Image ------------------------------------------------------------------------------

Scale3Image::Scale3Image(std::shared_ptr<Texture> texture, double firstRegionSize, double secondRegionSize,
                         Direction direction)
    : SliceImage(std::move(texture)), first_(firstRegionSize), second_(secondRegionSize),
      direction_(direction) {
    rebuild();
}

void Scale3Image::computeGrid(std::vector<double>& xs, std::vector<double>& us, std::vector<double>& ys,
                              std::vector<double>& vs) const {
    // The minimum of 1 keeps the divisions below from dividing by zero.
    const double tw = std::max(1.0, texture_->width()), th = std::max(1.0, texture_->height());
    const bool horizontal = direction_ == Direction::Horizontal;
    const double along = horizontal ? width_ : height_;
    const double across = horizontal ? height_ : width_;
    const double textureAlong = horizontal ? tw : th, textureAcross = horizontal ? th : tw;
    const double first = std::clamp(first_, 0.0, textureAlong);
    // The third region is whatever the first two leave, and 0 when they already fill the texture.
    const double third = std::max(0.0, textureAlong - first - std::max(0.0, second_));
    // The caps follow the size across the slices.
    const double k = across / textureAcross;
    double a = 0, b = 0;
    distribute(along, first * k, third * k, a, b);
    std::vector<double> pos = {0, a, along - b, along};
    std::vector<double> tex = {0, first / textureAlong, (textureAlong - third) / textureAlong, 1};
    if (horizontal) {
        xs = pos, us = tex;
        ys = {0, height_}, vs = {0, 1};
    } else {
        ys = pos, vs = tex;
        xs = {0, width_}, us = {0, 1};
    }
}

// -- Scale9Image ------------------------------------------------------------------------------

Scale9Image::Scale9Image(std::shared_ptr<Texture> texture, const Rectangle& grid)
    : SliceImage(std::move(texture)), grid_(grid) {
    rebuild();
}

void Scale9Image::computeGrid(std::vector<double>& xs, std::vector<double>& us, std::vector<double>& ys,
                              std::vector<double>& vs) const {
    const double tw = std::max(1.0, texture_->width()), th = std::max(1.0, texture_->height());
    const double left = std::clamp(grid_.x, 0.0, tw), top = std::clamp(grid_.y, 0.0, th);
    // The right and bottom margins are limited to what the left and top leave, so the texture cuts
    // cannot cross.
    const double right = std::clamp(tw - grid_.right(), 0.0, tw - left),
                 bottom = std::clamp(th - grid_.bottom(), 0.0, th - top);
    double l = 0, r = 0, t = 0, b = 0;
    distribute(width_, left, right, l, r);
    distribute(height_, top, bottom, t, b);
    // For a 30 wide texture with 10 wide margins, width 100 gives 0, 10, 90, 100. At width 10 the
    // corners shrink to 5 each, giving 0, 5, 5, 10; the texture coordinates stay the same, so
    // whole corners are still shown, only smaller.
    xs = {0, l, width_ - r, width_};
    us = {0, left / tw, (tw - right) / tw, 1};
    ys = {0, t, height_ - b, height_};
    vs = {0, top / th, (th - bottom) / th, 1};
}

} // namespace platform::display
