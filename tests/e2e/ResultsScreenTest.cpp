// The results screen in the real game, headless, against the local backend: a guest and a player
// of the social network with friends finish a level; the result goes to the backend as the finish
// state sends it, the level's leaderboard comes back through the player module, and the screen
// plays its four steps on the manual clock to the end. Screens at each main step are written to
// <build>/screenshots/ for a person to look at.
#include "app/Game.h"
#include "core/controller/Controller.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/genericGameplay/BreakDownNormalSubview.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownChallengeSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownChallengeItem.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardFriendItem.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardInviteItem.h"
#include "core/modules/mainGame/HandOverScreen.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/map/MapController.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/player/Player.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/ImageLoader.h"
#include "platform/controls/Label.h"
#include "platform/controls/ToggleButton.h"
#include "platform/host/Files.h"
#include "tests/support/GameLoop.h"
#include "tests/support/OnlineGame.h"
#include "tests/support/TempFolder.h"
#include "theme/BaseTheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::controller::Controller;
using game::core::modules::mainGame::HandOverScreen;
using platform::Object;
using test_support::OnlineGame;
using test_support::shoot;

// Each test starts its own backend and game, waits with handedOver until the login is over, lets
// playResults run a finished level, and then reads the returned screen. The game and the server
// are locals of the test body, while the view and the device folder belong to the fixture and
// outlive them. Since gtest builds a new fixture for each test, no saved player data passes from
// one test to the next.
class ResultsScreenE2E : public ::testing::Test {
protected:
    // Skips before any server is started when the build has no embedded start-up pictures. The
    // built-in files have to be registered first, because find looks them up by name.
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        // The certificates come from the same shared set that each test gives to OnlineGame, so
        // both ends of the connection use matching ones.
        serverSettings_ = test_support::sharedCerts().serverSettings();
        serverSettings_.contentDir = std::string(QM_BINARY_DIR) + "/server";
    }

    // The login is over: the main flow plays the first level (its tutorial) or shows the map.
    static bool handedOver(OnlineGame& game) {
        // Meant to be polled through game.run: it reads the flow state afresh on each call and
        // keeps nothing.
        const std::string state = test_support::flowState(game);
        return state == "tutorial" || state == "mainMenu";
    }

    // The results of a play of level 00_01 worth 175000 points, as the finish state makes them,
    // shown in the running game: the score goes to the backend ("Earned Points"), the screen
    // opens, the leaderboard reply is handed to it as the view controller does, and the steps
    // run to their end. Returns the screen (disposed by the caller's view).
    // A challenge (`challengeData` set) goes to the challenges module instead: no leaderboard.
    std::shared_ptr<gameplay::BreakDownSubview> playResults(OnlineGame& game, const std::string& name,
                                                            const Object& challengeData = Object()) {
        // The callback writes to this local when the extension has loaded, and game.run steps the
        // game until then, so the gameplay view is not built before its theme is in. EXPECT is
        // used here because gtest's ASSERT macros need a function that returns void; after a
        // failed wait the function therefore goes on.
        bool ready = false;
        game::core::view::DefaultView::_theme->useThemeExtension("gameplay_extension",
                                                                 [&](bool ok) { ready = ok; });
        EXPECT_TRUE(game.run([&] { return ready; })) << "the gameplay extension";

        // The services are those of the running game, so the data below describes the player who
        // has just logged in.
        const auto sc = Controller::sc;
        auto bus = sc->getAs<game::core::services::EventManager>("event_manager");
        auto player = sc->getAs<game::core::services::Player>("player");
        auto progress = sc->getAs<game::core::services::GameState>("gameState");
        // 120000 + 45000 + 10000 = 175000. The same total goes to the backend and to the screen,
        // and the guest test expects it in the header.
        const double total = 120000 + 45000 + 10000;
        // Built before the points are sent, so previousStars and the top bar values are those from
        // before this play, while stars is worked out from the new total. The three partial scores
        // must add up to totalPoints.
        Object data{
            {"state", "finish"},
            {"totalPoints", total},
            {"itemPoints", 120000},
            {"timePoints", 45000},
            {"hintPoints", 10000},
            {"level", "01"},
            {"chapter", "00"},
            {"isChallenge", false},
            {"previousStars", progress->getLevelStars("00_01")},
            {"stars", progress->getLevelStars("00_01", total)},
            {"coins", 25},
            {"topBarData",
             {{"energyValue", player->getPlayerEnergy()},
              {"levelValue", player->getPlayerLevel()},
              {"nextLevelValue", player->getExperienceNeeded()},
              {"currExpValue", player->getCurrentLevelExperience()},
              {"dollarsValue", player->getPlayerDollars()},
              {"coinsValue", player->getPlayerCoins()},
              {"starValue", progress->calculateGlobalStars()},
              {"soundMuted", false}}},
            {"challengeData", nullptr},
            {"playerId", player->getPlayerId()},
            {"specialObjects", Object::array({Object{{"VirtualGoodShortCode", "BOOSTER_STOP_TIME_10_1"}}})},
            {"tutorialMode", false}};

        // A null object, the default argument, means a normal play; whatever else is passed makes
        // it a challenge and goes to the screen unchanged.
        const bool challenge = !challengeData.is_null();
        if (challenge) {
            data["isChallenge"] = true;
            data["challengeData"] = challengeData;
        }
        // Held in the fixture and not in a local, so the view lives on while the test inspects the
        // screen, until TearDown disposes it.
        view_ = std::make_shared<gameplay::GameplayView>(challenge);
        game.app().stage()->addChild(view_);
        view_->init();
        view_->setAssetsNamespace("00", "01");
        // Stays null until the reply arrives, which makes it the flag for the wait below as well.
        Object leaderboard;
        // The listener has to be in place before the points are sent, or a quick reply could be
        // missed.
        bus->addEventListener(game::core::events::BusEvents::PLAYER_LEADERBOARD, owner_, "results",
                              [&leaderboard](platform::events::Event& e) {
                                  // An event whose payload is not an Object is ignored, and the
                                  // wait goes on.
                                  if (const auto* o = e.dataAs<Object>()) leaderboard = *o;
                              });
        // The level is named here as chapter and level joined, "00" and "01" giving "00_01", while
        // the screen's data carries the two apart.
        bus->dispatchEventWith(game::core::events::GameEvent::POINTS_EARNED, false,
                               Object{{"level", "00_01"},
                                      {"score", total},
                                      {"extra", {{"coins", 25}, {"vGoods", Object::array()}}},
                                      {"isChallenge", challenge}});
        // For a challenge no leaderboard comes, so waiting for one would only run into the time
        // limit.
        if (!challenge) {
            EXPECT_TRUE(game.run([&] { return !leaderboard.is_null(); })) << "the level's leaderboard";
        }
        // The listener captures a local by reference, so it must be gone before this function
        // returns.
        bus->removeEventListener(game::core::events::BusEvents::PLAYER_LEADERBOARD, owner_, "results");

        // The screen is fetched first, since renderView sets the steps going and the lambda below
        // asks this screen which one is running.
        auto screen = view_->breakDown();
        view_->renderView(gameplay::RenderData{data, {}});
        if (!challenge)
            view_->showLeaderboard(leaderboard); // while the points count: held until the panel opens
        // Gives the type name of the running step, or an empty string when none runs. The names
        // are only compared with each other, so their spelling does not matter, but two steps of
        // one class in a row would count as a single step.
        const auto step = [&] {
            const auto s = screen->runningStep();
            if (!s) return std::string();
            const auto& running = *s;
            return std::string(typeid(running).name());
        };
        // Screens as the points have been counted, with the leaderboard in, with the rewards
        // flying to the bar, and at the end.
        std::string last = step();
        // Counts the step changes seen, not the pictures: the third change of a normal play adds
        // one and takes none.
        int shots = 0;
        // Ends when no step is running. The limit of 1800 passes keeps a step that never finishes
        // from hanging the test; the checks after the loop then fail.
        for (int frame = 0; frame < 60 * 30 && !last.empty(); ++frame) {
            game.app().step(1);
            if (step() == last) continue;
            last = step();
            // The first change means that the first step, the counting of the points, is over.
            if (shots == 0) {
                shoot(game, "results_" + name + "_counted");
            } else if (shots == 1) {
                // These 20 and 58 frames pass without a look at the step. If it ends meanwhile,
                // the next pass of the loop notices, since it compares with the name stored before
                // them.
                game.app().step(20);
                shoot(game, "results_" + name + "_leaderboard");
                game.app().step(58);
                shoot(game, "results_" + name + "_rewards");
            } else if (last.empty()) {
                // Reached in a normal play at the fourth change. In a challenge the second change
                // already leaves no step, but the branch above takes it, so no "_end" picture is
                // written.
                shoot(game, "results_" + name + "_end");
            }
            // A normal play changes from step 1 to 2, 2 to 3, 3 to 4 and 4 to none, which makes 4.
            // A challenge changes from 1 to 2 and from 2 to none, which makes 2.
            ++shots;
        }
        // A challenge ends its third and fourth steps at once, in the frame the second ends.
        EXPECT_EQ(shots, challenge ? 2 : 4) << "the steps seen";
        // Tells a finished run from one that was cut off by the frame limit.
        EXPECT_EQ(screen->runningStep(), nullptr);
        game.app().step(60);
        shoot(game, "results_" + name + "_final");
        return screen;
    }

    // Keeps the friend rows in the order of the leaderboard and drops the others, such as
    // invitations. In a challenge the decorator is of another class and the list is empty. The
    // pointers are not owned: the caller must hold on to the screen while using them.
    std::vector<gameplay::LeaderBoardFriendItem*> friendRows(const gameplay::BreakDownSubview& screen) const {
        std::vector<gameplay::LeaderBoardFriendItem*> out;
        if (auto* normal = dynamic_cast<gameplay::BreakDownNormalSubview*>(screen.leaderBoardDecorator.get()))
            for (const auto& row : normal->leaderBoardItems)
                if (auto* f = dynamic_cast<gameplay::LeaderBoardFriendItem*>(row.get())) out.push_back(f);
        return out;
    }

    // Also runs after a skipped test, when no view was made, hence the check.
    void TearDown() override {
        if (view_) view_->dispose();
        view_.reset();
    }

    localbackend::LocalBackendSettings serverSettings_;
    // The data folder of the game. The social tests open a session in it first, and the game then
    // starts from what was left there.
    test_support::TempFolder device_;
    // Identifies the fixture's listener on the bus; adding and removing must use the same owner
    // and name.
    platform::events::Trackable owner_;
    std::shared_ptr<gameplay::GameplayView> view_;
};

