// The play area's shared effects: the red lights' legs, the special event's look and lightning,
// which of them wins, and the base placeholder's one touch.

#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/filters/Spotlight2Filter.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::GamePlaySubview;
using gameplay::Spotlight2Filter;

// These tests render a GameplayView in its setup state and work on its play area. The effects show
// themselves as one filter on that area, which `light` fetches and `legs` samples after every
// frame. Advancing the runtime is what moves the radius and the tint, so the expected values
// depend on the number of frames run before each check.
class GamePlaySubviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.root->addChild(view);
        view->init();
        view->renderView(gameplay::RenderData{{{"state", "setup"}}, {}});
        area = view->playArea();
    }
    // Gives null both when the area has no filter and when the filter is of another class, so a
    // test asserts on the result before it reads a value through it.
    [[nodiscard]] std::shared_ptr<Spotlight2Filter> light() const {
        return std::dynamic_pointer_cast<Spotlight2Filter>(area->filter());
    }
    // Where the radius turns and where it comes to rest, frame by frame (at most 20 seconds).
    std::vector<double> legs() {
        std::vector<double> ends;
        double previous = light()->radius();
        int direction = 0;
        int still = 0;
        // Ten frames in a row without a change count as rest and end the sampling; the frame limit
        // stops a light that keeps moving.
        for (int frame = 0; frame < 60 * 20 && still < 10; ++frame) {
            services.runtime.runFrames(1);
            const double now = light()->radius();
            const int d = now > previous ? 1 : now < previous ? -1 : 0;
            // A change of direction means the frame before was a turning point. Going from 0.2 up
            // to 1 and down to 0.4 gives 1 here, and 0.4 is added after the loop. Rounding to two
            // decimals allows an exact comparison.
            if (d != 0 && direction != 0 && d != direction) ends.push_back(std::round(previous * 100) / 100);
            // A frame without movement keeps the last direction, so a short stop at a turn does
            // not hide the turn.
            if (d != 0) direction = d;
            still = d == 0 ? still + 1 : 0;
            previous = now;
        }
        ends.push_back(std::round(previous * 100) / 100);
        return ends;
    }

    test_support::GameplayServices services;
    std::shared_ptr<gameplay::GameplayView> view = std::make_shared<gameplay::GameplayView>();
    std::shared_ptr<GamePlaySubview> area;
};

TEST_F(GamePlaySubviewTest, RedLightsOpenAndCloseInTwoSecondLegsForTheirSeconds) {
    struct Case {
        int seconds;
        std::vector<double> legs;
    };
    // The number of legs is the whole number of two-second steps plus one: 10 s gives 6, 5 s gives
    // 3, 3 s gives 2, and 0 s still opens the light once. Odd legs end at 1 and even ones at 0.4.
    for (const Case& c :
         {Case{10, {1, 0.4, 1, 0.4, 1, 0.4}}, Case{0, {1}}, Case{3, {1, 0.4}}, Case{5, {1, 0.4, 1}}}) {
        area->showRedLights(c.seconds);
        ASSERT_NE(light(), nullptr);
        EXPECT_TRUE(area->timeAttackisOn());
        EXPECT_DOUBLE_EQ(light()->radius(), 0.2);
        EXPECT_DOUBLE_EQ(light()->red(), 1);
        EXPECT_DOUBLE_EQ(light()->green(), 0);
        EXPECT_DOUBLE_EQ(light()->blue(), 0);
        EXPECT_DOUBLE_EQ(light()->x(), 750);
        EXPECT_DOUBLE_EQ(light()->y(), 422);
        EXPECT_EQ(legs(), c.legs) << c.seconds << " seconds";
        // Stopping takes the filter off the area, so the next case begins with a new light at
        // radius 0.2.
        area->stopRedLights();
        EXPECT_FALSE(area->timeAttackisOn());
        EXPECT_EQ(area->filter(), nullptr);
    }
}

TEST_F(GamePlaySubviewTest, SpecialEventFlashesEveryFiveSecondsAndRedLightsReplaceItForGood) {
    area->activateFilter();
    auto look = light();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look, area->specialEventFilter());
    EXPECT_DOUBLE_EQ(look->radius(), 1);
    EXPECT_DOUBLE_EQ(look->red(), 0.35);
    // Two frames short of the five seconds, so the loop below begins just before the flash.
    services.runtime.runFrames(60 * 5 - 2);
    EXPECT_DOUBLE_EQ(look->red(), 0.35); // no flash before 5 s
    // The flash: up to the bright tint within about 0.2 s, and back within about 0.2 s more.
    double brightest = 0;
    // Forty frames cover the rise and the fall, about 24 frames, with room to spare. The peak is
    // gone before the loop ends, hence the running maximum.
    for (int frame = 0; frame < 40; ++frame) {
        services.runtime.runFrames(1);
        brightest = std::max(brightest, look->red());
    }
    EXPECT_NEAR(brightest, 0.99, 1e-6);
    EXPECT_NEAR(look->red(), 0.35, 1e-6);
    EXPECT_NEAR(look->green(), 0.18, 1e-6);
    EXPECT_NEAR(look->blue(), 0.88, 1e-6);

    area->stopRedLights(); // no red lights: the look stays
    EXPECT_EQ(area->filter(), look);

    area->showRedLights(2);
    EXPECT_NE(area->filter(), look);
    area->stopRedLights();
    EXPECT_EQ(area->filter(), nullptr);
    // Eleven seconds would hold two more flashes of the five-second rhythm, so a lightning timer
    // that outlived the look would have had its chance to put the filter back.
    services.runtime.runFrames(60 * 11);
    EXPECT_EQ(area->filter(), nullptr); // the look never comes back
}

TEST_F(GamePlaySubviewTest, PlaceholderTouchEndsTheLevelOnceWhenItEnds) {
    int finishes = 0;
    view->addEventListener(gameplay::GameplayEvent::GOTO_FINISH_STATE, platform::events::Owner::none(), "f",
                           [&finishes](platform::events::Event& e) {
                               EXPECT_FALSE(e.bubbles());
                               ++finishes;
                           });
    platform::display::TouchProcessor touches(services.runtime.stage());
    using platform::display::TouchPhase;
    // A touch keeps its id from Began to Ended. Pressing and moving leave the count at zero, and
    // lifting raises it.
    touches.injectTouch(1, TouchPhase::Began, 500, 400);
    touches.injectTouch(1, TouchPhase::Moved, 520, 410);
    EXPECT_EQ(finishes, 0);
    touches.injectTouch(1, TouchPhase::Ended, 520, 410);
    EXPECT_EQ(finishes, 1);

    // While the penalty cover is up no touch reaches the placeholder.
    area->showPenaltyLayerWithTimer(4);
    touches.injectTouch(2, TouchPhase::Began, 500, 400);
    touches.injectTouch(2, TouchPhase::Ended, 500, 400);
    EXPECT_EQ(finishes, 1);
}

} // namespace
