#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class Image;
class Quad;
class TouchEvent;
} // namespace platform::display

namespace game::core::modules::gameplay {

class PuzzlePiece;

/// The puzzle's play area. From the bottom: a near-black backdrop, the layer "bg" with the
/// picture's left, right and top margins and the tiles, and the layer "cover" with the whole
/// picture during the set-up. A tile that is grabbed or glows as hint is moved above them all, as
/// a direct child of the board, and stays there.
///
/// Play: the moved tiles fly to their shuffled places; once the last one lands (RESTART_TIMER
/// on the board, bubbling) a moved tile can be dragged onto another to swap the two. Each tile
/// that becomes right sends PIECE_ORDERED {x, y} (where it lands); a swap that puts neither
/// right sends BAD_MOVEMENT; a tile dropped on no tile that can take it (a right tile, one never
/// moved, one still moving, a margin, or outside the board) goes back to where it was grabbed.
///
/// One tile is held at a time: a second finger on another tile while one is held does nothing,
/// so every tile always ends on the grid place of its `actualPosition`. Tweens and handlers
/// belong to the board: none calls back after `dispose`.
class PuzzleGamePlaySubview : public GamePlaySubview {
public:
    static constexpr char LAYER_BACKGROUND[] = "bg";
    static constexpr char LAYER_COVER[] = "cover";
    /// The width of the left and right margins and the height of the top one.
    static constexpr double SIDE_MARGIN = 185.5;
    static constexpr double TOP_MARGIN = 50;
    /// Seconds of a tile's shuffle flight, of a swap and of a return.
    static constexpr double FLIGHT_TIME = 2;
    static constexpr double SWAP_TIME = 0.25;
    static constexpr double RETURN_TIME = 1;
    /// The hint glow's colour, its start and end blur, and its seconds.
    static constexpr unsigned GLOW_COLOR = 0xFFEE00;
    static constexpr double GLOW_START_BLUR = 2;
    static constexpr double GLOW_END_BLUR = 10;
    static constexpr double GLOW_TIME = 4;

    using GamePlaySubview::GamePlaySubview;
    ~PuzzleGamePlaySubview() override;

    /// The backdrop, the whole picture under "cover", the margins and the tiles (the view's
    /// `pieces()`), from the last index down, so that a lower index lies above a higher one where
    /// the one-unit overlaps meet.
    void renderSetup(const RenderData& setUpData) override;
    /// The whole picture goes and the shuffle flight starts.
    void renderPlaying(const RenderData& playingData) override;
    /// Lists every moved tile with its destination (the place of the tile whose index is its
    /// `actualPosition`) and starts their flights, 0.3 s apart at first, then 0.2 s, then 0.1 s.
    void initializePuzzle(const std::vector<std::shared_ptr<PuzzlePiece>>& pieces);
    /// One tile's flight to `destination` after `delay` seconds; on landing it takes touches.
    void initializeToPosition(const std::shared_ptr<PuzzlePiece>& piece, platform::display::Point destination,
                              double delay);
    /// Swaps the held tile and the drop tile (nothing when the drop tile is right).
    void switchPieces(const std::shared_ptr<PuzzlePiece>& pieceDrag,
                      const std::shared_ptr<PuzzlePiece>& pieceDrop);
    /// The tile goes back to the drag origin in 1 s and takes touches again.
    void returnToPreviousPosition(const std::shared_ptr<PuzzlePiece>& piece);
    /// Both tiles above everything, a yellow glow on each that grows for 4 s and goes.
    void glowingPieces(const std::shared_ptr<PuzzlePiece>& piece,
                       const std::shared_ptr<PuzzlePiece>& destinyPiece);
    /// Stops the tiles' moves and handlers, frees the tiles, the layers, the picture and the margins,
    /// then the base dispose.
    void dispose() override;

    /// Tiles still flying: −1 before the flight, then the count; touches count only at 0.
    [[nodiscard]] int movingPieces() const { return movingPieces_; }
    /// The drag origin: where the tile grabbed last was, in whole units.
    [[nodiscard]] std::int32_t dragX() const { return dragX_; }
    [[nodiscard]] std::int32_t dragY() const { return dragY_; }
    /// The layer of that name, or null.
    [[nodiscard]] std::shared_ptr<platform::display::Sprite> layer(const std::string& name) const;
    /// The tile a finger holds, or null.
    [[nodiscard]] const std::shared_ptr<PuzzlePiece>& heldPiece() const { return held_; }

private:
    void onPieceTouch(const std::shared_ptr<PuzzlePiece>& piece, platform::display::TouchEvent& event);
    void drop(const std::shared_ptr<PuzzlePiece>& piece, platform::display::Point boardPoint);
    void moveToTop(const std::shared_ptr<PuzzlePiece>& piece);
    std::shared_ptr<PuzzlePiece> pieceUnder(platform::display::Point boardPoint);
    void moveTo(const std::shared_ptr<PuzzlePiece>& piece, platform::display::Point to, double time,
                bool touchableAfter);
    void dispatchOrdered(double x, double y);

    std::map<std::string, std::shared_ptr<platform::display::Sprite>> layers_;
    std::map<std::string, std::shared_ptr<platform::display::Image>> backgrounds_;
    std::shared_ptr<platform::display::Quad> backdrop_;
    std::vector<std::shared_ptr<platform::display::Image>> margins_;
    std::vector<std::shared_ptr<PuzzlePiece>> pieces_;
    std::shared_ptr<PuzzlePiece> held_;
    std::int32_t dragX_ = 0;
    std::int32_t dragY_ = 0;
    int movingPieces_ = -1;
};

} // namespace game::core::modules::gameplay
