/*
 * Builds the four parts of the puzzle screen and passes calls on to the part that does the
 * drawing. The base class hands its subviews back under general types, so the forwarding calls
 * cast to the puzzle's own type and do nothing when the cast gives null. Tiles only pass through:
 * a state stores them before a render, and dispose lets them go.
 */
#include "core/modules/gameplay/puzzle/PuzzleView.h"

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/modules/gameplay/puzzle/PuzzleTile.h"
#include "core/modules/gameplay/puzzle/subviews/PuzzleBottomSubview.h"
#include "core/modules/gameplay/puzzle/subviews/PuzzleGamePlaySubview.h"

namespace game::core::modules::gameplay {

void PuzzleView::initializeSubviews() {
    setPlayArea(std::make_shared<PuzzleGamePlaySubview>(this));
    setTopBar(std::make_shared<GamePlayTopSubview>(this, "SCORE", "TIME"));
    setBottomBar(std::make_shared<PuzzleBottomSubview>(this));
    setBreakDown(std::make_shared<BreakDownSubview>(this));
}

PuzzleGamePlaySubview* PuzzleView::board() const {
    return dynamic_cast<PuzzleGamePlaySubview*>(playArea().get());
}

PuzzleBottomSubview* PuzzleView::puzzleBottomBar() const {
    return dynamic_cast<PuzzleBottomSubview*>(bottomBar().get());
}

void PuzzleView::renderSetup(const RenderData& setUpData) {
    GameplayView::renderSetup(setUpData);
    const auto& d = setUpData.data;
    // The integer check runs before the typed read; a missing or non-integer entry counts as 0.
    const int toOrder = d.contains("piecesToOrder") && d["piecesToOrder"].is_number_integer()
                            ? d["piecesToOrder"].get<int>()
                            : 0;
    // The bottom bar stores these numbers even when its counter is not drawn yet, and shows them
    // once it is.
    updatePiecesFoundCounter(0, toOrder);
}

void PuzzleView::updatePiecesFoundCounter(int orderedPieces, int piecesToOrder) {
    if (auto* bar = puzzleBottomBar()) bar->updatePiecesFoundCounter(orderedPieces, piecesToOrder);
}

void PuzzleView::glowingPieces(const std::shared_ptr<PuzzlePiece>& piece,
                               const std::shared_ptr<PuzzlePiece>& destinyPiece) {
    if (auto* b = board()) b->glowingPieces(piece, destinyPiece);
}

void PuzzleView::activateSpecialEvent() {
    if (const auto& top = topBar()) top->drawEventItems();
    if (auto* b = board()) b->activateFilter();
}

void PuzzleView::dispose() {
    // Drops this view's shared references; the model's own list of tiles is untouched.
    pieces_.clear();
    GameplayView::dispose();
}

} // namespace game::core::modules::gameplay
