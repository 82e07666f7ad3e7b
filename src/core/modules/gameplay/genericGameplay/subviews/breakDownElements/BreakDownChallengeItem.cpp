/*
 * Builds a player's card in two stages: the constructor lays down the background and remembers its
 * height, then updateView places picture, frame and texts from the public fields. The background
 * height decides where the frame sits, and the texts start level with the frame. Children are
 * found again by name, which is how a text label is replaced instead of doubled.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownChallengeItem.h"

#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/controls/Label.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Texture.h"

namespace game::core::modules::gameplay {

namespace {
constexpr double MARGIN = 24;
constexpr double FRAME_PAD = 8;
} // namespace

BreakDownChallengeItem::BreakDownChallengeItem(double x, double y,
                                               std::shared_ptr<platform::display::Texture> itemTexture,
                                               double itemWidth,
                                               std::shared_ptr<services::AssetsManager> assetsManager)
    : width_(itemWidth), assets_(std::move(assetsManager)) {
    setPosition(x, y);
    if (itemTexture) {
        // The height is read before the texture is moved into the background. Without a texture it
        // stays 0 and updateView uses its fixed top margin.
        height_ = itemTexture->height();
        auto background = platform::display::Scale3Image::create(std::move(itemTexture), 57, 6);
        background->setWidth(itemWidth);
        background->setName("background");
        addChild(background);
    }
}

void BreakDownChallengeItem::updateView() {
    const double side = USER_IMG_SQUARE_DIMS;
    const double frameSide = side + 2 * FRAME_PAD;
    // Centres the frame, which is 110 + 2 * 8 = 126 high: a card 150 high gives a top of 12. A
    // card no higher than the frame also gets 12, half the margin.
    const double top = height_ > frameSide ? (height_ - frameSide) / 2 : MARGIN / 2;
    if (user) {
        for (const char* name : {USER_IMG, USER_IMG_FRAME})
            if (auto old = getChildByName(name)) removeChild(old, platform::display::Removal::Dispose);
        if (auto frame = breakdown::makePhotoFrame(assets_.get(), frameSide)) {
            frame->setName(USER_IMG_FRAME);
            frame->setPosition(MARGIN, top);
            addChild(frame);
        }
        // Added after the frame, so the picture is drawn over it, inset by the padding on each
        // side.
        user->setName(USER_IMG);
        user->setWidth(side);
        user->setHeight(side);
        user->setPosition(MARGIN + FRAME_PAD, top + FRAME_PAD);
        addChild(user);
    }
    // The text column starts at 24 + 126 + 24 = 174, whether or not there is a picture.
    const double textX = MARGIN + frameSide + MARGIN;
    double y = top;
    const std::pair<const char*, std::pair<const char*, const std::string*>> texts[] = {
        {USER_STATUS, {"", &userStatus}},
        {USER_NAME, {"params-base-bright_blue", &userName}},
        {USER_POINTS, {"params-base-bright_green", &userPoints}},
    };
    for (const auto& [name, styleAndText] : texts) {
        // The old label goes even when the new text is empty, so a cleared field disappears and
        // takes up no line.
        if (auto old = getChildByName(name)) removeChild(old, platform::display::Removal::Dispose);
        if (styleAndText.second->empty()) continue;
        auto label = breakdown::makeLabel(styleAndText.first, *styleAndText.second);
        label->setName(name);
        addChild(label);
        const double w = breakdown::labelWidth(*label);
        // Shrinks a label that is too wide: on a card 400 wide there is room for 202, so a label
        // of 404 is scaled to 0.5.
        if (w > width_ - textX - MARGIN && w > 0) label->setScale((width_ - textX - MARGIN) / w);
        label->setPosition(textX, y);
        // Moves down by the scaled height, so a shrunken line leaves no extra gap.
        y += breakdown::labelHeight(*label) * label->scale() + 6;
    }
}

// Lets go of the shared references and disposes of the children before the base class cleans up.
void BreakDownChallengeItem::dispose() {
    user.reset();
    assets_.reset();
    removeChildren(platform::display::Removal::Dispose);
    Sprite::dispose();
}

} // namespace game::core::modules::gameplay
