// Badges on the game's theme: their textures, the count they show (clamped at 0, shrunk to fit)
// and the countdown ring of the timed badge.
#include "theme/components/Badge.h"

#include "core/view/LoadingDonut.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextField.h"
#include "tests/support/ThemedFixture.h"

#include <gtest/gtest.h>

namespace {

using game::theme::components::Badge;
using game::theme::components::BadgeTimer;

// Puts badges on the fixture's stage and reads back their children, texture and text after each
// change of the count. performAction() takes one from the count and, on a timed badge, also starts
// a ring, while changeCount() sets a number directly. Time moves only when a test advances the
// juggler, so the moment a ring ends can be checked with exact sums.
class BadgeTest : public test_support::ThemedFixture {};

TEST_F(BadgeTest, TakesTheTextureOfItsStylePlainOrStretchable) {
    auto green = stage->addChild(std::make_shared<Badge>(3, Badge::GREEN, true));
    auto grid = std::dynamic_pointer_cast<platform::display::Scale9Image>(green->background());
    ASSERT_NE(grid, nullptr);
    // The grid leaves an 18-unit margin at the left and top and lets a 2 by 2 centre stretch, so a
    // wider badge keeps its round corners.
    EXPECT_EQ(grid->grid(), (platform::display::Rectangle{18, 18, 2, 2}));
    EXPECT_EQ(grid->texture(), theme->getAtlas()->getTexture("Controls/green_badge"));

    // With the style and the last argument left out, the badge is red and uses a plain image
    // instead of a nine-part one.
    auto red = stage->addChild(std::make_shared<Badge>(2));
    auto plain = std::dynamic_pointer_cast<platform::display::Image>(red->background());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->texture(), theme->getAtlas()->getTexture("Controls/red_badge"));
    EXPECT_EQ(red->getWidth(), 38);
    EXPECT_EQ(red->counter()->text(), "2");
}

TEST_F(BadgeTest, CountsDownToZeroAndShowsEachNewCountOnTop) {
    auto b = stage->addChild(std::make_shared<Badge>(1));
    // Two uses of a badge that starts at 1: the first brings it to 0 and the second leaves it
    // there.
    b->performAction();
    b->performAction();
    EXPECT_EQ(b->count(), 0);
    EXPECT_EQ(b->counter()->text(), "0");
    b->changeCount(12);
    EXPECT_EQ(b->counter()->text(), "12");
    EXPECT_EQ(b->getChildIndex(b->counter()), b->numChildren() - 1);
    EXPECT_EQ(b->numChildren(), 2); // the old numbers do not pile up
}

TEST_F(BadgeTest, BadCountsStayInsideTheDisc) {
    struct Case {
        int count;
        const char* shown;
    };
    // A negative count is shown as 0. A long one keeps all nine digits and has its text made
    // smaller until it is no wider than the background.
    for (const auto& c : {Case{-5, "0"}, Case{123456789, "123456789"}}) {
        auto b = stage->addChild(std::make_shared<Badge>(c.count));
        const auto& t = b->counter();
        EXPECT_EQ(t->text(), c.shown);
        EXPECT_LE(t->textBounds().width, b->background()->width()) << c.count;
    }
}

TEST_F(BadgeTest, WithoutItsRegionAPlainSquareStandsIn) {
    // No texture exists for this style name, yet the width matches the 38 of the red badge, so a
    // layout around it does not shift.
    auto b = stage->addChild(std::make_shared<Badge>(4, "purple"));
    EXPECT_EQ(b->getWidth(), 38);
    EXPECT_EQ(b->counter()->text(), "4");
}

TEST_F(BadgeTest, ATimedUseRunsOneRingUnderTheNumberUntilItEnds) {
    auto b = stage->addChild(std::make_shared<BadgeTimer>(2.0, 2, nullptr, juggler));
    b->performAction();
    ASSERT_NE(b->ring(), nullptr);
    EXPECT_EQ(b->count(), 1);
    // The ring is sized from the 38-unit badge: 38 * 0.45 = 17.1. An inner radius of 0 makes it a
    // full disc.
    EXPECT_DOUBLE_EQ(b->ring()->outerRadio(), 38 * 0.45);
    EXPECT_DOUBLE_EQ(b->ring()->innerRadio(), 0);
    // Ring holder between the background and the number.
    auto holder = b->ring()->parent();
    EXPECT_LT(b->getChildIndex(holder), b->getChildIndex(b->counter()));
    EXPECT_GT(b->getChildIndex(holder), b->getChildIndex(b->background()));

    // The first ring would end at 2.0 s. The second starts at 1.0 s and so ends at 3.0 s: it is
    // still there at 2.5 s and gone at 3.1 s. The empty juggler at the end shows that the replaced
    // ring left nothing running either.
    juggler->advanceTime(1.0);
    b->performAction(); // a second use replaces the running ring
    auto second = b->ring();
    EXPECT_EQ(holder->numChildren(), 1);
    juggler->advanceTime(1.5);
    EXPECT_EQ(b->ring(), second); // the first ring's time would have ended here
    juggler->advanceTime(0.6);
    EXPECT_EQ(b->ring(), nullptr);
    EXPECT_EQ(holder->numChildren(), 0);
    EXPECT_EQ(juggler->size(), 0u);
}

TEST_F(BadgeTest, DisposingATimedBadgeTakesItsRingOffTheClock) {
    auto b = stage->addChild(std::make_shared<BadgeTimer>(5.0, 1, nullptr, juggler));
    // The ring has its full 5 seconds left when the badge is disposed. If it stayed on the
    // juggler, the clock would go on driving part of a disposed badge.
    b->performAction();
    stage->removeChild(b, platform::display::Removal::Dispose);
    EXPECT_EQ(juggler->size(), 0u);
    EXPECT_EQ(b->ring(), nullptr);
}

} // namespace
