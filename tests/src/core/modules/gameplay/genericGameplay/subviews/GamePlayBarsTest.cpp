// The gameplay bars on the manual clock: the top bar's clock counting up and down with the time
// attack's events, its pauses and resets, the combo display and the flying points; the bottom
// bar's speech balloon.

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/view/LoadingDonut.h"
#include "platform/display/TextField.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::GameplayEvent;
using gameplay::GamePlayTopSubview;

// Each test drives the bars of one GameplayView frame by frame, with sixty frames to a second.
// `run` moves the time and collects what the clock shows, while the listeners set up here write
// the view's events into `seen`, stamped with the shared `second`. A test then compares both lists
// with what it expects, so a late, early or repeated event shows up as a wrong entry.
class GamePlayBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.root->addChild(view);
        view->init();
        top = view->topBar();
        bottom = view->bottomBar();
        for (const char* type : {GameplayEvent::TIME_ATTACK_LAST_SECONDS, GameplayEvent::TIME_ATTACK_ENDED,
                                 GameplayEvent::COMBO_MULTIPLIER_ENDED})
            view->addEventListener(type, *services.bus, type, [this](platform::events::Event& e) {
                // The event type is cut after its last dot; with no dot, rfind gives npos, which
                // wraps to 0 when 1 is added, and the whole type is kept.
                std::string entry =
                    e.type().substr(e.type().rfind('.') + 1) + " at " + std::to_string(second);
                // The pointer form of any_cast gives null for a payload that is not an int, so
                // such an event is written without a number where the reference form would throw.
                if (const auto* n = std::any_cast<int>(&e.data())) entry += " with " + std::to_string(*n);
                seen.push_back(entry);
            });
    }
    // Runs whole seconds, writing down what the clock shows after each.
    std::vector<std::string> run(int seconds) {
        std::vector<std::string> shown;
        for (int i = 0; i < seconds; ++i) {
            // Raised before the frames run, so an event in the middle of the seventh second is
            // written as "at 7".
            ++second;
            services.runtime.runFrames(60);
            shown.push_back(top->clockText()->text());
        }
        return shown;
    }
    static gameplay::RenderData playing(bool timeAttack, platform::Object duration) {
        return {{{"state", "playing"},
                 {"timeAttackMode", timeAttack},
                 {"timeAttackDuration", std::move(duration)}},
                {}};
    }

    test_support::GameplayServices services;
    std::shared_ptr<gameplay::GameplayView> view = std::make_shared<gameplay::GameplayView>();
    std::shared_ptr<GamePlayTopSubview> top;
    std::shared_ptr<gameplay::GamePlayBottomSubview> bottom;
    std::vector<std::string> seen;
    // Counts only the seconds that pass through `run`; frames run directly on the runtime shift
    // the real time against it.
    int second = 0;
};

TEST_F(GamePlayBarsTest, TheCountdownSendsItsLastSecondsAndItsEnd) {
    struct Case {
        const char* name;
        // An empty Object stands for a setting that is absent, and the countdown then reports a
        // threshold of 0.
        platform::Object duration;
        std::vector<std::string> events;
    };
    // The clock starts at 45, so a threshold of 10 is reached after 45 - 10 = 35 seconds. Zero is
    // shown at second 45 and the end follows one tick later, at 46. A threshold equal to the start
    // sends no last-seconds event.
    const Case cases[] = {
        {"threshold 10", 10, {"time_attack_last_seconds at 35 with 10", "time_attack_ended at 46"}},
        {"no setting from the backend",
         platform::Object(),
         {"time_attack_last_seconds at 45 with 0", "time_attack_ended at 46"}},
        {"a threshold of the whole countdown", 45, {"time_attack_ended at 46"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        view = std::make_shared<gameplay::GameplayView>();
        // The framework called SetUp once for the whole test, so it is called by hand for the
        // later views. It must come after the new view is made, because it takes the bars from it
        // and hangs the listeners on it.
        SetUp();
        seen.clear();
        second = 0;
        top->generateTimer(playing(true, k.duration));
        EXPECT_EQ(top->clockText()->text(), "00:45");
        // Fifty seconds run past the end at 46, so a second end event would be seen. Entry n holds
        // the clock after n + 1 seconds: shown[34] is 45 - 35 = 10.
        const auto shown = run(50);
        EXPECT_EQ(shown[0], "00:44");
        EXPECT_EQ(shown[34], "00:10");
        EXPECT_EQ(shown[44], "00:00");
        EXPECT_EQ(seen, k.events);
        EXPECT_FALSE(top->isTimerRunning()) << "no tick after the end";
        view->dispose();
    }
}

TEST_F(GamePlayBarsTest, APauseHoldsTheClockAndAResetGoesBackToTheStart) {
    top->generateTimer(playing(true, 10));
    run(5);
    top->pauseTimer(3);
    // Five seconds have brought the clock to 00:40, and it stays there for the three paused
    // seconds, up to second 8. Second 9 is the first to count again.
    EXPECT_EQ(run(3), (std::vector<std::string>{"00:40", "00:40", "00:40"}));
    EXPECT_EQ(run(1)[0], "00:39");
    top->resetTimer();
    EXPECT_EQ(top->clockText()->text(), "00:45");
    // The reset falls at second 9, so the events move by nine: 9 + 35 = 44 and 9 + 46 = 55, which
    // is the last second run here.
    run(46);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"time_attack_last_seconds at 44 with 10", "time_attack_ended at 55"}))
        << "the countdown again in full from the reset";
}

