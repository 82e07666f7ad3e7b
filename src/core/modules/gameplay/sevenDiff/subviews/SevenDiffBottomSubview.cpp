/*
 * Builds the bar's centre on top of the base's group and shows the progress in it. The fill
 * picture has its full size from the start and sits in a sprite whose clip rectangle is widened,
 * so progress uncovers the picture instead of stretching it. The last count is stored, which lets
 * updateDifsFoundCounter be called before the centre is drawn; drawing then replays it.
 */
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffBottomSubview.h"

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BarExtent.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <string>

namespace game::core::modules::gameplay {

namespace {

using Fill = platform::display::Sprite;
// Lets a tween drive the clip's width alone: the setter reads the current rectangle and puts its
// position and height back unchanged.
const platform::animation::Property<Fill> CLIP_WIDTH{
    [](const Fill& f) { return f.clipRectWidth(); },
    [](Fill& f, double w) {
        const auto clip = f.clipRect().value_or(platform::display::Rectangle{0, 0, 0, 0});
        f.setClipRect(platform::display::Rectangle{clip.x, clip.y, w, clip.height});
    }};

constexpr double CONTAINER_Y = 5;
/// The fill runs inside the container's rim.
constexpr double FILL_INSET = 6;
constexpr double COUNTER_HEIGHT = 80;
constexpr double COUNTER_SIZE = 30;
constexpr double LABEL_X = 40;
constexpr double LABEL_SIZE = 22;
constexpr double WIDENING = 1.1;

// Gives null when the shared asset manager is not set; the callers then leave the picture out and
// lay out with fallback sizes.
std::shared_ptr<platform::display::Image> gameplayPicture(const char* name) {
    const auto& assets = core::view::DefaultView::_assetManager;
    return assets ? assets->getImageFromAtlas(bars::GAMEPLAY_ATLAS, name) : nullptr;
}

std::string counterText(int found, int total) {
    return std::to_string(found) + " de " + std::to_string(total);
}

} // namespace

std::shared_ptr<platform::display::DisplayObject> SevenDiffBottomSubview::drawBottomPanelCenterArea() {
    auto group = GamePlayBottomSubview::drawBottomPanelCenterArea();
    auto* centre = dynamic_cast<platform::display::Sprite*>(group.get());
    // Children can only be added to a sprite, so a group of another kind is returned as the base
    // made it.
    if (!centre) return group;
    piecesProgressBg = gameplayPicture("Controls/progressbar_container");
    // 300 by 40 stand in for the container when its picture is missing, so the rest of the layout
    // still has a size to work from.
    const double containerWidth = piecesProgressBg ? piecesProgressBg->width() : 300;
    const double containerHeight = piecesProgressBg ? piecesProgressBg->height() : 40;
    if (piecesProgressBg) {
        piecesProgressBg->setY(CONTAINER_Y);
        centre->addChild(piecesProgressBg);
    }
    piecesProgressFill = platform::display::Sprite::create();
    double fillX = FILL_INSET;
    if (auto fill = gameplayPicture("Controls/progressbar")) {
        // The inset is taken off both sides: a container 300 wide gives a fill of 288, and fillX
        // below becomes (300 - 288) / 2 = 6.
        fill->readjustSize(std::max(1.0, containerWidth - 2 * FILL_INSET), fill->height());
        piecesProgressFillTotalWidth = fill->width();
        fillX = (containerWidth - fill->width()) / 2;
        piecesProgressFill->setX(fillX);
        // Centred in the container's height: with a container 40 high and a fill 28 high, y is 5 +
        // 6 = 11.
        piecesProgressFill->setY(CONTAINER_Y + (containerHeight - fill->height()) / 2);
        // Starts one pixel wide, so the bar looks empty. Without a fill picture no clip is set,
        // and updateDifsFoundCounter then changes the text only.
        piecesProgressFill->setClipRect(platform::display::Rectangle{0, 0, 1, fill->height()});
        piecesProgressFill->addChild(fill);
    }
    piecesProgressFill->setTouchable(false);
    centre->addChild(piecesProgressFill);

    // As wide as the fill and aligned right, so the count ends where the full bar ends. With no
    // fill picture the total width is 0, and the field falls back to a width of 1.
    piecesFoundCounter = platform::display::TextField::create(std::max(1.0, piecesProgressFillTotalWidth),
                                                              COUNTER_HEIGHT, counterText(found_, total_),
                                                              {.font = "ComicGralNonCCF",
                                                               .size = COUNTER_SIZE,
                                                               .color = 0xFFFFFF,
                                                               .hAlign = platform::display::HAlign::Right});
    piecesFoundCounter->setX(fillX);
    // The box starts a quarter of its own height above the container's lower edge: with a height
    // of 40, at 5 + 40 - 20 = 25. The label below uses the same y, so the two share a row.
    piecesFoundCounter->setY(CONTAINER_Y + containerHeight - COUNTER_HEIGHT / 4);
    piecesFoundCounter->setTouchable(false);
    centre->addChild(piecesFoundCounter);

    const std::string label = localizationService ? localizationService->translate("DIFFOUND") : "";
    levelMessage =
        platform::display::TextField::create(std::max(1.0, containerWidth - LABEL_X), COUNTER_HEIGHT, label,
                                             {.font = "ComicGralNonCCF",
                                              .size = LABEL_SIZE,
                                              .color = 0xFFFFFF,
                                              .hAlign = platform::display::HAlign::Left});
    levelMessage->setX(LABEL_X);
    levelMessage->setY(CONTAINER_Y + containerHeight - COUNTER_HEIGHT / 4);
    levelMessage->setTouchable(false);
    centre->addChild(levelMessage);

    // Widens the group, so the bar's layout gives the centre some air.
    auto widen = platform::display::Quad::create(1, 1, 0xFFFFFF);
    widen->setAlpha(0.01);
    widen->setTouchable(false);
    // The width is read before the quad is added: a group 300 wide puts it at 330, which makes the
    // group about a tenth wider.
    widen->setX(centre->width() * WIDENING);
    centre->addChild(widen);
    // Brings the new fill to a count that arrived before the bar was built.
    if (total_ > 0) updateDifsFoundCounter(found_, total_);
    return group;
}

double SevenDiffBottomSubview::fillWidth() const {
    return piecesProgressFill ? piecesProgressFill->clipRectWidth() : 0;
}

void SevenDiffBottomSubview::updateDifsFoundCounter(int difsFound, int totalDifsToFind) {
    found_ = difsFound;
    total_ = totalDifsToFind;
    if (piecesFoundCounter) piecesFoundCounter->setText(counterText(difsFound, totalDifsToFind));
    if (!piecesProgressFill || !piecesProgressFill->clipRect()) return;
    // With 3 of 7 found and a full width of 288 the share is about 0.43 and the target about 123.
    // The clamp keeps the target within the picture if found exceeds total.
    const double share = totalDifsToFind > 0 ? std::clamp(double(difsFound) / totalDifsToFind, 0.0, 1.0) : 0;
    // The clip keeps at least a pixel: an empty clip would hide nothing less.
    const double target = std::max(1.0, share * piecesProgressFillTotalWidth);
    auto* j = juggler();
    if (!j) {
        // With no juggler to run a tween, the fill jumps straight to its target.
        CLIP_WIDTH.set(*piecesProgressFill, target);
        return;
    }
    // An older tween would keep writing the same clip width, so it is dropped and the new one
    // starts from wherever the fill stands. The elastic ease overshoots, so fillWidth() can
    // briefly exceed the target.
    j->removeTweens(piecesProgressFill);
    j->tween(piecesProgressFill, FILL_TIME, {{CLIP_WIDTH, target}},
             {.transition = "easeOutElastic", .owner = *this});
}

void SevenDiffBottomSubview::dispose() {
    if (isDisposed()) return;
    // The tween is removed first, while the fill that identifies it is still held.
    if (auto* j = juggler(); j && piecesProgressFill) j->removeTweens(piecesProgressFill);
    levelMessage.reset();
    piecesFoundCounter.reset();
    piecesProgressBg.reset();
    piecesProgressFill.reset();
    GamePlayBottomSubview::dispose();
}

} // namespace game::core::modules::gameplay
