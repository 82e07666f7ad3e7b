// The main flow of the real game, headless, against the local backend and its social network on
// loopback: from the splash through the version check, the pre-menu and the login to the first
// level (a new player) or the map (a returning one); a build below the minimum version; a backend
// that cannot be reached at first. Screens are written to <build>/screenshots/ for a person to
// look at.
#include "app/Game.h"
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/mainGame/HandOverScreen.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainFlowMessageView.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/mainGame/MainPreMenuView.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/popup/Popup.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/PopUpManager.h"
#include "platform/host/Files.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/OnlineGame.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using game::core::modules::mainGame::HandOverScreen;
using game::core::modules::mainGame::MainCollectingDataState;
using game::core::modules::mainGame::MainController;
using game::core::modules::mainGame::MainPreMenuView;
using test_support::OnlineGame;

class MainFlowE2E : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        serverSettings_ = certs().serverSettings();
        serverSettings_.contentDir = std::string(QM_BINARY_DIR) + "/server";
    }

    // The game modes of later work stand in for the levels' own.
    test_support::TestModesInstalled modes_;

    static const test_support::DevCerts& certs() { return test_support::sharedCerts(); }

    static MainController* mainController(OnlineGame& game) {
        auto* root = dynamic_cast<game::app::Game*>(game.app().stage()->getChildAt(0).get());
        if (!root || !root->bootstrap()) return nullptr;
        return root->bootstrap()->mainController().get();
    }
    static MainCollectingDataState* collecting(OnlineGame& game) {
        auto* main = mainController(game);
        return main ? dynamic_cast<MainCollectingDataState*>(main->state()) : nullptr;
    }
    static std::string stateOf(OnlineGame& game) {
        auto* main = mainController(game);
        return main && main->state() ? main->state()->name() : "";
    }
    // The caption of the screen named `name` while it is on the stage: a hand-over screen's, or
    // "Map" for the map's own view.
    static std::string handOver(OnlineGame& game, const char* name) {
        auto* object = game.app().find(name);
        if (auto* screen = dynamic_cast<HandOverScreen*>(object))
            return screen->stage() ? screen->caption() : "";
        if (auto* map = dynamic_cast<game::core::modules::map::MapView*>(object))
            return map->stage() ? "Map" : "";
        return "";
    }
    // The level whose game shows ("level.00.01"); "" while none does.
    static std::string levelShown(OnlineGame& game) {
        const auto root =
            game::core::controller::Controller::sc
                ? game::core::controller::Controller::sc->getAs<game::core::services::Display>("display")
                : nullptr;
        const auto container = root ? root->getDisplayContainer() : nullptr;
        for (int i = 0; container && i < container->numChildren(); ++i)
            if (auto* view = dynamic_cast<game::core::modules::gameplay::GameplayView*>(
                    container->getChildAt(i).get());
                view && view->stage())
                return view->getAssetsNamespace();
        return "";
    }
    static bool preMenuShown(OnlineGame& game) {
        auto* state = collecting(game);
        return state && state->preMenuView() && state->preMenuView()->stage();
    }
    // The player's choice on the pre-menu: a touch on its play (guest) or social-login button.
    static void choose(OnlineGame& game, bool social) {
        auto* view = dynamic_cast<MainPreMenuView*>(collecting(game)->preMenuView().get());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->loadingCircle(), nullptr) << "a choice is already pending";
        ASSERT_TRUE(game.app().tap(social ? "loginButton" : "playButton"));
        EXPECT_NE(view->loadingCircle(), nullptr) << "the touch made no choice";
    }
    static void shoot(OnlineGame& game, const std::string& name) {
        const auto dir = std::filesystem::path(QM_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(game.app().saveScreenshot(dir / (name + ".png")));
    }

    localbackend::LocalBackendSettings serverSettings_;
    test_support::TempFolder device_;
};

