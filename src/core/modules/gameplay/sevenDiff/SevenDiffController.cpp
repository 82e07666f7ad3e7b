/*
 * Wires the seven-differences mode into the generic gameplay controller by supplying its model,
 * view, view controller, hint booster and set-up state. Taps reported to it are passed on to the
 * playing state.
 */
#include "core/modules/gameplay/sevenDiff/SevenDiffController.h"

#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffViewController.h"
#include "core/modules/gameplay/sevenDiff/boosters/SevenDiffHintBooster.h"
#include "core/modules/gameplay/sevenDiff/states/SevenDiffStates.h"

namespace game::core::modules::gameplay {

void SevenDiffController::initializeMVC(const ModeStartData& data) {
    model = std::make_shared<SevenDiffModel>(data.chapter, data.level, data.difficulty, data.levelName,
                                             data.levelScreenshot, data.extraData, data.gametype,
                                             data.isChallenge);
    view = std::make_shared<SevenDiffView>(data.extraData, data.isChallenge);
    // Made after the model and view, so the controller it is handed already holds both.
    viewController = std::make_shared<SevenDiffViewController>(*this);
    checkForSpecialEvent();
}

void SevenDiffController::initializeBoosterClasses() {
    GameplayController::initializeBoosterClasses();
    // Assigned after the base call, so this hint class has the last word for its key.
    boosterClasses[BoosterTypes::HINT_BOOSTER_TYPE] = GenericBooster::boosterClass<SevenDiffHintBooster>();
}

std::shared_ptr<GameplayState> SevenDiffController::makeSetUpState() {
    return std::make_shared<SevenDiffSetUpState>(*this);
}

void SevenDiffController::objectFound(const platform::Object& candidates) {
    // The candidates are captured by reference, which holds only while forward runs the callback
    // before returning. A tap in another state is dropped silently.
    forward([&candidates](GameplayState& s) {
        if (auto* playing = dynamic_cast<SevenDiffPlayingState*>(&s)) playing->objectFound(candidates);
    });
}

SevenDiffModel* SevenDiffController::diffModel() const {
    // The cast of a null model gives null, so callers must check; the pointer does not own the
    // model.
    return dynamic_cast<SevenDiffModel*>(model.get());
}

SevenDiffView* SevenDiffController::diffView() const {
    return dynamic_cast<SevenDiffView*>(view.get());
}

} // namespace game::core::modules::gameplay
