/*
 * Works out where each strip of a chapter popup comes to rest and where it starts, from a table of
 * row widths per layout. A layout name is first turned into an id by layoutId, and
 * getAnimationScript then walks the rows of that id from top to bottom and left to right. The
 * table is filled once in the constructor and only read afterwards.
 */
#include "core/modules/map/popups/LevelSelectionConfig.h"

#include <array>
#include <cmath>
#include <utility>

namespace game::core::modules::map {

namespace {

using C = LevelSelectionConfig;

constexpr std::array<std::pair<std::string_view, int>, 8> NAMES{{
    {"LAYOUT_TYPE_5_1", C::LAYOUT_TYPE_5_1},
    {"LAYOUT_TYPE_6_1", C::LAYOUT_TYPE_6_1},
    {"LAYOUT_TYPE_7_1", C::LAYOUT_TYPE_7_1},
    {"LAYOUT_TYPE_7_2", C::LAYOUT_TYPE_7_2},
    {"LAYOUT_TYPE_7_3", C::LAYOUT_TYPE_7_3},
    {"LAYOUT_TYPE_5_2", C::LAYOUT_TYPE_5_2},
    {"LAYOUT_TYPE_3_1", C::LAYOUT_TYPE_3_1},
    {"LAYOUT_TYPE_4_1", C::LAYOUT_TYPE_4_1},
}};

} // namespace

LevelSelectionConfig::LevelSelectionConfig() {
    const double A = A_PIECE, B = B_PIECE, Cw = C_PIECE, D = D_PIECE, E = E_PIECE, F = F_PIECE;
    layouts_ = {
        {LAYOUT_TYPE_5_1, {{Cw}, {A, A, A}, {E}}},      {LAYOUT_TYPE_6_1, {{D, A}, {F, F}, {B, B}}},
        {LAYOUT_TYPE_7_1, {{A, A, A}, {E}, {A, A, A}}}, {LAYOUT_TYPE_7_2, {{B, F}, {A, A, A}, {B, B}}},
        {LAYOUT_TYPE_7_3, {{F, F}, {B, A}, {A, A, A}}}, {LAYOUT_TYPE_5_2, {{B, B}, {A, D}, {E}}},
        {LAYOUT_TYPE_3_1, {{Cw}, {E}, {Cw}}},           {LAYOUT_TYPE_4_1, {{Cw}, {F, F}, {Cw}}},
    };
}

int LevelSelectionConfig::layoutId(std::string_view name) {
    for (const auto& [n, id] : NAMES)
        if (n == name) return id;
    // Zero is not a key of layouts_, so an unknown name passed on to getAnimationScript gives an
    // empty script.
    return 0;
}

std::vector<PieceAnimation> LevelSelectionConfig::getAnimationScript(int id) const {
    std::vector<PieceAnimation> pieces;
    const auto found = layouts_.find(id);
    if (found == layouts_.end()) return pieces;
    const auto& rows = found->second;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // A gap lies above the first row too: the three rows start at y 16, 270 and 524.
        const double y = GAP * double(r + 1) + PIECE_HEIGHT * double(r);
        // No row in the table is empty; for an empty one the unsigned size() - 1 would wrap round.
        double rowWidth = GAP * double(row.size() - 1);
        for (const double w : row)
            rowWidth += w;
        // Rounded down to a whole number: three A strips take 3 * 334 + 2 * 16 = 1034 of 1129, so
        // the row starts at 47 and goes on at 397 and 747.
        double x = std::floor((VIEW_WIDTH - rowWidth) / 2);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Both start coordinates begin as the final ones, so each branch below overwrites only
            // the one that moves.
            PieceAnimation piece{.endX = x, .endY = y, .startX = x, .startY = y, .width = row[i]};
            if (i == 0) {
                piece.startX = -OFF_SCREEN;
                piece.animation = "x";
                piece.endValue = x;
            } else if (i == 1) {
                piece.startY = r + 1 == rows.size() ? OFF_SCREEN : -OFF_SCREEN;
                piece.animation = "y";
                piece.endValue = y;
            } else {
                piece.startX = OFF_SCREEN;
                piece.animation = "x";
                piece.endValue = x;
            }
            pieces.push_back(piece);
            x += row[i] + GAP;
        }
    }
    return pieces;
}

} // namespace game::core::modules::map
