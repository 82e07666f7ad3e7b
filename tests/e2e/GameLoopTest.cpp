// The game's loop in the real game, headless, against the local backend: from the map, the
// chapter popup, a hidden-object level's strip, the pre-play popup and PLAY, the level's opening
// cinematic and start popup, the level played by tapping every labelled object, the results
// screen stepped to its end on the frame clock, its leave button, and the map again. After each
// return the map's pills and the chapter's stars are checked against the backend's own record,
// and the results' leaderboard against the backend's scores. Screens of the results and of the
// map after each play go to <build>/screenshots/.
#include "tests/support/GameLoop.h"
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/BreakDownNormalSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardFriendItem.h"
#include "core/modules/map/popups/LevelSelectionView.h"
#include "core/modules/map/popups/PrePlayView.h"
#include "core/services/player/Player.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/Label.h"
#include "platform/controls/PopUpManager.h"
#include "tests/support/TempFolder.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::controller::Controller;
using game::core::modules::map::MapView;
using platform::Object;
using test_support::OnlineGame;
using test_support::RunningBackend;

const Object kThresholds = Object::array({200000, 850000, 2000000, 3500000, 5800000});
constexpr double kFirstScore = 950000;
constexpr int kEnergyPerPlay = 20;

// A leaderboard row as the results list it.
struct Ranked {
    std::string name;
    double score = 0;
    bool own = false;
    int position = 0;
    bool asks = false;
};

