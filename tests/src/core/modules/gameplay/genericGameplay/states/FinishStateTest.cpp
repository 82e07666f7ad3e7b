// The finish state: time points, final points, coins and the star reward of a play, the result
// on the bus once, the analytics of a whole star gained, the results record and what the results
// screen asks of the state afterwards.

#include "core/modules/gameplay/genericGameplay/states/FinishState.h"

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/services/analytics/Analytics.h"
#include "platform/host/Log.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::services::Analytics;
using test_support::FindController;

// Follows a finished play from its time and points to its reward: two tests call the static rules
// for time points and coins, the others run a play. finish() builds the play, backdates its start,
// swaps in a finish state with chosen extra points and ends the cinematic; the result arrives in
// `results` through the bus, and analytics() searches the held events. Listeners, recorded scores
// and held analytics can outlast one play, so tests with several plays clear what would disturb
// the next.
TEST(FinishStatePoints, TimePointsOfAPlayTime) {
    struct Case {
        double finalTime;
        double points;
    };
    // The rows fit 1250 × ceil(1000 / seconds), with the seconds raised to at least 1. A minute
    // gives 16.67, rounded up to 17, so 21250; 5000 seconds give 0.2, rounded up to 1, so the
    // points do not sink below 1250.
    for (const Case& k : {Case{60000, 21250}, Case{120000, 11250}, Case{30000, 42500}, Case{1000000, 1250},
                          Case{5000000, 1250}, Case{1000, 1250000},
                          // Less than a second of counted play (a finish inside a stop-time
                          // freeze) counts as one second: no division by zero, no endless points.
                          Case{0, 1250000}, Case{1, 1250000}, Case{-5, 1250000}}) {
        EXPECT_EQ(gameplay::FinishState::timePointsFor(k.finalTime), k.points) << k.finalTime;
    }
}

TEST(FinishStatePoints, CoinsOfTheStars) {
    struct Case {
        double stars;
        int coins;
    };
    // The rows fit six coins a star, rounded to the nearest whole, with a floor of 5: 1.25 stars
    // make 7.5, so 8 coins, while 0.30625 stars make 1.8 and are lifted to 5.
    for (const Case& k : {Case{0, 5}, Case{0.30625, 5}, Case{0.95, 6}, Case{2 + 40000.0 / 1150000, 12},
                          Case{1.25, 8}, Case{4.99, 30}, Case{5, 30}}) {
        EXPECT_EQ(gameplay::FinishState::coinsFor(k.stars), k.coins) << k.stars;
    }
}

// A finish state whose mode adds `custom` points.
class CustomFinish : public gameplay::FinishState {
public:
    CustomFinish(gameplay::GameplayController& c, double custom) : FinishState(c), custom_(custom) {}

protected:
    // Lets a test choose this share of the points and so land on an exact final total, without
    // making the finds that would earn it.
    double getCustomPoints() override { return custom_; }

private:
    double custom_;
};

class FinishStateTest : public ::testing::Test {
protected:
    // Held analytics events are static, so they are shared by the tests of this process. Taking
    // them out before and after a test keeps an event of one test from satisfying a check in
    // another.
    void SetUp() override { (void)Analytics::takeHeldState(); }
    void TearDown() override { (void)Analytics::takeHeldState(); }

    // A play of the finding mode that ran `seconds` of model time, with `hints` hints, finished
    // through a state that adds `custom` points; `recorded` is the level's total before it.
    std::shared_ptr<FindController>
    finish(double seconds, double custom, bool hint, double recorded,
           const gameplay::ModeStartData& data = test_support::startRecord()) {
        // The old total must be in place before the play is finished, since the stars gained are
        // measured against it. With 0 no entry is made, which is a first play.
        if (recorded > 0) services.progress->model().levelsScore["00_01"] = recorded;
        // Each call of finish() registers this listener, and it is tied to the bus, not to the
        // controller. A test that plays again removes it first, so that one result is not tied to
        // two registrations.
        services.bus->addEventListener(game::core::events::GameEvent::POINTS_EARNED, *services.bus, "result",
                                       [this](platform::events::Event& e) {
                                           results.push_back(std::any_cast<platform::Object>(e.data()));
                                       });
        auto c = gameplay::GameplayController::create<FindController>(data);
        services.root->addChild(c->view);
        c->start(test_support::levelMovieClass());
        c->startGame();
        if (hint) c->showHint();
        // Makes the play look `seconds` old without running frames. It has to follow startGame(),
        // which sets startedTime itself, and come before the finish reads the time; now() counts
        // milliseconds, hence the factor 1000.
        c->model->startedTime = gameplay::GameplayModel::now() - seconds * 1000;
        // Sets the finish state directly, so the play need not be completed by finds and
        // getCustomPoints() is the test's own.
        c->setState(std::make_shared<CustomFinish>(*c, custom));
        c->postCinematicEnd();
        return c;
    }
    [[nodiscard]] static bool analytics(const std::string& id) {
        const auto& held = Analytics::heldEvents();
        // Compares the full event id and leaves the events held, so one test can ask for several
        // ids in turn.
        return std::any_of(held.begin(), held.end(), [&id](const auto& e) { return e.eventId == id; });
    }

