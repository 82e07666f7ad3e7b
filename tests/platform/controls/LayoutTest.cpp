// Layout arithmetic: rows, columns and tiled pages, checked against positions worked out by hand.
#include "platform/controls/LinearLayout.h"
#include "platform/controls/TiledRowsLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::controls;

namespace {

struct Size {
    double w, h;
};
// Expected top-left corner of an item.
struct Pos {
    double x, y;
};

// Builds items at the origin that all take part in the layout, so any other position found later
// was set by the layout or by the test itself.
std::vector<LayoutItem> itemsOf(const std::vector<Size>& sizes) {
    std::vector<LayoutItem> items;
    for (const auto& s : sizes)
        items.push_back({0, 0, s.w, s.h, true});
    return items;
}

// Fixes the outer size of the view. Passing kNaN for a side leaves it unset, as the tiled tests do
// for a height that should follow from the rows.
LayoutBounds sized(double w, double h) {
    LayoutBounds b;
    b.explicitWidth = w;
    b.explicitHeight = h;
    return b;
}

// Compares positions only; widths changed by stretching need their own check. The size assertion
// returns from this helper alone, which keeps the loop from indexing past the shorter vector but
// lets the calling test carry on.
void expectPositions(const std::vector<LayoutItem>& items, const std::vector<Pos>& expected) {
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_DOUBLE_EQ(items[i].x, expected[i].x) << "item " << i;
        EXPECT_DOUBLE_EQ(items[i].y, expected[i].y) << "item " << i;
    }
}

} // namespace

TEST(VerticalLayout, StacksWithGapAndPaddingsAndMeasuresContent) {
    VerticalLayout layout;
    layout.setGap(10);
    layout.setPadding(5);
    auto items = itemsOf({{100, 50}, {60, 50}, {80, 50}});
    // Empty bounds fix no size, so the view port takes the content's: 5 + 100 + 5 = 110 wide, from
    // the widest item.
    const auto r = layout.layout(items, {});
    expectPositions(items, {{5, 5}, {5, 65}, {5, 125}});
    EXPECT_DOUBLE_EQ(r.contentHeight, 5 + 150 + 20 + 5);
    EXPECT_DOUBLE_EQ(r.contentWidth, 110);
    EXPECT_DOUBLE_EQ(r.viewPortWidth, 110);
    EXPECT_DOUBLE_EQ(r.viewPortHeight, 180);
}

// Each alignment is worked out inside the paddings. Middle: 300 - 120 leaves 180 spare, so the
// stack starts at 10 + 90 = 100; bottom starts it at 10 + 180 = 190. Across, the inner width is
// 180, so the centred items sit at 10 + 40 = 50 and 10 + 60 = 70, and the right-aligned ones at 90
// and 130.
TEST(VerticalLayout, AlignmentsTable) {
    struct Case {
        const char* what;
        HorizontalAlign h;
        VerticalAlign v;
        std::vector<Pos> expected;
        // Width of the second item after the layout: still 60 unless justify stretches it to 200 -
        // 2 * 10 = 180.
        double secondWidth;
    };
    // Items 100x50 and 60x50 in a 200x300 box, paddings 10, gap 0: content 120 tall.
    const std::vector<Case> cases = {
        {"left top", HorizontalAlign::Left, VerticalAlign::Top, {{10, 10}, {10, 60}}, 60},
        {"centre middle", HorizontalAlign::Center, VerticalAlign::Middle, {{50, 100}, {70, 150}}, 60},
        {"right bottom", HorizontalAlign::Right, VerticalAlign::Bottom, {{90, 190}, {130, 240}}, 60},
        {"justify stretches", HorizontalAlign::Justify, VerticalAlign::Top, {{10, 10}, {10, 60}}, 180},
    };
    for (const auto& c : cases) {
        // Names the table row in failure messages, which would otherwise point at the same line
        // for each case.
        SCOPED_TRACE(c.what);
        // A new layout for each case keeps settings from carrying over.
        VerticalLayout layout;
        layout.setPadding(10);
        layout.setHorizontalAlign(c.h);
        layout.setVerticalAlign(c.v);
        auto items = itemsOf({{100, 50}, {60, 50}});
        const auto r = layout.layout(items, sized(200, 300));
        expectPositions(items, c.expected);
        EXPECT_DOUBLE_EQ(items[1].width, c.secondWidth);
        EXPECT_DOUBLE_EQ(r.viewPortWidth, 200);
        EXPECT_DOUBLE_EQ(r.viewPortHeight, 300);
    }
}

