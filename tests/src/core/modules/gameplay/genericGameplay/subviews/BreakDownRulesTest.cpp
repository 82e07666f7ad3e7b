// The results screen's rules that need no screen: fitting the found pictures, the stars' visible
// widths, the energy-ask wait text, which picture addresses load, the shop tab of a pill, and how
// a challenge is settled (statuses, score board, share result).

#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

namespace breakdown = game::core::modules::gameplay::breakdown;
using platform::Object;

TEST(BreakDownRules, PicturesFitTheirSquareKeepingTheirShape) {
    struct Case {
        int w, h, side, ew, eh;
    } cases[] = {
        {200, 100, 50, 50, 25}, {100, 200, 50, 25, 50}, {30, 30, 50, 30, 30},
        {50, 50, 50, 50, 50},   {51, 10, 50, 50, 10},   {33, 100, 50, 17, 50}, // 16.5 rounds up
    };
    for (const auto& c : cases) {
        const auto size = breakdown::fitPicture(c.w, c.h, c.side);
        EXPECT_EQ(size.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.eh) << c.w << "x" << c.h;
    }
}

TEST(BreakDownRules, AStarShowsWholeOrAShareOfItsWidthPlusItsPoint) {
    EXPECT_DOUBLE_EQ(breakdown::starClipWidth(51.2, 1), 51.2);
    EXPECT_DOUBLE_EQ(breakdown::starClipWidth(51.2, 1.7), 51.2);
    EXPECT_NEAR(breakdown::starClipWidth(51.2, 0.4), (51.2 - 15) * 0.4 + 6, 1e-9);
    EXPECT_DOUBLE_EQ(breakdown::starClipWidth(51.2, 0), 6);
    // A count of at most one step ends on its first tick; 0 still ticks once.
    EXPECT_EQ(breakdown::countTicks(0, 2243), 1);
    EXPECT_EQ(breakdown::countTicks(2243, 2243), 1);
    EXPECT_EQ(breakdown::countTicks(2244, 2243), 2);
    EXPECT_EQ(breakdown::countTicks(10000, 2243), 5);
}

TEST(BreakDownRules, TheWaitBeforeTheNextEnergyAskReadsInHoursAndMinutes) {
    using namespace std::chrono;
    EXPECT_EQ(breakdown::timeLeftText(hours(17) + minutes(5)), "17H:05M");
    EXPECT_EQ(breakdown::timeLeftText(hours(17) + minutes(59) + seconds(59)), "17H:59M");
    EXPECT_EQ(breakdown::timeLeftText(seconds(59)), "00H:00M");
    EXPECT_EQ(breakdown::timeLeftText(-minutes(3)), "00H:00M");
}

