// The playing state's rules on the finding mode of the test support: the combo multiplier and the
// points of finds, the wrong-tap count and its penalty, the hint cool-down and the finish that is
// taken once. Time is the headless manual clock, advanced frame by frame (1/60 s).

#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"

#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayClosePopup.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/view/LoadingDonut.h"
#include "platform/display/TextField.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace gameplay = game::core::modules::gameplay;
using test_support::FindController;

// Drives a real controller through taps, finds and hints and reads the outcome from its model, its
// view and the bus. play() brings a controller past the start popup into the playing state, find()
// and badClick() act on it, and wait() lets time pass by running frames. Nothing moves on between
// these calls, so the gaps in the case tables are exact to a frame. Tests that loop over cases
// dispose the controller after each one, as the services are shared within a test.
class PlayingStateTest : public ::testing::Test {
protected:
    // A play of the finding mode on the display list, past its start popup, with many targets
    // so that no test here completes it unless it says so.
    std::shared_ptr<FindController> play(const gameplay::ModeStartData& data = test_support::startRecord()) {
        auto c = gameplay::GameplayController::create<FindController>(data);
        services.root->addChild(c->view);
        c->start(test_support::levelMovieClass());
        c->startGame();
        c->findModel().targets = 100;
        return c;
    }
    // Rounds to the nearest whole frame: 3.01 s is 180.6, so 181 frames, one more than three full
    // seconds. The small extras in the tests (0.01, 0.1) push the clock just past a limit.
    void wait(double seconds) { services.runtime.runFrames(int(std::lround(seconds * 60))); }
    void find(FindController& c) { c.objectFound({{"x", 400}, {"y", 300}}); }

    test_support::GameplayServices services;
};

