/*
 * Fits the shared gameplay controller to hidden object levels by supplying their boosters, model,
 * view, view controller and set-up state. Found objects enter through objectFound, which hands
 * them to the current state only if that is the playing state.
 */
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"

#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectViewController.h"
#include "core/modules/gameplay/hiddenObject/SmallPhone.h"
#include "core/modules/gameplay/hiddenObject/boosters/HiddenObjectBoosters.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectPlayingState.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectSetUpState.h"
#include "core/services/analytics/Analytics.h"

namespace game::core::modules::gameplay {

// The label count is chosen once, from the device at construction.
HiddenObjectController::HiddenObjectController(PassKey key)
    : GameplayController(key), NUM_LABELS(SmallPhone::current() ? SMALL_PHONE_LABELS : LABELS) {}

void HiddenObjectController::initializeBoosterClasses() {
    // Runs first so that the four entries below replace the base class's for the same types.
    GameplayController::initializeBoosterClasses();
    boosterClasses[BoosterTypes::HINT_BOOSTER_TYPE] = GenericBooster::boosterClass<HOHintBooster>();
    boosterClasses[BoosterTypes::GLOW_BOOSTER_TYPE] = GenericBooster::boosterClass<HOGlowingBooster>();
    boosterClasses[BoosterTypes::SILHOUETTE_BOOSTER_TYPE] =
        GenericBooster::boosterClass<HOSilhouetteBooster>();
    boosterClasses[BoosterTypes::GLOW_ON_HOVER_BOOSTER_TYPE] =
        GenericBooster::boosterClass<HOGlowHoverBooster>();
}

void HiddenObjectController::initializeMVC(const ModeStartData& data) {
    model = std::make_shared<HiddenObjectModel>(data.chapter, data.level, data.difficulty, data.levelName,
                                                data.levelScreenshot, data.gametype, data.isChallenge);
    view = std::make_shared<HiddenObjectView>(data.isChallenge);
    // Created after model and view, so both are already in place when it receives this controller.
    viewController = std::make_shared<HiddenObjectViewController>(*this);
    checkForSpecialEvent();
}

std::shared_ptr<GameplayState> HiddenObjectController::makeSetUpState() {
    return std::make_shared<HiddenObjectSetUpState>(*this);
}

// Null before initializeMVC has run, or if the model is of another type; hoView works the same
// way.
HiddenObjectModel* HiddenObjectController::hoModel() const {
    return dynamic_cast<HiddenObjectModel*>(model.get());
}

HiddenObjectView* HiddenObjectController::hoView() const {
    return dynamic_cast<HiddenObjectView*>(view.get());
}

// Without a current state the find is dropped and reported as a critical error, with empty fields
// if there is no model. In a state other than playing it is ignored silently.
void HiddenObjectController::objectFound(const platform::Object& data) {
    if (!currentState()) {
        const auto* m = model.get();
        services::Analytics::sendAnalyticsEvent(
            services::Analytics::EVENT_TYPE_ERROR,
            "Error object Found con datos: chapter " + (m ? m->chapter : std::string()) +
                " level:" + (m ? m->level : std::string()) + "is challenge" +
                (m && m->isChallenge ? "true" : "false") + " gametype:" + (m ? m->gameType : std::string()),
            services::Analytics::SEVERITY_CRITICAL);
        return;
    }
    // The data is captured by reference, so the call must finish before objectFound returns.
    forward([&data](GameplayState& s) {
        if (auto* playing = dynamic_cast<HiddenObjectPlayingState*>(&s)) playing->objectFound(data);
    });
}

} // namespace game::core::modules::gameplay