TEST_F(ResultsScreenE2E, AGuestSeesTheLeaderboardOfAllPlayersWithItsOwnRow) {
    test_support::RunningBackend server(serverSettings_);
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    // The tap is tried again until the button is there to take it, for up to 30 seconds.
    ASSERT_TRUE(game.run([&] { return game.app().tap("playButton"); }, std::chrono::seconds(30)));
    ASSERT_TRUE(game.run([&] { return handedOver(game); }));
    // Taken after the login, so the search for ADD_SCORE below covers only requests made by
    // playResults.
    const auto mark = server.logMark();
    const auto screen = playResults(game, "guest");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(server.requests(mark).dump().find("ADD_SCORE"), std::string::npos);
    const auto rows = friendRows(*screen);
    ASSERT_FALSE(rows.empty());
    // Counted over all rows, so that a second row marked as the player's own would fail as well as
    // none.
    int own = 0;
    for (auto* row : rows) {
        EXPECT_EQ(row->askButton(), nullptr) << "a leaderboard of all players asks nobody for energy";
        own += row->isOwnRow() ? 1 : 0;
    }
    EXPECT_EQ(own, 1) << "the guest's own row";
    EXPECT_EQ(screen->leftHeaderTopValue->text(), "175000");
}

TEST_F(ResultsScreenE2E, ASocialPlayerSeesTheFriendsRankedWithTheirPicturesAndAskButtons) {
    test_support::RunningBackend server(serverSettings_);
    // Has to come before the game starts, on the same folder: the game then finds the session and
    // needs no tap on the play button.
    test_support::openSocialSession(server, device_.path(), "100001");
    // A failed ASSERT inside a helper ends only the helper, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    ASSERT_TRUE(game.run([&] { return handedOver(game); }));
    const auto screen = playResults(game, "social");
    ASSERT_NE(screen, nullptr);
    const auto rows = friendRows(*screen);
    // Ada (950000 + 175000) after Bruno (1200000), then Carla and Dario; invitations after them.
    ASSERT_EQ(rows.size(), 4u);
    // Ada's 950000 + 175000 = 1125000 stays below Bruno's 1200000, so her own row is the second
    // one.
    EXPECT_EQ(rows[0]->nameLabel()->text(), "Bruno");
    EXPECT_TRUE(rows[1]->isOwnRow());
    EXPECT_EQ(rows[1]->askButton(), nullptr);
    EXPECT_EQ(rows[2]->nameLabel()->text(), "Carla");
    for (auto* row : {rows[0], rows[2], rows[3]})
        EXPECT_NE(row->askButton(), nullptr) << row->nameLabel()->text();
    EXPECT_TRUE(screen->shareButton->isSelected()) << "a phone session shares by default";
    // The player's picture comes from the local social network.
    EXPECT_TRUE(game.run([&] { return rows[1]->picture()->isLoaded(); })) << "the player's picture";
    EXPECT_FALSE(rows[0]->picture()->isLoaded()) << "a friend without a picture: the empty frame";
    // Gives the loaded picture two frames to be drawn before the screen is saved.
    game.app().step(2);
    shoot(game, "results_social_pictures");
}

