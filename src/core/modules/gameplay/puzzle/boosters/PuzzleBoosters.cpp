/*
 * Runs the puzzle's two boosters: one lights a hint pair on the board, the other suspends the
 * effect of bad moves for a while.
 */
#include "core/modules/gameplay/puzzle/boosters/PuzzleBoosters.h"

#include "core/modules/gameplay/puzzle/PuzzleModel.h"
#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/modules/gameplay/puzzle/states/PuzzlePlayingState.h"

namespace game::core::modules::gameplay {

namespace {

constexpr char ANTIPENALTY_PUZZLE_MESSAGE[] = "BOOSTER_ANTIPENALTY_PUZZLE_MESSAGE";

} // namespace

void PuzzleHintBooster::execute() {
    playUseSound();
    auto* view = dynamic_cast<PuzzleView*>(gameView());
    const auto* puzzle = dynamic_cast<const PuzzleModel*>(model());
    if (!view || !puzzle) return;
    // The same search serves the playing state's hint, so both light the same pair for the same
    // board.
    const auto [piece, partner] = PuzzlePlayingState::hintPair(puzzle->puzzlePieces);
    if (piece && partner) view->glowingPieces(piece, partner);
}

void PuzzleAntiPenaltyBooster::execute() {
    const int seconds = effectSeconds();
    playUseSound();
    startCountDown(seconds);
    myController->setBadClickOn(false);
    // The callback holds the controller, not this booster, and checks the model when the time is
    // up, not now.
    setTimedEnd(seconds, [c = myController] {
        if (c->model) c->model->numConsecutiveBadClicks = 0;
        c->setBadClickOn(true);
    });
    showMessage(ANTIPENALTY_PUZZLE_MESSAGE, seconds);
}

} // namespace game::core::modules::gameplay
