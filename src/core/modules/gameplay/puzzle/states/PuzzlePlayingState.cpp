/*
 * Scores the puzzle while it is played and decides when it ends. updateView hands the tiles to the
 * view and holds the clock; after that, each ordered tile goes through pieceOrdered, which updates
 * the chain, combo and points in the model and then the view. A bad move resets the chain that the
 * next tile's points depend on. When the model reports completion, a delayed call leads to the
 * finish state.
 */
#include "core/modules/gameplay/puzzle/states/PuzzlePlayingState.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/modules/gameplay/puzzle/PuzzleModel.h"
#include "core/modules/gameplay/puzzle/PuzzleTile.h"
#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/modules/gameplay/puzzle/states/PuzzleFinishState.h"
#include "core/services/gameState/GameState.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"

#include <algorithm>
#include <cmath>

namespace game::core::modules::gameplay {

int PuzzlePlayingState::chainPoints(double chain) {
    if (chain <= 1) return BASE_POINTS;
    // The bonus counts the tiles after the first, up to 3 steps: a chain of 3 gives 4000 + 1000 *
    // 2 = 6000, while chains of 4 and 9 both give 7000.
    return BASE_POINTS + CHAIN_STEP_POINTS * int(std::min<double>(chain - 1, MAX_CHAIN_CLICKS_FOR_REWARD));
}

std::pair<std::shared_ptr<PuzzlePiece>, std::shared_ptr<PuzzlePiece>>
PuzzlePlayingState::hintPair(const std::vector<std::shared_ptr<PuzzlePiece>>& pieces) {
    for (const auto& piece : pieces) {
        if (!piece || piece->isCorrect()) continue;
        // The partner is the tile whose home is the place this one occupies. If tile 0 is right
        // and tile 1 sits at place 4, the pair is tile 1 and the tile with correctPosition 4.
        for (const auto& partner : pieces)
            if (partner && partner->correctPosition == piece->actualPosition) return {piece, partner};
        // The search ends with the first wrong tile; later wrong tiles are not tried when it has
        // no partner.
        return {nullptr, nullptr};
    }
    return {nullptr, nullptr};
}

void PuzzlePlayingState::updateView() {
    auto* c = myController;
    auto* view = dynamic_cast<PuzzleView*>(c->view.get());
    const auto* model = dynamic_cast<const PuzzleModel*>(c->model.get());
    if (!view || !model) return;
    const auto gameState = c->getServiceAs<services::GameState>("gameState");
    // NAN stands for "no duration" and fails the isfinite test below, so the record then carries a
    // default Object instead of a number.
    const double duration = gameState ? gameState->getTimeAttackDuration() : NAN;
    RenderData playing;
    playing.data = {
        {"state", StateTypes::PLAYING},
        {"timeAttackMode", model->isTimeAttackMode()},
        {"timeAttackDuration", std::isfinite(duration) ? platform::Object(duration) : platform::Object()},
        {"piecesToOrder", model->getPuzzlePiecesToOrder()},
    };
    // The tiles must be in the view before renderView, since the render shows the list stored
    // there.
    view->setPieces(model->puzzlePieces);
    view->renderView(playing);
    // The clocks wait for the end of the shuffle flight (RESTART_TIMER from the board).
    view->pauseTimer(FLIGHT_PAUSE_TICKS);
}

void PuzzlePlayingState::pieceOrdered(const platform::Object& data) {
    auto* c = myController;
    auto* model = dynamic_cast<PuzzleModel*>(c->model.get());
    if (!model || hasFinished()) return;
    playFindSound(TOP_FIND_SOUND);
    model->incPuzzlePiecesOrdered();
    // Raised before addPoints reads it: the first tile after a bad move finds the chain at 0,
    // makes it 1 and scores the base 4000.
    model->currentChainClicks += 1;
    if (auto* view = dynamic_cast<PuzzleView*>(c->view.get()))
        view->updatePiecesFoundCounter(model->numPuzzlePiecesOrdered, model->getPuzzlePiecesToOrder());
    // Comes before addPoints, which multiplies by the combo, so a step made here already counts
    // for this tile.
    manageComboMultiplier();
    addPoints(data);
    // A finishCall_ that is already set means the finish is scheduled, so a second one is not
    // queued.
    if (!model->hasCompleted() || finishCall_) return;
    if (const auto* runtime = bootstrap::Runtime::current())
        finishCall_ = runtime->juggler().delayedCall(
            [this] {
                // The controller keeps this state alive while it leaves it.
                myController->goFinishState();
            },
            COMPLETION_DELAY, *this);
}

void PuzzlePlayingState::addPoints(const platform::Object& data) {
    auto* model = dynamic_cast<PuzzleModel*>(myController->model.get());
    if (!model) return;
    const int base = chainPoints(model->currentChainClicks);
    model->puzzlePiecesPoints += base * model->comboMultiplier;
    // The label keeps base and multiplier apart: with a base of 5000 and a combo of 2 it reads
    // "5000 X 2" while 10000 points are added. Without a combo above 1 it is just the base.
    const std::string label =
        model->comboMultiplier > 1
            ? std::to_string(base) + " X " + std::to_string(std::lround(model->comboMultiplier))
            : std::to_string(base);
    // A coordinate that is missing or not a number reads as 0, so the points are still shown when
    // the event brought no position.
    const auto coordinate = [&data](const char* key) {
        return data.is_object() && data.contains(key) && data[key].is_number() ? data[key].get<double>()
                                                                               : 0.0;
    };
    if (myController->view)
        myController->view->updatePoints(label, model->puzzlePiecesPoints, coordinate("x"), coordinate("y"));
}

void PuzzlePlayingState::badClick() {
    auto* c = myController;
    if (!c->model) return;
    // Reset ahead of the switch test, so a bad move costs the chain even while its other effects
    // are off.
    c->model->currentChainClicks = 0;
    if (!badClickOn) return;
    breakCombo();
    playSound("ui.theme.extensiongameplay_extension.sound.objeto_malo");
}

void PuzzlePlayingState::activateHint() {
    PlayingState::activateHint();
    auto* view = dynamic_cast<PuzzleView*>(myController->view.get());
    const auto* model = dynamic_cast<const PuzzleModel*>(myController->model.get());
    if (!view || !model) return;
    const auto [piece, partner] = hintPair(model->puzzlePieces);
    if (piece && partner) view->glowingPieces(piece, partner);
}

std::shared_ptr<GameplayState> PuzzlePlayingState::makeFinishState() {
    return std::make_shared<PuzzleFinishState>(*myController);
}

} // namespace game::core::modules::gameplay
