#pragma once

#include "platform/display/Mesh.h"

#include <vector>

namespace platform::display {

/// The common part of Scale3Image and Scale9Image: a textured grid whose outer cells keep their
/// size while the inner ones stretch. Unlike other objects, setting the width or height resizes
/// the grid (the scale stays), so corners never distort; `readjustSize()` goes back to the
/// texture's size.
class SliceImage : public Mesh {
public:
    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;
    /// Resizes so that width() becomes `value` (at the current scale).
    void setWidth(double value) override;
    void setHeight(double value) override;
    /// Sets the unscaled size directly.
    void setSize(double width, double height);
    [[nodiscard]] double sliceWidth() const { return width_; }
    [[nodiscard]] double sliceHeight() const { return height_; }
    void readjustSize();

    /// The tint multiplied into the texture (0xFFFFFF: as is).
    [[nodiscard]] unsigned color() const { return color_; }
    void setColor(unsigned rgb);

    void setTexture(std::shared_ptr<Texture> texture);

protected:
    explicit SliceImage(std::shared_ptr<Texture> texture);
    /// Column x positions (with the matching texture u) and row y positions (with v), each
    /// including both outer edges, for the current size.
    virtual void computeGrid(std::vector<double>& xs, std::vector<double>& us, std::vector<double>& ys,
                             std::vector<double>& vs) const = 0;
    /// Rebuilds the vertices from computeGrid.
    void rebuild();
    [[nodiscard]] Rectangle localBounds() const override { return {0, 0, width_, height_}; }

    /// Splits `length` into [a, middle, b] keeping a and b when they fit, shrinking them in
    /// proportion when they do not.
    static void distribute(double length, double a, double b, double& outA, double& outB);

    double width_ = 0;
    double height_ = 0;
    unsigned color_ = 0xFFFFFF;
};

/// A texture cut into three parts along one direction; the middle part stretches.
///
/// Horizontal: columns of `firstRegionSize` and `secondRegionSize` texture pixels, the rest
/// being the third; the end columns keep their width, scaled with the height (a 3-slice drawn at
/// twice the texture's height has caps twice as wide). Vertical: the same with rows.
class Scale3Image : public SliceImage {
public:
    enum class Direction { Horizontal, Vertical };

    Scale3Image(std::shared_ptr<Texture> texture, double firstRegionSize, double secondRegionSize,
                Direction direction = Direction::Horizontal);
    [[nodiscard]] static std::shared_ptr<Scale3Image> create(std::shared_ptr<Texture> texture,
                                                             double firstRegionSize, double secondRegionSize,
                                                             Direction direction = Direction::Horizontal) {
        return std::make_shared<Scale3Image>(std::move(texture), firstRegionSize, secondRegionSize,
                                             direction);
    }

    [[nodiscard]] Direction direction() const { return direction_; }
    [[nodiscard]] double firstRegionSize() const { return first_; }
    [[nodiscard]] double secondRegionSize() const { return second_; }

protected:
    void computeGrid(std::vector<double>& xs, std::vector<double>& us, std::vector<double>& ys,
                     std::vector<double>& vs) const override;

private:
    double first_;
    double second_;
    Direction direction_;
};

/// A texture cut into nine parts by `grid` (the stretchable centre, in texture pixels): corners
/// keep their size, edges stretch along one axis and the centre along both. When the image is
/// smaller than its corners, the corners shrink in proportion.
class Scale9Image : public SliceImage {
public:
    Scale9Image(std::shared_ptr<Texture> texture, const Rectangle& grid);
    [[nodiscard]] static std::shared_ptr<Scale9Image> create(std::shared_ptr<Texture> texture,
                                                             const Rectangle& grid) {
        return std::make_shared<Scale9Image>(std::move(texture), grid);
    }
    [[nodiscard]] const Rectangle& grid() const { return grid_; }

protected:
    void computeGrid(std::vector<double>& xs, std::vector<double>& us, std::vector<double>& ys,
                     std::vector<double>& vs) const override;

private:
    Rectangle grid_;
};

} // namespace platform::display
