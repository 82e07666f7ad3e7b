/*
 * Runs one play of a level by building its parts and passing requests on to whichever state is
 * current. construct prepares the booster tables, model, view and view controller; start then
 * stores the level's assets, installs the set-up state and initializes it. From there most public
 * calls are thin forwards, so their effect depends on the state in place, while full-screen
 * requests go to the event bus and the special event to the promotions service. dispose ends it
 * all, and the disposed_ flag turns later starts and state changes away.
 */
#include "core/modules/gameplay/genericGameplay/GameplayController.h"

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"
#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"
#include "core/modules/gameplay/genericGameplay/boosters/EffectBoosters.h"
#include "core/modules/gameplay/genericGameplay/states/GameplayState.h"
#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/promos/PromosManager.h"

#include <cmath>
#include <limits>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

// The backend's hint time as whole milliseconds: the fraction cut, 0 for a missing value.
int wholeMilliseconds(double value) {
    // The finite check must come first: NaN compares false with everything and would reach the
    // cast below, where converting it to int is undefined. Infinity gives 0 as well, not the
    // maximum.
    if (!std::isfinite(value) || value <= 0) return 0;
    // Clamped because casting a double beyond the int range is undefined. An ordinary value such
    // as 1999.9 passes both checks and becomes 1999.
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(value);
}

} // namespace

GameplayController::GameplayController(PassKey /*key*/) {}

GameplayController::~GameplayController() = default;

void GameplayController::construct(const ModeStartData& data) {
    // The table is emptied and refilled before generateBoostersHash reads it, so a repeated
    // construct starts from the standard set and the definitions match the classes registered now.
    boosterClasses.clear();
    initializeBoosterClasses();
    boosterDefinitions = BoosterTypes::generateBoostersHash(boosterClasses);
    initializeMVC(data);
    if (model) {
        model->setBoosters(data.boosters);
        // Null means that the start data brings nothing, and the model then keeps the value it
        // already has; the same holds for the rewards below.
        if (!data.challengeData.is_null()) model->challengeData = data.challengeData;
        if (!data.virtualGoodsRewards.is_null()) model->virtualGoodsRewards = data.virtualGoodsRewards;
    }
    const auto gameState = getServiceAs<services::GameState>("gameState");
    TIME_HINT = gameState ? wholeMilliseconds(gameState->getHintTime()) : 0;
    tutorialMode = data.tutorialMode;
    tutorialNumber = data.tutorialNumber;
}

void GameplayController::initializeMVC(const ModeStartData& data) {
    model = std::make_shared<GameplayModel>(data.chapter, data.level, data.levelName, data.levelScreenshot,
                                            data.gametype, data.isChallenge);
    model->setBoosters(data.boosters);
    view = std::make_shared<GameplayView>(data.isChallenge);
    // Comes last because it receives the whole controller, whose model and view should be in place
    // by then.
    viewController = std::make_shared<GameplayViewController>(*this);
}

// Maps each booster type to the class that implements it. construct derives boosterDefinitions
// from this table right afterwards, so a new booster type has to be entered here to be part of
// them.
void GameplayController::initializeBoosterClasses() {
    boosterClasses[BoosterTypes::STOP_TIME_BOOSTER_TYPE] = GenericBooster::boosterClass<StopTimeBooster>();
    boosterClasses[BoosterTypes::HINT_BOOSTER_TYPE] = GenericBooster::boosterClass<HintBooster>();
    boosterClasses[BoosterTypes::HINT_TIME_BOOSTER_TYPE] = GenericBooster::boosterClass<HintTimeBooster>();
    boosterClasses[BoosterTypes::ZERO_TIME_BOOSTER_TYPE] = GenericBooster::boosterClass<ZeroTimeBooster>();
    boosterClasses[BoosterTypes::SLOW_COMBO_BOOSTER_TYPE] = GenericBooster::boosterClass<SlowComboBooster>();
    boosterClasses[BoosterTypes::COMBO_FIXED_BOOSTER_TYPE] =
        GenericBooster::boosterClass<FixedComboBooster>();
    boosterClasses[BoosterTypes::MAX_COMBO_BOOSTER_TYPE] = GenericBooster::boosterClass<MaxComboBooster>();
    boosterClasses[BoosterTypes::FREEZE_COMBO_BOOSTER_TYPE] =
        GenericBooster::boosterClass<FreezeComboBooster>();
    boosterClasses[BoosterTypes::ANTIPENALTY_BOOSTER_TYPE] =
        GenericBooster::boosterClass<AntiPenaltyBooster>();
    boosterClasses[BoosterTypes::MIN_COMBO_BOOSTER_TYPE] = GenericBooster::boosterClass<MinComboBooster>();
}

