/*
 * Supplies the start-up textures, looking in the built-in movie package first and computing a
 * picture pixel by pixel when that gives nothing. The lookup needs a current runtime, whose host
 * decodes the picture. The drawing functions need no runtime: they fill a byte buffer through
 * `put` and turn it into a texture.
 */
#include "core/bootstrap/StartupPictures.h"

#include "core/bootstrap/Runtime.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace game::core::bootstrap {

namespace {
constexpr char TAG[] = "startup";

// The picture `constant` of the built-in class `className`, or null (logged by the lookups).
std::shared_ptr<platform::display::Texture> builtIn(const std::string& className,
                                                    const std::string& constant) {
    auto* runtime = Runtime::current();
    // Without a runtime there is no decoder, so the caller falls back to a drawn picture.
    if (!runtime) return nullptr;
    auto cls = embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::STARTUP_ASSETS, className);
    if (!cls) return nullptr;
    return embedded::EmbeddedFiles::texture(*cls, constant, runtime->host().images());
}

// `draw` is passed as a function pointer so that the pixels are computed just when `texture` is
// null.
std::shared_ptr<platform::display::Texture> orDrawn(std::shared_ptr<platform::display::Texture> texture,
                                                    const std::string& what,
                                                    std::shared_ptr<platform::display::Texture> (*draw)()) {
    if (texture) return texture;
    platform::host::log::warn(TAG, "no built-in picture for the " + what + "; showing a drawn stand-in");
    return draw();
}

void put(std::vector<std::uint8_t>& px, int width, int x, int y, double r, double g, double b, double a) {
    auto* p = &px[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    p[0] = std::uint8_t(std::lround(std::clamp(r, 0.0, 1.0) * 255));
    p[1] = std::uint8_t(std::lround(std::clamp(g, 0.0, 1.0) * 255));
    p[2] = std::uint8_t(std::lround(std::clamp(b, 0.0, 1.0) * 255));
    p[3] = std::uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}
} // namespace

std::shared_ptr<platform::display::Texture> StartupPictures::drawnSplash(int width, int height) {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Runs from 0 in the first row to 1 in the last; `max` avoids dividing by zero when the
        // height is 1. Red thus falls from 0.16 (byte 41) to 0.06 (byte 15).
        const double t = double(y) / std::max(1, height - 1);
        for (int x = 0; x < width; ++x)
            put(px, width, x, y, 0.16 - 0.1 * t, 0.08 + 0.04 * t, 0.28 - 0.08 * t, 1);
    }
    return platform::display::Texture::fromPixels(std::move(px), width, height);
}

std::shared_ptr<platform::display::Texture> StartupPictures::drawnCircleLabel() {
    constexpr int size = 160;
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Adding 0.5 measures from the pixel's middle, which keeps the disc symmetric about
            // the centre at 80.
            const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
            // Alpha is 1 up to a distance of 73.5, 0.5 at 74 and 0 from 74.5 on.
            const double a = std::clamp(74.5 - d, 0.0, 1.0); // a disc of radius 74, edge smoothed
            put(px, size, x, y, 0.2, 0.16, 0.3, a);
        }
    return platform::display::Texture::fromPixels(std::move(px), size, size);
}

std::shared_ptr<platform::display::Texture> StartupPictures::drawnCircle() {
    constexpr int size = 150;
    // The ring fades out at 66 + 5.5 = 71.5 from the centre, inside the 75 that the picture
    // allows.
    constexpr double radius = 66, half = 5;
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            double angle = std::atan2(dy, dx);
            // `atan2` answers from -pi to pi; the shift makes -pi/2 into 1.5 pi, so one comparison
            // with 1.6 pi can cut the arc. Angles above 288 degrees stay transparent, a gap of 72
            // degrees.
            if (angle < 0) angle += 2 * std::numbers::pi;
            // Full alpha within 4.5 of the radius, 0.5 at a distance of 5 and none from 5.5 on.
            const double ring = std::clamp(half + 0.5 - std::abs(std::hypot(dx, dy) - radius), 0.0, 1.0);
            const double a = angle <= 1.6 * std::numbers::pi ? ring : 0; // an open arc shows the turning
            put(px, size, x, y, 1, 0.85, 0.2, a);
        }
    return platform::display::Texture::fromPixels(std::move(px), size, size);
}

std::shared_ptr<platform::display::Texture> StartupPictures::splash(int width) {
    // The name is built from the width, as in `splash_1126x844`. A width with no such picture gets
    // a gradient of the same size.
    auto texture = builtIn("QuillmarkMobile", "splash_" + std::to_string(width) + "x844");
    if (texture) return texture;
    platform::host::log::warn(TAG, "no built-in splash picture " + std::to_string(width) +
                                       "x844; showing a drawn stand-in");
    return drawnSplash(width, 844);
}

std::shared_ptr<platform::display::Texture> StartupPictures::circleLabel() {
    return orDrawn(builtIn("MobileLoadingCircle", "label"), "loading circle's label", &drawnCircleLabel);
}

std::shared_ptr<platform::display::Texture> StartupPictures::circle() {
    return orDrawn(builtIn("MobileLoadingCircle", "circle"), "loading circle", &drawnCircle);
}

} // namespace game::core::bootstrap
