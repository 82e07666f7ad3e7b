/*
 * Passes the map's operations to the current state and the player's figures to the view. The state
 * can be swapped at any time through `setState`, and a call made while there is none does nothing.
 * Figures reach the view by two paths: `onUpdatedPlayer` passes on what an update carries,
 * `showPlayerValues` reads the full set from the services. `dispose` ends both: it releases the
 * view and the state, and later calls find them null or see `disposed_`.
 */
#include "core/modules/map/MapController.h"

#include "core/modules/map/MapView.h"
#include "core/modules/map/MapViewController.h"
#include "core/modules/map/states/MapSetUpState.h"
#include "core/modules/map/states/MapState.h"
#include "core/modules/player/PlayerEvent.h"
#include "core/services/ads/Ads.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/player/Player.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::modules::map {

namespace {

// The text of `update[key].total`; none when the update does not carry it.
std::optional<std::string> totalOf(const platform::Object& update, const char* key) {
    // Each level is checked before it is searched, so an update of an unexpected shape counts as
    // carrying no figure.
    if (!update.is_object()) return std::nullopt;
    const auto it = update.find(key);
    if (it == update.end() || !it->is_object()) return std::nullopt;
    const auto total = it->find("total");
    if (total == it->end()) return std::nullopt;
    if (total->is_string()) return total->get<std::string>();
    // Integers are tested before numbers in general, because `is_number` accepts them too and a
    // detour through `double` could lose digits of large values. Fractions are cut towards zero
    // below, so 12.9 gives "12".
    if (total->is_number_integer()) return std::to_string(total->get<long long>());
    if (total->is_number()) return std::to_string(static_cast<long long>(total->get<double>()));
    return std::nullopt;
}

} // namespace

MapController::MapController() {
    // The view comes first because the view controller is given it. Both receive this controller
    // while `state` is still null.
    view = std::make_shared<MapView>(*this);
    viewController = std::make_shared<MapViewController>(
        *this, view, getServiceAs<services::EventManager>("event_manager"));
    state = std::make_shared<MapSetUpState>(*this);
}

MapController::~MapController() = default;

// Each forwarding call holds the state: an operation may replace it while it runs.
void MapController::start() {
    if (disposed_) return;
    ++starts_;
    platform::host::log::info("map", "the map shows (" + caption() + ")");
    if (auto s = state) s->start();
}
void MapController::loadChapter(const std::string& chapterId) {
    if (auto s = state) s->loadChapter(chapterId, true);
}
void MapController::loadLevel(const std::string& levelId) {
    if (auto s = state) s->loadLevel(levelId);
}
void MapController::selectBoosters(const std::string& levelId) {
    if (auto s = state) s->selectBoosters(levelId);
}
void MapController::onShowPrePlay(const std::string& levelId) {
    if (auto s = state) s->onShowPrePlay(levelId);
}
void MapController::showShop(const std::optional<platform::Object>& data) {
    if (auto s = state) s->showShop(data);
}
void MapController::showSlots() {
    if (auto s = state) s->showSlots();
}
void MapController::showScoop() {
    if (auto s = state) s->showScoop();
}
void MapController::showChallenges() {
    if (auto s = state) s->showChallenges();
}
void MapController::showInviteFriends() {
    if (auto s = state) s->showInviteFriends();
}
void MapController::showNewLevel() {
    if (auto s = state) s->showNewLevel();
}
void MapController::scoopAchieved() {
    if (auto s = state) s->scoopAchieved();
}

// The previous state is released here unless a forwarding call still holds its copy. Passing null
// makes the forwarding calls do nothing.
void MapController::setState(std::shared_ptr<MapState> newState) {
    state = std::move(newState);
}

void MapController::subviewInitialized() {
    // A subview may report after `dispose`, when the view is already gone.
    if (view) view->unlockButtons();
}

void MapController::onUpdatedPlayer(const platform::Object& update) {
    if (disposed_ || !view) return;
    auto player = getServiceAs<services::Player>("player");
    auto gameState = getServiceAs<services::GameState>("gameState");
    const auto experience = totalOf(update, "experience");
    // An update of {"coins": {"total": 250}} passes "250" for the coins and no value for energy,
    // dollars and experience. Level, experience needed and stars are read from the services
    // whatever the update holds.
    view->updatePlayer(
        totalOf(update, "energy"), totalOf(update, "dollars"), totalOf(update, "coins"),
        player ? std::optional<std::string>(std::to_string(player->getPlayerLevel())) : std::nullopt,
        player ? std::optional<std::string>(std::to_string(player->getExperienceNeeded())) : std::nullopt,
        experience,
        gameState ? std::optional<std::string>(std::to_string(gameState->calculateGlobalStars()))
                  : std::nullopt);
    if (!player || videoRewardAlreadyCached) return;
    // The answer may come after this controller is gone, so the callback carries an owner token to
    // find that out.
    const platform::events::Owner self(*this);
    player->isThereEnoughEnergy([this, self](bool enough) {
        // The token is tested first, since the other tests read members of this object. The flag
        // is tested again because several updates may have asked before the first answer arrived;
        // only the first shortage of energy requests the video.
        if (self.expired() || disposed_ || enough || videoRewardAlreadyCached) return;
        videoRewardAlreadyCached = true;
        if (auto ads = getServiceAs<services::Ads>("ads")) ads->cacheVideoReward(VIDEO_LOCATION);
    });
}

void MapController::showPlayerValues() {
    if (disposed_ || !view) return;
    auto player = getServiceAs<services::Player>("player");
    if (!player) return;
    auto gameState = getServiceAs<services::GameState>("gameState");
    // Every figure is given a value here, unlike in `onUpdatedPlayer`; without a game state the
    // stars show as "0".
    view->updatePlayer(std::to_string(player->getPlayerEnergy()), std::to_string(player->getPlayerDollars()),
                       std::to_string(player->getPlayerCoins()), std::to_string(player->getPlayerLevel()),
                       std::to_string(player->getExperienceNeeded()),
                       std::to_string(player->getCurrentLevelExperience()),
                       gameState ? std::to_string(gameState->calculateGlobalStars()) : std::string("0"));
}

void MapController::dispose() {
    if (disposed_) return;
    // Set before the teardown, so a call that comes back into this controller during it returns
    // early.
    disposed_ = true;
    if (auto bus = getServiceAs<services::EventManager>("event_manager"))
        bus->removeEventListener(player::PlayerEvent::UPDATED_PLAYER_DATA, *this, "map.player");
    // Listening stops before the view is taken apart, so no event reaches the view controller
    // while its view is half disposed.
    if (viewController) viewController->stopListening();
    viewController.reset();
    if (view) {
        view->dispose();
        view->removeFromParent();
        // The qualified name bypasses virtual dispatch and runs the base class's own `dispose`,
        // after the view's version and its removal from the parent.
        view->game::core::view::DefaultView::dispose();
    }
    view.reset();
    // If a state's operation led here, the forwarding call's copy keeps that state alive until the
    // operation returns.
    state.reset();
    Controller::dispose();
}

} // namespace game::core::modules::map