class GameLoopE2E : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        serverSettings_ = test_support::sharedCerts().serverSettings();
        serverSettings_.contentDir = std::string(QM_BINARY_DIR) + "/server";
    }

    static Object account(RunningBackend& server) {
        const auto player = Controller::sc->getAs<game::core::services::Player>("player");
        return server.control(Object{{"command", "account"}, {"playerId", player->getPlayerId()}});
    }
    static Object levelScores(RunningBackend& server) {
        const auto a = account(server);
        return a.contains("scriptData") ? a["scriptData"]
                                              .value("gameState", Object::object())
                                              .value("levelsScore", Object::object())
                                        : Object::object();
    }
    static int backendStars(RunningBackend& server) {
        int stars = 0;
        const auto scores = levelScores(server);
        for (const auto& [level, score] : scores.items())
            stars += test_support::wholeStars(score.get<double>(), kThresholds);
        return stars;
    }

    // The map's pills show the backend's energy and the stars of its level scores.
    static void checkTopBar(OnlineGame& game, RunningBackend& server, const std::string& when) {
        const std::string energy = std::to_string(account(server)["currency1"].get<int>()) + " / 110";
        // The pills follow the replies of the play; a loaded machine may take its time.
        EXPECT_TRUE(game.run([&] {
            auto* map = test_support::shownMap(game);
            return map && test_support::pillText(*map, MapView::ENERGY_STATUS) == energy &&
                   test_support::pillText(*map, MapView::STAR_STATUS) == std::to_string(backendStars(server));
        })) << when
            << ": the map shows " << pillsOf(game) << ", the backend has " << energy << " and "
            << backendStars(server) << " stars";
    }
    static std::string pillsOf(OnlineGame& game) {
        auto* map = test_support::shownMap(game);
        return map ? "\"" + test_support::pillText(*map, MapView::ENERGY_STATUS) + "\" and \"" +
                         test_support::pillText(*map, MapView::STAR_STATUS) + "\""
                   : std::string("no map");
    }

    // A first run of the game on the device, to the end of the first level's tutorial: the
    // level's score (`firstScore`, when the player has none yet) posted as the finish state posts
    // it, the tutorial over at the backend. The next run of the game on the device is a returning
    // player's.
    void finishTheFirstLevel(RunningBackend& server, std::optional<double> firstScore) {
        OnlineGame game(test_support::sharedCerts(), server, {.dataFolder = device_.path()});
        if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
        game.launch();
        ASSERT_TRUE(game.run(
            [&] {
                if (auto* play = game.app().find("playButton"); play && play->stage())
                    game.app().tap("playButton");
                return test_support::flowState(game) == "tutorial";
            },
            std::chrono::seconds(90)))
            << "the flow is " << test_support::flowState(game);
        game.app().step(2);
        if (firstScore) {
            test_support::postLevelScore("00_01", *firstScore);
            ASSERT_TRUE(game.run([&] { return levelScores(server).contains("00_01"); }))
                << "the first score never reached the backend";
        }
        const auto mark = server.logMark();
        test_support::eventBus()->dispatchEventWith(
            game::core::events::GameEvent::TUTORIAL_FINISH, true,
            std::string(game::core::modules::mainGame::MainController::FIRST_LEVEL_TUTORIAL));
        ASSERT_TRUE(game.run([&] {
            return server.requests(mark).dump().find(
                       game::core::modules::mainGame::MainController::FIRST_LEVEL_TUTORIAL) !=
                   std::string::npos;
        })) << "the tutorial's end never reached the backend";
        // Its reply is in.
        game.run([] { return false; }, std::chrono::milliseconds(500));
    }

    // The game started on the device until the map shows (through the pre-menu's PLAY for a guest).
    static void reachTheMap(OnlineGame& game) {
        game.launch();
        ASSERT_TRUE(game.run(
            [&] {
                if (auto* play = game.app().find("playButton"); play && play->stage())
                    game.app().tap("playButton");
                return test_support::shownMap(game) != nullptr;
            },
            std::chrono::seconds(90)))
            << "no map; the flow is " << test_support::flowState(game);
        EXPECT_EQ(test_support::flowState(game), "mainMenu");
        // The cards, the badges and the chapter pictures arrive.
        game.run([] { return false; }, std::chrono::milliseconds(1500));
    }

    // Alerts over the map (a level-up the last play brought) are closed.
    static void closeAlerts(OnlineGame& game) {
        auto& alerts = platform::controls::PopUpManager::of(*game.app().stage());
        if (alerts.popUpCount() == 0) return;
        alerts.removeAllPopUps(platform::display::Removal::Dispose);
        game.run([] { return false; }, std::chrono::milliseconds(300));
    }

    // One turn of the loop from the map: chapter "00", the strip of `level`, the pre-play popup,
    // PLAY, the level played for real, the results to their end, their leave button, the map.
    // Returns the results' leaderboard rows as the screen showed them.
    std::vector<Ranked> playFromTheMap(OnlineGame& game, RunningBackend& server, const std::string& level,
                                       const std::string& name) {
        std::vector<Ranked> shownRows;
        closeAlerts(game);
        const int energyBefore = account(server)["currency1"].get<int>();
        const auto scoresBefore = levelScores(server);

        // The chapter popup: each level's stars are the backend's score's.
        EXPECT_TRUE(test_support::tapChapter(game, "00")) << name;
        auto* chapter = test_support::shownPopup<game::core::modules::map::LevelSelectionView>();
        EXPECT_NE(chapter, nullptr) << name << ": no chapter popup";
        if (!chapter) return shownRows;
        EXPECT_TRUE(game.run([&] { return chapter->built(); })) << name;
        test_support::waitFrames(game, 2.5);
        for (const auto& entry : chapter->chapter()["levels"]) {
            const std::string id = entry["id"];
            EXPECT_EQ(int(std::floor(entry["earnedStars"].get<double>())),
                      test_support::wholeStars(scoresBefore.value(id, 0.0), kThresholds))
                << name << ": " << id;
        }
        test_support::shoot(game, "loop_" + name + "_chapter");

        // The strip: the player owns a booster the level takes, so the pre-play popup comes.
        // A level just opened has its padlock open first.
        auto* strip = game.app().find(level);
        EXPECT_NE(strip, nullptr) << name << ": no strip " << level;
        if (!strip) return shownRows;
        EXPECT_TRUE(game.run([&] { return test_support::reachableAtItsMiddle(*strip); }))
            << name << ": the strip of " << level << " never took a tap";
        EXPECT_TRUE(game.app().tap(level)) << name << ": the strip " << level;
        EXPECT_TRUE(game.run([&] {
            return test_support::shownPopup<game::core::modules::map::PrePlayView>() != nullptr;
        })) << name
            << ": no pre-play popup";
        test_support::waitFrames(game, 1);
        auto* prePlay = test_support::shownPopup<game::core::modules::map::PrePlayView>();
        if (!prePlay) return shownRows;
        EXPECT_EQ(prePlay->levelId(), level);
        EXPECT_TRUE(game.app().tap(game::core::modules::map::PrePlayView::PLAY)) << name;
        EXPECT_TRUE(game.run([&] { return test_support::shownMap(game) == nullptr; }))
            << name << ": the level did not start";

        const double score = test_support::playHiddenObjectLevel(game, level);
        EXPECT_GT(score, 0) << name;
        if (score <= 0) return shownRows;
        EXPECT_EQ(account(server)["currency1"].get<int>(), energyBefore - kEnergyPerPlay)
            << name << ": the play's energy at the backend";

        // The results, step by step on the frame clock.
        auto* view = test_support::hiddenObjectView();
        EXPECT_NE(view, nullptr) << name;
        if (!view) return shownRows;
        const auto screen = view->breakDown();
        EXPECT_TRUE(game.run([&] { return screen->runningStep() != nullptr; })) << name << ": no results";
        const auto step = [&] {
            const auto s = screen->runningStep();
            if (!s) return std::string();
            const auto& running = *s;
            return std::string(typeid(running).name());
        };
        // Screens as the points have been counted, with the leaderboard in, with the rewards
        // flying to the bar, and at the end. Without special objects found the fourth step ends
        // in the frame it starts.
        std::vector<std::string> seen{step()};
        for (int frame = 0; frame < 60 * 60 && !seen.back().empty(); ++frame) {
            game.app().step(1);
            if (step() == seen.back()) continue;
            seen.push_back(step());
            if (seen.size() == 2) test_support::shoot(game, "loop_" + name + "_results_counted");
            if (seen.size() == 3) {
                game.app().step(20);
                test_support::shoot(game, "loop_" + name + "_results_leaderboard");
                game.app().step(58);
                test_support::shoot(game, "loop_" + name + "_results_rewards");
            }
        }
        EXPECT_EQ(screen->runningStep(), nullptr) << name << ": the results never ended";
        const char* const order[] = {"FirstStep", "SecondStep", "ThirdStep"};
        EXPECT_GE(seen.size(), 4u) << name << ": the results' steps seen";
        for (std::size_t i = 0; i < std::size(order) && i < seen.size(); ++i)
            EXPECT_NE(seen[i].find(order[i]), std::string::npos)
                << name << ": step " << i << " is " << seen[i];
        game.app().step(60);
        test_support::shoot(game, "loop_" + name + "_results_end");
        EXPECT_EQ(screen->leftHeaderTopValue->text(), std::to_string(std::llround(score))) << name;
        if (auto* normal =
                dynamic_cast<gameplay::BreakDownNormalSubview*>(screen->leaderBoardDecorator.get()))
            for (const auto& row : normal->leaderBoardItems)
                if (auto* f = dynamic_cast<gameplay::LeaderBoardFriendItem*>(row.get()))
                    shownRows.push_back({f->nameLabel() ? f->nameLabel()->text() : "", 0, f->isOwnRow(),
                                         f->shownPosition(), f->askButton() != nullptr});

        // Continue: the map again.
        EXPECT_TRUE(screen->mapButton && screen->mapButton->stage()) << name << ": no leave button";
        if (!screen->mapButton || !screen->mapButton->stage()) return shownRows;
        test_support::tapMiddleOf(game, *screen->mapButton);
        EXPECT_TRUE(
            game.run([&] { return test_support::shownMap(game) != nullptr; }, std::chrono::seconds(40)))
            << name << ": no map after the results; the flow is " << test_support::flowState(game);
        game.run([] { return false; }, std::chrono::milliseconds(1500));
        test_support::shoot(game, "loop_" + name + "_map");
        EXPECT_EQ(account(server)["currency1"].get<int>(), energyBefore - kEnergyPerPlay) << name;
        checkTopBar(game, server, name);
        return shownRows;
    }

    // The rows the leaderboard of `level` should show, best first, each at its rank: the other
    // players' names and scores given, the player's own score read from the backend. On a
    // friends' leaderboard (`social`) every friend's row offers to ask for energy.
    static std::vector<Ranked> expectedRows(RunningBackend& server, const std::string& level,
                                            std::vector<Ranked> others, bool social) {
        others.push_back({"", levelScores(server).value(level, 0.0), true, 0, false});
        std::stable_sort(others.begin(), others.end(),
                         [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
        for (std::size_t i = 0; i < others.size(); ++i) {
            others[i].position = int(i) + 1;
            others[i].asks = social && !others[i].own;
        }
        return others;
    }
    static void expectRows(const std::vector<Ranked>& shown, const std::vector<Ranked>& expected,
                           const std::string& name) {
        ASSERT_EQ(shown.size(), expected.size()) << name << ": the leaderboard's rows";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].own, expected[i].own) << name << ": row " << i;
            if (!expected[i].own) {
                EXPECT_EQ(shown[i].name, expected[i].name) << name << ": row " << i;
            }
            EXPECT_EQ(shown[i].position, expected[i].position) << name << ": row " << i;
            EXPECT_EQ(shown[i].asks, expected[i].asks) << name << ": row " << i;
        }
    }

    localbackend::LocalBackendSettings serverSettings_;
    test_support::TempFolder device_;
};

