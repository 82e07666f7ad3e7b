/*
 * Checks that a region cut from another region maps to the root texture.
 */
#include "platform/display/SubTexture.h"

#include <gtest/gtest.h>

using namespace platform::display;

TEST(SubTexture, NestedRegionsComposeTheirMapping) {
    auto root = Texture::fromColor(100, 50, 0);
    auto outer = SubTexture::create(root, {10, 10, 50, 20});
    auto inner = SubTexture::create(outer, {5, 5, 10, 10});
    EXPECT_EQ(inner->regionInRoot(), (Rectangle{15, 15, 10, 10}));
    float u = 1, v = 1;
    // (1, 1) is the inner region's far corner, at 15 + 10 = 25 root pixels.
    inner->uvTransform().apply(u, v);
    EXPECT_FLOAT_EQ(u, 25.0f / 100);
    EXPECT_FLOAT_EQ(v, 25.0f / 50);
}