TEST(BreakDownRules, OnlyTheSocialNetworksHttpsPicturesLoad) {
    const std::string network = "https://127.0.0.1:4443/social/";
    struct Case {
        const char* url;
        const char* endpoint;
        bool loads;
    } cases[] = {
        {"https://127.0.0.1:4443/social/100002/picture/", network.c_str(), true},
        {"HTTPS://127.0.0.1:4443/social/x.png", network.c_str(), false}, // the scheme as written
        {"https://127.0.0.1:4444/social/100002/picture/", network.c_str(), false},
        {"https://192.168.1.10/router.png", network.c_str(), false},
        {"https://127.0.0.1:4443@evil.test/x.png", network.c_str(), false},
        {"http://127.0.0.1:4443/social/x.png", network.c_str(), false},
        {"file:///etc/passwd", network.c_str(), false},
        {"", network.c_str(), false},
        {"https://pictures.example.test/a.png", "", true}, // no network known: any https
        {"http://pictures.example.test/a.png", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(breakdown::isTrustedPictureUrl(c.url, c.endpoint), c.loads) << c.url;
    EXPECT_EQ(breakdown::withQuery("https://a/p", "w=1"), "https://a/p?w=1");
    EXPECT_EQ(breakdown::withQuery("https://a/p?t=2", "w=1"), "https://a/p?t=2&w=1");
}

TEST(BreakDownRules, PillsOpenTheirShopTabOrTheEnergyTab) {
    EXPECT_EQ(breakdown::shopTabOf("energyScreen"), "energyScreen");
    EXPECT_EQ(breakdown::shopTabOf("cardsScreen"), "cardsScreen");
    EXPECT_EQ(breakdown::shopTabOf("packsScreen"), "packsScreen");
    EXPECT_EQ(breakdown::shopTabOf("coinsScreen"), "energyScreen");
    EXPECT_EQ(breakdown::shopTabOf(""), "energyScreen");
    EXPECT_EQ(breakdown::firstWord("Ada Lovelace King"), "Ada");
    EXPECT_EQ(breakdown::firstWord(""), "");
}

// A challenge record: player 1 the challenger, the local player on `localSide`.
Object challenge(double p1, double p2, int localSide, const Object& historic = Object()) {
    Object record{{"player1", {{"name", "Ada"}, {"points", p1}, {"isPlayer", localSide == 1}}},
                  {"player2", {{"name", "Bruno"}, {"points", p2}, {"isPlayer", localSide == 2}}}};
    if (!historic.is_null()) record["historic"] = historic;
    return record;
}

TEST(BreakDownRules, AChallengeSettlesItsStatusesBoardAndShare) {
    struct Case {
        const char* what;
        Object record;
        double scene;
        const char* status1;
        const char* status2;
        const char* board;
        const char* share;
        Object historic; // what the record keeps afterwards
    };
    const Case cases[] = {
        {"the challenger plays first", challenge(0, 0, 1), 5000, "waiting", "waiting", "0 - 0", "undo",
         Object::object()},
        {"the challenged wins", challenge(7000, 0, 2), 9000, breakdown::CHALLENGE_LOSE,
         breakdown::CHALLENGE_WIN, "0 - 1", "win", Object{{"player1", 1.0}}},
        {"the challenged loses", challenge(7000, 0, 2), 3000, breakdown::CHALLENGE_WIN,
         breakdown::CHALLENGE_LOSE, "1 - 0", "lose", Object{{"player2", 1.0}}},
        {"equal points are a draw, counted for nobody", challenge(7000, 0, 2, Object{{"player1", 2}}), 7000,
         breakdown::CHALLENGE_DRAW, breakdown::CHALLENGE_DRAW, "0 - 2", "draw", Object{{"player1", 2}}},
        {"player 1 beats a history of 0 - 2", challenge(0, 4000, 1, Object{{"player1", 2}, {"player2", 0}}),
         8000, breakdown::CHALLENGE_WIN, breakdown::CHALLENGE_LOSE, "1 - 2", "win",
         Object{{"player1", 2}, {"player2", 1.0}}},
        {"counts written as text", challenge(0, 4000, 1, Object{{"player1", "3"}, {"player2", ""}}), 1000,
         breakdown::CHALLENGE_LOSE, breakdown::CHALLENGE_WIN, "0 - 4", "lose",
         Object{{"player1", 4.0}, {"player2", ""}}},
    };
    for (auto c : cases) {
        const auto out = breakdown::settleChallenge(c.record, c.scene, "waiting");
        EXPECT_EQ(out.status1, c.status1) << c.what;
        EXPECT_EQ(out.status2, c.status2) << c.what;
        EXPECT_EQ(out.board, c.board) << c.what;
        EXPECT_EQ(out.shareResult, c.share) << c.what;
        EXPECT_EQ(out.points, c.scene) << c.what;
        EXPECT_EQ(c.record["historic"], c.historic) << c.what;
    }
    // The local player's points are this game's, the opponent's stay.
    auto record = challenge(7000, 0, 2);
    const auto out = breakdown::settleChallenge(record, 9000, "waiting");
    EXPECT_EQ(record["player2"]["points"], 9000.0);
    EXPECT_EQ(record["player1"]["points"], 7000.0);
    EXPECT_EQ(out.opponent, "Ada");
}

TEST(BreakDownRules, ABrokenChallengeRecordSettlesToNothing) {
    for (Object broken :
         {Object(), Object::array(), Object{{"player1", "x"}}, Object{{"player1", Object::object()}}}) {
        const auto out = breakdown::settleChallenge(broken, 100, "waiting");
        EXPECT_TRUE(out.status1.empty()) << broken.dump();
        EXPECT_TRUE(out.board.empty()) << broken.dump();
    }
    // Players without names, flags or numbers still settle.
    Object odd{{"player1", {{"points", "abc"}}}, {"player2", {{"isPlayer", "yes"}, {"name", 5}}}};
    const auto out = breakdown::settleChallenge(odd, 100, "waiting");
    EXPECT_EQ(out.status1, "waiting");
    EXPECT_EQ(odd["player1"]["points"], 100.0) << "no side marked: player 1 is taken as the local one";
}

} // namespace
