#pragma once
// Items and bounds for the layouts' tests, and the check of where the items went.

#include "platform/controls/Layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace test_support {

/// An item's size going into a layout.
struct Size {
    double w, h;
};
/// Where an item is expected to come out.
struct Pos {
    double x, y;
};

/// Items of these sizes, all included in the layout.
inline std::vector<platform::controls::LayoutItem> itemsOf(const std::vector<Size>& sizes) {
    std::vector<platform::controls::LayoutItem> items;
    items.reserve(sizes.size());
    for (const auto& s : sizes)
        items.push_back({0, 0, s.w, s.h, true});
    return items;
}

/// Bounds of an explicit size.
inline platform::controls::LayoutBounds sized(double w, double h) {
    platform::controls::LayoutBounds b;
    b.explicitWidth = w;
    b.explicitHeight = h;
    return b;
}

/// Each item at its expected position.
inline void expectPositions(const std::vector<platform::controls::LayoutItem>& items,
                            const std::vector<Pos>& expected) {
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_DOUBLE_EQ(items[i].x, expected[i].x) << "item " << i;
        EXPECT_DOUBLE_EQ(items[i].y, expected[i].y) << "item " << i;
    }
}

} // namespace test_support