TEST_F(ResultsScreenE2E, AChallengeShowsBothPlayersWithTheirPicturesAndTheBoard) {
    test_support::RunningBackend server(serverSettings_);
    test_support::openSocialSession(server, device_.path(), "100001");
    if (HasFatalFailure()) return;
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    ASSERT_TRUE(game.run([&] { return handedOver(game); }));
    // Bruno challenged Ada and scored 150000; Ada answers. Bruno has won twice before.
    const auto social = game::core::settings::Settings::current()->getString("social.endpoint", "");
    // Ada's points are 0 because she has yet to answer; her 175000 comes from playResults. The
    // picture addresses are made by plain joining, so the endpoint setting has to end with a
    // slash.
    const Object record{{"player1",
                         {{"name", "Bruno"},
                          {"points", 150000},
                          {"isPlayer", false},
                          {"fbID", "100002"},
                          {"img", social + "100002/picture/"}}},
                        {"player2",
                         {{"name", "Ada"},
                          {"points", 0},
                          {"isPlayer", true},
                          {"fbID", "100001"},
                          {"img", social + "100001/picture/"}}},
                        {"historic", {{"player1", 0}, {"player2", 2}}}};
    const auto screen = playResults(game, "challenge", record);
    ASSERT_NE(screen, nullptr);
    auto* challenge = dynamic_cast<gameplay::BreakDownChallengeSubview*>(screen->leaderBoardDecorator.get());
    ASSERT_NE(challenge, nullptr);
    // Cards are numbered from 1, as in the record: Bruno's 150000 loses to Ada's 175000.
    EXPECT_EQ(challenge->card(1)->userStatus, "You Lose!");
    EXPECT_EQ(challenge->card(2)->userStatus, "You Win!");
    // Wins of 2 and 0 before this play become 2 and 1: the new win goes to the side that had none.
    EXPECT_EQ(challenge->outcome().board, "2 - 1");
    for (int player : {1, 2}) {
        auto loader =
            std::dynamic_pointer_cast<platform::controls::ImageLoader>(challenge->card(player)->user);
        // Stops at once if the card shows something other than a loader, since the next line uses
        // the pointer.
        ASSERT_NE(loader, nullptr) << player;
        EXPECT_TRUE(game.run([&] { return loader->isLoaded(); })) << "player " << player << "'s picture";
    }
    game.app().step(2);
    shoot(game, "results_challenge_pictures");
    // A challenge offers no replay, so the button is not even created.
    EXPECT_EQ(screen->replayButton, nullptr);
}

} // namespace
