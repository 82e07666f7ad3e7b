/*
 * Checks the strip scripts of LevelSelectionConfig against a table written out by hand. Each case
 * goes from a layout's name to its id through the static layoutId, then from the id to a flat list
 * of pieces through getAnimationScript, and that list is walked in step with the table's rows. The
 * second test covers names and ids that match no layout: they give id 0 or an empty script.
 */
#include "core/modules/map/popups/LevelSelectionConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace game::core::modules::map {
namespace {

struct Row {
    double y;
    std::vector<double> endX;
};

// The compositions as the designers drew them: every row's strips and where each one lands.
TEST(LevelSelectionConfigTest, EveryLayoutPlacesItsStripsWhereItsTableSays) {
    struct Case {
        const char* name;
        int id;
        std::vector<Row> rows;
    };
    // The ids are distinct powers of two, 1 to 128. The order of rows and of the values in endX
    // matters, because the check below expects the script to list its pieces in the same order.
    const std::vector<Case> cases = {
        {"LAYOUT_TYPE_5_1", 1, {{16, {32}}, {270, {47, 397, 747}}, {524, {85}}}},
        {"LAYOUT_TYPE_6_1", 2, {{16, {40, 755}}, {270, {92, 572}}, {524, {40, 572}}}},
        {"LAYOUT_TYPE_7_1", 4, {{16, {47, 397, 747}}, {270, {85}}, {524, {47, 397, 747}}}},
        {"LAYOUT_TYPE_7_2", 8, {{16, {66, 598}}, {270, {47, 397, 747}}, {524, {40, 572}}}},
        {"LAYOUT_TYPE_7_3", 16, {{16, {92, 572}}, {270, {131, 663}}, {524, {47, 397, 747}}}},
        {"LAYOUT_TYPE_5_2", 32, {{16, {40, 572}}, {270, {40, 390}}, {524, {85}}}},
        {"LAYOUT_TYPE_3_1", 64, {{16, {32}}, {270, {85}}, {524, {32}}}},
        {"LAYOUT_TYPE_4_1", 128, {{16, {32}}, {270, {92, 572}}, {524, {32}}}},
    };
    const LevelSelectionConfig config;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(LevelSelectionConfig::layoutId(c.name), c.id);
        const auto pieces = config.getAnimationScript(c.id);
        // Runs on across the rows instead of restarting. For LAYOUT_TYPE_5_1, row 0 is piece 0,
        // row 1 is pieces 1 to 3 and row 2 is piece 4.
        std::size_t i = 0;
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const auto& row = c.rows[r];
            for (std::size_t k = 0; k < row.endX.size(); ++k, ++i) {
                ASSERT_LT(i, pieces.size());
                const auto& p = pieces[i];
                EXPECT_EQ(p.endX, row.endX[k]) << "strip " << i;
                EXPECT_EQ(p.endY, row.y) << "strip " << i;
                // First from the left, second from above (below in the last row), third from the right.
                if (k == 0) {
                    EXPECT_EQ(p.animation, "x");
                    EXPECT_EQ(p.startX, -3000);
                    EXPECT_EQ(p.startY, p.endY);
                } else if (k == 1) {
                    EXPECT_EQ(p.animation, "y");
                    EXPECT_EQ(p.startY, r == 2 ? 3000 : -3000);
                    EXPECT_EQ(p.startX, p.endX);
                } else {
                    EXPECT_EQ(p.animation, "x");
                    EXPECT_EQ(p.startX, 3000);
                }
                // endValue is the landing coordinate on the axis that moves. In LAYOUT_TYPE_5_1
                // piece 1 slides along x and ends at 47, while piece 2 drops along y and ends at
                // 270.
                EXPECT_EQ(p.endValue, p.animation == "x" ? p.endX : p.endY);
            }
        }
        // The assertion inside the loop catches a script that is too short; this one catches
        // pieces beyond the table.
        EXPECT_EQ(pieces.size(), i);
    }
}

TEST(LevelSelectionConfigTest, ALayoutItDoesNotKnowHasNoStrips) {
    const LevelSelectionConfig config;
    // The match is exact: a different case or one trailing space is enough to make a name unknown.
    for (const char* name : {"", "LAYOUT_TYPE_9_9", "layout_type_4_1", "LAYOUT_TYPE_4_1 "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LevelSelectionConfig::layoutId(name), 0);
        EXPECT_TRUE(config.getAnimationScript(LevelSelectionConfig::layoutId(name)).empty());
    }
    // 3 is the sum of the ids 1 and 2, so this also shows that ids cannot be combined.
    EXPECT_TRUE(config.getAnimationScript(3).empty());
}

} // namespace
} // namespace game::core::modules::map
