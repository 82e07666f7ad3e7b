/*
 * Feeds the tiles' points into the finish, as a number for the result and as an entry for the
 * results view.
 */
#include "core/modules/gameplay/puzzle/states/PuzzleFinishState.h"

#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/puzzle/PuzzleModel.h"

#include <cmath>

namespace game::core::modules::gameplay {

double PuzzleFinishState::getCustomPoints() {
    const auto* model = dynamic_cast<const PuzzleModel*>(myController->model.get());
    // Cuts the fraction toward zero, so 6000.7 counts as 6000; addExtraDataForView passes the
    // value on uncut.
    return model ? std::trunc(model->puzzlePiecesPoints) : 0;
}

void PuzzleFinishState::addExtraDataForView(platform::Object& pointsData) {
    if (const auto* model = dynamic_cast<const PuzzleModel*>(myController->model.get()))
        pointsData["itemPoints"] = model->puzzlePiecesPoints;
}

} // namespace game::core::modules::gameplay
