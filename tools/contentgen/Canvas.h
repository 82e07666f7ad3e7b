#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

/// A picture being drawn: a cairo ARGB32 surface and its context.
///
///     Canvas c(200, 80);
///     art::button(c.cr(), {0, 0, 200, 80}, art::GREEN, "Play!");
///     auto png = c.png();
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] cairo_t* cr() const { return cr_; }
    [[nodiscard]] cairo_surface_t* surface() const { return surface_; }

    /// PNG file bytes (alpha kept).
    [[nodiscard]] std::vector<std::uint8_t> png() const;
    /// JPEG file bytes (alpha dropped over black), quality 0..100.
    [[nodiscard]] std::vector<std::uint8_t> jpeg(int quality = 88) const;
    /// Straight (not premultiplied) RGBA, rows top to bottom.
    [[nodiscard]] std::vector<std::uint8_t> rgba() const;
    /// Alpha (0..255) of the pixel at (x, y).
    [[nodiscard]] int alphaAt(int x, int y) const;

    /// Blurs the picture in place with three box passes of `radius` pixels (close to a Gaussian).
    void blur(int radius);
    /// Draws `other` with its top-left corner at (x, y).
    void draw(const Canvas& other, double x, double y);
    /// A copy scaled by `factor` (smoothly).
    [[nodiscard]] Canvas scaled(double factor) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace contentgen
