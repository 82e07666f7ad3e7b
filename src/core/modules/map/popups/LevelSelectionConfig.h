#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game::core::modules::map {

/// Where one strip of the chapter popup lands and where it flies in from.
struct PieceAnimation {
    double endX = 0, endY = 0;
    double startX = 0, startY = 0;
    /// The one coordinate that moves: "x" or "y".
    std::string animation = {};
    /// Its final value (`endX` or `endY`).
    double endValue = 0;
    /// The strip's width (every strip is PIECE_HEIGHT high).
    double width = 0;
};

/// The eight compositions of the chapter popup: three rows of strips, each row centred in the
/// 1129 width. The first strip of a row flies in from the left, the second falls from above
/// (rises from below in the last row), the third comes in from the right.
class LevelSelectionConfig {
public:
    static constexpr int MAX_PIECES_ROW = 3;
    static constexpr int NUM_ROWS = 3;
    static constexpr double PIECE_HEIGHT = 238;
    static constexpr double GAP = 16;
    static constexpr double A_PIECE = 334;
    static constexpr double B_PIECE = 516;
    static constexpr double C_PIECE = 1065;
    static constexpr double D_PIECE = 699;
    static constexpr double E_PIECE = 958;
    static constexpr double F_PIECE = 464;
    static constexpr double VIEW_WIDTH = 1129;
    static constexpr double OFF_SCREEN = 3000;

    static constexpr int LAYOUT_TYPE_5_1 = 1;
    static constexpr int LAYOUT_TYPE_6_1 = 2;
    static constexpr int LAYOUT_TYPE_7_1 = 4;
    static constexpr int LAYOUT_TYPE_7_2 = 8;
    static constexpr int LAYOUT_TYPE_7_3 = 16;
    static constexpr int LAYOUT_TYPE_5_2 = 32;
    static constexpr int LAYOUT_TYPE_3_1 = 64;
    static constexpr int LAYOUT_TYPE_4_1 = 128;

    LevelSelectionConfig();

    /// The layout id of a chapter's layout name ("LAYOUT_TYPE_4_1"); 0 for a name it does not know.
    [[nodiscard]] static int layoutId(std::string_view name);
    /// The strips of layout `id` in reading order; empty for an unknown id.
    [[nodiscard]] std::vector<PieceAnimation> getAnimationScript(int id) const;

private:
    /// Per layout, its three rows of piece widths.
    std::map<int, std::vector<std::vector<double>>> layouts_;
};

} // namespace game::core::modules::map
