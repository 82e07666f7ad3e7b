/*
 * Reveals the buttons and the top bar, then after a normal level plays the rewards as a chain:
 * showRewards puts them in the right header, the row's animation-end event calls fly, and the
 * landing of the coins calls arrived, which ends the step. The originals stay in the header while
 * separate copies travel, and the copies are disposed of on arrival. The experience worked out in
 * showRewards is used again in arrived, so the order matters. Without the row or the juggler the
 * chain skips that animation and goes straight on.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/ThirdStep.h"

#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownTweens.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownTopBar.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/RewardItem.h"
#include "core/services/facebook/FacebookMobile.h"
#include "platform/controls/Label.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/Image.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/Panel.h"
#include "theme/components/Status.h"

#include <cmath>

namespace game::core::modules::gameplay {

namespace {

using platform::display::DisplayObject;

constexpr char BASE_ATLAS[] = "ui.theme";
constexpr char REWARDS_ROW[] = "rewardsItemContainer";

// The position of `object`'s top-left corner in `space`.
platform::display::Point cornerIn(const DisplayObject& object, const DisplayObject& space) {
    // Goes through global coordinates, because the two objects may sit under different parents
    // with their own offsets and scales.
    return space.globalToLocal(object.localToGlobal({0, 0}));
}

} // namespace

ThirdStep::ThirdStep(BreakDownSubview& bdView, std::string translationTexts)
    : BreakDownStep(bdView), translationTexts(std::move(translationTexts)) {}

ThirdStep::~ThirdStep() = default;

// Rounds down and treats negative points as 0: 25,000 points give 2.5, so 2 experience.
long long ThirdStep::experienceOf(double totalPoints) {
    return (long long)std::floor(std::max(0.0, totalPoints) * EXPERIENCE_PER_POINT);
}

void ThirdStep::start() {
    std::vector<std::shared_ptr<DisplayObject>> shown;
    // The share button stays out unless a Facebook session is open.
    if (bdView.shareButton && services::FacebookMobile::hasOpenSesion) shown.push_back(bdView.shareButton);
    if (bdView.replayButton) shown.push_back(bdView.replayButton);
    if (bdView.mapButton) shown.push_back(bdView.mapButton);
    if (bdView.topBar) shown.push_back(bdView.topBar);
    auto& juggler = bdView.juggler();
    for (const auto& part : shown) {
        part->setVisible(true);
        // Parts start transparent only when a juggler can fade them in; otherwise they would stay
        // invisible.
        part->setAlpha(juggler ? 0 : 1);
        if (juggler)
            juggler->tween(part, BUTTONS_ANIMATION_TIME, {{breakdown::ALPHA, 1.0}},
                           {.owner = bdView.animationOwner()});
    }
    // A challenge has no rewards, so the step ends here without waiting for the fades.
    if (bdView.isChallenge()) return finish();
    showRewards();
}

void ThirdStep::showRewards() {
    const auto* assets = bdView.assetsManager.get();
    experience_ = experienceOf(breakdown::numberOf(bdView.pointsData, "totalPoints"));
    const auto coins = "+" + std::to_string((long long)breakdown::numberOf(bdView.pointsData, "coins"));
    const auto experience = "+" + std::to_string(experience_);
    const auto make = [assets](const char* icon, const std::string& value, const char* name) {
        auto item = std::make_shared<RewardItem>(breakdown::makeImage(assets, BASE_ATLAS, icon), value);
        item->setName(name);
        return item;
    };
    // The items and their copies are built from the same icon and text, so a copy laid over its
    // item looks identical when it takes off.
    item1_ = make("icons/level_units", experience, "item1");
    item2_ = make("icons/coins", coins, "item2");
    copy1_ = make("icons/level_units", experience, "item1");
    copy2_ = make("icons/coins", coins, "item2");

    if (auto& title = bdView.rightHeaderTopLabel) {
        title->setText(translationTexts);
        // Centres the title by its measured width, after the text is set: a header of 400 and a
        // label of 100 give x = 150.
        title->setX(bdView.headerWidth() / 2 - breakdown::labelWidth(*title) / 2);
    }
    auto row = std::dynamic_pointer_cast<theme::components::Panel>(bdView.rightHeaderPart(REWARDS_ROW));
    // Without the row the items never reach the stage, so the copies start from the view's corner.
    if (!row) return fly();
    // Registered before the animation starts so its end cannot be missed, and removed on the first
    // call so that a later animation of the row does not launch the flights again.
    row->addEventListener(core::events::ViewEvent::ANIMATION_END, bdView.animationOwner(), "rewards",
                          [this, row] {
                              row->removeEventListener(core::events::ViewEvent::ANIMATION_END,
                                                       bdView.animationOwner(), "rewards");
                              fly();
                          });
    row->addElement(item1_);
    row->addElement(item2_);
    row->starAnimation(theme::components::Panel::ANIMATION_FADE, REWARD_ENTRANCE_TIME, "easeOut");
}

// Places each copy over its source and sends it to its pill in the top bar. Only the coin copy
// carries a completion callback, so arrived() runs once although up to three flights are under
// way.
void ThirdStep::fly() {
    const auto& screen = bdView;
    struct Flight {
        std::shared_ptr<DisplayObject> copy;
        std::shared_ptr<DisplayObject> from;
        const char* pill;
    };
    std::vector<Flight> flights{{copy1_, item1_, breakdown::LEVEL_PILL},
                                {copy2_, item2_, breakdown::COINS_PILL}};
    const double previous = breakdown::numberOf(bdView.pointsData, "previousStars");
    const double stars = breakdown::numberOf(bdView.pointsData, "stars");
    // Compares whole stars: going from 1.6 to 2.1 sends a star, going from 2.1 to 2.9 does not.
    if (std::floor(previous) < std::floor(stars) && !bdView.starClips.empty()) {
        if (auto star = breakdown::makeImage(bdView.assetsManager.get(), BASE_ATLAS, "icons/star_on")) {
            star->setScale(0.8);
            star_ = star;
            flights.push_back({star_, bdView.starClips.front(), breakdown::STAR_PILL});
        }
    }
    auto& juggler = bdView.juggler();
    bool coinsFlying = false;
    for (const auto& flight : flights) {
        // A source that is not on a stage has no meaningful global position, so its copy starts at
        // (0, 0).
        const auto at = flight.from && flight.from->stage() ? cornerIn(*flight.from, screen)
                                                            : platform::display::Point{0, 0};
        flight.copy->setPosition(at.x, at.y);
        flight.copy->setTouchable(false);
        bdView.addChild(flight.copy);
        const auto pill = bdView.topBarPill(flight.pill);
        if (!pill || !juggler) continue;
        const auto to = cornerIn(*pill, screen);
        const bool coins = flight.copy == copy2_;
        coinsFlying = coinsFlying || coins;
        juggler->tween(
            flight.copy, REWARDS_ANIMATION_TIME, {{breakdown::X, to.x}, {breakdown::Y, to.y}},
            {.transition = "easeOut",
             .owner = bdView.animationOwner(),
             .onComplete = coins ? std::function<void()>([this] { arrived(); }) : std::function<void()>()});
    }
    // When the coins have no pill or no juggler, no callback will come, so the arrival is handled
    // at once.
    if (!coinsFlying) arrived();
}

// Clears away the flying copies, feeds the level pill and ends the step. It touches the view's top
// bar, so it does nothing once the view is disposed of or the bar is gone.
void ThirdStep::arrived() {
    if (bdView.disposed() || !bdView.topBar) return;
    for (auto* copy : {&copy1_, &copy2_}) {
        if (*copy) (*copy)->removeFromParent(platform::display::Removal::Dispose);
        copy->reset();
    }
    if (star_) star_->removeFromParent(platform::display::Removal::Dispose);
    star_.reset();
    if (auto level =
            std::dynamic_pointer_cast<theme::components::Status>(bdView.topBarPill(breakdown::LEVEL_PILL))) {
        const double experience = breakdown::numberOf(bdView.pointsData["topBarData"], "currExpValue");
        // The pill gets the total, not the gain: 120 before and a reward of 2 set it to 122.
        level->setProgressValue((long long)experience + experience_, {.animated = true});
    }
    finish();
}

} // namespace game::core::modules::gameplay
