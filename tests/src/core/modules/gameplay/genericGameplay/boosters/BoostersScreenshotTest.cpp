// Boosters in a play drawn as the game draws it (the generated level 00_01 with the game's theme):
// four picked cards in the top bar's booster row, one tapped and in use (its timer ring, the
// sparkles on the clock and the heroine's message), one spent and greyed. Saved to
// <build>/screenshots/boosters_in_play.png for a person to look at.

#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/view/LoadingDonut.h"
#include "platform/backends/headless/RecordingAudio.h"
#include "platform/controls/Button.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "tests/support/GameplayScreenshots.h"
#include "tests/support/ScriptedBackend.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/Badge.h"

#include <gtest/gtest.h>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::GenericBooster;
using test_support::FindController;

class BoostersScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app comes from the member initialiser of shot, so its failure shows only here,
        // before anything is built on it.
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        // The scripted backend holds each consumption until the test calls answer(), so the moment
        // of acceptance is under the test's control.
        game->sc->setService("backend", backend);
    }
    void TearDown() override {
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
    }
    // Where the centre of `object` is, if a touch there would reach it.
    [[nodiscard]] std::optional<platform::display::Point>
    reachable(const platform::display::DisplayObject& object) const {
        // The hit test returns the topmost object at the centre, often a child of the wanted one,
        // so the parents are walked upwards. If the walk ends without meeting the object,
        // something else covers it and no point is returned.
        const auto native = shot.app->nativeCentreOf(object);
        const auto& stage = shot.app->stage();
        for (auto* hit = stage->hitTest(stage->nativeToStage(native)); hit; hit = hit->parent())
            if (hit == &object) return native;
        return std::nullopt;
    }
    // Taps as a player would, through the stage. A covered object is not touched and gives false,
    // so a test fails at the tap and not later on a missing effect.
    bool tap(const platform::display::DisplayObject& object) {
        const auto at = reachable(object);
        if (!at) return false;
        shot.app->tapAt(at->x, at->y);
        return true;
    }
    // Indices follow the order in which the boosters were created. A bad index or an instance of
    // another class throws.
    [[nodiscard]] GenericBooster& booster(std::size_t i) const {
        return dynamic_cast<GenericBooster&>(*controller->model->boostersInstances.at(i));
    }
    // Loop counts of the recorded sounds whose name contains part, in the order they were played:
    // the size tells how often, the values how many repeats. It is empty when the host's audio is
    // not the recording one.
    [[nodiscard]] std::vector<int> played(const std::string& part) const {
        std::vector<int> loops;
        if (const auto* audio =
                dynamic_cast<platform::backends::headless::RecordingAudio*>(&shot.app->host().audio()))
            for (const auto& p : audio->plays())
                if (p.sound.find(part) != std::string::npos) loops.push_back(p.loops);
        return loops;
    }

    // First among the members, so it outlives the themed game and the controller that use it.
    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<test_support::ScriptedBackend> backend =
        std::make_shared<test_support::ScriptedBackend>();
    std::shared_ptr<FindController> controller;
};

TEST_F(BoostersScreenshotTest, PickedBoostersInTheTopBarOneInUseOneSpent) {
    auto data = test_support::startRecord();
    // The order here gives the indices used below: 0 stop time, 1 hint, 2 fixed combo, 3
    // antipenalty.
    for (const char* code :
         {"BOOSTER_STOP_TIME_5_2", "BOOSTER_HINT_4", "BOOSTER_COMBO_FIXED_3", "BOOSTER_ANTIPENALTY_10_1"}) {
        game::core::services::Card card;
        card.shortCode = code;
        data.boosters.push_back(card);
    }
    controller = gameplay::GameplayController::create<FindController>(data);
    game->root->addChild(controller->view);
    controller->start(test_support::generatedLevelClass());
    shot.app->step(2);
    ASSERT_EQ(controller->model->boostersInstances.size(), 4u);
    const auto& stopTime = booster(0);
    // Asserted before the popup is closed, as the later taps on the same icons only mean something
    // if they were blocked until then.
    EXPECT_FALSE(reachable(*stopTime.view)) << "the start popup's dimmer covers the icons";

    const auto popup = controller->view->startPopup;
    ASSERT_TRUE(popup);
    ASSERT_TRUE(tap(*popup->playButton()));
    shot.app->step(2);
    // The play has to be entered through the real button; the booster taps below depend on this
    // state.
    ASSERT_NE(dynamic_cast<gameplay::PlayingState*>(controller->currentState().get()), nullptr);
    shot.app->step(30); // the thumbnails arrive
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& b = booster(i);
        ASSERT_TRUE(b.boosterImage) << b.shortCode;
        // The cast separates an arrived picture from any other display object that might sit in
        // boosterImage.
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::display::Image>(b.boosterImage)) << b.shortCode;
        EXPECT_EQ(b.view->parent(), static_cast<platform::display::DisplayObjectContainer*>(
                                        controller->view->topBar()->boosterRow().get()))
            << b.shortCode;
    }

    // The fixed combo: one use, then spent and greyed.
    ASSERT_TRUE(tap(*booster(2).view));
    // Nothing is applied until this acceptance arrives. The card gives a single use, so the same
    // answer that sets X3 also spends it.
    ASSERT_TRUE(backend->answer());
    EXPECT_TRUE(booster(2).isDeactivated());
    EXPECT_EQ(controller->view->topBar()->comboMultiplier->text(), "X3");

    // The stop time: tapped, consumed, frozen with its ring running and the countdown ticking.
    shot.app->step(60);
    ASSERT_TRUE(tap(*booster(0).view));
    EXPECT_EQ(backend->consumed.back(), "BOOSTER_STOP_TIME_5_2");
    ASSERT_TRUE(backend->answer());
    // The tick is one sound looped, not several plays: 5 s divided by 2 s rounds down to 2
    // repeats, so the list holds a single entry of 2.
    EXPECT_EQ(played("2sg"), (std::vector<int>{2})) << "two ticks of two seconds over five";
    // Two boosters have been used by now, the fixed combo and the stop time.
    EXPECT_EQ(played("booster").size(), 2u);
    const auto* timer = dynamic_cast<game::theme::components::BadgeTimer*>(booster(0).uses.get());
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->ring()) << "the ring runs over the badge";
    // The card gives two uses and one is gone, so this booster stays active while its ring runs.
    EXPECT_EQ(timer->count(), 1);
    EXPECT_FALSE(controller->view->bottomBar()->speechText()->text().empty()) << "the heroine's message";
    // Lets the animations get under way but stays inside the freeze, as the negative clock after
    // the save confirms.
    shot.app->step(30);
    EXPECT_TRUE(shot.save("boosters_in_play.png"));
    // A freeze shows as a negative model time that climbs back to zero.
    EXPECT_LT(controller->model->getTime(), 0) << "the clock stands still";
}

} // namespace