TEST_F(MainFlowE2E, ANewGuestPlaysTheFirstLevelAndComesBackToTheMap) {
    test_support::RunningBackend server(serverSettings_);
    {
        OnlineGame game(certs(), server, {.dataFolder = device_.path(), .renderEveryFrame = true});
        if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
        game.launch();
        ASSERT_TRUE(game.run([&] { return preMenuShown(game); })) << "the flow is " << stateOf(game);
        game.app().step(2);
        shoot(game, "main_flow_pre_menu_1500x844");
        choose(game, false);
        ASSERT_TRUE(game.run([&] { return !levelShown(game).empty(); })) << "the flow is " << stateOf(game);
        EXPECT_EQ(levelShown(game), "level.00.01");
        EXPECT_EQ(stateOf(game), "tutorial");
        game.app().step(2);
        shoot(game, "main_flow_first_level_1500x844");

        // The first level's tutorial is done and the player leaves its results: the map.
        auto bus = game::core::controller::Controller::sc->getAs<game::core::services::EventManager>(
            "event_manager");
        const auto mark = server.logMark();
        bus->dispatchEventWith(game::core::events::GameEvent::TUTORIAL_FINISH, true,
                               std::string(MainController::FIRST_LEVEL_TUTORIAL));
        bus->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
        EXPECT_EQ(handOver(game, game::core::modules::map::MapController::SCREEN_NAME), "Map");
        EXPECT_EQ(levelShown(game), "");
        // The server has the tutorial before this run ends.
        ASSERT_TRUE(game.run(
            [&] { return server.requests(mark).dump().find("FINISH_TUTORIAL") != std::string::npos; }));
        game.run([] { return false; }, std::chrono::milliseconds(300));
    }

    // The same device again: a returning guest goes straight to the map.
    OnlineGame again(certs(), server, {.dataFolder = device_.path(), .renderEveryFrame = true});
    again.launch();
    ASSERT_TRUE(again.run([&] { return preMenuShown(again); }));
    choose(again, false);
    ASSERT_TRUE(again.run([&] {
        return !handOver(again, game::core::modules::map::MapController::SCREEN_NAME).empty();
    })) << "the flow is "
        << stateOf(again);
    EXPECT_EQ(stateOf(again), "mainMenu");
    // The map's popup queue is the active one (the promotions show there).
    EXPECT_EQ(
        game::core::controller::Controller::sc->getAs<game::core::services::Popup>("popup")->activeQueue(),
        game::core::services::Popup::MAP_QUEUE);
    again.app().step(2);
    shoot(again, "main_flow_map_1500x844");
}

// Taps the OK of the alert on show; false when there is none.
bool tapAlertButton(OnlineGame& game) {
    auto& popUps = platform::controls::PopUpManager::of(*game.app().stage());
    for (int i = popUps.layer()->numChildren() - 1; i >= 0; --i)
        if (auto* alert = dynamic_cast<platform::controls::Alert*>(popUps.layer()->getChildAt(i).get())) {
            const auto group = alert->buttonGroup();
            if (!group || group->buttons().empty()) return false;
            const auto& ok = group->buttons()[0];
            const auto centre = ok->localToGlobal({ok->width() / 2, ok->height() / 2});
            const auto native = game.app().stage()->stageToNative(centre);
            game.app().tapAt(native.x, native.y);
            return true;
        }
    return false;
}