    // GoogleTest builds a new fixture for each test, so services and results start fresh there;
    // the rounds of a loop inside one test share them.
    test_support::GameplayServices services;
    std::vector<platform::Object> results;
};

TEST_F(FinishStateTest, AFirstPlayOfAMinuteWithThreeFinds) {
    struct Case {
        const char* name;
        bool hint;
        double total, hintPoints;
    };
    // 21250 for the minute + 30000 custom + 10000 for using no hint = 61250. With a hint the last
    // 10000 fall away, which leaves 51250.
    for (const Case& k : {Case{"no hint", false, 61250, 10000}, Case{"one hint", true, 51250, 0}}) {
        SCOPED_TRACE(k.name);
        results.clear();
        auto c = finish(60, 30000, k.hint, 0);
        EXPECT_EQ(c->model->timePoints, 21250);
        EXPECT_EQ(c->model->finalPoints, k.total);
        EXPECT_EQ(c->model->earnCoins, 5);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0],
                  (platform::Object{{"level", "00_01"},
                                    {"score", k.total},
                                    {"extra", {{"coins", 5}, {"vGoods", platform::Object::array()}}},
                                    {"isChallenge", false}}));
        EXPECT_TRUE(analytics("level:ends:00:01"));
        EXPECT_FALSE(analytics("stars:obtained:1:00:01")) << "no whole star yet";
        // Empties the record so that the second case is again a first play, with no earlier total
        // to add to.
        services.progress->model().levelsScore.clear();
        c->dispose();
        services.bus->removeEventListeners(game::core::events::GameEvent::POINTS_EARNED);
    }
}

// The recorded 190000 is 0.95 of a star and the play brings the sum to 890000, a little over 2
// stars. Two star limits are crossed at once, yet the reward of star 2 alone is given, and the
// coins follow the sum: 2.03 × 6 rounds to 12.
TEST_F(FinishStateTest, TheStarRewardOfTheNewWholeStarOnly) {
    auto data = test_support::startRecord();
    data.virtualGoodsRewards = {
        {"1", "BOOSTER_GLOW_1"}, {"2", "BOOSTER_HINT_4"}, {"3", "BOOSTER_SILHOUETTE"}};
    // 21250 time points + 10000 without a hint + the mode's points = 700000.
    auto c = finish(60, 700000 - 31250, false, 190000, data);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["extra"]["vGoods"],
              (platform::Object{{{"VirtualGoodShortCode", "BOOSTER_HINT_4"}}}));
    EXPECT_EQ(c->model->earnCoins, 12);
    EXPECT_TRUE(analytics("stars:obtained:2:00:01"));
    EXPECT_TRUE(analytics("stars:total:1:00:01")) << "the whole stars before the play, plus one";
}

