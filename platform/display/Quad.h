#pragma once

#include "platform/display/Mesh.h"

namespace platform::display {

/// A rectangle of colour from (0, 0) to (width, height) of its own space, with an optional
/// colour and alpha per corner. Corners are numbered 0 top-left, 1 top-right, 2 bottom-left,
/// 3 bottom-right. A quad takes touches over its whole rectangle, even at alpha 0.
class Quad : public Mesh {
public:
    Quad(double width, double height, unsigned color = 0xFFFFFF);
    [[nodiscard]] static std::shared_ptr<Quad> create(double width, double height,
                                                      unsigned color = 0xFFFFFF) {
        return std::make_shared<Quad>(width, height, color);
    }

    /// The colour of corner 0; setting it colours all four corners.
    [[nodiscard]] unsigned color() const { return vertices_[0].color; }
    void setColor(unsigned rgb);
    [[nodiscard]] unsigned vertexColor(int corner) const;
    void setVertexColor(int corner, unsigned rgb);
    [[nodiscard]] double vertexAlpha(int corner) const;
    void setVertexAlpha(int corner, double alpha);

    /// Resizes the rectangle itself (unlike setWidth/setHeight, which scale).
    void readjustSize(double width, double height);
    [[nodiscard]] double quadWidth() const { return quadWidth_; }
    [[nodiscard]] double quadHeight() const { return quadHeight_; }

protected:
    [[nodiscard]] Rectangle localBounds() const override { return {0, 0, quadWidth_, quadHeight_}; }
    /// Places the four corners for the current size.
    virtual void updatePositions();

    double quadWidth_;
    double quadHeight_;
};

} // namespace platform::display
