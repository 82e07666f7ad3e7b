/*
 * Builds the offline screen, a picture with a text over it, the first time the sprite reaches a
 * stage. The constructor only names the sprite and registers the listener; onAddedToStage then
 * asks picture() for the texture, which falls back to pixels drawn in memory when the embedded one
 * cannot be had. Picture scale and text position both follow from the screen height.
 */
#include "core/services/networkStatus/NoNetworkView.h"

#include "core/bootstrap/Runtime.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game::core::services {

namespace {
constexpr char TAG[] = "networkStatus";

// A dark panel with a red bar: enough to say "something is wrong" when the built-in picture is missing.
std::shared_ptr<platform::display::Texture> drawnPicture() {
    constexpr int w = 600, h = 400;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(std::size_t(y) * w + x) * 4];
            // The bar runs from upper left to lower right through the centre (300, 200); the
            // second test cuts it to x 181..419. Pixel (350, 260) gives |50 - 60| = 10 and 50, so
            // it is red; (430, 330) lies on the diagonal but 130 from the centre, so it stays
            // dark.
            const bool bar = std::abs((x - 300) - (y - 200)) < 14 && std::abs(x - 300) < 120;
            p[0] = bar ? 220 : 40;
            p[1] = bar ? 40 : 36;
            p[2] = bar ? 40 : 56;
            p[3] = 255;
        }
    return platform::display::Texture::fromPixels(std::move(px), w, h);
}
} // namespace

NoNetworkView::NoNetworkView() {
    setName(NAME);
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, this, &NoNetworkView::onAddedToStage);
}

std::shared_ptr<platform::display::Texture> NoNetworkView::picture() {
    // No runtime, no class and no texture all end in the same warning and drawn picture.
    if (auto* runtime = bootstrap::Runtime::current()) {
        if (auto cls =
                embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::STARTUP_ASSETS, "NetworkStatus"))
            if (auto texture = embedded::EmbeddedFiles::texture(*cls, PICTURE_NAME, runtime->host().images()))
                return texture;
    }
    platform::host::log::warn(TAG, "no built-in \"noNetwork\" picture; showing a drawn stand-in");
    return drawnPicture();
}

void NoNetworkView::onAddedToStage() {
    // Built once: the screen may be taken off the overlay and shown again.
    if (built_) return;
    built_ = true;
    auto* runtime = bootstrap::Runtime::current();
    auto texture = picture();
    const double screenHeight =
        runtime ? runtime->nativeHeight() : (stage() ? stage()->stageHeight() : texture->height());
    auto image = platform::display::Image::create(texture);
    image->setName(PICTURE_NAME);
    // A picture 400 high on a screen 800 high gets scale 2; a texture without height keeps 1.0,
    // which avoids a division by zero.
    const double scale =
        texture->height() > 0 ? screenHeight / (texture->height() * contentScaleFactor()) : 1.0;
    image->setScale(scale);
    addChild(image);

    platform::display::TextFormat format;
    format.font = platform::host::FontEngine::COMIC_FACE;
    format.size = 60;
    format.color = 0xFFFFFF;
    format.hAlign = platform::display::HAlign::Center;
    auto text = platform::display::TextField::create(0, 0, TEXT, format);
    text->setName(TEXT_NAME);
    // Has to precede the centring, which reads the width the text takes up.
    text->setAutoSize(platform::display::AutoSize::BothDirections);
    // Centred over the picture, in the band above its drawing.
    const double pictureWidth = texture->width() * scale;
    text->setPosition(std::round((pictureWidth - text->width()) / 2), std::round(screenHeight * 0.05));
    addChild(text);
}

} // namespace game::core::services
