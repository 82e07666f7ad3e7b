/*
 * Turns the model as the play left it into points and rewards. The truncated item points and the
 * reward list go into the data for the view, and notifyEarnedPoints builds the list again for the
 * event that reports the score and coins. The list rests on the justFound flags set during play,
 * so the model must still hold the objects and specialObjects of that play.
 */
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectFinishState.h"

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/services/events/EventManager.h"

#include <cmath>

namespace game::core::modules::gameplay {

double HiddenObjectFinishState::getCustomPoints() {
    // The fraction is dropped, not rounded: 120.7 item points count as 120.
    return myController->model ? std::trunc(myController->model->itemPoints) : 0;
}

platform::Object HiddenObjectFinishState::specialObjectRewards() {
    auto list = platform::Object::array();
    auto* m = static_cast<HiddenObjectController*>(myController)->hoModel();
    if (!m) return list;
    for (const auto& [id, special] : m->specialObjects) {
        if (!special.justFound || special.index >= m->objects.size()) continue;
        const auto& item = m->objects[special.index].item;
        // One-time specials can have justFound set too, but they earn no card, so only the SPECIAL
        // type passes.
        if (item.type != HiddenObjectModel::SPECIAL) continue;
        list.push_back(
            {{"name", item.name},
             {"id", id},
             {"VirtualGoodShortCode",
              item.virtualGoodShortCode.empty() ? std::string(DEFAULT_REWARD) : item.virtualGoodShortCode}});
    }
    return levelStarsRewards(std::move(list));
}

void HiddenObjectFinishState::addExtraDataForView(platform::Object& pointsData) {
    pointsData["itemPoints"] = getCustomPoints();
    pointsData["specialObjects"] = specialObjectRewards();
}

void HiddenObjectFinishState::notifyEarnedPoints() {
    auto* c = myController;
    if (!c->model) return;
    const auto& m = *c->model;
    const platform::Object result = {
        {"level", levelId()},
        {"score", m.finalPoints},
        {"extra", {{"coins", m.earnCoins}, {"vGoods", specialObjectRewards()}}},
        {"isChallenge", m.isChallenge},
    };
    if (const auto bus = c->getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::POINTS_EARNED, false, result);
        bus->dispatchEvent(e);
    }
}

} // namespace game::core::modules::gameplay
