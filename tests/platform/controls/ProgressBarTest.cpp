/*
 * Tweens a progress bar's value and checks that the fill's width follows it. Time moves only
 * through advanceTime(), and validate() must follow before the fill is measured.
 */
#include "platform/controls/ProgressBar.h"
#include "platform/animation/Juggler.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using test_support::box;

class ProgressBarTest : public test_support::ControlsFixture {};

TEST_F(ProgressBarTest, ProgressBarFillFollowsTheTweenedValue) {
    auto bar = std::make_shared<ProgressBar>();
    bar->setBackgroundSkin(box(10, 45));
    auto fill = box(10, 35);
    bar->setFillSkin(fill);
    bar->setMaximum(100);
    bar->setSize(210, 45);
    bar->setPadding(5);
    stage->addChild(bar);
    validate();
    EXPECT_FALSE(fill->visible()); // at the minimum

    auto juggler = std::make_shared<animation::Juggler>();
    juggler->tween(bar, 2.0, {{ProgressBar::VALUE, 50.0}}, {.transition = "linear"});
    juggler->advanceTime(1.0);
    validate();
    // Half of the two seconds, linear: half of 50.
    EXPECT_DOUBLE_EQ(bar->value(), 25);
    EXPECT_TRUE(fill->visible());
    // The padding of 5 on both sides leaves 200 of the 210.
    EXPECT_DOUBLE_EQ(fill->width(), 200 * 0.25);
    EXPECT_DOUBLE_EQ(fill->x(), 5);
    // Runs to 2.5 seconds, past the tween's end, and the value stays at 50.
    juggler->advanceTime(1.5);
    validate();
    EXPECT_DOUBLE_EQ(bar->value(), 50);
    bar->setValue(500);
    EXPECT_DOUBLE_EQ(bar->value(), 100); // clamped
}
