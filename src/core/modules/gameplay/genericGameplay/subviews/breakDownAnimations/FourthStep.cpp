/*
 * Presents the special objects and star rewards of a normal level, then asks for an interstitial
 * ad. The constructor builds the pictures from the screen's points data, so that card thumbnails
 * can start loading before start() is called. From there a background fade, a slide of the rewards
 * row and a fade of the pictures follow one another, each begun by the end of the one before. A
 * challenge or an empty list goes straight to the end, and a missing part or juggler skips its
 * animation rather than stalling the chain.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/FourthStep.h"

#include "core/events/ViewEvent.h"
#include "core/modules/cardsInventory/CardView.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownTweens.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"
#include "core/services/ads/Ads.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/controls/Label.h"
#include "platform/display/Image.h"
#include "theme/components/Panel.h"

#include <cmath>

namespace game::core::modules::gameplay {

namespace {

using platform::display::DisplayObject;

constexpr char REWARDS_ROW[] = "rewardsItemContainer";
constexpr char FOUND_ROW[] = "specialObjectsContainer";
constexpr double PICTURE_SHARE = 0.3;
constexpr double REWARDS_TOP_SHARE = 0.12;

// Sizes `picture` to fit a square of `side`.
void fit(DisplayObject& picture, int side) {
    // Scale is reset first so that the natural size is measured; otherwise a second fit would
    // start from the result of the first.
    picture.setScale(1);
    if (!(picture.width() > 0) || !(picture.height() > 0)) return; // nothing to size yet
    const auto size =
        breakdown::fitPicture(int(std::lround(picture.width())), int(std::lround(picture.height())), side);
    picture.setWidth(size.width);
    picture.setHeight(size.height);
}

} // namespace

FourthStep::FourthStep(BreakDownSubview& bdView) : BreakDownStep(bdView) {
    // Leaves the picture list empty, which is also what start() tests for.
    if (bdView.isChallenge()) return;
    const auto found = bdView.pointsData.find("specialObjects");
    if (found == bdView.pointsData.end() || !found->is_array()) return;
    const auto atlas =
        (bdView.mainView ? bdView.mainView->getAssetsNamespace() : std::string()) + ".atlas.gameObjects";
    for (const auto& entry : *found) {
        if (!entry.is_object()) continue;
        const auto name = breakdown::textOf(entry, "name");
        if (!name.empty()) {
            // A special object found in the scene: its picture of the level's objects atlas.
            if (auto picture =
                    bdView.assetsManager ? bdView.assetsManager->getImageFromAtlas(atlas, name) : nullptr)
                pictures_.push_back(picture);
            continue;
        }
        // A star reward: the card's thumbnail once it has loaded, the placeholder until then.
        const auto code = breakdown::textOf(entry, "VirtualGoodShortCode");
        auto holder = platform::display::Sprite::create();
        holder->setName(code);
        if (auto placeholder = cardsInventory::CardView::getDefaultThumbForCard())
            holder->addChild(placeholder);
        // Shared with the thumbnail callback. It holds 0 until showPictures() writes the real
        // side, so an early thumbnail waits to be fitted there, while a late one fits itself on
        // arrival.
        auto side = std::make_shared<double>(0);
        // Weak, so that a pending load does not keep the holder alive after the step and the
        // screen have let go of it.
        const std::weak_ptr<platform::display::Sprite> weak = holder;
        cardsInventory::CardView::getThumbForCard(
            code, [weak, side](const std::shared_ptr<platform::display::Image>& thumb) {
                const auto shown = weak.lock();
                if (!shown || !thumb || shown->isDisposed()) return;
                shown->removeChildren(platform::display::Removal::Dispose);
                shown->setScale(1);
                shown->addChild(thumb);
                if (*side > 0) fit(*shown, int(*side));
            });
        pictures_.push_back(holder);
        cardSides_.push_back(side);
    }
}

FourthStep::~FourthStep() = default;

void FourthStep::start() {
    if (bdView.isChallenge() || pictures_.empty()) return end();
    auto& juggler = bdView.juggler();
    const auto background = bdView.rightHeaderPart("header_bg1");
    // Runs once the fade is over, so the old background and the title stay visible until the new
    // background is fully opaque.
    const auto swap = [this] {
        if (auto old = bdView.rightHeaderPart("header_bg2")) old->setVisible(false);
        if (auto& title = bdView.rightHeaderTopLabel) title->setVisible(false);
        moveRewards();
    };
    if (!background || !juggler) return swap();
    background->setVisible(true);
    background->setAlpha(0);
    juggler->tween(background, BG_ANIMATION_TIME, {{breakdown::ALPHA, 1.0}},
                   {.owner = bdView.animationOwner(), .onComplete = swap});
}

void FourthStep::moveRewards() {
    const auto row = bdView.rightHeaderPart(REWARDS_ROW);
    auto& juggler = bdView.juggler();
    // The header's top edge lies at minus half its height. At a height of 200 the row moves to
    // -100 + 24 = -76.
    const double toY = -bdView.headerHeight() / 2 + bdView.headerHeight() * REWARDS_TOP_SHARE;
    if (!row || !juggler) {
        if (row) row->setY(toY);
        return showPictures();
    }
    juggler->tween(row, MOVE_ANIMATION_TIME, {{breakdown::Y, toY}},
                   {.transition = "easeOutBounce", .owner = bdView.animationOwner(), .onComplete = [this] {
                        showPictures();
                    }});
}

void FourthStep::showPictures() {
    for (const auto& label : {bdView.rightHeaderRewards, bdView.rightHeaderRewardsShadow})
        if (label) label->setVisible(true);
    // A row that is absent or is not a Panel cannot play the fade, so the step ends without
    // showing the pictures.
    auto row = std::dynamic_pointer_cast<theme::components::Panel>(bdView.rightHeaderPart(FOUND_ROW));
    if (!row) return end();
    const int side = int(std::floor(bdView.headerHeight() * PICTURE_SHARE));
    // Set before the pictures are fitted: from here on a thumbnail that replaces its placeholder
    // sizes itself to the same square.
    for (auto& s : cardSides_)
        *s = side;
    // Registered before the animation starts, so that its end cannot be missed.
    row->addEventListener(core::events::ViewEvent::ANIMATION_END, bdView.animationOwner(), "found",
                          [this, row] {
                              // Used once only: finish() ignores a repeat, but another
                              // ANIMATION_END from this row would make end() dispatch a second ad
                              // request.
                              row->removeEventListener(core::events::ViewEvent::ANIMATION_END,
                                                       bdView.animationOwner(), "found");
                              end();
                          });
    for (const auto& picture : pictures_) {
        fit(*picture, side);
        picture->setTouchable(false);
        row->addElement(picture);
    }
    row->starAnimation(theme::components::Panel::ANIMATION_FADE, SPECIAL_OBJ_FADE_ANIMATION_TIME, "easeOut");
}

void FourthStep::end() {
    // Reporting the end hands control to the screen, which may be disposed by the time the call
    // returns, so the disposed check has to come after it. Tutorial results finish in the same way
    // but request no ad.
    finish();
    if (bdView.disposed() || breakdown::flagOf(bdView.pointsData, "tutorialMode")) return;
    platform::events::Event ad(
        services::Ads::SHOW_INTERSTITIAL, true,
        platform::Object{{"location", bdView.isChallenge() ? "BreakDownChallenge" : "BreakDown"}});
    bdView.dispatchEvent(ad);
}

} // namespace game::core::modules::gameplay
