// The loading donut drawn by the GPU on a headless frame: which pixels of the ring are filled at
// 0, 90, 180 and (nearly) 360 degrees, the soft edges, and the end of a fill.
#include "core/view/LoadingDonut.h"

#include "platform/animation/Juggler.h"
#include "tests/support/GlTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using game::core::view::LoadingDonut;
using game::core::view::LoadingDonutStyle;
using game::core::view::UIEvent;

constexpr unsigned kFill = 0xDEA140, kBackground = 0x191F33, kBorder = 0xFFFFFF;

std::array<int, 4> rgb(unsigned c) {
    return {int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF), 255};
}

class LoadingDonutTest : public test_support::GlTest {
protected:
    // Outer radius 20, inner 10, border 2: a 44 x 44 square, centre (22, 22).
    std::shared_ptr<LoadingDonut> donut = std::make_shared<LoadingDonut>(20, 10, 2.0);

    void SetUp() override {
        GlTest::SetUp();
        stage_->addChild(donut);
    }
    // The pixel at `degrees` clockwise from twelve o'clock, `radius` from the centre.
    std::array<int, 4> at(double degrees, double radius) const {
        const double a = degrees * std::numbers::pi / 180;
        return pixel(int(std::floor(22 + radius * std::sin(a))), int(std::floor(22 - radius * std::cos(a))));
    }
};

TEST_F(LoadingDonutTest, TheFillCoversTheRingClockwiseFromTwelveOClock) {
    struct Case {
        double seconds; // advanced in total
        double shown;   // degrees
        std::vector<double> filled, empty;
    };
    const Case cases[] = {
        {0, 0, {}, {10, 90, 180, 270, 350}},
        {0.5, 90, {10, 45, 80}, {100, 180, 270, 350}},
        {1.0, 180, {10, 90, 170}, {190, 270, 350}},
        {1.999, 359.82, {10, 90, 180, 270, 350}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        donut->reset();
        if (c.seconds > 0) donut->advanceTime(c.seconds);
        EXPECT_NEAR(donut->shownAngle(), c.shown, 0.01);
        render();
        for (double d : c.filled)
            EXPECT_TRUE(test_support::near(at(d, 15), rgb(kFill), 3)) << d << " degrees";
        for (double d : c.empty)
            EXPECT_TRUE(test_support::near(at(d, 15), rgb(kBackground), 3)) << d << " degrees";
        // The hole and the corners stay as they were; the border is on the outer circle.
        EXPECT_EQ(pixel(22, 22), pixel(1, 1));
        EXPECT_TRUE(test_support::near(at(135, 20), rgb(kBorder), 3));
    }
}

TEST_F(LoadingDonutTest, EdgesAreSoftNotStepped) {
    donut->advanceTime(0.5);
    render();
    // Across the outer edge of the border, some pixel is neither the border nor the background.
    bool blended = false;
    for (double r = 20; r <= 22.5; r += 0.25) {
        const auto p = at(200, r);
        if (p[3] > 10 && p[3] < 245) blended = true;
        if (p[0] > 30 && p[0] < 225 && p != pixel(1, 1)) blended = true;
    }
    EXPECT_TRUE(blended);
}

TEST_F(LoadingDonutTest, TheEndShowsTheRingEmptyAndIsAnnouncedOnce) {
    auto juggler = std::make_shared<platform::animation::Juggler>();
    juggler->add(donut);
    int ends = 0;
    donut->addEventListener(UIEvent::LOADING_DONUT_ANIMATION_END, *donut, "count", [&] { ++ends; });
    for (int frame = 0; frame < 150; ++frame)
        juggler->advanceTime(1.0 / 60);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(juggler->contains(donut.get()));
    EXPECT_EQ(donut->shownAngle(), 0);
    render();
    EXPECT_TRUE(test_support::near(at(90, 15), rgb(kBackground), 3));
}

TEST(LoadingDonutShape, BorderAndSizeFollowTheOuterRadius) {
    struct Case {
        double outer, inner, border;
    };
    for (const auto& c : {Case{80, 40, 2}, Case{81, 40, 4}, Case{30, 0, 2}}) {
        LoadingDonut d(c.outer, c.inner, 1, LoadingDonutStyle{});
        EXPECT_EQ(d.borderSize(), c.border);
        EXPECT_DOUBLE_EQ(d.width(), 2 * (c.outer + c.border));
        EXPECT_DOUBLE_EQ(d.height(), 2 * (c.outer + c.border));
    }
}

} // namespace
