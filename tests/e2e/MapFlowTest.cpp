// The map of the real game, headless, against the local backend: a new guest plays the first
// level (its result posted as the finish state does), comes to the map, opens the chapters, taps
// a level, goes through the pre-play popup to the level run and back to the map. What the map
// shows is checked against the backend's own record; the screens are written to
// <build>/screenshots/ at three screen shapes for a person to look at.
#include "app/Game.h"
#include "core/bootstrap/Bootstrap.h"
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/modules/map/popups/LevelSelectionView.h"
#include "core/modules/map/popups/PrePlayView.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/player/Player.h"
#include "core/services/popup/Popup.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/PopUpManager.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "tests/support/GameLoop.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/LocalBackendFixture.h"
#include "tests/support/OnlineGame.h"
#include "tests/support/TempFolder.h"
#include "theme/components/ChapterSelector.h"
#include "theme/components/Panel.h"
#include "theme/components/Status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using game::core::modules::map::MapController;
using game::core::modules::map::MapView;
using localbackend::Object;
using test_support::eventBus;
using test_support::mainController;
using test_support::OnlineGame;
using test_support::pillText;
using test_support::postLevelScore;
using test_support::shoot;
using test_support::shownMap;
using test_support::shownPopup;
using test_support::tapChapter;
using test_support::waitFrames;
using test_support::wholeStars;

// The scores the finish state reports for the first chapter's levels after the first: with all
// four played the second chapter opens (its first level still to play, the next ones locked).
const std::vector<std::pair<std::string, double>> kLaterScores = {
    {"00_02", 400000}, {"00_03", 300000}, {"00_04", 250000}};
constexpr double kFirstScore = 950000;

class MapFlowE2E : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        serverSettings_ = test_support::sharedCerts().serverSettings();
        serverSettings_.contentDir = std::string(QM_BINARY_DIR) + "/server";
    }

    // The game modes of later work stand in for the levels' own; they take the new player's
    // booster, so the pre-play popup is offered.
    test_support::TestModesInstalled modes_{{{"BOOSTER_HINT_4", true}}};

    // A new guest through the first level (its score posted as the finish state posts it) to the
    // map.
    static void reachMap(OnlineGame& game) {
        game.launch();
        ASSERT_TRUE(game.run(
            [&] {
                auto* main = mainController(game);
                auto* collecting =
                    main
                        ? dynamic_cast<game::core::modules::mainGame::MainCollectingDataState*>(main->state())
                        : nullptr;
                return collecting && collecting->preMenuView() && collecting->preMenuView()->stage();
            },
            std::chrono::seconds(60)));
        ASSERT_TRUE(game.app().tap("playButton"));
        ASSERT_TRUE(game.run(
            [&] {
                auto* main = mainController(game);
                return main && main->state() && main->state()->name() == "tutorial";
            },
            std::chrono::seconds(60)));
        game.app().step(2);
        postLevelScore("00_01", kFirstScore);
        eventBus()->dispatchEventWith(
            game::core::events::GameEvent::TUTORIAL_FINISH, true,
            std::string(game::core::modules::mainGame::MainController::FIRST_LEVEL_TUTORIAL));
        eventBus()->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
        ASSERT_TRUE(game.run([&] { return shownMap(game) != nullptr; }));
        // The cards, the badges and the chapter pictures arrive.
        game.run([] { return false; }, std::chrono::milliseconds(1500));
    }
    // A level started from the map (its energy spent at the backend), its score posted, and the
    // map again.
    static void playFromTheMap(OnlineGame& game, test_support::RunningBackend& server,
                               const std::string& level, double score) {
        auto* main = mainController(game);
        ASSERT_TRUE(main && main->mapController());
        main->mapController()->loadLevel(level);
        ASSERT_TRUE(game.run([&] { return shownMap(game) == nullptr; })) << level << " did not start";
        // The play has begun (its energy is taken then, before the score can count), after the
        // level's opening cinematic, whose balloons the player taps through.
        ASSERT_TRUE(game.run([&] {
            if (gameShown(game)) return true;
            if (auto* next = game.app().find("nextButton"); next && next->stage())
                game.app().tap("nextButton");
            return false;
        })) << level
            << "'s game never showed";
        game.run([] { return false; }, std::chrono::milliseconds(400));
        postLevelScore(level, score);
        // The score's reply brings the player's experience, which the map shows when it is set up
        // (a loaded machine may take its time).
        auto player = game::core::controller::Controller::sc->getAs<game::core::services::Player>("player");
        ASSERT_TRUE(game.run([&] {
            const auto account =
                server.control(Object{{"command", "account"}, {"playerId", player->getPlayerId()}});
            return account["scriptData"]["gameState"]["levelsScore"].contains(level) &&
                   double(player->getPlayerExperience()) == account["currency3"].get<double>();
        })) << level
            << "'s score reply never came";
        eventBus()->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
        ASSERT_TRUE(game.run([&] { return shownMap(game) != nullptr; }));
    }
    // Whether a level's game is on the screen.
    static bool gameShown(OnlineGame& game) {
        auto display =
            game::core::controller::Controller::sc->getAs<game::core::services::Display>("display");
        const auto root = display ? display->getDisplayContainer() : nullptr;
        for (int i = 0; root && i < root->numChildren(); ++i)
            if (auto* view =
                    dynamic_cast<game::core::modules::gameplay::GameplayView*>(root->getChildAt(i).get());
                view && view->stage())
                return true;
        return false;
    }
    void shootScreens(const char* shape, int width, int height);

    localbackend::LocalBackendSettings serverSettings_;
};

