/*
 * Picks a puzzle's grid and tile count from the difficulty list, maps tile indices to board places
 * and draws the shuffle. The score-based choice comes first, then the grid check, and only then
 * the clamp, which relies on a grid that passed. The shuffle is static and works on bare indices,
 * so it touches no model state.
 */
#include "core/modules/gameplay/puzzle/PuzzleModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

// Draws past which a random source that keeps repeating itself is helped along.
constexpr int MAX_DRAWS = 10000;
constexpr int MAX_SHUFFLES = 1000;

std::optional<double> numberOf(const platform::Object& entry, const char* key) {
    if (!entry.is_object() || !entry.contains(key) || !entry[key].is_number()) return std::nullopt;
    const double value = entry[key].get<double>();
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Clamps before the cast, since converting a double outside int's range is undefined. Fractions
// round down: 7.9 gives 7.
int wholeOf(double value) {
    return int(std::clamp(std::floor(value), -1e6, 1e6));
}

} // namespace

// With 4 columns and 2 rows, index 5 is column 2, row 1, so its corner is (185.5 + 2 x 282.25, 50
// + 340) = (750, 390).
platform::display::Point PuzzleBoardGeometry::place(int index, int columns, int rows) {
    if (columns <= 0 || rows <= 0) return {LEFT, TOP};
    const double w = WIDTH / columns, h = HEIGHT / rows;
    const int column = index / rows, row = index % rows;
    return {LEFT + column * w, TOP + row * h};
}

platform::display::Rectangle PuzzleBoardGeometry::region(int index, int columns, int rows) {
    const auto at = place(index, columns, rows);
    if (columns <= 0 || rows <= 0) return {at.x - 1, at.y - 1, 1, 1};
    return {at.x - 1, at.y - 1, WIDTH / columns + 1, HEIGHT / rows + 1};
}

PuzzleModel::PuzzleModel(std::string chapter, std::string level, platform::Object difficulty,
                         std::string levelName, std::string levelScreenshot, const std::string& gameType,
                         bool isChallenge)
    : GameplayModel(std::move(chapter), std::move(level), std::move(levelName), std::move(levelScreenshot),
                    gameType, isChallenge),
      difficulty(std::move(difficulty)) {}

void PuzzleModel::calculateObjectsToFind(double levelScore) {
    if (!difficulty.is_array()) return;
    for (const auto& entry : difficulty) {
        const auto points = numberOf(entry, "points");
        const auto pieces = numberOf(entry, "pieces");
        const auto cols = numberOf(entry, "columns");
        const auto rowCount = numberOf(entry, "rows");
        if (!points || !pieces || !cols || !rowCount) continue;
        // Stops at the first entry out of reach, so the list must ascend by points: with 0, 100
        // and 200, a score of 150 takes the second. If none is reached, the fields keep their
        // earlier values.
        if (levelScore < *points) break;
        piecesToOrder_ = wholeOf(*pieces);
        columns = wholeOf(*cols);
        rows = wholeOf(*rowCount);
    }
}

std::string PuzzleModel::gridProblem() const {
    if (columns <= 0 || rows <= 0)
        return "no difficulty entry gives a grid (columns " + std::to_string(columns) + ", rows " +
               std::to_string(rows) + ")";
    // Multiplied as doubles because two sides of up to a million each would overflow int.
    if (double(columns) * rows < 3) return "a grid of fewer than 3 tiles has nothing to swap";
    if (columns > PuzzleBoardGeometry::WIDTH || rows > PuzzleBoardGeometry::HEIGHT)
        return "a grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
               " cuts tiles smaller than a pixel";
    return {};
}

void PuzzleModel::clampPiecesToOrder() {
    // The inner max keeps the upper bound from falling below 2, which std::clamp requires. A 3 x 2
    // grid allows 2 to 5.
    piecesToOrder_ = std::clamp(piecesToOrder_, 2, std::max(2, columns * rows - 1));
}

PuzzleShuffle PuzzleModel::mix(int n, int count, const std::function<double()>& random) {
    PuzzleShuffle out;
    if (count < 2 || count > n - 1) return out;
    const auto draw = [&random](int below) {
        const double r = random ? random() : 0;
        // A draw of exactly 1 would give `below` itself; the outer clamp brings it back to the
        // last index.
        return std::clamp(int(std::floor(std::clamp(r, 0.0, 1.0) * below)), 0, below - 1);
    };
    const auto picked = [&out](int index) {
        return std::find(out.picks.begin(), out.picks.end(), index) != out.picks.end();
    };
    // Drawing below n - 1 keeps the last tile out of the shuffle.
    for (int tries = 0; int(out.picks.size()) < count && tries < MAX_DRAWS; ++tries)
        if (const int index = draw(n - 1); !picked(index)) out.picks.push_back(index);
    // Fills up with the lowest unpicked indices; this ends because count is at most n - 1.
    for (int index = 0; int(out.picks.size()) < count; ++index)
        if (!picked(index)) out.picks.push_back(index);

    // A uniform reordering, drawn again until no tile keeps its own place.
    out.destinations = out.picks;
    const auto keepsAPlace = [&out] {
        for (std::size_t i = 0; i < out.picks.size(); ++i)
            if (out.destinations[i] == out.picks[i]) return true;
        return false;
    };
    for (int tries = 0; tries < MAX_SHUFFLES && keepsAPlace(); ++tries)
        for (int i = count - 1; i > 0; --i)
            std::swap(out.destinations[std::size_t(i)], out.destinations[std::size_t(draw(i + 1))]);
    if (keepsAPlace()) {
        out.destinations = out.picks;
        // Shifting distinct picks by one leaves none in place: 4, 0, 7 go to 0, 7, 4.
        std::rotate(out.destinations.begin(), out.destinations.begin() + 1, out.destinations.end());
    }
    return out;
}

} // namespace game::core::modules::gameplay
