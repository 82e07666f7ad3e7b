// Tiled pages, checked against positions worked out by hand.
#include "platform/controls/TiledRowsLayout.h"
#include "tests/support/LayoutItems.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::controls;
using test_support::expectPositions;
using test_support::itemsOf;
using test_support::Pos;
using test_support::Size;
using test_support::sized;

// Each row of the table runs through its own layout, and positions, page count and content size
// are compared with the hand-worked figures. An item's position includes the offset of its page,
// so in the horizontal case the seventh tile stands at 300 + (300 - 100) / 2 = 400.
TEST(TiledRowsLayout, PositionsTable) {
    struct Case {
        const char* what;
        Paging paging;
        HorizontalAlign align;
        double hGap, vGap;
        std::vector<Size> sizes;
        // kNaN as the height leaves it open: the unpaged cases give only a width, and the content
        // height follows from the rows, as in 2 * 100 + 10 = 210.
        LayoutBounds bounds;
        std::vector<Pos> expected;
        int pages;
        // With paging, the paged axis counts whole pages: two pages 300 wide give 600 even though
        // the second holds a single tile.
        double contentW, contentH;
    };
    // In the vertical case 250 / 100 leaves 2 columns and 100 / 100 leaves 1 row, so five tiles
    // need 3 pages and 3 * 100 = 300 of height. A gap of -24 makes the row step 100 - 24 = 76, and
    // three rows end at 152 + 100 = 252.
    const std::vector<Case> cases = {
        // 350 wide fits floor(360 / 110) = 3 columns; the 320-wide grid centres at 15.
        {"unpaged centred rows",
         Paging::None,
         HorizontalAlign::Center,
         10,
         10,
         {{100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}},
         sized(350, kNaN),
         {{15, 0}, {125, 0}, {235, 0}, {15, 110}, {125, 110}},
         1,
         350,
         210},
        // 300x200 pages of 3x2; the seventh tile alone on page 2, centred in it.
        {"horizontal pages",
         Paging::Horizontal,
         HorizontalAlign::Center,
         0,
         0,
         std::vector<Size>(7, {100, 100}),
         sized(300, 200),
         {{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}, {400, 0}},
         2,
         600,
         200},
        {"vertical pages, left",
         Paging::Vertical,
         HorizontalAlign::Left,
         0,
         0,
         std::vector<Size>(5, {100, 100}),
         sized(250, 100),
         {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {0, 200}},
         3,
         250,
         300},
        // Rows overlapping by 24: the vertical gap is negative.
        {"negative vertical gap",
         Paging::None,
         HorizontalAlign::Center,
         0,
         -24,
         std::vector<Size>(3, {100, 100}),
         sized(100, kNaN),
         {{0, 0}, {0, 76}, {0, 152}},
         1,
         100,
         252},
        {"no items: one empty page",
         Paging::Horizontal,
         HorizontalAlign::Center,
         0,
         0,
         {},
         sized(300, 200),
         {},
         1,
         300,
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh layout for each case keeps one row's paging, alignment and gaps from carrying
        // over into the next.
        TiledRowsLayout layout;
        layout.setPaging(c.paging);
        layout.setHorizontalAlign(c.align);
        layout.setHorizontalGap(c.hGap);
        layout.setVerticalGap(c.vGap);
        // The layout writes its results into the items, so they are built from the sizes here and
        // the const table stays as it is.
        auto items = itemsOf(c.sizes);
        const auto r = layout.layout(items, c.bounds);
        expectPositions(items, c.expected);
        EXPECT_EQ(r.pageCount, c.pages);
        EXPECT_DOUBLE_EQ(r.contentWidth, c.contentW);
        EXPECT_DOUBLE_EQ(r.contentHeight, c.contentH);
    }
}

// The tile size comes from the largest item, and each item is then aligned inside its own tile.
// The three passes change the tile shape and the alignment in turn, on one layout that keeps its
// earlier settings.
TEST(TiledRowsLayout, TilesSquareOrNotAndItemsAlignInThem) {
    TiledRowsLayout layout;
    layout.setPaging(Paging::None);
    layout.setHorizontalAlign(HorizontalAlign::Left);
    auto items = itemsOf({{80, 40}, {40, 40}});
    // Square: tiles 80x80; items centred in them by default.
    (void)layout.layout(items, sized(400, kNaN));
    // The square side is the largest extent, 80. The first item is moved down by (80 - 40) / 2 =
    // 20; the second starts at 80 + (80 - 40) / 2 = 100.
    expectPositions(items, {{0, 20}, {100, 20}});

    // Not square, stretched to the tile width: tiles 80x40 ("tiles stretched to the row width").
    layout.setUseSquareTiles(false);
    layout.setTileHorizontalAlign(HorizontalAlign::Justify);
    // New items start again from their own sizes. This matters most after Justify, which writes a
    // new width: the 40-wide item leaves this pass 80 wide.
    items = itemsOf({{80, 40}, {40, 40}});
    (void)layout.layout(items, sized(400, kNaN));
    expectPositions(items, {{0, 0}, {80, 0}});
    EXPECT_DOUBLE_EQ(items[1].width, 80);

    layout.setTileHorizontalAlign(HorizontalAlign::Right);
    layout.setTileVerticalAlign(VerticalAlign::Bottom);
    items = itemsOf({{80, 20}, {40, 40}});
    (void)layout.layout(items, sized(400, kNaN));
    // Tiles are 80x40 here. The 20-high item drops to 40 - 20 = 20, and the 40-wide one moves
    // right to 80 + 40 = 120.
    expectPositions(items, {{0, 20}, {120, 0}});
}

TEST(TiledRowsLayout, PaddingsGapsAndTheLibraryPage) {
    // The card library: left-aligned, no horizontal gap, rows 0.01 w apart, 0.05 h above, 0.02 w
    // left, pages to the right. w = 1000, h = 500, tiles 200x200: 4 columns (fits 980), 2 rows
    // (fits 475 with gap 10) a page.
    TiledRowsLayout layout;
    layout.setPaging(Paging::Horizontal);
    layout.setHorizontalAlign(HorizontalAlign::Left);
    layout.setUseSquareTiles(false);
    layout.setHorizontalGap(0);
    layout.setVerticalGap(10);
    // Padding takes room away before columns and rows are counted: 980 / 200 gives 4 columns, and
    // two rows with their gap need 410 of the 475 left.
    layout.setPadding({.left = 20, .top = 25});
    auto items = itemsOf(std::vector<Size>(9, {200, 200}));
    const auto r = layout.layout(items, sized(1000, 500));
    EXPECT_EQ(r.pageCount, 2);
    EXPECT_DOUBLE_EQ(items[0].x, 20);
    EXPECT_DOUBLE_EQ(items[0].y, 25);
    // Fourth column: 20 + 3 * 200 = 620. Item 4 opens the second row at 25 + 200 + 10 = 235.
    EXPECT_DOUBLE_EQ(items[3].x, 620);
    EXPECT_DOUBLE_EQ(items[4].y, 235);
    // The left padding applies again on the second page: 1000 + 20.
    EXPECT_DOUBLE_EQ(items[8].x, 1020); // first tile of page 2
    EXPECT_DOUBLE_EQ(items[8].y, 25);
    EXPECT_DOUBLE_EQ(r.contentWidth, 2000);
}

TEST(TiledRowsLayout, ColumnsWithoutAKnownWidthAndRequestedColumns) {
    TiledRowsLayout layout;
    layout.setHorizontalAlign(HorizontalAlign::Left);
    auto items = itemsOf(std::vector<Size>(4, {50, 50}));
    // Empty bounds set no width to divide into columns, so the four items share one row of 4 * 50
    // = 200, and the view takes its height from that row.
    auto r = layout.layout(items, {});
    EXPECT_DOUBLE_EQ(items[3].x, 150); // one row
    EXPECT_DOUBLE_EQ(r.contentWidth, 200);
    EXPECT_DOUBLE_EQ(r.viewPortHeight, 50);

    layout.setRequestedColumnCount(3);
    // The same items are laid out again: the fourth moves from x 150 to the start of a second row,
    // because positions are overwritten rather than added to.
    r = layout.layout(items, {});
    EXPECT_DOUBLE_EQ(items[3].x, 0);
    EXPECT_DOUBLE_EQ(items[3].y, 50);
    EXPECT_DOUBLE_EQ(r.contentWidth, 150);
    EXPECT_DOUBLE_EQ(r.contentHeight, 100);
}

// Dividing 300 by 500 would give no column at all, so the count has a lower bound of one. With one
// row as well, each tile gets its own page, and pages still step by the view's 300, not by the
// tile's 500.
TEST(TiledRowsLayout, ATileWiderThanTheViewStillGetsAColumn) {
    TiledRowsLayout layout;
    layout.setPaging(Paging::Horizontal);
    auto items = itemsOf(std::vector<Size>(3, {500, 100}));
    const auto r = layout.layout(items, sized(300, 100));
    EXPECT_EQ(r.pageCount, 3);
    EXPECT_DOUBLE_EQ(items[1].x, 300);
    EXPECT_DOUBLE_EQ(items[2].x, 600);
}