TEST_F(FinishStateTest, AStarRewardOfABoosterCardNoModeKnowsIsKeptWithALogLine) {
    const struct {
        const char* reward;
        bool warned;
    } cases[] = {
        {"BOOSTER_NO_SUCH_CARD", true},   // the server grants it: the card is not lost
        {"BOOSTER_HOVERGLOW_5_1", false}, // no row in the booster table, but a mode takes it
        {"CARD_CITY_HALL", false},        // a card that is no booster is the server's to judge
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.reward);
        std::vector<std::string> warnings;
        // The sink captures the local `warnings` by reference, so it must not stay installed
        // beyond this round of the loop.
        auto previous = platform::host::log::setSink(
            [&warnings](platform::host::log::Level level, std::string_view, std::string_view message) {
                if (level == platform::host::log::Level::Warn) warnings.emplace_back(message);
            });
        auto data = test_support::startRecord();
        data.virtualGoodsRewards = {{"2", k.reward}};
        auto c = finish(60, 700000 - 31250, false, 190000, data);
        // Restored before the first ASSERT, because a failing ASSERT returns from the test at once
        // and would leave the log writing into a destroyed vector.
        platform::host::log::setSink(previous);
        ASSERT_FALSE(results.empty());
        const platform::Object expected = {{{"VirtualGoodShortCode", k.reward}}};
        EXPECT_EQ(results.back()["extra"]["vGoods"], expected);
        EXPECT_EQ(c->view->breakDown()->pointsData["specialObjects"], expected)
            << "the results screen shows the same";
        // Searches for the card's code inside the warnings, so the wording may change and
        // unrelated warnings do not count.
        EXPECT_EQ(std::any_of(warnings.begin(), warnings.end(),
                              [&k](const std::string& w) { return w.find(k.reward) != std::string::npos; }),
                  k.warned);
        c->dispose();
        services.bus->removeEventListeners(game::core::events::GameEvent::POINTS_EARNED);
        services.progress->model().levelsScore.clear();
    }
}

// The first play starts from a total already at the top, so the reward for star 5 is not given
// again although the coins still come to 30. The second starts from nothing but is a challenge.
TEST_F(FinishStateTest, ALevelAtFiveStarsAndAChallengeEarnNoStarAnalytics) {
    {
        auto data = test_support::startRecord();
        data.virtualGoodsRewards = {{"5", "BOOSTER_MAX_COMBO"}};
        auto c = finish(60, 0, false, 6000000, data);
        EXPECT_EQ(c->model->earnCoins, 30);
        EXPECT_EQ(results.back()["extra"]["vGoods"], platform::Object::array());
        c->dispose();
    }
    services.bus->removeEventListeners(game::core::events::GameEvent::POINTS_EARNED);
    // Without this the challenge would start from the high total, and the missing star event would
    // prove nothing about challenges.
    services.progress->model().levelsScore.clear();
    (void)Analytics::takeHeldState();
    auto data = test_support::startRecord();
    data.isChallenge = true;
    data.challengeData = {{"player1", {{"name", "Ann"}}}, {"player2", {{"name", "Bo"}}}};
    // 300000 + 31250 = 331250 would be more than one whole star in a normal play, since 61250 is
    // 0.30625 of one. The missing event is therefore due to the challenge.
    auto c = finish(60, 300000, false, 0, data);
    EXPECT_EQ(results.back()["isChallenge"], true);
    EXPECT_FALSE(analytics("stars:obtained:1:00:01"));
    EXPECT_EQ(c->model->challengeData["player2"]["name"], "Bo") << "kept for the challenge panel";
}

TEST_F(FinishStateTest, ReplayAndTheMapAreAskedOfTheLevelRun) {
    auto c = finish(60, 0, false, 0);
    std::vector<std::string> asked;
    c->addEventListener(
        gameplay::FinishState::REPLAY_GAME, *services.bus, "replay", [&asked](platform::events::Event& e) {
            // The pointer form of any_cast gives null on a different type instead of throwing, so
            // a wrong payload shows up as "replay without" in the comparison below.
            const auto* cls = std::any_cast<std::shared_ptr<const platform::movie::MovieClass>>(&e.data());
            asked.push_back(cls && *cls ? "replay with the level" : "replay without");
        });
    services.bus->addEventListener(game::core::events::GameEvent::LOAD_MAP, *services.bus, "map",
                                   [&asked, &c] {
                                       asked.emplace_back("map");
                                       c->dispose(); // the hand-over ends the play inside the dispatch
                                   });
    // Replay comes first because the map listener disposes the play. The test's own shared pointer
    // keeps the controller alive while backToMap() returns from that dispatch.
    c->replay();
    c->backToMap();
    EXPECT_EQ(asked, (std::vector<std::string>{"replay with the level", "map"}));
    EXPECT_EQ(c->model, nullptr);
}

} // namespace