TEST_F(GamePlayBarsTest, CountingUpShowsMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes do not roll over into hours: 425 is 7 * 60 + 5, and 6000 gives a three-digit 100.
    for (const Case& k : {Case{0, "00:00"}, Case{425, "07:05"}, Case{3599, "59:59"}, Case{3600, "60:00"},
                          Case{6000, "100:00"}})
        EXPECT_EQ(GamePlayTopSubview::clockText(k.seconds), k.text);
    top->generateTimer(playing(false, platform::Object()));
    EXPECT_EQ(run(3), (std::vector<std::string>{"00:01", "00:02", "00:03"}));
    top->stopTimer();
    EXPECT_EQ(run(2), (std::vector<std::string>{"00:03", "00:03"}));
}

TEST_F(GamePlayBarsTest, TheComboEndsWhenItsRingIsFullOrItIsBroken) {
    top->updateCombo(4, "2");
    EXPECT_EQ(top->comboMultiplier->text(), "X2");
    run(2);
    top->updateCombo(4, "3"); // restarts the ring: four more seconds
    EXPECT_EQ(top->comboMultiplier->text(), "X3");
    // Half a second outside `run` puts the checks at 5.5 s and 6.5 s, on both sides of the end at
    // 2 + 4 = 6 s, and not on the very frame where it falls.
    services.runtime.runFrames(30);
    run(3); // to 5.5 s
    EXPECT_TRUE(seen.empty());
    run(1); // to 6.5 s
    EXPECT_EQ(seen, (std::vector<std::string>{"combo_multiplier_ended at 6"}));
    run(1);
    EXPECT_FALSE(top->comboMultiplier->visible()) << "faded out";
    // The multiplier is put on show without a ring, so the break below is the one thing that can
    // send the second event. No frame runs before the checks, which read the display as the break
    // leaves it.
    top->showMultiplier(true, 2);
    top->breakCombo(); // no combo running: still said
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(top->comboMultiplier->text(), "X2");
    EXPECT_TRUE(top->comboMultiplier->visible());
    top->fixCombo(4, true);
    EXPECT_EQ(top->comboMultiplier->text(), "X4");
}

TEST_F(GamePlayBarsTest, FlyingPointsSetTheScoreToTheTotalTheyCarry) {
    top->updatePoints("5000", 5000, 700, 400);
    services.runtime.runFrames(30);
    top->updatePoints("10000", 15000, 700, 400);
    // The first label has now flown 108 frames and the second 78. The score therefore shows the
    // first total alone, and the second total arrives within the next 60 frames.
    services.runtime.runFrames(78); // the first one has landed
    EXPECT_EQ(top->scoreText()->text(), "5000");
    services.runtime.runFrames(60);
    EXPECT_EQ(top->scoreText()->text(), "15000");
    EXPECT_EQ(top->numChildren(), 1u) << "the labels are gone, the header stays";
}

TEST_F(GamePlayBarsTest, TheLastBalloonMessageWinsForItsOwnTime) {
    bottom->showSpeechBuble("first", 4);
    services.runtime.runFrames(60);
    bottom->showSpeechBuble("second", 2);
    EXPECT_EQ(bottom->speechText()->text(), "second");
    EXPECT_EQ(bottom->speechText()->name(), "speech_text");
    // The second message began at 1 s and lasts 2 s. At 110 frames it is still up, at 130 it is
    // gone, although the first message's four seconds would have run to frame 240.
    services.runtime.runFrames(110);
    EXPECT_TRUE(bottom->balloon()->visible());
    services.runtime.runFrames(20);
    EXPECT_FALSE(bottom->balloon()->visible());
}

} // namespace
