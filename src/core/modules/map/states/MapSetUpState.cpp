/*
 * Prepares the map before it is first shown, then hands the controller to the stand-by state. The
 * constructor feeds the view and start puts it on the screen. The callbacks registered here
 * capture the controller rather than this state, because start replaces the state while the
 * subscription and the promotions request can still deliver.
 */
#include "core/modules/map/states/MapSetUpState.h"

#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/modules/map/states/MapStandByState.h"
#include "core/modules/player/PlayerEvent.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/player/Player.h"
#include "core/services/promos/PromosManager.h"
#include "core/services/sound/Sound.h"
#include "platform/host/Log.h"

namespace game::core::modules::map {

namespace {

// True as soon as one promotion matches; a list that is not an array, or entries of another shape,
// count as no event.
bool isHalloween(const platform::Object& promos) {
    if (!promos.is_array()) return false;
    for (const auto& promo : promos) {
        if (!promo.is_object() || promo.value("type", platform::Object()) != "specialEvent") continue;
        const auto data = promo.find("data");
        if (data != promo.end() && data->is_object() &&
            data->value("action", platform::Object()) == "halloween")
            return true;
    }
    return false;
}

} // namespace

MapSetUpState::MapSetUpState(MapController& controller) : MapState(controller) {
    auto& c = myController;
    // 1. The player's currency updates.
    if (auto bus = c.getServiceAs<services::EventManager>("event_manager"))
        bus->addEventListener(player::PlayerEvent::UPDATED_PLAYER_DATA, c, "map.player",
                              [&c](platform::events::Event&, const std::any& data) {
                                  // A payload of another type makes any_cast give null and is
                                  // ignored.
                                  if (const auto* update = std::any_cast<platform::Object>(&data))
                                      c.onUpdatedPlayer(*update);
                              });
    // 2. The player's values, kept by the view until it is shown.
    c.showPlayerValues();
    auto gameState = c.getServiceAs<services::GameState>("gameState");
    // 3. The seasonal event, once per controller.
    if (auto promos = c.getServiceAs<services::PromosManager>("promos")) {
        const platform::events::Owner self(c);
        promos->getActivePromos([&c, self](const platform::Object& active) {
            // The owner token is tested first: c is a captured reference, and it may be read only
            // while the controller still exists.
            if (self.expired() || c.isDisposed() || !c.view || !isHalloween(active)) return;
            c.view->activateSpecialEvent();
        });
    }
    // 4. The chapters and their stars.
    if (gameState) {
        if (const auto* chapters = gameState->getAllChaptersData()) c.view->setLevelsData(*chapters);
        c.view->setChaptersStarsData(gameState->getChaptersStars());
    } else {
        platform::host::log::error("map", "no game state: the map shows no chapters");
    }
}

void MapSetUpState::start() {
    auto& c = myController;
    if (auto display = c.getServiceAs<services::Display>("display")) display->cleanAndShow(c.view);
    if (auto sound = c.getServiceAs<services::Sound>("sound"))
        sound->playBackgroundSoundFromURL(MapController::MAP_MUSIC, MapController::MAP_MUSIC_VOLUME);
    // The stand-by state's constructor already requests badges and announces the map's popup area,
    // so it is built after the view has been shown. Nothing of this state is used after the
    // switch.
    c.setState(std::make_shared<MapStandByState>(c));
}

} // namespace game::core::modules::map
