/*
 * Builds a rectangle as four vertices and two triangles, and edits their colour, alpha and
 * position in place. The corner order is shared by the texture coordinates, the indices and
 * `updatePositions`, so the three must change together.
 */
#include "platform/display/Quad.h"

#include <algorithm>

namespace platform::display {

Quad::Quad(double width, double height, unsigned color) : quadWidth_(width), quadHeight_(height) {
    vertices_.resize(4);
    vertices_[1].u = 1;
    vertices_[2].v = 1;
    vertices_[3].u = 1;
    vertices_[3].v = 1;
    for (auto& v : vertices_)
        v.color = color & 0xFFFFFF;
    indices_ = {0, 1, 2, 1, 3, 2};
    // Virtual calls from a constructor don't reach a derived class, so a subclass with its own
    // placement must apply it in its own constructor.
    Quad::updatePositions();
}

void Quad::updatePositions() {
    const auto w = static_cast<float>(quadWidth_), h = static_cast<float>(quadHeight_);
    vertices_[0].x = 0, vertices_[0].y = 0;
    vertices_[1].x = w, vertices_[1].y = 0;
    vertices_[2].x = 0, vertices_[2].y = h;
    vertices_[3].x = w, vertices_[3].y = h;
}

void Quad::setColor(unsigned rgb) {
    for (auto& v : vertices_)
        v.color = rgb & 0xFFFFFF;
    setRequiresRedraw();
}

unsigned Quad::vertexColor(int corner) const {
    // Reading clamps the corner, so 7 reads corner 3, while the setters ignore a corner out of
    // range.
    return vertices_[static_cast<size_t>(std::clamp(corner, 0, 3))].color;
}

void Quad::setVertexColor(int corner, unsigned rgb) {
    if (corner < 0 || corner > 3) return;
    vertices_[static_cast<size_t>(corner)].color = rgb & 0xFFFFFF;
    setRequiresRedraw();
}

double Quad::vertexAlpha(int corner) const {
    return vertices_[static_cast<size_t>(std::clamp(corner, 0, 3))].alpha;
}

void Quad::setVertexAlpha(int corner, double alpha) {
    if (corner < 0 || corner > 3) return;
    vertices_[static_cast<size_t>(corner)].alpha = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    setRequiresRedraw();
}

void Quad::readjustSize(double width, double height) {
    quadWidth_ = width;
    quadHeight_ = height;
    // A virtual call, so a subclass's placement is used on resize; colours and texture coordinates
    // stay as they are.
    updatePositions();
    setRequiresRedraw();
}

} // namespace platform::display