TEST(HorizontalLayout, CentredRowWithGapAndNegativeGap) {
    HorizontalLayout layout;
    layout.setGap(20);
    layout.setHorizontalAlign(HorizontalAlign::Center);
    layout.setVerticalAlign(VerticalAlign::Middle);
    auto items = itemsOf({{50, 20}, {100, 40}});
    auto r = layout.layout(items, sized(290, 60));
    // Content 170 wide in 290: starts at 60; heights centred in 60.
    expectPositions(items, {{60, 20}, {130, 10}});
    EXPECT_DOUBLE_EQ(r.contentWidth, 170);

    // A negative gap overlaps the items: the second starts at 50 - 10 = 40 and the row is 50 + 100
    // - 10 = 140 wide. The same items are laid out again, so positions must be computed afresh
    // rather than added to the old ones.
    layout.setGap(-10);
    layout.setHorizontalAlign(HorizontalAlign::Left);
    // With no explicit height the row is as tall as its tallest item, 40, and the 20-tall one is
    // still centred in it, at 10.
    r = layout.layout(items, {});
    expectPositions(items, {{0, 10}, {40, 0}});
    EXPECT_DOUBLE_EQ(r.contentWidth, 140);
    EXPECT_DOUBLE_EQ(r.contentHeight, 40);
}

TEST(HorizontalLayout, SkipsItemsOutsideTheLayoutAndHonoursMaxWidth) {
    HorizontalLayout layout;
    auto items = itemsOf({{50, 20}, {100, 40}, {30, 10}});
    items[1].includeInLayout = false;
    // A marker value: if the layout wrote to the excluded item, 999 would be lost.
    items[1].x = 999;
    LayoutBounds b;
    b.maxWidth = 60;
    const auto r = layout.layout(items, b);
    EXPECT_DOUBLE_EQ(items[1].x, 999);
    // The third item follows the first directly, as the excluded one takes no room; the content is
    // 50 + 30 = 80.
    EXPECT_DOUBLE_EQ(items[2].x, 50);
    EXPECT_DOUBLE_EQ(r.contentWidth, 80);
    EXPECT_DOUBLE_EQ(r.viewPortWidth, 60); // the content scrolls inside
}

// Counts change events. The first gap and the first padding each raise one; repeating a value,
// even written side by side, raises none. The total of 2 also relies on the starting gap not being
// 4 and the starting padding not being 2.
TEST(Layout, ChangingAPropertyAnnouncesOnlyRealChanges) {
    VerticalLayout layout;
    int changes = 0;
    platform::events::Trackable owner;
    layout.addEventListener(Layout::CHANGE, owner, "count", [&] { ++changes; });
    layout.setGap(4);
    layout.setGap(4);
    layout.setPadding(2); // the four sides are one padding value
    layout.setPadding(2);
    layout.setPadding({.left = 2, .right = 2, .top = 2, .bottom = 2});
    EXPECT_EQ(changes, 2);
}

// Runs the tile arithmetic over several paging modes. All tiles are 100x100, so square and
// non-square tiles come to the same here.
TEST(TiledRowsLayout, PositionsTable) {
    struct Case {
        const char* what;
        Paging paging;
        HorizontalAlign align;
        double hGap, vGap;
        std::vector<Size> sizes;
        LayoutBounds bounds;
        std::vector<Pos> expected;
        // Unpaged and empty layouts still count as one page.
        int pages;
        // With a known width the content spans the whole view, not just the grid: 350 rather than
        // 320 in the first case. Paged content is the page size times the page count along the
        // paging direction.
        double contentW, contentH;
    };
    // Vertical pages of 250x100 hold two columns and one row, so five tiles need three pages,
    // starting at 0, 100 and 200. With a gap of -24 rows start every 100 - 24 = 76, and the last
    // ends at 152 + 100 = 252.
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
        TiledRowsLayout layout;
        layout.setPaging(c.paging);
        layout.setHorizontalAlign(c.align);
        layout.setHorizontalGap(c.hGap);
        layout.setVerticalGap(c.vGap);
        auto items = itemsOf(c.sizes);
        const auto r = layout.layout(items, c.bounds);
        expectPositions(items, c.expected);
        EXPECT_EQ(r.pageCount, c.pages);
        EXPECT_DOUBLE_EQ(r.contentWidth, c.contentW);
        EXPECT_DOUBLE_EQ(r.contentHeight, c.contentH);
    }
}

