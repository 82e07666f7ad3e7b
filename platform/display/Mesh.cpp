/*
 * Computes a mesh's bounds from its vertices and hands its triangles to the painter's batch, with
 * the transform already entered by the caller.
 */
#include "platform/display/Mesh.h"

#include "platform/display/Painter.h"

#include <algorithm>

namespace platform::display {

void Mesh::setSmoothing(bool value) {
    if (smoothing_ == value) return;
    smoothing_ = value;
    setRequiresRedraw();
}

Rectangle Mesh::localBounds() const {
    if (vertices_.empty()) return {};
    // Starting from the first vertex rather than 0 keeps the origin out of the box of a mesh that
    // lies away from it.
    float l = vertices_[0].x, t = vertices_[0].y, r = l, b = t;
    for (const auto& v : vertices_) {
        l = std::min(l, v.x);
        t = std::min(t, v.y);
        r = std::max(r, v.x);
        b = std::max(b, v.y);
    }
    return {l, t, double(r) - l, double(b) - t};
}

Rectangle Mesh::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformBounds(localBounds());
}

void Mesh::render(Painter& painter) {
    if (isDisposed() || vertices_.empty() || indices_.empty()) return;
    // The texture is shared, so another holder may have disposed it.
    if (texture_ && texture_->isDisposed()) return;
    painter.batchMesh(texture_.get(), vertices_, indices_, smoothing_);
}

void Mesh::dispose() {
    texture_.reset();
    DisplayObject::dispose();
}

} // namespace platform::display
