#pragma once
// Pixel painting for the demos, which skin themselves without content files.

#include "platform/display/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace game::demos::painting {

/// A texture of straight RGBA pixels filled by `shade(x, y) -> (rgb, alpha 0..1)`, called at each
/// pixel's centre.
template <class Shade> std::shared_ptr<platform::display::Texture> paint(int w, int h, Shade shade) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto [rgb, a] = shade(x + 0.5, y + 0.5);
            std::uint8_t* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(rgb >> 16);
            p[1] = std::uint8_t(rgb >> 8);
            p[2] = std::uint8_t(rgb);
            p[3] = std::uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255));
        }
    return platform::display::Texture::fromPixels(std::move(px), w, h);
}

/// Distance from (x, y) to the edge of a `w` x `h` rectangle with corners of radius `r` at the
/// origin (negative inside).
inline double roundedBoxDistance(double x, double y, double w, double h, double r) {
    const double qx = std::abs(x - w / 2) - (w / 2 - r), qy = std::abs(y - h / 2) - (h / 2 - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

} // namespace game::demos::painting