TEST(TiledRowsLayout, TilesSquareOrNotAndItemsAlignInThem) {
    TiledRowsLayout layout;
    layout.setPaging(Paging::None);
    layout.setHorizontalAlign(HorizontalAlign::Left);
    // The largest side of any item, 80, sets the square. The second item is centred in the tile
    // starting at 80: 80 + (80 - 40) / 2 = 100, and both are 20 down.
    auto items = itemsOf({{80, 40}, {40, 40}});
    // Square: tiles 80x80; items centred in them by default.
    (void)layout.layout(items, sized(400, kNaN));
    expectPositions(items, {{0, 20}, {100, 20}});

    // Not square, stretched to the tile width: tiles 80x40 ("tiles stretched to the row width").
    layout.setUseSquareTiles(false);
    layout.setTileHorizontalAlign(HorizontalAlign::Justify);
    // Fresh items, because justify overwrites widths; the sizes measured next must be the original
    // ones.
    items = itemsOf({{80, 40}, {40, 40}});
    (void)layout.layout(items, sized(400, kNaN));
    expectPositions(items, {{0, 0}, {80, 0}});
    EXPECT_DOUBLE_EQ(items[1].width, 80);

    layout.setTileHorizontalAlign(HorizontalAlign::Right);
    layout.setTileVerticalAlign(VerticalAlign::Bottom);
    // Built again since the second item was stretched to 80. Tiles are still 80x40: the first item
    // drops to 40 - 20 = 20, and the second ends at the right edge of its tile, 160 - 40 = 120.
    items = itemsOf({{80, 20}, {40, 40}});
    (void)layout.layout(items, sized(400, kNaN));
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
    layout.setPadding({.left = 20, .top = 25});
    // Nine tiles are one more than the 4 * 2 = 8 that a page holds, which forces a second page.
    auto items = itemsOf(std::vector<Size>(9, {200, 200}));
    const auto r = layout.layout(items, sized(1000, 500));
    EXPECT_EQ(r.pageCount, 2);
    EXPECT_DOUBLE_EQ(items[0].x, 20);
    EXPECT_DOUBLE_EQ(items[0].y, 25);
    // Fourth column: 20 + 3 * 200 = 620.
    EXPECT_DOUBLE_EQ(items[3].x, 620);
    // The fifth tile wraps to the second row: 25 + 200 + 10 = 235.
    EXPECT_DOUBLE_EQ(items[4].y, 235);
    // Paddings apply again on each page: 1000 + 20 = 1020.
    EXPECT_DOUBLE_EQ(items[8].x, 1020); // first tile of page 2
    EXPECT_DOUBLE_EQ(items[8].y, 25);
    EXPECT_DOUBLE_EQ(r.contentWidth, 2000);
}

TEST(TiledRowsLayout, ColumnsWithoutAKnownWidthAndRequestedColumns) {
    TiledRowsLayout layout;
    layout.setHorizontalAlign(HorizontalAlign::Left);
    // Without a width there is nothing to wrap against, so all four tiles share one row of 4 * 50
    // = 200.
    auto items = itemsOf(std::vector<Size>(4, {50, 50}));
    auto r = layout.layout(items, {});
    EXPECT_DOUBLE_EQ(items[3].x, 150); // one row
    EXPECT_DOUBLE_EQ(r.contentWidth, 200);
    EXPECT_DOUBLE_EQ(r.viewPortHeight, 50);

    // A requested count sets the wrap instead: the fourth tile opens a second row and the content
    // becomes 3 * 50 wide and 2 * 50 tall.
    layout.setRequestedColumnCount(3);
    r = layout.layout(items, {});
    EXPECT_DOUBLE_EQ(items[3].x, 0);
    EXPECT_DOUBLE_EQ(items[3].y, 50);
    EXPECT_DOUBLE_EQ(r.contentWidth, 150);
    EXPECT_DOUBLE_EQ(r.contentHeight, 100);
}

// A 500-wide tile fits zero times in 300, yet the count must stay at one at least, or no tile
// could be placed. Tiles are square by default, so the same holds for rows: 500 does not fit in
// 100 either. One tile a page gives three pages.
TEST(TiledRowsLayout, ATileWiderThanTheViewStillGetsAColumn) {
    TiledRowsLayout layout;
    layout.setPaging(Paging::Horizontal);
    auto items = itemsOf(std::vector<Size>(3, {500, 100}));
    const auto r = layout.layout(items, sized(300, 100));
    EXPECT_EQ(r.pageCount, 3);
    // The oversized tile starts at its page's left edge and is not pulled left to centre the
    // overflow, which would give 200.
    EXPECT_DOUBLE_EQ(items[1].x, 300);
    EXPECT_DOUBLE_EQ(items[2].x, 600);
}
