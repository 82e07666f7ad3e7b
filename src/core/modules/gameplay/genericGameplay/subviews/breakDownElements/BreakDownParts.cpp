/*
 * Small factories and measuring helpers for the labels and atlas images of the results view. The
 * image makers pass a missing assets manager or texture on as null instead of failing, so callers
 * test the result before using it.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"

#include "core/services/assets/AssetsManager.h"
#include "platform/controls/Label.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"

#include <algorithm>

namespace game::core::modules::gameplay::breakdown {

namespace {
constexpr char GAMEPLAY_ATLAS[] = "ui.theme.extensiongameplay_extension";
constexpr char PHOTO_FRAME[] = "Panels/fotos";
// The frame's stretching centre: 20 px borders of the 110 px picture.
constexpr double FRAME_BORDER = 20;
} // namespace

// An empty style sets no style name at all, which leaves the label on its default.
std::shared_ptr<platform::controls::Label> makeLabel(const std::string& style, const std::string& text) {
    auto label = std::make_shared<platform::controls::Label>(text);
    if (!style.empty()) label->setStyleName(style);
    label->setTouchable(false);
    return label;
}

// Validation applies pending text and style changes; without it the width could still be that of
// the earlier state.
double labelWidth(platform::controls::Label& label) {
    label.validate();
    return label.width();
}

double labelHeight(platform::controls::Label& label) {
    label.validate();
    return label.height();
}

// The image takes its region as its name, so callers can look it up among a parent's children.
std::shared_ptr<platform::display::Scale3Image> makeScale3(const services::AssetsManager* assets,
                                                           const std::string& atlas,
                                                           const std::string& region, double first,
                                                           double middle, double width) {
    if (!assets) return nullptr;
    auto texture = assets->getTextureFromAtlas(atlas, region);
    if (!texture) return nullptr;
    auto image = platform::display::Scale3Image::create(std::move(texture), first, middle);
    image->setName(region);
    image->setWidth(width);
    return image;
}

std::shared_ptr<platform::display::Scale9Image> makePhotoFrame(const services::AssetsManager* assets,
                                                               double side) {
    if (!assets) return nullptr;
    auto texture = assets->getTextureFromAtlas(GAMEPLAY_ATLAS, PHOTO_FRAME);
    if (!texture) return nullptr;
    // The size is read here because the texture is moved away in the next call.
    const double w = texture->width(), h = texture->height();
    // The centre is what remains inside the borders: a texture of 110 gives 110 - 2 * 20 = 70. The
    // lower limit of 1 keeps the centre from vanishing or turning negative for textures of 40 or
    // less.
    auto frame = platform::display::Scale9Image::create(
        std::move(texture), {FRAME_BORDER, FRAME_BORDER, std::max(1.0, w - 2 * FRAME_BORDER),
                             std::max(1.0, h - 2 * FRAME_BORDER)});
    // Only the centre and edges stretch to the wanted side; the corners keep their shape.
    frame->setSize(side, side);
    return frame;
}

std::shared_ptr<platform::display::Image> makeImage(const services::AssetsManager* assets,
                                                    const std::string& atlas, const std::string& region) {
    return assets ? assets->getImageFromAtlas(atlas, region) : nullptr;
}

} // namespace game::core::modules::gameplay::breakdown