std::shared_ptr<GameplayState> GameplayController::makeSetUpState() {
    return std::make_shared<SetUpState>(*this);
}

// Needs a model, so construct has to come first; without one, or after dispose, the call does
// nothing.
void GameplayController::start(std::shared_ptr<const platform::movie::MovieClass> assetsClass) {
    if (disposed_ || !model) return;
    // Holds the controller until this method returns, since init runs state code that could drop
    // the last outside reference. Locking the weak pointer gives null for an object not owned by a
    // shared_ptr, where shared_from_this would throw.
    const auto keepSelf = weak_from_this().lock();
    model->levelClass = std::move(assetsClass);
    // The assets are already on the model and the new state is installed before init is sent, so
    // init reaches the set-up state and can find the level class.
    setState(makeSetUpState());
    forward([](GameplayState& s) { s.init(); });
}

// Only swaps the pointer: neither the old nor the new state is told, so the caller has to send
// init itself, as start does. After dispose the new state is refused, which keeps the released
// controller from holding one again.
void GameplayController::setState(std::shared_ptr<GameplayState> newState) {
    if (disposed_) return;
    state = std::move(newState);
}

void GameplayController::showPostCinematic() {
    forward([](GameplayState& s) { s.showPostCinematic(); });
}
void GameplayController::postCinematicEnd() {
    forward([](GameplayState& s) { s.postCinematicEnd(); });
}
void GameplayController::startGame() {
    forward([](GameplayState& s) { s.startPlaying(); });
}
void GameplayController::backToMap() {
    forward([](GameplayState& s) { s.goToMap(); });
}
void GameplayController::replay() {
    forward([](GameplayState& s) { s.replay(); });
}
// The lambda borrows the caller's object instead of copying it, so a state that needs the reply
// after this call returns has to keep its own copy. The same goes for the share contents below.
void GameplayController::showLeaderboard(const platform::Object& data) {
    forward([&data](GameplayState& s) { s.showLeaderboard(data); });
}
void GameplayController::shareSceneEnded(const platform::Object& shareContent) {
    forward([&shareContent](GameplayState& s) { s.shareScene(shareContent); });
}
void GameplayController::shareChallengeSceneEnded(const platform::Object& shareContent) {
    forward([&shareContent](GameplayState& s) { s.shareChallengeScene(shareContent); });
}

// Goes to the event bus and not to the state, so it works the same in every phase of the play;
// without the bus service nothing happens.
void GameplayController::toogleFullScreen() {
    if (const auto bus = getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::TOOGLE_FULL_SCREEN);
        bus->dispatchEvent(e);
    }
}

// Unlike the toggle above, this names the wanted mode, so repeating it with the same value asks
// for the same result.
void GameplayController::playWithFullScreen(bool activeFullScreen) {
    if (const auto bus = getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::SET_FULL_SCREEN, false, activeFullScreen);
        bus->dispatchEvent(e);
    }
}

void GameplayController::showHint() {
    forward([](GameplayState& s) { s.showHint(); });
}
void GameplayController::comboEnd() {
    forward([](GameplayState& s) { s.comboEnd(); });
}
void GameplayController::timeAttackEnd() {
    forward([](GameplayState& s) { s.timeAttackEnd(); });
}
void GameplayController::showRedLights(int duration) {
    forward([duration](GameplayState& s) { s.showRedLights(duration); });
}
void GameplayController::goFinishState() {
    forward([](GameplayState& s) { s.goFinishState(); });
}
void GameplayController::badClick() {
    forward([](GameplayState& s) { s.badClick(); });
}