// `count` is the number of finds before this one and `top` the highest chime. The chime is number
// min(count + 1, top), the first having no number in its name. Applause joins when count equals
// top and cheers when it is top + 2; the find between them has the top chime alone, as 10 of 9
// shows.
TEST(PlayingStateSounds, AFindRisesThroughTheChimesOfItsMode) {
    using Names = std::vector<std::string>;
    struct Case {
        int count, top;
        Names names;
    };
    const Case cases[] = {
        {0, 9, {"objectFoundSound"}},
        {1, 9, {"objectFoundSound2"}},
        {8, 9, {"objectFoundSound9"}},
        {9, 9, {"objectFoundSound9", "aplausos"}},
        {10, 9, {"objectFoundSound9"}},
        {11, 9, {"objectFoundSound9", "vitores"}},
        {2, 3, {"objectFoundSound3"}},
        {3, 3, {"objectFoundSound3", "aplausos"}},
        {5, 3, {"objectFoundSound3", "vitores"}},
        {4, 5, {"objectFoundSound5"}},
        {7, 5, {"objectFoundSound5", "vitores"}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(gameplay::PlayingState::findSoundNames(k.count, k.top), k.names)
            << k.count << " of " << k.top;
}

TEST_F(PlayingStateTest, StartingPlayRendersTheClockAndStartsTheModelClock) {
    // Moves the clock off its start first, so that a startedTime taken at the creation of the
    // services would differ from now().
    wait(2);
    auto c = play();
    ASSERT_NE(dynamic_cast<gameplay::PlayingState*>(c->currentState().get()), nullptr);
    EXPECT_NEAR(c->model->startedTime, gameplay::GameplayModel::now(), 1);
    EXPECT_TRUE(c->view->topBar()->isTimerRunning());
    wait(3.01);
    EXPECT_EQ(c->view->topBar()->clockText()->text(), "00:03");
    EXPECT_NEAR(c->model->getTime(), 3000, 100) << "the manual clock moves whole milliseconds a frame";
}

TEST_F(PlayingStateTest, ComboMultiplierAndPointsFollowTheGapsBetweenFinds) {
    struct Case {
        const char* name;
        std::vector<double> gaps; // seconds before each find
        std::vector<double> multipliers;
    };
    // The ring lasts 4 seconds, so 3.9 keeps the combo and 5 resets it. No gap limit holds while
    // the multiplier is still 1, which is why 10 seconds before the second find still lead to 2.
    // The multiplier stops at 5.
    const Case cases[] = {
        {"six quick finds", {0, 0.5, 0.5, 0.5, 0.5, 0.5}, {1, 2, 3, 4, 5, 5}},
        {"a slow second find still raises, a gap beyond the ring resets", {0, 10, 5, 1}, {1, 2, 1, 2}},
        {"a find just inside the ring keeps the combo", {0, 1, 3.9, 3.9}, {1, 2, 3, 4}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = play();
        double expectedPoints = 0;
        for (std::size_t i = 0; i < k.gaps.size(); ++i) {
            wait(k.gaps[i]);
            find(*c);
            EXPECT_EQ(c->model->comboMultiplier, k.multipliers[i]) << "find " << i;
            // A find is worth 5000 times the multiplier it has just reached, so the first case
            // ends at 5000 × (1 + 2 + 3 + 4 + 5 + 5) = 100000.
            expectedPoints += 5000 * k.multipliers[i];
            EXPECT_EQ(c->model->itemPoints, expectedPoints) << "find " << i;
        }
        // The chain counts finds whatever their gaps; unlike the multiplier it survives a ring
        // that runs out.
        EXPECT_EQ(c->model->currentChainClicks, double(k.gaps.size()));
        c->dispose();
    }
}

TEST_F(PlayingStateTest, TheComboRingShowsTheMultiplierAndItsEndResetsTheCombo) {
    auto c = play();
    const auto& bar = c->view->topBar();
    find(*c);
    find(*c);
    EXPECT_EQ(bar->comboMultiplier->text(), "X2");
    EXPECT_EQ(bar->comboLoadingDonut->totalTime(), 4);
    // Just longer than the ring's 4 seconds. The reset comes from the ring's end alone, with no
    // further find or tap to trigger it.
    wait(4.1);
    EXPECT_EQ(c->model->comboMultiplier, 1) << "the ring ran out";
    EXPECT_EQ(c->model->comboMultiplierClicks, 0);
    wait(1.1);
    EXPECT_FALSE(bar->comboMultiplier->visible()) << "faded out";
}

TEST_F(PlayingStateTest, WrongTapsBringThePenaltyOnTheFifthInsideTheirWindows) {
    // 'b' a wrong tap, 'f' a find, a number the seconds to wait.
    struct Case {
        const char* name;
        std::string script;
        int penalties;
        double countAfter;
    };
    // The fifth tap brings the penalty and sets the count back to 0. The 4 second window restarts
    // with each tap, so taps 3 seconds apart still add up over 12 seconds, while a pause of 5
    // leaves the next tap counting as 1.
    const Case cases[] = {
        {"five taps a second apart", "b1b1b1b1b", 1, 0},
        {"a sixth counts one again", "b1b1b1b1b1b", 1, 1},
        {"a find clears the count", "bbbbfbbbb", 0, 4},
        {"the count clears 4 s after the latest tap", "bbbb5b", 0, 1},
        {"each tap pushes the clear back", "b3b3b3b3b", 1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = play();
        int penalties = 0;
        for (char step : k.script) {
            if (step == 'b') {
                c->badClick();
                // The cover is there as soon as badClick() returns, so it is looked for before any
                // frame runs. Waiting it out keeps a later tap from counting the same cover twice.
                if (c->view->playArea()->penaltyLayer()) {
                    ++penalties;
                    wait(4.1); // the cover goes after its 4 seconds
                    EXPECT_EQ(c->view->playArea()->penaltyLayer(), nullptr);
                }
            } else if (step == 'f') {
                find(*c);
            } else {
                // Turns a digit character into its number, '3' - '0' = 3, so a script can hold
                // waits of one digit only.
                wait(step - '0');
            }
        }
        EXPECT_EQ(penalties, k.penalties);
        EXPECT_EQ(c->model->numConsecutiveBadClicks, k.countAfter);
        c->dispose();
    }
}

// Two finds bring the multiplier to 2. The tap drops it to 1 only with the switch on, but clears
// the chain and adds to the wrong-tap count in both cases.
TEST_F(PlayingStateTest, AWrongTapBreaksTheComboOnlyWhileBadClicksCount) {
    for (bool badClickOn : {true, false}) {
        SCOPED_TRACE(badClickOn);
        auto c = play();
        find(*c);
        find(*c);
        c->setBadClickOn(badClickOn);
        c->badClick();
        EXPECT_EQ(c->model->comboMultiplier, badClickOn ? 1 : 2);
        EXPECT_EQ(c->model->currentChainClicks, 0);
        EXPECT_EQ(c->model->numConsecutiveBadClicks, 1) << "counted either way";
        c->dispose();
    }
}

TEST_F(PlayingStateTest, HintsAreGrantedOncePerCoolDown) {
    struct Case {
        double hintTime;
        std::vector<double> gaps; // seconds before each press
        std::vector<bool> granted;
    };
    // hintTime is in milliseconds. With 2500.7 the presses fall at 0, 1, 2.6 and 2.7 seconds: the
    // third is granted because the refused second press does not restart the cool-down, and the
    // fourth is inside the new one. Zero and NaN both mean no cool-down.
    const Case cases[] = {
        {2500.7, {0, 1, 1.6, 0.1}, {true, false, true, false}},
        {0, {0, 0.1, 0.1}, {true, true, true}},
        {std::nan(""), {0, 0.1}, {true, true}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.hintTime);
        // Set before the play is created, so that the play runs with this value from its start.
        services.progress->model().hintTime = k.hintTime;
        auto c = play();
        int hints = 0;
        c->view->addEventListener(gameplay::GameplayEvent::HINT_DONE, *services.bus, "hint",
                                  [&hints] { ++hints; });
        for (std::size_t i = 0; i < k.gaps.size(); ++i) {
            wait(k.gaps[i]);
            const int before = hints;
            // Sends the button's own event instead of calling showHint(), so the path from the
            // press to the hint is tested too.
            c->view->bottomBar()->hintButton()->dispatchEventWith("triggered");
            EXPECT_EQ(hints > before, k.granted[i]) << "press " << i;
        }
        c->dispose();
    }
}

TEST_F(PlayingStateTest, TheHintButtonCoolsDownUnderOneRing) {
    auto c = play();
    const auto& bar = c->view->bottomBar();
    c->showHint();
    ASSERT_NE(bar->hintRing(), nullptr);
    EXPECT_DOUBLE_EQ(bar->hintButton()->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(bar->hintRing()->totalTime(), 2.5);
    wait(1);
    // The second cool-down takes the place of the first. It begins at 1 second and ends at 2, so
    // at 2.1 the ring is gone although the first would have run until 2.5.
    bar->deactivateHintButton(1000); // a shorter cool-down while the first ring runs
    EXPECT_EQ(bar->numChildren(), 2u) << "the bar and one ring";
    wait(1.1);
    EXPECT_EQ(bar->hintRing(), nullptr);
    EXPECT_DOUBLE_EQ(bar->hintButton()->alpha(), 1);
}

TEST_F(PlayingStateTest, TheFinishIsTakenOnceWhenCompletionAndTimeAttackMeet) {
    auto c = play();
    c->findModel().targets = 2;
    std::vector<std::string> asked;
    c->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *services.bus, "cinematic",
                        [&asked] { asked.emplace_back("cinematic"); });
    int results = 0;
    services.bus->addEventListener("Earned Points", *services.bus, "count", [&results] { ++results; });
    find(*c);
    find(*c); // complete: the finish comes 1.5 s later
    wait(1);
    // Comes 1 second after the completing find, while the finish due at 1.5 is still pending. The
    // next wait runs to 2 seconds, past that moment, so a second finish would show in `asked`.
    c->timeAttackEnd(); // the countdown runs out inside the completion delay
    wait(1);
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_NE(dynamic_cast<gameplay::FinishState*>(c->currentState().get()), nullptr);
    // The repeated call and the late goFinishState() are deliberate: neither may put another
    // result on the bus.
    c->postCinematicEnd();
    c->postCinematicEnd();
    c->goFinishState();
    EXPECT_EQ(results, 1) << "one result per play";
}

TEST_F(PlayingStateTest, ClosePopupKeepsTheMapQueueAndTheClockRuns) {
    auto c = play();
    auto waiting = platform::display::Sprite::create();
    // The popup is held back in its queue and is not on show yet, so the close popup can appear
    // without using up or dropping it.
    services.popup->show(waiting, {.queue = "map_queue"});
    c->view->showClosePopUp();
    ASSERT_NE(c->view->closePopup, nullptr);
    EXPECT_TRUE(c->view->closePopup->stage() != nullptr) << "shown";
    EXPECT_EQ(services.popup->waiting("map_queue").size(), 1u) << "the map's popup still waits";
    wait(2.01);
    EXPECT_EQ(c->view->topBar()->clockText()->text(), "00:02");
    // The close popup goes first; then the event naming "map_queue" releases what waits there,
    // which brings the sprite on stage and empties the queue.
    services.popup->close();
    services.popup->dispatchEventWith("popup_area_loaded", true, std::string("map_queue"));
    EXPECT_NE(waiting->stage(), nullptr) << "the map's popup is still there for the map";
    EXPECT_TRUE(services.popup->waiting("map_queue").empty());
}

} // namespace