TEST_F(MapFlowE2E, FromTheMapThroughAChapterAndThePrePlayPopupToTheLevelAndBack) {
    test_support::RunningBackend server(serverSettings_);
    test_support::TempFolder device;
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    std::vector<Object> loads;
    reachMap(game);
    if (HasFatalFailure()) return;
    eventBus()->addEventListener(game::core::events::GameEvent::LOAD_LEVEL, game, "loads",
                                 [&loads](platform::events::Event&, const std::any& data) {
                                     loads.push_back(std::any_cast<Object>(data));
                                 });
    auto* map = shownMap(game);
    ASSERT_NE(map, nullptr);

    // The energy and the stars the map shows are the backend's.
    auto player = game::core::controller::Controller::sc->getAs<game::core::services::Player>("player");
    const std::string playerId = player->getPlayerId();
    const auto thresholds = Object::array({200000, 850000, 2000000, 3500000, 5800000});
    auto backendAccount = [&] {
        return server.control(Object{{"command", "account"}, {"playerId", playerId}});
    };
    auto backendScores = [&] {
        const auto account = backendAccount();
        return account.contains("scriptData") ? account["scriptData"]
                                                    .value("gameState", Object::object())
                                                    .value("levelsScore", Object::object())
                                              : Object::object();
    };
    auto checkTopBar = [&](MapView& shown) {
        int stars = 0;
        const auto scores = backendScores();
        for (const auto& [level, score] : scores.items())
            stars += wholeStars(score.get<double>(), thresholds);
        EXPECT_EQ(pillText(shown, MapView::ENERGY_STATUS),
                  std::to_string(backendAccount()["currency1"].get<int>()) + " / 110");
        EXPECT_EQ(pillText(shown, MapView::STAR_STATUS), std::to_string(stars));
    };
    ASSERT_TRUE(game.run([&] { return backendScores().contains("00_01"); }))
        << "the first score did not arrive";
    checkTopBar(*map);
    const int energyBefore = backendAccount()["currency1"].get<int>();

    // The first chapter: its first level played, the second just opened, the others locked.
    ASSERT_EQ(map->chapters().size(), 2u);
    EXPECT_TRUE(map->chapters()[1]->locked());
    ASSERT_TRUE(tapChapter(game, "00"));
    auto* chapter = shownPopup<game::core::modules::map::LevelSelectionView>();
    ASSERT_NE(chapter, nullptr);
    ASSERT_TRUE(game.run([&] { return chapter->built(); }));
    waitFrames(game, 2.5);
    ASSERT_EQ(chapter->levelStrips().size(), 4u);
    EXPECT_EQ(chapter->levelToOpen(), 1);
    EXPECT_EQ(chapter->chapter()["lastAllowedLevel"], 2);
    // Each level's stars are the backend's score's.
    const auto scores = backendScores();
    for (const auto& level : chapter->chapter()["levels"]) {
        const std::string id = level["id"];
        EXPECT_EQ(int(std::floor(level["earnedStars"].get<double>())),
                  wholeStars(scores.value(id, 0.0), thresholds))
            << id;
    }

    // A strip tap: the player owns a booster the level accepts, so the pre-play popup comes.
    ASSERT_TRUE(game.app().tap("00_01"));
    ASSERT_TRUE(game.run([&] { return shownPopup<game::core::modules::map::PrePlayView>() != nullptr; }));
    waitFrames(game, 1);
    auto* prePlay = shownPopup<game::core::modules::map::PrePlayView>();
    ASSERT_NE(prePlay, nullptr);
    EXPECT_EQ(prePlay->levelId(), "00_01");
    ASSERT_TRUE(game.app().tap(game::core::modules::map::PrePlayView::PLAY));
    ASSERT_TRUE(game.run([&] { return !loads.empty(); })) << "the level did not start";
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["levelData"]["id"], "00_01");
    EXPECT_EQ(loads[0]["boosters"], Object::array());
    // The level run takes over, and the backend takes the level's energy.
    EXPECT_EQ(shownMap(game), nullptr);
    ASSERT_TRUE(game.run([&] { return backendAccount()["currency1"].get<int>() == energyBefore - 20; }))
        << "the energy was not spent at the backend";
    game.run([] { return false; }, std::chrono::milliseconds(300));
    postLevelScore("00_01", 300000);
    ASSERT_TRUE(game.run([&] { return backendScores().value("00_01", 0.0) == kFirstScore + 300000; }));

    // Back from the level: the map again, with the backend's energy and stars.
    eventBus()->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
    ASSERT_TRUE(game.run([&] { return shownMap(game) != nullptr; }));
    ASSERT_TRUE(game.run([&] {
        auto* again = shownMap(game);
        return again &&
               pillText(*again, MapView::ENERGY_STATUS) == std::to_string(energyBefore - 20) + " / 110";
    }));
    checkTopBar(*shownMap(game));
    eventBus()->removeEventListener(game::core::events::GameEvent::LOAD_LEVEL, game, "loads");
}

