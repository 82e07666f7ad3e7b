// The hidden-object levels in the real game, headless, against the local backend: a new guest
// plays the first level (its tutorial play), then 00_02 and the time attack 00_03 from the main
// flow's hand-over, tapping every labelled object where the scene draws it (the point is read from
// the level movie's items and hit mask), through the story cinematics, to the results; each score
// reaches the backend. Screens of each level in play and at its results go to <build>/screenshots/.
#include "app/Game.h"
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/PopUpManager.h"
#include "tests/support/GameLoop.h"
#include "tests/support/OnlineGame.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using game::core::controller::Controller;
using test_support::OnlineGame;

class HiddenObjectLevelsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        serverSettings_ = test_support::sharedCerts().serverSettings();
        serverSettings_.contentDir = std::string(QM_BINARY_DIR) + "/server";
    }

    // Plays the level on show to its results (the shared play: PLAY on its start popup, none in
    // the tutorial; every labelled object tapped; the cinematics moved on), lets the results
    // count, and checks the score reached the backend. Returns the score sent.
    static double playToTheResults(OnlineGame& game, test_support::RunningBackend& server,
                                   const std::string& id) {
        const auto mark = server.logMark();
        const double score = test_support::playHiddenObjectLevel(game, id);
        if (score < 0) return -1;
        game.app().advance(4000);
        test_support::shoot(game, "hidden_object_" + id + "_results");
        const std::string sent = std::to_string(std::llround(score));
        EXPECT_TRUE(game.run([&] {
            const auto log = server.requests(mark).dump();
            return log.find("ADD_SCORE") != std::string::npos && log.find(sent) != std::string::npos;
        })) << id
            << ": the score " << sent << " never reached the backend";
        return score;
    }

    void loadLevel(const std::string& id) {
        auto bus = Controller::sc->getAs<game::core::services::EventManager>("event_manager");
        auto gameState = Controller::sc->getAs<game::core::services::GameState>("gameState");
        ASSERT_TRUE(gameState && gameState->getLevelData(id)) << id;
        bus->dispatchEventWith(game::core::events::GameEvent::LOAD_LEVEL, false,
                               platform::Object{{"levelData", *gameState->getLevelData(id)},
                                                {"boosters", platform::Object::array()}});
    }

    localbackend::LocalBackendSettings serverSettings_;
    test_support::TempFolder device_;
};

TEST_F(HiddenObjectLevelsE2E, AGuestPlaysTheFirstThreeHiddenObjectLevelsToTheirResults) {
    test_support::RunningBackend server(serverSettings_);
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    ASSERT_TRUE(game.run([&] { return game.app().tap("playButton"); }, std::chrono::seconds(30)));
    ASSERT_TRUE(
        game.run([&] { return test_support::hiddenObjectView() != nullptr; }, std::chrono::seconds(40)))
        << "the flow is " << test_support::flowState(game);
    EXPECT_EQ(test_support::flowState(game), "tutorial");
    EXPECT_GT(playToTheResults(game, server, "00_01"), 0);

    // The first level's tutorial is over; from the map, the next two levels.
    auto bus = Controller::sc->getAs<game::core::services::EventManager>("event_manager");
    bus->dispatchEventWith(game::core::events::GameEvent::TUTORIAL_FINISH, true,
                           std::string(game::core::modules::mainGame::MainController::FIRST_LEVEL_TUTORIAL));
    bus->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
    ASSERT_TRUE(game.run([&] {
        return test_support::flowState(game) == "mainMenu" && test_support::hiddenObjectView() == nullptr;
    }));
    for (const char* id : {"00_02", "00_03"}) {
        loadLevel(id);
        EXPECT_GT(playToTheResults(game, server, id), 0) << id;
        bus->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
        ASSERT_TRUE(game.run([&] { return test_support::hiddenObjectView() == nullptr; })) << id;
        // The player closes what the map shows on the return (a new level's alert) before the
        // next level.
        game.run([] { return false; }, std::chrono::milliseconds(300));
        platform::controls::PopUpManager::of(*game.app().stage())
            .removeAllPopUps(platform::display::Removal::Dispose);
    }
    game.run([] { return false; }, std::chrono::milliseconds(300));
}

} // namespace
