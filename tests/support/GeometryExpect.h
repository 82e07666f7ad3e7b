#pragma once
// Expectations on points and rectangles that allow for floating-point rounding in transforms.

#include "platform/display/Geometry.h"

#include <gtest/gtest.h>

namespace test_support {

/// Both coordinates within 1e-9 of the expected point.
inline void expectPoint(platform::display::Point actual, platform::display::Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

/// Position and size within 1e-9 of the expected rectangle.
inline void expectRect(const platform::display::Rectangle& actual,
                       const platform::display::Rectangle& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

} // namespace test_support
