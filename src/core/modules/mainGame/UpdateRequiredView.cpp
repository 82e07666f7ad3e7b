/*
 * Builds a picture and a text once, on the first stage entry, and lays both out from the native
 * screen size. The texture comes from `picture`, which falls back to pixels computed in code, so a
 * build without the asset still shows the message. The scale follows the screen's height alone,
 * and both children are centred across the width.
 */
#include "core/modules/mainGame/UpdateRequiredView.h"

#include "core/bootstrap/Runtime.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace game::core::modules::mainGame {

namespace {
constexpr char TAG[] = "mainGame";
// Where the text stands, as a share of the picture's height: in the lower half of its panel.
constexpr double TEXT_TOP = 0.6;

// A dark panel with a yellow bar, in the picture's shape, when the built-in picture is missing.
std::shared_ptr<platform::display::Texture> drawnPicture() {
    // The buffer holds four bytes per pixel in rows from the top, which is what the index below
    // relies on.
    constexpr int w = 750, h = 422;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(std::size_t(y) * w + x) * 4];
            // The bar is centred on x = 375 and covers columns 286 to 464 and rows 109 to 131.
            const bool bar = std::abs(x - w / 2) < 90 && std::abs(y - 120) < 12;
            p[0] = bar ? 240 : 40;
            p[1] = bar ? 200 : 34;
            p[2] = bar ? 40 : 60;
            p[3] = 255;
        }
    return platform::display::Texture::fromPixels(std::move(px), w, h);
}
} // namespace

UpdateRequiredView::UpdateRequiredView() {
    setName(NAME);
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, this, &UpdateRequiredView::onAddedToStage);
}

std::shared_ptr<platform::display::Texture> UpdateRequiredView::picture() {
    if (auto* runtime = bootstrap::Runtime::current()) {
        if (auto cls = embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::STARTUP_ASSETS,
                                                           "UpdateRequiredView"))
            if (auto texture = embedded::EmbeddedFiles::texture(*cls, PICTURE_NAME, runtime->host().images()))
                return texture;
    }
    platform::host::log::warn(TAG, "no built-in \"genericInfo\" picture; showing a drawn stand-in");
    return drawnPicture();
}

void UpdateRequiredView::onAddedToStage() {
    // A later return to the stage keeps the children as they are, with the sizes measured the
    // first time.
    if (built_) return;
    built_ = true;
    auto* runtime = bootstrap::Runtime::current();
    auto texture = picture();
    // The size comes from the runtime, else from the stage, else from the texture itself; in the
    // last case the scale works out at 1.
    const double screenWidth =
        runtime ? runtime->nativeWidth() : (stage() ? stage()->stageWidth() : texture->width());
    const double screenHeight =
        runtime ? runtime->nativeHeight() : (stage() ? stage()->stageHeight() : texture->height());
    auto image = platform::display::Image::create(texture);
    image->setName(PICTURE_NAME);
    image->setSmoothing(true);
    // A 422-high picture on a 1080-high screen is scaled by about 2.56 and becomes about 1919
    // wide. A texture without height keeps scale 1 instead of dividing by zero.
    const double scale =
        texture->height() > 0 ? screenHeight / (texture->height() * contentScaleFactor()) : 1.0;
    image->setScale(scale);
    // The picture follows the screen's height; across, it is centred on the screen.
    const double pictureWidth = texture->width() * scale;
    // On a screen narrower than the scaled picture this is negative, which crops both sides
    // equally: at 1440 x 1080 the 750 x 422 picture starts at -240.
    image->setX(std::round((screenWidth - pictureWidth) / 2));
    addChild(image);

    platform::display::TextFormat format;
    format.font = platform::host::FontEngine::COMIC_FACE;
    format.size = FONT_SIZE;
    format.color = 0xFFFFFF;
    format.hAlign = platform::display::HAlign::Center;
    auto text = platform::display::TextField::create(0, 0, TEXT, format);
    text->setName(TEXT_NAME);
    // The field is created 0 by 0, so auto-sizing has to be on before its width is read for
    // centring. On a 1080-high screen the text's top is at 648.
    text->setAutoSize(platform::display::AutoSize::BothDirections);
    text->setPosition(std::round((screenWidth - text->width()) / 2), std::round(screenHeight * TEXT_TOP));
    addChild(text);
}

} // namespace game::core::modules::mainGame
