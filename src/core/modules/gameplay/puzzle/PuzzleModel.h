#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "platform/display/Geometry.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::modules::gameplay {

class PuzzlePiece;

/// Where the tiles lie: the central 1129 x 680 area of the 1500 x 844 design space, from x 185.5
/// and right under the 50-unit top bar. Tiles are numbered column by column: index = column x
/// rows + row, both from 0 at the top left; the last index is the bottom tile of the rightmost
/// column, which never moves.
struct PuzzleBoardGeometry {
    static constexpr double LEFT = 185.5;
    static constexpr double TOP = 50;
    static constexpr double WIDTH = 1129;
    static constexpr double HEIGHT = 680;

    /// The place of tile `index` on the board (its top-left corner) in a `columns` x `rows` grid.
    [[nodiscard]] static platform::display::Point place(int index, int columns, int rows);
    /// The region of the background picture tile `index` shows: one unit up and left of its cell
    /// and one unit wider and taller, so that neighbours overlap by one unit of the same pixels.
    [[nodiscard]] static platform::display::Rectangle region(int index, int columns, int rows);
};

/// The shuffle of one play: `picks[i]` moves to the place of `destinations[i]`.
struct PuzzleShuffle {
    std::vector<int> picks;
    std::vector<int> destinations;
};

/// The data of one puzzle play: the grid chosen from the level's difficulty list, the tiles and
/// how many of them are ordered.
class PuzzleModel : public GameplayModel {
public:
    /// `difficulty`: the level entry's list of {points, pieces, columns, rows}.
    PuzzleModel(std::string chapter, std::string level, platform::Object difficulty, std::string levelName,
                std::string levelScreenshot, const std::string& gameType = {}, bool isChallenge = false);

    /// Walks the difficulty list in its order while `levelScore` reaches an entry's points; the
    /// last entry reached sets the tiles to order, the columns and the rows. Entries that are not
    /// objects or lack a number are skipped.
    void calculateObjectsToFind(double levelScore);
    /// Why the chosen grid cannot be played ("" when it can): no entry reached, fewer than 3
    /// tiles, or tiles narrower or lower than one pixel of the picture.
    [[nodiscard]] std::string gridProblem() const;
    /// The tiles to order brought into 2 .. columns x rows − 1 (one moved tile alone has no
    /// other place to take; the last tile never moves). Needs a playable grid.
    void clampPiecesToOrder();

    void setPuzzlePiecesToOrder(int count) { piecesToOrder_ = count; }
    [[nodiscard]] int getPuzzlePiecesToOrder() const { return piecesToOrder_; }
    void incPuzzlePiecesOrdered() { ++numPuzzlePiecesOrdered; }
    /// True once every tile to order is ordered.
    [[nodiscard]] bool hasCompleted() const override {
        return piecesToOrder_ > 0 && numPuzzlePiecesOrdered >= piecesToOrder_;
    }

    /// The shuffle of `count` of `n` tiles, drawn with `random` (uniform in [0, 1)): `count`
    /// distinct indices below n − 1 in the order drawn, and their destinations, a reordering of
    /// them in which no index keeps its own place. Empty when count < 2 or count > n − 1.
    [[nodiscard]] static PuzzleShuffle mix(int n, int count, const std::function<double()>& random);

    platform::Object difficulty;
    int columns = 0;
    int rows = 0;
    int numPuzzlePiecesOrdered = 0;
    /// Every tile of the grid, in index order.
    std::vector<std::shared_ptr<PuzzlePiece>> puzzlePieces;
    /// The running total of the tiles' points.
    double puzzlePiecesPoints = 0;

private:
    int piecesToOrder_ = 0;
};

} // namespace game::core::modules::gameplay
