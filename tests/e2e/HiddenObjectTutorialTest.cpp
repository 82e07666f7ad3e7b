// The first play of a new guest in the real game, headless, against the local backend: the
// tutorial level 00_01 played by taps that follow the tutorial (each message closed, the marked
// object tapped, the hint at its step), its results with the last message and the back button's
// arrow, the map; then the game started again on the same device goes to the map, the tutorial
// done. Screens of the results' message and arrow go to <build>/screenshots/.
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/mainGame/MainController.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/display/Image.h"
#include "tests/support/GameLoop.h"
#include "tests/support/OnlineGame.h"
#include "tests/support/TempFolder.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::core::events::GameEvent;
using test_support::OnlineGame;

// Both members outlive the game runs inside a test, so a second run can be given the same data
// folder and settings as the first.
class HiddenObjectTutorialE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The built-in files have to be registered before the lookup below can find the start-up
        // assets. A skip here returns from SetUp at once and the test body does not run, so the
        // half-filled settings are never used.
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        serverSettings_ = test_support::sharedCerts().serverSettings();
        serverSettings_.contentDir = std::string(QM_BINARY_DIR) + "/server";
    }

    localbackend::LocalBackendSettings serverSettings_;
    test_support::TempFolder device_;
};

TEST_F(HiddenObjectTutorialE2E, ANewGuestIsGuidedThroughTheFirstLevelToTheMapAndNotAgain) {
    test_support::RunningBackend server(serverSettings_);
    // Taken before the launch, so the search for the tutorial's request further down covers this
    // whole run.
    const auto mark = server.logMark();
    {
        // This game lives in its own block: it is destroyed before the second one opens the same
        // data folder, while the server outside the block keeps running for both.
        OnlineGame game(test_support::sharedCerts(), server,
                        {.dataFolder = device_.path(), .renderEveryFrame = true});
        if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
        game.launch();
        // The tap is itself the condition: it is tried again until it succeeds, which ends the
        // wait.
        ASSERT_TRUE(game.run([&] { return game.app().tap("playButton"); }, std::chrono::seconds(30)));
        ASSERT_TRUE(
            game.run([&] { return test_support::hiddenObjectView() != nullptr; }, std::chrono::seconds(40)))
            << "the flow is " << test_support::flowState(game);
        EXPECT_EQ(test_support::flowState(game), "tutorial");

        std::vector<std::string> order;
        platform::events::Trackable owner;
        auto bus = test_support::eventBus();
        // Both listeners append to one vector, so it records the order across the two events. The
        // type doubles as the listener's key, and the removal below has to pass the same pair.
        for (const char* type : {GameEvent::TUTORIAL_FINISH, GameEvent::POINTS_EARNED})
            bus->addEventListener(type, owner, type, [&order, type] { order.emplace_back(type); });
        const double score = test_support::playHiddenObjectLevel(game, "00_01");
        ASSERT_GT(score, 0);
        // The comparison is exact: a missing event, a repeated one or the reverse order fails.
        EXPECT_EQ(order, (std::vector<std::string>{GameEvent::TUTORIAL_FINISH, GameEvent::POINTS_EARNED}))
            << "the tutorial ends at the fourth find, before the results";

        // The results: the last message once the leaderboard is in, then the back button's arrow.
        auto* view = test_support::hiddenObjectView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(game.run([&] { return test_support::tutorialMessage(game) != nullptr; },
                             std::chrono::seconds(30)))
            << "no message on the results";
        game.app().advance(500);
        test_support::shoot(game, "ho_tutorial_e2e_results_message");
        ASSERT_TRUE(test_support::closeTutorialMessage(game));
        // Checked with no wait in between, so the arrow has to exist as soon as the message is
        // closed.
        ASSERT_TRUE(view->tutorialArrow()) << "the arrow at the back button";
        // The results count on; the back button shows at their end.
        const auto& back = view->breakDown()->mapButton;
        ASSERT_TRUE(back);
        // Visibility alone is not enough, because the tap below lands on the button's middle and
        // that point has to be reachable.
        ASSERT_TRUE(game.run([&] { return back->visible() && test_support::reachableAtItsMiddle(*back); },
                             std::chrono::seconds(30)))
            << "the back button never showed";
        game.app().advance(200);
        test_support::shoot(game, "ho_tutorial_e2e_results_arrow");
        ASSERT_TRUE(view->tutorialArrow());
        // The tip is the middle of the arrow's top edge: an arrow 40 wide has it at local x 20.
        // Tip and button edges are turned into global coordinates so they can be compared. With
        // edges at 100 and 220, a tip at 160 passes; height is not compared.
        const auto arrowTip = view->tutorialArrow()->localToGlobal({view->tutorialArrow()->width() / 2, 0});
        const auto backLeft = back->localToGlobal({0, 0});
        const auto backRight = back->localToGlobal({back->width(), 0});
        EXPECT_TRUE(arrowTip.x >= backLeft.x && arrowTip.x <= backRight.x)
            << "the arrow at " << arrowTip.x << " points at the back button, from " << backLeft.x << " to "
            << backRight.x;
        test_support::tapMiddleOf(game, *back);
        ASSERT_TRUE(
            game.run([&] { return test_support::shownMap(game) != nullptr; }, std::chrono::seconds(40)))
            << "no map after the results; the flow is " << test_support::flowState(game);
        EXPECT_EQ(test_support::flowState(game), "mainMenu");
        // The requests are read afresh on each try, and both names have to appear in their text.
        ASSERT_TRUE(game.run([&] {
            const auto log = server.requests(mark).dump();
            return log.find("FINISH_TUTORIAL") != std::string::npos &&
                   log.find(game::core::modules::mainGame::MainController::FIRST_LEVEL_TUTORIAL) !=
                       std::string::npos;
        })) << "the tutorial's end never reached the backend";
        // A condition that is never true makes the game run for the full time, so the result is
        // not checked.
        game.run([] { return false; }, std::chrono::milliseconds(500));
        // The listeners hold a reference to the local vector, so they are removed before it goes
        // out of scope.
        bus->removeEventListener(GameEvent::TUTORIAL_FINISH, owner, GameEvent::TUTORIAL_FINISH);
        bus->removeEventListener(GameEvent::POINTS_EARNED, owner, GameEvent::POINTS_EARNED);
    }

    // The same device again: the map, no tutorial.
    OnlineGame again(test_support::sharedCerts(), server,
                     {.dataFolder = device_.path(), .renderEveryFrame = true});
    again.launch();
    // One condition drives the whole way to the map: it taps the play button whenever that is on
    // the stage, ignores the tap's result and ends only when the map shows.
    ASSERT_TRUE(again.run(
        [&] {
            if (auto* play = again.app().find("playButton"); play && play->stage())
                again.app().tap("playButton");
            return test_support::shownMap(again) != nullptr;
        },
        std::chrono::seconds(90)))
        << "no map; the flow is " << test_support::flowState(again);
    EXPECT_EQ(test_support::flowState(again), "mainMenu");
    // The map alone would not prove the tutorial was skipped; no hidden object level may be
    // present either.
    EXPECT_EQ(test_support::hiddenObjectView(), nullptr);
    again.run([] { return false; }, std::chrono::milliseconds(300));
}

} // namespace