// The map (with the level-up alert the levels brought), the two chapters' popups and the
// pre-play popup on one screen shape.
void MapFlowE2E::shootScreens(const char* shape, int width, int height) {
    test_support::RunningBackend server(serverSettings_);
    {
        const struct { const char* name; } screen{shape};
        test_support::TempFolder device;
        OnlineGame game(
            test_support::sharedCerts(), server,
            {.dataFolder = device.path(), .renderEveryFrame = true, .width = width, .height = height});
        if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
        reachMap(game);
        for (const auto& [level, score] : kLaterScores) {
            if (HasFatalFailure()) return;
            playFromTheMap(game, server, level, score);
        }
        if (HasFatalFailure()) return;
        // The levels gave the player experience: once the level pill has the backend's level, the
        // level-up alert shows over the map.
        const std::string playerId =
            game::core::controller::Controller::sc->getAs<game::core::services::Player>("player")
                ->getPlayerId();
        // The last score's reply may still be on its way: the backend's level is read again while
        // waiting.
        const auto backendLevel = [&] {
            const auto experience =
                server.control(Object{{"command", "account"}, {"playerId", playerId}})["currency3"]
                    .get<double>();
            return int(std::floor((std::sqrt(225 + 60 * experience) - 15) / 30));
        };
        int level = backendLevel();
        int polls = 0;
        ASSERT_TRUE(game.run([&] {
            if (++polls % 30 == 0) level = backendLevel();
            auto* map = shownMap(game);
            return map && pillText(*map, MapView::LEVEL_STATUS) == "LEVEL " + std::to_string(level);
        })) << "the level pill never showed level "
            << level << " (it shows \""
            << (shownMap(game) ? pillText(*shownMap(game), MapView::LEVEL_STATUS) : std::string("no map"))
            << "\")";
        auto& alerts = platform::controls::PopUpManager::of(*game.app().stage());
        if (level > 1) {
            ASSERT_GT(alerts.popUpCount(), 0);
            waitFrames(game, 2);
            shoot(game, std::string("levelup_") + screen.name);
        }
        alerts.removeAllPopUps(platform::display::Removal::Dispose);
        game.run([] { return false; }, std::chrono::milliseconds(500));
        ASSERT_NE(shownMap(game), nullptr);
        shoot(game, std::string("map_") + screen.name);
        auto popup = game::core::controller::Controller::sc->getAs<game::core::services::Popup>("popup");
        for (const char* id : {"00", "01"}) {
            ASSERT_TRUE(tapChapter(game, id));
            auto* chapter = shownPopup<game::core::modules::map::LevelSelectionView>();
            ASSERT_NE(chapter, nullptr);
            ASSERT_TRUE(game.run([&] { return chapter->built(); }));
            // Landed, the locks faded in, the padlock opening under way.
            waitFrames(game, 3.2);
            shoot(game, std::string("chapter_") + id + "_" + chapter->chapter().value("layout", "") + "_" +
                            screen.name);
            popup->close();
            game.app().step(2);
        }
        ASSERT_TRUE(tapChapter(game, "00"));
        auto* chapter = shownPopup<game::core::modules::map::LevelSelectionView>();
        ASSERT_TRUE(chapter && game.run([&] { return chapter->built(); }));
        waitFrames(game, 2.5);
        ASSERT_TRUE(game.app().tap("00_02"));
        ASSERT_TRUE(game.run([&] { return shownPopup<game::core::modules::map::PrePlayView>() != nullptr; }));
        waitFrames(game, 1);
        shoot(game, std::string("preplay_") + screen.name);
    }
}

TEST_F(MapFlowE2E, TheMapItsChaptersAndThePrePlayPopupAt4By3) {
    shootScreens("4x3", 1024, 768);
}
TEST_F(MapFlowE2E, TheMapItsChaptersAndThePrePlayPopupAt16By9) {
    shootScreens("16x9", 1600, 900);
}
TEST_F(MapFlowE2E, TheMapItsChaptersAndThePrePlayPopupAt19Point5By9) {
    shootScreens("19.5x9", 1950, 900);
}

} // namespace
