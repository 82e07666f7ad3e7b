#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayView.h"

#include <memory>
#include <string>
#include <vector>

namespace game::core::modules::gameplay {

class PuzzleBottomSubview;
class PuzzleGamePlaySubview;
class PuzzlePiece;

/// The puzzle's screen: the board in the play area, the generic top bar (captions "SCORE" and
/// "TIME" as they are), the puzzle's bottom bar with the counter of ordered tiles, and the
/// results screen. The states hand it the tiles (`setPieces`) before each render.
class PuzzleView : public GameplayView {
public:
    using GameplayView::GameplayView;

    /// The tiles the next render shows (the model's, in index order).
    void setPieces(std::vector<std::shared_ptr<PuzzlePiece>> pieces) { pieces_ = std::move(pieces); }
    [[nodiscard]] const std::vector<std::shared_ptr<PuzzlePiece>>& pieces() const { return pieces_; }

    /// The bottom bar's counter and progress: `orderedPieces` of `piecesToOrder`.
    void updatePiecesFoundCounter(int orderedPieces, int piecesToOrder);
    /// The board makes the pair glow.
    void glowingPieces(const std::shared_ptr<PuzzlePiece>& piece,
                       const std::shared_ptr<PuzzlePiece>& destinyPiece);
    /// The top bar's event items and the board's spotlight.
    void activateSpecialEvent() override;
    /// The interface text of `key` ("" without the localization service).
    [[nodiscard]] std::string text(const std::string& key) const { return translated(key); }

    [[nodiscard]] PuzzleGamePlaySubview* board() const;
    [[nodiscard]] PuzzleBottomSubview* puzzleBottomBar() const;

    void dispose() override;

protected:
    void initializeSubviews() override;
    /// The base set-up render, then the counter at 0 of piecesToOrder.
    void renderSetup(const RenderData& setUpData) override;

private:
    std::vector<std::shared_ptr<PuzzlePiece>> pieces_;
};

} // namespace game::core::modules::gameplay
