/*
 * Supplies the puzzle mode's parts to the generic gameplay controller by overriding its creation
 * hooks: the model, view and view controller, two boosters and the first state. Beyond that it
 * relays the report of a tile reaching home to the current state, where it counts only during
 * play.
 */
#include "core/modules/gameplay/puzzle/PuzzleController.h"

#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"

#include "core/modules/gameplay/puzzle/PuzzleModel.h"
#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/modules/gameplay/puzzle/PuzzleViewController.h"
#include "core/modules/gameplay/puzzle/boosters/PuzzleBoosters.h"
#include "core/modules/gameplay/puzzle/states/PuzzlePlayingState.h"
#include "core/modules/gameplay/puzzle/states/PuzzleSetUpState.h"

namespace game::core::modules::gameplay {

void PuzzleController::initializeMVC(const ModeStartData& data) {
    model = std::make_shared<PuzzleModel>(data.chapter, data.level, data.difficulty, data.levelName,
                                          data.levelScreenshot, data.gametype, data.isChallenge);
    view = std::make_shared<PuzzleView>();
    // Comes after the model and view because it receives this controller, whose two fields are
    // then already set.
    viewController = std::make_shared<PuzzleViewController>(*this);
    checkForSpecialEvent();
}

void PuzzleController::initializeBoosterClasses() {
    // Runs first so that the assignments below replace any base entries for these two types.
    GameplayController::initializeBoosterClasses();
    boosterClasses[BoosterTypes::HINT_BOOSTER_TYPE] = GenericBooster::boosterClass<PuzzleHintBooster>();
    boosterClasses[BoosterTypes::ANTIPENALTY_BOOSTER_TYPE] =
        GenericBooster::boosterClass<PuzzleAntiPenaltyBooster>();
}

std::shared_ptr<GameplayState> PuzzleController::makeSetUpState() {
    return std::make_shared<PuzzleSetUpState>(*this);
}

void PuzzleController::pieceOrdered(const platform::Object& data) {
    forward([&data](GameplayState& s) {
        // In any other state the cast gives null and the report is dropped.
        if (auto* playing = dynamic_cast<PuzzlePlayingState*>(&s)) playing->pieceOrdered(data);
    });
}

PuzzleModel* PuzzleController::puzzleModel() const {
    return dynamic_cast<PuzzleModel*>(model.get());
}

PuzzleView* PuzzleController::puzzleView() const {
    return dynamic_cast<PuzzleView*>(view.get());
}

} // namespace game::core::modules::gameplay