void GameplayController::setPenaltyOn(bool value) {
    // Only a state that also implements PlayingFlags takes the value; for another state, or none,
    // the cast gives null and the call is dropped. The value is not remembered for a state that is
    // set later.
    if (auto* flags = dynamic_cast<PlayingFlags*>(state.get())) flags->penaltyOn = value;
}

void GameplayController::setBadClickOn(bool value) {
    if (auto* flags = dynamic_cast<PlayingFlags*>(state.get())) flags->badClickOn = value;
}

void GameplayController::showStartPopup(const std::shared_ptr<platform::display::DisplayObject>& popupView) {
    forward([&popupView](GameplayState& s) { s.showStartPopup(popupView); });
}
void GameplayController::inviteFriends() {
    forward([](GameplayState& s) { s.inviteFriends(); });
}
void GameplayController::sendEnergy(const std::string& friendFBId) {
    forward([&friendFBId](GameplayState& s) { s.sendEnergy(friendFBId); });
}
void GameplayController::reStartTimer() {
    forward([](GameplayState& s) { s.reStartTimer(); });
}
void GameplayController::showClosePopup(const std::shared_ptr<platform::display::DisplayObject>& popupView) {
    forward([&popupView](GameplayState& s) { s.showClosePopup(popupView); });
}
void GameplayController::breakDownOnUpdatedPlayerData(platform::events::Event& event) {
    forward([&event](GameplayState& s) { s.breakDownOnUpdatedPlayerData(event); });
}

void GameplayController::checkForSpecialEvent() {
    const auto promos = getServiceAs<services::PromosManager>("promos");
    if (!promos || disposed_) return;
    // The answer may come after the controller has gone, so the callback holds it weakly and
    // checks disposed_ again when it runs. The cast is needed because weak_from_this yields the
    // base type.
    const auto self = weak_from_this();
    promos->getActivePromos([self](const platform::Object& list) {
        const auto locked = std::static_pointer_cast<GameplayController>(self.lock());
        if (!locked || locked->disposed_ || !list.is_array()) return;
        for (const auto& promo : list) {
            // The default for a missing key equals no string, so an incomplete entry is passed
            // over. An entry matches when its type is "specialEvent" and its data has the action
            // "halloween".
            if (!promo.is_object() || promo.value("type", platform::Object()) != "specialEvent") continue;
            const auto data = promo.value("data", platform::Object());
            if (!data.is_object() || data.value("action", platform::Object()) != "halloween") continue;
            // One special event per play: a second matching promotion would start a second
            // lightning and draw the decorations twice.
            if (locked->specialEvent) continue;
            // Set before the view is called and also when there is no view, so the flag records
            // that the event was found, not that it was drawn.
            locked->specialEvent = true;
            if (locked->view) locked->view->activateSpecialEvent();
        }
    });
}

void GameplayController::dispose() {
    if (disposed_) return;
    // Raised before anything is torn down, so that a dispose call coming back from one of the
    // parts returns at once.
    disposed_ = true;
    const auto keepSelf = weak_from_this().lock();
    if (viewController) viewController->dispose();
    if (view) view->dispose();
    if (model) {
        // Booster disposal must not add to or remove from this list, as that would invalidate the
        // running loop; the list is cleared only afterwards.
        for (const auto& booster : model->boostersInstances)
            if (booster) booster->dispose();
        model->boostersInstances.clear();
    }
    // The references are dropped only when every part has been disposed, so the view controller,
    // view and boosters can still reach each other through the controller while they shut down.
    // The state is merely released; no method is called on it here.
    viewController.reset();
    view.reset();
    model.reset();
    state.reset();
    boosterClasses.clear();
    Controller::dispose();
}

} // namespace game::core::modules::gameplay
