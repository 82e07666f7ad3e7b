// Rows and columns, checked against positions worked out by hand.
#include "platform/controls/LinearLayout.h"
#include "tests/support/LayoutItems.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::controls;
using test_support::expectPositions;
using test_support::itemsOf;
using test_support::Pos;
using test_support::Size;
using test_support::sized;

// Each item starts one height and one gap after the previous one: 5 + 50 + 10 = 65, then 125.
// Leaving the bounds empty makes the view port match the content.
TEST(VerticalLayout, StacksWithGapAndPaddingsAndMeasuresContent) {
    VerticalLayout layout;
    layout.setGap(10);
    layout.setPadding(5);
    auto items = itemsOf({{100, 50}, {60, 50}, {80, 50}});
    const auto r = layout.layout(items, {});
    expectPositions(items, {{5, 5}, {5, 65}, {5, 125}});
    EXPECT_DOUBLE_EQ(r.contentHeight, 5 + 150 + 20 + 5);
    EXPECT_DOUBLE_EQ(r.contentWidth, 110);
    EXPECT_DOUBLE_EQ(r.viewPortWidth, 110);
    EXPECT_DOUBLE_EQ(r.viewPortHeight, 180);
}

// One pair of items is placed under four alignment pairs. The explicit box is larger than the
// content, so the view port must stay 200x300 whatever the alignment.
TEST(VerticalLayout, AlignmentsTable) {
    struct Case {
        const char* what;
        HorizontalAlign h;
        VerticalAlign v;
        std::vector<Pos> expected;
        // Checked apart from the positions, because justify and left give the same corners and
        // differ only in width.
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
        SCOPED_TRACE(c.what);
        VerticalLayout layout;
        layout.setPadding(10);
        layout.setHorizontalAlign(c.h);
        layout.setVerticalAlign(c.v);
        // Rebuilt for each case, so a width stretched by justify cannot reach another one.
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

    // Only the gap and horizontal alignment change; middle alignment stays, which is why the
    // shorter item sits at (40 - 20) / 2 = 10.
    layout.setGap(-10);
    layout.setHorizontalAlign(HorizontalAlign::Left);
    r = layout.layout(items, {});
    expectPositions(items, {{0, 10}, {40, 0}});
    // The overlap is taken off the total: 150 - 10 = 140.
    EXPECT_DOUBLE_EQ(r.contentWidth, 140);
    EXPECT_DOUBLE_EQ(r.contentHeight, 40);
}

TEST(HorizontalLayout, SkipsItemsOutsideTheLayoutAndHonoursMaxWidth) {
    HorizontalLayout layout;
    auto items = itemsOf({{50, 20}, {100, 40}, {30, 10}});
    // An excluded item is neither moved nor measured: its 100 of width is missing from the
    // content's 80, and its x stays as set below.
    items[1].includeInLayout = false;
    items[1].x = 999;
    LayoutBounds b;
    // The maximum limits the view port, not the content, so 80 of content sits behind a 60-wide
    // view.
    b.maxWidth = 60;
    const auto r = layout.layout(items, b);
    EXPECT_DOUBLE_EQ(items[1].x, 999);
    EXPECT_DOUBLE_EQ(items[2].x, 50);
    EXPECT_DOUBLE_EQ(r.contentWidth, 80);
    EXPECT_DOUBLE_EQ(r.viewPortWidth, 60); // the content scrolls inside
}

TEST(Layout, ChangingAPropertyAnnouncesOnlyRealChanges) {
    VerticalLayout layout;
    int changes = 0;
    platform::events::Trackable owner;
    // The listener runs during the setter, so the counter can be read straight after the calls,
    // with no validation pass.
    layout.addEventListener(Layout::CHANGE, owner, "count", [&] { ++changes; });
    layout.setGap(4);
    layout.setGap(4);
    layout.setPadding(2); // the four sides are one padding value
    layout.setPadding(2);
    layout.setPadding({.left = 2, .right = 2, .top = 2, .bottom = 2});
    // One event for the gap and one for the padding; the three repeats add nothing.
    EXPECT_EQ(changes, 2);
}