TEST_F(MainFlowE2E, ALevelWithoutItsGameIsRefusedWithAnAlertCostsNoEnergyAndLeadsToTheMap) {
    game::core::modules::gameplay::GameLevelController::GAMEPLAY_TYPES.erase("ho");
    test_support::RunningBackend server(serverSettings_);
    OnlineGame game(certs(), server, {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    ASSERT_TRUE(game.run([&] { return preMenuShown(game); }));
    choose(game, false);
    // The first level: no game plays "ho" here, so the player is told and goes to the map.
    ASSERT_TRUE(game.run([&] {
        return platform::controls::PopUpManager::of(*game.app().stage()).popUpCount() > 0;
    })) << "the flow is "
        << stateOf(game);
    EXPECT_EQ(stateOf(game), "tutorial");
    game.app().step(30);
    shoot(game, "level_refused_1500x844");
    ASSERT_TRUE(tapAlertButton(game));
    ASSERT_TRUE(game.run([&] { return stateOf(game) == "mainMenu"; }));

    // A level from the map, refused in the same way: the server never takes its energy.
    const auto mark = server.logMark();
    auto bus =
        game::core::controller::Controller::sc->getAs<game::core::services::EventManager>("event_manager");
    auto gameState =
        game::core::controller::Controller::sc->getAs<game::core::services::GameState>("gameState");
    ASSERT_TRUE(gameState && gameState->getLevelData("00_02"));
    bus->dispatchEventWith(game::core::events::GameEvent::LOAD_LEVEL, false,
                           platform::Object{{"levelData", *gameState->getLevelData("00_02")},
                                            {"boosters", platform::Object::array()}});
    ASSERT_TRUE(
        game.run([&] { return platform::controls::PopUpManager::of(*game.app().stage()).popUpCount() > 0; }));
    ASSERT_TRUE(tapAlertButton(game));
    ASSERT_TRUE(game.run(
        [&] { return !handOver(game, game::core::modules::map::MapController::SCREEN_NAME).empty(); }));
    game.run([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(server.requests(mark).dump().find("SCENARIO_ENERGY_CONSUME"), std::string::npos);
}

TEST_F(MainFlowE2E, ASocialSessionOpenAtLaunchLogsInWithoutAChoice) {
    test_support::RunningBackend server(serverSettings_);
    // A session the device kept from an earlier run, for a player of the social network.
    const auto session = server.control(
        localbackend::Object{{"command", "social"}, {"action", "openSession"}, {"fbId", "100003"}});
    {
        platform::backends::headless::HeadlessHostOptions options;
        options.dataFolder = device_.path();
        platform::backends::headless::HeadlessHost keeper(options);
        auto stored = keeper.storage().object("social_session");
        stored->set("accessToken", session["accessToken"]);
        stored->set("expiresAt", session["expiresAt"]);
        ASSERT_TRUE(stored->flush());
    }
    OnlineGame game(certs(), server, {.dataFolder = device_.path()});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    const auto mark = server.logMark();
    game.launch();
    ASSERT_TRUE(game.run([&] { return !levelShown(game).empty(); })) << "the flow is " << stateOf(game);
    EXPECT_NE(server.requests(mark).dump().find(".FacebookConnectRequest"), std::string::npos);
    EXPECT_EQ(server.requests(mark).dump().find(".DeviceAuthenticationRequest"), std::string::npos);
}

TEST_F(MainFlowE2E, ABuildBelowTheMinimumVersionShowsTheUpdateScreenAndNeverConnects) {
    test_support::TempFolder content;
    ASSERT_TRUE(platform::host::files::writeAtomically(content.path() / "qmk" / "mobile" / "minVersion.json",
                                                       std::string_view(R"({"minVersion": "99.0"})")));
    serverSettings_.contentDir = content.path().string();
    test_support::RunningBackend server(serverSettings_);
    OnlineGame game(certs(), server, {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    ASSERT_TRUE(game.run([&] { return collecting(game) && collecting(game)->updateRequired(); }));
    game.run([] { return false; }, std::chrono::milliseconds(500));
    // The version document's own connection to the content server may stay open; no game
    // connection was ever made.
    EXPECT_TRUE(server.control(localbackend::Object{{"command", "sessions"}})["sessions"].empty());
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_FALSE(preMenuShown(game));
    shoot(game, "main_flow_update_required_1500x844");
}

TEST_F(MainFlowE2E, ABackendDownAtFirstShowsARetryThenTheFlowGoesOn) {
    test_support::RunningBackend server(serverSettings_);
    // Ten refusals make the client give up reporting; two more come after the retry.
    server.control(localbackend::Object{{"command", "refuseConnections"}, {"count", 12}});
    OnlineGame game(certs(), server, {.dataFolder = device_.path()});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    ASSERT_TRUE(game.runFast([&] { return collecting(game) && collecting(game)->notice(); }, 250))
        << "the flow is " << stateOf(game);
    auto notice = collecting(game)->notice();
    EXPECT_EQ(notice->text(), MainCollectingDataState::SERVER_DOWN_TEXT);
    EXPECT_FALSE(preMenuShown(game));
    shoot(game, "main_flow_backend_down_1500x844");
    ASSERT_TRUE(game.app().tap(game::core::modules::mainGame::MainFlowMessageView::BUTTON_NAME));
    EXPECT_EQ(notice->text(), MainCollectingDataState::CONNECTING_TEXT);

    ASSERT_TRUE(game.runFast([&] { return preMenuShown(game); }, 250)) << "the flow is " << stateOf(game);
    EXPECT_EQ(collecting(game)->notice(), nullptr);
    choose(game, false);
    ASSERT_TRUE(game.run([&] { return !levelShown(game).empty(); }));
}

} // namespace
