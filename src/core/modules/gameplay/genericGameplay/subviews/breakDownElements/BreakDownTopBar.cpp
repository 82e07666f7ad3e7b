/*
 * Builds the results screen's currency bar from a data record and takes it apart again.
 * generateTopBar fills five pills, hangs touch listeners on four of them and returns the bar; the
 * listeners share one copy of the caller's handlers. disposeTopBar finds those four pills by name
 * and removes the listeners by the same owner and tag, so names, tag and pill list have to stay in
 * step.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownTopBar.h"

#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"
#include "platform/display/EventType.h"
#include "platform/display/TouchEvent.h"
#include "theme/components/Panel.h"
#include "theme/components/Status.h"

#include <cmath>

namespace game::core::modules::gameplay::breakdown {

namespace {

using platform::display::EventType;
using theme::components::Panel;
using theme::components::Status;
using theme::components::StatusBasic;

constexpr int BAR_WIDTH = 1129;
constexpr int ENERGY_MAX = 110;
constexpr int PROGRESS_WIDTH = 140;
constexpr char TAP_TAG[] = "tap";
// A pill that gets a touch listener in generateTopBar belongs here too, as disposeTopBar removes
// listeners from these names only.
constexpr const char* TAPPED_PILLS[] = {ENERGY_PILL, LEVEL_PILL, COINS_PILL, DOLLARS_PILL};

// Inverts the total 15 x L x (L + 1) needed for level L: 30 points give (45 - 15) / 30 = 1, 89
// still give 1 and 90 give (75 - 15) / 30 = 2. Negative experience counts as 0, which keeps the
// root real.
int experienceLevel(double experience) {
    return int(std::floor((std::sqrt(225 + 60 * std::max(0.0, experience)) - 15) / 30));
}

// Every touch event on `pill` goes to `call` with the touch on it.
template <class Call> void onTouch(Panel& bar, platform::display::DisplayObject& pill, Call call) {
    platform::display::DisplayObject* target = &pill;
    // The bar is the listener's owner, and with TAP_TAG forms the key for removing it. The pill is
    // held as a plain pointer, so its own listener does not keep it alive.
    pill.addEventListener(EventType::TOUCH, bar, TAP_TAG, [target, call](platform::events::Event& e) {
        const auto* touches = dynamic_cast<platform::display::TouchEvent*>(&e);
        call(touches ? touches->getTouch(target) : nullptr);
    });
}

} // namespace

std::shared_ptr<Panel> generateTopBar(const platform::Object& topBarData, TopBarHandlers handlers) {
    auto bar = std::make_shared<Panel>(BAR_WIDTH, 844);
    bar->setType(Panel::HORIZONTAL);
    bar->setAlign(Panel::TOP_ALIGN);
    bar->setName("topBar");
    auto shared = std::make_shared<TopBarHandlers>(std::move(handlers));
    // The tab is kept as a pointer, so pass only constants that outlive the bar, such as the *_TAB
    // arrays.
    const auto shop = [shared](const char* tab) {
        return [shared, tab](const platform::display::Touch* touch) {
            if (shared->callback) shared->callback(touch, tab);
        };
    };

    const double energy = numberOf(topBarData, "energyValue");
    auto energyPill = std::make_shared<Status>(nullptr, Status::ENERGY, ENERGY_MAX, PROGRESS_WIDTH);
    energyPill->setName(ENERGY_PILL);
    energyPill->setInfo(textOf(topBarData, "energyValue"));
    // The bar drops any fraction, while the text above shows the value as the record has it.
    energyPill->setProgressValue((long long)energy);
    onTouch(*bar, *energyPill, shop(ENERGY_TAB));

    const double experience = numberOf(topBarData, "currExpValue");
    const int level = experienceLevel(experience);
    auto levelPill = std::make_shared<Status>(nullptr, Status::LEVEL, 30.0 * (level + 1), PROGRESS_WIDTH);
    levelPill->setName(LEVEL_PILL);
    levelPill->setInfo(textOf(topBarData, "levelValue"));
    levelPill->setProgressValue((long long)experience);
    onTouch(*bar, *levelPill, [shared](const platform::display::Touch* touch) {
        if (shared->callbackScoops) shared->callbackScoops(touch);
    });

    auto stars = std::make_shared<StatusBasic>(nullptr, StatusBasic::STAR, 100, false);
    stars->setName(STAR_PILL);
    stars->setInfo(textOf(topBarData, "starValue"));
    auto coins = std::make_shared<StatusBasic>(nullptr, StatusBasic::CASH, 160, false);
    coins->setName(COINS_PILL);
    coins->setInfo(textOf(topBarData, "coinsValue"));
    onTouch(*bar, *coins, shop(COINS_TAB));
    auto dollars = std::make_shared<StatusBasic>(nullptr, StatusBasic::MONEY, 150, false);
    dollars->setName(DOLLARS_PILL);
    dollars->setInfo(textOf(topBarData, "dollarsValue"));
    onTouch(*bar, *dollars, shop(DOLLARS_TAB));

    bar->addElement(energyPill);
    bar->addElement(levelPill);
    bar->addElement(stars);
    bar->addElement(coins);
    bar->addElement(dollars);
    return bar;
}

void disposeTopBar(const std::shared_ptr<Panel>& topBar) {
    if (!topBar) return;
    for (const char* name : TAPPED_PILLS)
        if (auto pill = topBar->getChildByName(name))
            pill->removeEventListener(EventType::TOUCH, *topBar, TAP_TAG);
    // Comes after the loop, which can only find the pills while they are still children.
    topBar->removeChildren(platform::display::Removal::Dispose);
    topBar->dispose();
}

} // namespace game::core::modules::gameplay::breakdown