TEST_F(GameLoopE2E, AReturningGuestPlaysTwoHiddenObjectLevelsFromTheMapAndComesBack) {
    RunningBackend server(serverSettings_);
    finishTheFirstLevel(server, kFirstScore);
    if (HasFatalFailure() || IsSkipped()) return;
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    reachTheMap(game);
    if (HasFatalFailure()) return;
    checkTopBar(game, server, "back on the device");

    // The leaderboard of all players: the backend's seeded scores and the guest's own.
    const auto second = playFromTheMap(game, server, "00_02", "guest_00_02");
    if (HasFatalFailure()) return;
    expectRows(second,
               expectedRows(server, "00_02",
                            {{"Carla", 2100000, false, 0, false}, {"Ada", 400000, false, 0, false}}, false),
               "guest_00_02");
    const auto third = playFromTheMap(game, server, "00_03", "guest_00_03");
    if (HasFatalFailure()) return;
    expectRows(third, expectedRows(server, "00_03", {{"Carla", 800000, false, 0, false}}, false),
               "guest_00_03");
}

TEST_F(GameLoopE2E, ASocialPlayerWithFriendsPlaysAHiddenObjectLevelAndSeesTheFriendsRanked) {
    RunningBackend server(serverSettings_);
    test_support::openSocialSession(server, device_.path(), "100001");
    if (HasFatalFailure()) return;
    // Ada has played the first level; her first run on the device ends its tutorial.
    finishTheFirstLevel(server, std::nullopt);
    if (HasFatalFailure() || IsSkipped()) return;
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    reachTheMap(game);
    if (HasFatalFailure()) return;
    checkTopBar(game, server, "Ada on the map");

    // Of Ada's friends only Carla has played 00_02.
    const auto rows = playFromTheMap(game, server, "00_02", "social_00_02");
    if (HasFatalFailure()) return;
    expectRows(rows, expectedRows(server, "00_02", {{"Carla", 2100000, false, 0, false}}, true),
               "social_00_02");
}

} // namespace
