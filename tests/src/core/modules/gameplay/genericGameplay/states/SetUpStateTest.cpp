// The set-up state: the chosen cards made into boosters (a card the mode has no booster for
// skipped), the start popup queued after the popup on show is closed, play at once in tutorial
// mode, and a time-attack play carried through to its finish by the top bar's countdown.

#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"

#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

namespace {

namespace gameplay = game::core::modules::gameplay;
using test_support::FindController;

// A booster that is only its icon.
class IconBooster : public gameplay::GameplayBooster {
public:
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> getView() const override { return icon; }
    // Just notes the call, so a test holding the booster can see that disposing the play reached
    // it.
    void dispose() override { disposed = true; }
    std::shared_ptr<platform::display::Quad> icon = platform::display::Quad::create(60, 60, 0x3366CC);
    bool disposed = false;
};

game::core::services::Card card(const std::string& code) {
    game::core::services::Card c;
    c.shortCode = code;
    return c;
}

class SetUpStateTest : public ::testing::Test {
protected:
    std::shared_ptr<FindController> make(const gameplay::ModeStartData& data = test_support::startRecord()) {
        auto c = gameplay::GameplayController::create<FindController>(data);
        // A booster is made in two steps: the card's code finds a definition holding a type and
        // its settings, and the type finds the factory here. Both tables are filled before
        // start(), which builds the boosters.
        c->boosterClasses["hint"] = [](gameplay::GameplayController&, const std::string&,
                                       const platform::Object&) { return std::make_shared<IconBooster>(); };
        c->boosterDefinitions["BOOSTER_HINT_4"] = {"hint", {{"numUses", 4}}};
        // Has a definition but a type with no factory, so the second of the two lookups fails.
        c->boosterDefinitions["BOOSTER_UNKNOWN_TYPE_1"] = {"no_such_type", {}};
        services.root->addChild(c->view);
        return c;
    }

    test_support::GameplayServices services;
};

TEST_F(SetUpStateTest, ChosenCardsBecomeBoostersAndCardsWithoutOneAreSkipped) {
    auto data = test_support::startRecord();
    // Covers both ways to have no booster: the antipenalty card has no definition here, the
    // unknown type has one but no factory. The hint card is there twice and must give two separate
    // boosters.
    data.boosters = {card("BOOSTER_HINT_4"), card("BOOSTER_ANTIPENALTY_5_2"), card("BOOSTER_UNKNOWN_TYPE_1"),
                     card("BOOSTER_HINT_4")};
    auto c = make(data);
    c->start(test_support::levelMovieClass());
    // An ASSERT, since the lines below index the first two elements and would read out of range in
    // a shorter list.
    ASSERT_EQ(c->model->boostersInstances.size(), 2u) << "the repeated card twice, the others skipped";
    EXPECT_NE(c->model->boostersInstances[0], c->model->boostersInstances[1]);
    EXPECT_EQ(c->view->topBar()->boosterRow()->numChildren(), 2u) << "one icon each";
    // The cast holds because the "hint" factory registered in make() returns an IconBooster.
    // Keeping this pointer lets `disposed` be read after the controller has let go of its model.
    auto first = std::static_pointer_cast<IconBooster>(c->model->boostersInstances[0]);
    c->dispose();
    EXPECT_TRUE(first->disposed);
}

TEST_F(SetUpStateTest, TheStartPopupWaitsInTheGameplayQueueAfterThePopupOnShowCloses) {
    auto earlier = platform::display::Sprite::create();
    // Shown without animation, so it is on the stage at once and its later absence can be put down
    // to start().
    services.popup->show(earlier, {.animate = false, .queue = "gameplay_queue"});
    ASSERT_NE(earlier->stage(), nullptr);
    auto c = make();
    c->start(test_support::levelMovieClass());
    EXPECT_EQ(earlier->stage(), nullptr) << "closed before the start popup is queued";
    ASSERT_NE(c->view->startPopup, nullptr);
    EXPECT_NE(c->view->startPopup->stage(), nullptr);
    EXPECT_EQ(dynamic_cast<gameplay::PlayingState*>(c->currentState().get()), nullptr) << "waiting for PLAY";
}

// startGame() is not called here: start() alone has to reach the playing state and set the timer
// going, with no popup left on show.
TEST_F(SetUpStateTest, TutorialModePlaysAtOnceWithoutThePopup) {
    auto data = test_support::startRecord();
    data.tutorialMode = true;
    auto c = make(data);
    c->start(test_support::levelMovieClass());
    EXPECT_NE(dynamic_cast<gameplay::PlayingState*>(c->currentState().get()), nullptr);
    EXPECT_EQ(services.popup->activePopUp(), nullptr);
    EXPECT_TRUE(c->view->topBar()->isTimerRunning());
}

TEST_F(SetUpStateTest, ATimeAttackRunsOutIntoTheFinish) {
    services.progress->model().timeAttackDuration = 10;
    auto data = test_support::startRecord();
    data.gametype = "timeAttack";
    auto c = make(data);
    c->start(test_support::levelMovieClass());
    c->startGame();
    // Far more targets than the single find below, so the play can end by the countdown but not by
    // completion.
    c->findModel().targets = 100;
    int finishes = 0;
    c->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *services.bus, "finish",
                        [&finishes] { ++finishes; });
    // 2130 frames are 35.5 seconds, which leaves ten on the clock and the red lights on.
    services.runtime.runFrames(60 * 35 + 30);
    EXPECT_EQ(c->view->topBar()->clockText()->text(), "00:10");
    EXPECT_TRUE(c->view->playArea()->timeAttackisOn()) << "the red lights";
    c->objectFound({{"x", 10}, {"y", 10}});
    // Eleven more seconds carry the countdown past zero. The finish must be asked for once, and
    // the red lights must go out with it.
    services.runtime.runFrames(60 * 11);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(c->view->playArea()->timeAttackisOn());
    ASSERT_NE(dynamic_cast<gameplay::FinishState*>(c->currentState().get()), nullptr);
    c->postCinematicEnd();
    EXPECT_EQ(c->model->itemPoints, 5000) << "the finish counts what was found";
    // One find at multiplier 1 gives 5000, and 10000 are added for a play without a hint. The time
    // points are read from the model because they depend on how long the play ran.
    EXPECT_EQ(c->model->finalPoints, c->model->timePoints + 5000 + 10000);
}

} // namespace
