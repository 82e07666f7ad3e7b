// The spotlight's brightness rule, as a number and as drawn by the GPU.

#include "core/modules/gameplay/genericGameplay/filters/Spotlight2Filter.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "tests/support/GlTest.h"

#include <gtest/gtest.h>

namespace {

using game::core::modules::gameplay::Spotlight2Filter;
using test_support::near;

// Pins down how bright the light is at distance d from its centre, first by calling the static
// rule with plain numbers, then by drawing a white square through the filter and reading pixels
// back. On white, a channel reads brightness × 255, so both tests speak of the same numbers. The
// second test needs the GL fixture's stage.
TEST(Spotlight2Filter, BrightnessIsFullInsideTheCoronaAndFadesToBlackAtTheRadius) {
    struct Case {
        double d, radius, corona, b;
    };
    // The rows fit (1 - d / radius) × (1 + corona), held within 0 to 1: d 0.2, radius 0.25 and
    // corona 2 give 0.2 × 3 = 0.6, while d 0.1 gives 1.8, cut to 1. A radius of 0 gives black.
    const Case cases[] = {
        {0.0, 0.25, 2, 1}, {0.1, 0.25, 2, 1}, {0.2, 0.25, 2, 0.6}, {0.25, 0.25, 2, 0}, {0.4, 0.25, 2, 0},
        {0.5, 1, 0, 0.5},  {0.9, 1, 2, 0.3},  {0.1, 0, 2, 0},      {0.0, 0.2, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Spotlight2Filter::brightness(c.d, c.radius, c.corona), c.b, 1e-9)
            << c.d << " " << c.radius << " " << c.corona;
    Spotlight2Filter defaults;
    EXPECT_DOUBLE_EQ(defaults.radius(), 0.25);
    EXPECT_DOUBLE_EQ(defaults.corona(), 2);
    EXPECT_DOUBLE_EQ(defaults.red(), 1);
    EXPECT_DOUBLE_EQ(defaults.x(), 0);
}

using Spotlight2FilterTest = test_support::GlTest;

TEST_F(Spotlight2FilterTest, DrawsTheLightTintedAndBlackBeyondItsRadius) {
    // A 48 x 48 white square: √(W × H) = 48, so distance 0.1 is 4.8 pixels.
    auto area = stage_->addChild(platform::display::Sprite::create());
    area->addChild(platform::display::Quad::create(48, 48, 0xFFFFFF));
    auto light = std::make_shared<Spotlight2Filter>(24, 24, 0.25, 2);
    area->setFilter(light);
    render();
    EXPECT_EQ(light->error(), "");
    EXPECT_TRUE(near(pixel(24, 24), {255, 255, 255, 255})) << "the centre";
    EXPECT_TRUE(near(pixel(24 + 4, 24), {255, 255, 255, 255})) << "d < 2/3 of the radius";
    // d = 9.6 / 48 = 0.2: 60 % (a pixel's centre lies half a pixel further on).
    const auto mid = pixel(24 + 9, 24);
    // The pixel's centre is 9.5 pixels away, so d is about 0.198 and the rule gives roughly 0.62,
    // or 159 instead of 153; the tolerance of 14 covers this.
    EXPECT_NEAR(mid[0], 0.6 * 255, 14);
    EXPECT_TRUE(near(pixel(24 + 13, 24), {0, 0, 0, 255})) << "beyond the radius";
    EXPECT_TRUE(near(pixel(2, 2), {0, 0, 0, 255})) << "the corner";

    // Changes the filter already set on the area, so the second render must pick up the new colour
    // without another setFilter().
    light->setGreen(0);
    light->setBlue(0);
    render();
    EXPECT_TRUE(near(pixel(24, 24), {255, 0, 0, 255})) << "only the red channel stays";
}

} // namespace
