/*
 * Runs the map while it waits for the player: it refreshes the badges, opens chapter popups and
 * takes a chosen level through its checks to the start of play. A level enters at onShowPrePlay,
 * goes straight to loadLevel or through the pre-play popup to loadLevel or selectBoosters, and
 * ends in playLevel, which announces it on the event bus and disposes the map view. Energy and
 * playability are tested again on entry to each of those first three, since time passes while a
 * popup is open. Requests to the backend and the player service may answer late, so their
 * callbacks carry an Owner token that is tested before this state is touched.
 */
#include "core/modules/map/states/MapStandByState.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/boostersSelection/BoostersSelectionController.h"
#include "core/modules/boostersSelection/events/BoostersSelectionEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/modules/map/events/MapEvent.h"
#include "core/modules/map/popups/LevelSelectionView.h"
#include "core/modules/map/popups/MapAlerts.h"
#include "core/modules/map/popups/PrePlayView.h"
#include "core/services/backend/Backend.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/gameState/GameState.h"
#include "core/services/player/Player.h"
#include "core/services/popup/Popup.h"
#include "core/services/popup/PopupServiceEvents.h"
#include "core/services/sound/Sound.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::modules::map {

namespace {

constexpr char TAG[] = "map";
// Shared by the three listeners on the pre-play popup, which disposePrePlay removes together.
constexpr char PRE_PLAY_TAG[] = "map.preplay";
constexpr char BOOSTERS_TAG[] = "map.boosters";
constexpr int STARS_PER_LEVEL = 5;

// An absent field and one that is not a string both give an empty string, so callers need no
// checks of their own.
std::string textOf(const platform::Object& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "00_03" -> chapter "00" and index 2 (from 0); none for another shape.
std::optional<std::pair<std::string, int>> splitLevelId(const std::string& levelId) {
    // Exactly two digits, an underscore and two digits pass, so "0_03" and "00_3" give none and
    // the arithmetic below works on real digits.
    if (levelId.size() != 5 || levelId[2] != '_') return std::nullopt;
    for (const int i : {0, 1, 3, 4})
        if (levelId[i] < '0' || levelId[i] > '9') return std::nullopt;
    // For "00_12" this is 1 * 10 + 2 = 12, returned as index 11.
    const int number = (levelId[3] - '0') * 10 + (levelId[4] - '0');
    // Levels count from 1, so "00_00" has no index; without this test it would give -1, which
    // passes any "less than the last allowed level" comparison with a limit of 0 or more.
    if (number < 1) return std::nullopt;
    return std::make_pair(levelId.substr(0, 2), number - 1);
}

// Turns a card into a plain record, the form in which playLevel puts the chosen boosters into the
// level's start event.
platform::Object cardRecord(const services::Card& card) {
    return {{"shortCode", card.shortCode},
            {"name", card.name},
            {"quantity", card.quantity},
            {"tags", card.tags},
            {"description", card.description}};
}

} // namespace

MapStandByState::MapStandByState(MapController& controller) : MapState(controller) {
    // MapSetUpState shows the view before it builds this state, so the badges and the waiting
    // popups can be asked for at once.
    refreshPlayerAndBadges();
    // The hosting page's loading notice and tip end with the first map.
    if (auto* runtime = bootstrap::Runtime::current()) {
        auto& bridge = runtime->host().bridge();
        if (bridge.isAvailable()) {
            bridge.call("showLoadingNotification", {"theend"});
            bridge.call("showLoadingTip", {"theend"});
        }
    }
}

// Both objects hold listeners whose callbacks capture this state, so they are disposed before it
// goes.
MapStandByState::~MapStandByState() {
    disposePrePlay();
    if (selection_) selection_->dispose();
}

void MapStandByState::start() {
    auto& c = myController;
    // A level played in the meantime may have earned stars, so the chapter cards get the new
    // counts before the view is shown again.
    if (auto gameState = c.getServiceAs<services::GameState>("gameState"))
        c.view->setChaptersStarsData(gameState->getChaptersStars());
    if (auto display = c.getServiceAs<services::Display>("display")) display->cleanAndShow(c.view);
    // Back from a level: its score brought experience and coins (which raise no event of their
    // own), and the stars pill counts the same stars as the chapter cards. Shown once the map is
    // on the screen, so that a new level's alert stays over it.
    c.showPlayerValues();
    if (auto sound = c.getServiceAs<services::Sound>("sound"))
        sound->playBackgroundSoundFromURL(MapController::MAP_MUSIC, MapController::MAP_MUSIC_VOLUME);
    refreshPlayerAndBadges();
}

void MapStandByState::refreshPlayerAndBadges() {
    auto& c = myController;
    if (auto player = c.getServiceAs<services::Player>("player")) player->updateCards();
    // What waits for the map (the promotions) shows in the map's popup queue.
    if (auto popup = c.getServiceAs<services::Popup>("popup"))
        popup->dispatchEventWith(services::PopupServiceEvents::POPUP_AREA_LOADED, true,
                                 std::string(services::Popup::MAP_QUEUE));
    // Scoops need the backend alone and are asked for before the test below; the challenges also
    // need the player's id.
    askForScoops();
    auto backend = c.getServiceAs<services::Backend>("backend");
    auto player = c.getServiceAs<services::Player>("player");
    if (!backend || !player) return;
    const platform::events::Owner self(*this);
    backend->getPendingChallenges(player->getPlayerId(), [this, self](const platform::Object& challenges) {
        // The order of the tests matters: once self has expired this state is gone, and reading
        // myController through it would be invalid.
        if (self.expired() || myController.isDisposed() || !myController.view) return;
        myController.view->addChallengesBadge(challenges);
    });
}

void MapStandByState::askForScoops() {
    auto backend = myController.getServiceAs<services::Backend>("backend");
    if (!backend) return;
    const platform::events::Owner self(*this);
    // Of the three records in the answer the badge uses the first.
    backend->getScoops(
        [this, self](const platform::Object& scoops, const platform::Object&, const platform::Object&) {
            if (self.expired() || myController.isDisposed() || !myController.view) return;
            myController.view->addScoopsBadge(scoops);
        });
}

// --- the road to a level ----------------------------------------------------------------------

void MapStandByState::withEnergy(std::function<void()> then) {
    auto player = myController.getServiceAs<services::Player>("player");
    if (!player) {
        platform::host::log::error(TAG, "no player service: no level can start");
        return;
    }
    // The action is moved into the callback because the answer can come after withEnergy has
    // returned. It runs when there is enough energy; otherwise the alert takes its place and the
    // request ends there.
    const platform::events::Owner self(*this);
    player->isThereEnoughEnergy([this, self, then = std::move(then)](bool enough) {
        // An answer that arrives after the map was left is dropped, with neither an alert nor a
        // level.
        if (self.expired() || myController.isDisposed()) return;
        if (!enough) {
            platform::host::log::info(TAG, "too little energy for a level");
            MapAlerts::noEnergyAlert(myController);
            return;
        }
        then();
    });
}

// More than a query: a refusal also closes the current popup and shows the locked-level alert, so
// callers simply return on false. An id of the wrong shape, an unknown level and a missing game
// state are refused in the same way.
bool MapStandByState::isPlayable(const std::string& levelId) {
    auto gameState = myController.getServiceAs<services::GameState>("gameState");
    const auto place = splitLevelId(levelId);
    const bool known = gameState && place && gameState->getLevelData(levelId);
    // The index counts from 0 and the limit from 1: with a last allowed level of 3, "00_03" (index
    // 2) passes and "00_04" (index 3) is refused. `known` already includes `place`, so it can be
    // dereferenced.
    if (known && place->second < gameState->getChapterLastAllowedLevel(place->first)) return true;
    platform::host::log::warn(TAG, "level '" + levelId + "' is not playable now");
    // The chapter popup's entry (already emptied by the popup) goes before the alert.
    if (auto popup = myController.getServiceAs<services::Popup>("popup")) popup->close();
    MapAlerts::lockedLevelAlert(myController);
    return false;
}

// `outerClose` becomes the autoClose option of the level popup; the notice for a disabled chapter
// has autoClose on whatever the caller passes.
void MapStandByState::loadChapter(const std::string& chapterId, bool outerClose) {
    auto& c = myController;
    auto gameState = c.getServiceAs<services::GameState>("gameState");
    auto popup = c.getServiceAs<services::Popup>("popup");
    platform::Object* chapter = gameState ? gameState->getChapterData(chapterId) : nullptr;
    if (!chapter || !chapter->is_object() || !popup) {
        platform::host::log::warn(TAG, "chapter '" + chapterId + "' is not in the configuration");
        // Sent on both paths that open no LevelSelectionView, here and for a disabled chapter. The
        // normal path does not send it from this method.
        c.view->dispatchEventWith(events::ViewEvent::VIEW_ON_STAGE, true);
        return;
    }
    // The chapter record is completed in place: what the popup reads.
    (*chapter)["lastAllowedLevel"] = gameState->getChapterLastAllowedLevel(chapterId);
    // The values are written again at each opening, so stars earned since the last one are shown.
    // Entries that are not objects are left as they are.
    if (auto levels = chapter->find("levels"); levels != chapter->end() && levels->is_array())
        for (auto& level : *levels) {
            if (!level.is_object()) continue;
            level["totalStars"] = STARS_PER_LEVEL;
            level["earnedStars"] = gameState->getLevelStars(textOf(level, "id"));
        }
    // A chapter without the flag counts as enabled.
    const bool disabled = chapter->value("isDisabled", false) == true;
    if (disabled) {
        auto soon = std::make_shared<LevelSelectionDisabledView>(*chapter);
        popup->close();
        popup->show(soon, {.animate = false, .autoClose = true, .queue = services::Popup::MAP_QUEUE});
        c.view->dispatchEventWith(events::ViewEvent::VIEW_ON_STAGE, true);
        return;
    }
    auto chapterPopup = std::make_shared<LevelSelectionView>(c.view, *chapter, c);
    // The view receives the popup before it is shown, so code that runs during show already finds
    // it there.
    c.view->levelSelectionView = chapterPopup;
    // close comes before show so that it acts on what is open now and cannot hit the popup being
    // added.
    popup->close();
    popup->show(chapterPopup,
                {.animate = false, .autoClose = outerClose, .queue = services::Popup::MAP_QUEUE});
}

// Decides whether there is anything to choose. With no usable booster the level loads directly;
// otherwise the pre-play popup asks, and its events lead on to loadLevel or selectBoosters.
void MapStandByState::onShowPrePlay(const std::string& levelId) {
    const platform::events::Owner self(*this);
    withEnergy([this, self, levelId] {
        if (self.expired() || !isPlayable(levelId)) return;
        auto& c = myController;
        auto gameState = c.getServiceAs<services::GameState>("gameState");
        auto player = c.getServiceAs<services::Player>("player");
        const platform::Object* level = gameState ? gameState->getLevelData(levelId) : nullptr;
        const std::string type = level ? textOf(*level, "type") : std::string();
        const auto choosable = boostersSelection::BoostersSelectionController::filterChoosableBoosters(
            player ? player->getPlayerBoosters() : services::Player::CardList{},
            gameplay::GameLevelController::acceptedBoostersOf(type));
        // A card counts when its quantity is above 0: three accepted boosters, each at quantity 0,
        // open no popup.
        const bool anyFree = std::any_of(choosable.begin(), choosable.end(),
                                         [](const auto& card) { return card && card->quantity > 0; });
        if (!anyFree) {
            loadLevel(levelId);
            return;
        }
        // A popup left from an earlier request goes first, with its listeners, so that it can no
        // longer start a level of its own.
        disposePrePlay();
        prePlay_ = std::make_shared<PrePlayView>(levelId);
        const platform::events::Owner state(*this);
        prePlay_->addEventListener(MapEvent::SELECT_BOOSTERS, *this, PRE_PLAY_TAG,
                                   [this, state](platform::events::Event&, const std::any& data) {
                                       const auto* id = std::any_cast<std::string>(&data);
                                       // The id is copied before disposePrePlay, because the
                                       // payload belongs to an event of the popup that is about to
                                       // be torn down. A payload that is not a string leaves
                                       // `chosen` empty: the popup goes and nothing follows.
                                       const std::string chosen = id ? *id : std::string();
                                       disposePrePlay();
                                       if (!state.expired() && !chosen.empty()) selectBoosters(chosen);
                                   });
        prePlay_->addEventListener(MapEvent::LOAD_LEVEL, *this, PRE_PLAY_TAG,
                                   [this, state](platform::events::Event&, const std::any& data) {
                                       const auto* id = std::any_cast<std::string>(&data);
                                       const std::string chosen = id ? *id : std::string();
                                       // Disposing before loading also stops a second energy
                                       // animation, started by another tap on play, from asking
                                       // for the level again.
                                       disposePrePlay();
                                       if (!state.expired() && !chosen.empty()) loadLevel(chosen);
                                   });
        // The popup service closes the popup on this event; this listener gives up the state's own
        // hold on it.
        prePlay_->addEventListener(events::ViewEvent::CLOSE_POPUP, *this, PRE_PLAY_TAG,
                                   [this] { disposePrePlay(); });
        if (auto popup = c.getServiceAs<services::Popup>("popup")) {
            popup->close();
            popup->show(prePlay_,
                        {.animate = false, .autoClose = false, .queue = services::Popup::MAP_QUEUE});
        }
    });
}

void MapStandByState::disposePrePlay() {
    // The member is emptied before the teardown, so a nested call made during dispose finds null
    // and returns, while the local pointer keeps the popup alive to the end.
    auto view = std::exchange(prePlay_, nullptr);
    if (!view) return;
    // The listeners come off before dispose, so nothing the popup sends while closing comes back
    // to this state.
    for (const char* type : {MapEvent::SELECT_BOOSTERS, MapEvent::LOAD_LEVEL, events::ViewEvent::CLOSE_POPUP})
        view->removeEventListener(type, *this, PRE_PLAY_TAG);
    view->dispose();
}

void MapStandByState::selectBoosters(const std::string& levelId) {
    const platform::events::Owner self(*this);
    withEnergy([this, self, levelId] {
        if (self.expired() || !isPlayable(levelId)) return;
        auto& c = myController;
        auto gameState = c.getServiceAs<services::GameState>("gameState");
        auto player = c.getServiceAs<services::Player>("player");
        const platform::Object* level = gameState ? gameState->getLevelData(levelId) : nullptr;
        const auto& accepted =
            gameplay::GameLevelController::acceptedBoostersOf(level ? textOf(*level, "type") : "");
        // The selection gets the player's whole card list together with the accepted boosters; the
        // filtered list in onShowPrePlay served just to decide whether to offer a choice.
        auto boosters = player ? player->getPlayerBoosters() : services::Player::CardList{};
        std::shared_ptr<boostersSelection::BoostersSelectionController> selection;
        // The tutorial version is used until "boosters_1" is marked as done.
        if (gameState && !gameState->isTutorialDone("boosters_1"))
            selection = std::make_shared<boostersSelection::BoostersSelectionTutorialController>(
                boosters, accepted, levelId);
        else
            selection =
                std::make_shared<boostersSelection::BoostersSelectionController>(boosters, accepted, levelId);
        selection->addEventListener(boostersSelection::BoostersSelectionEvent::BOOSTERS_SELECTED, *this,
                                    BOOSTERS_TAG, [this](platform::events::Event&, const std::any& data) {
                                        const auto* result =
                                            std::any_cast<boostersSelection::BoostersSelected>(&data);
                                        if (!result) return;
                                        // Copied because playLevel sends the map away, and the id
                                        // and boosters must stay valid whatever that tears down.
                                        // Energy and level were checked before the selection
                                        // opened and are not checked again here.
                                        const auto chosen = *result;
                                        // The selection has closed its own popup: closing again here would
                                        // take down the next popup of the queue.
                                        playLevel(chosen.levelId, chosen.boosters);
                                    });
        // Replacing the pointer alone would not call dispose on an earlier selection, so that is
        // done first. The member then keeps the new controller alive while the player chooses.
        if (selection_) selection_->dispose();
        selection_ = std::move(selection);
    });
}

// The road without chosen boosters: playLevel gets an empty card list once energy and level have
// passed.
void MapStandByState::loadLevel(const std::string& levelId) {
    const platform::events::Owner self(*this);
    withEnergy([this, self, levelId] {
        if (self.expired() || !isPlayable(levelId)) return;
        playLevel(levelId, {});
    });
}

// Does no energy or unlock check of its own, so callers must have made them. It looks the level up
// again because the record goes into the event.
void MapStandByState::playLevel(const std::string& levelId, const services::Player::CardList& boosters) {
    auto& c = myController;
    auto gameState = c.getServiceAs<services::GameState>("gameState");
    const platform::Object* level = gameState ? gameState->getLevelData(levelId) : nullptr;
    if (!level) {
        platform::host::log::warn(TAG, "level '" + levelId + "' is not in the configuration");
        return;
    }
    // Created as an array explicitly, so that a level without boosters carries an empty list
    // rather than a null value. Null cards are skipped.
    platform::Object chosen = platform::Object::array();
    for (const auto& card : boosters)
        if (card) chosen.push_back(cardRecord(*card));
    platform::Object levelInfoAndBoosters = {{"levelData", *level}, {"boosters", std::move(chosen)}};
    platform::host::log::info(TAG, "level '" + levelId + "' starts");
    // The token follows the controller, not this state: a LOAD_LEVEL listener may tear the map
    // down during the dispatch, and the controller is needed after it.
    const platform::events::Owner self(c);
    if (auto bus = c.getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent event(events::GameEvent::LOAD_LEVEL, false, levelInfoAndBoosters);
        bus->dispatchEvent(event);
    }
    // The view goes after the event has been delivered, and just when the controller outlived the
    // dispatch and still has a view.
    if (!self.expired() && c.view) c.view->dispose();
}

// --- the other modules ------------------------------------------------------------------------

void MapStandByState::showShop(const std::optional<platform::Object>& data) {
    auto bus = myController.getServiceAs<services::EventManager>("event_manager");
    if (!bus) return;
    // Missing data and an empty record are kept apart: without a value the event goes out with no
    // payload at all.
    if (data)
        bus->dispatchEventWith(events::BusEvents::SHOP_SHOW_POPUP, false, *data);
    else
        bus->dispatchEventWith(events::BusEvents::SHOP_SHOW_POPUP);
}

void MapStandByState::showSlots() {
    if (auto bus = myController.getServiceAs<services::EventManager>("event_manager"))
        bus->dispatchEventWith(events::BusEvents::SHOW_SLOTS);
}

void MapStandByState::showScoop() {
    auto gameState = myController.getServiceAs<services::GameState>("gameState");
    const bool tutorial = !gameState || !gameState->isTutorialDone("scoops_1");
    platform::host::log::info(TAG, std::string("the scoops are asked for") +
                                       (tutorial ? " (with their tutorial)" : "") +
                                       "; their popup is not built yet");
}

void MapStandByState::showChallenges() {
    if (auto bus = myController.getServiceAs<services::EventManager>("event_manager"))
        bus->dispatchEventWith(events::BusEvents::CHALLENGES_SHOW_FRIENDS_POPUP);
}

void MapStandByState::showInviteFriends() {
    // The invitation popup is given the same queue as the chapter and pre-play popups.
    if (auto facebook = myController.getServiceAs<services::Facebook>("facebook"))
        facebook->invitePopUp(services::Popup::MAP_QUEUE);
    else
        platform::host::log::warn(TAG, "no social network service: no invitations");
}

void MapStandByState::showNewLevel() {
    MapAlerts::levelUpAlert(myController);
}

// Asks for the scoops alone, so the badge is updated without repeating the card update, the popup
// announcement and the challenges request of a full refresh.
void MapStandByState::scoopAchieved() {
    askForScoops();
}

} // namespace game::core::modules::map
