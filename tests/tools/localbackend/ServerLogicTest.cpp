// The local backend's rules, request by request, without the network: the repository's seed data,
// an in-memory database and a clock the test sets.

#include "tools/localbackend/ServerLogic.h"
#include "tools/localbackend/Store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using localbackend::Object;
using localbackend::ServerLogic;

namespace {

// Requests are sent straight to a ServerLogic object, and the checks read its replies, the account
// as the player would see it and the messages pushed to other players. A login helper fills in a
// Session, and event and call then act for that player. Balances, plays, challenges and the clock
// carry over from one request to the next within a test, so the order of the steps is part of what
// is checked. The JSON parser, the store and energy regeneration have tests outside the fixture,
// because they need no server, no requests or other rules than the fixture sets.
constexpr std::int64_t kHour = 3600LL * 1000;
// Both constants are in milliseconds, the unit of the clock handed to the server, so they can be
// added to now directly.
constexpr std::int64_t kDay = 24 * kHour;
// These two must match players in the seed: Ada's social login has to end at the first id, and
// challenges and friend checks name Bruno by the second.
const char* const kAda = "5a0000000000000000000001";
const char* const kBruno = "5a0000000000000000000002";

// The path starts from the source directory that the build passes in, so the tests find the seed
// whatever directory they run in. The copy returned can be changed freely before a server is built
// from it.
Object repositorySeed() {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/tools/localbackend/seed.json");
    Object seed = Object::parse(in);
    seed["rules"]["energyRegenSeconds"] = 0; // balances move only when the rules say
    return seed;
}

// GoogleTest constructs a new fixture object for each TEST_F, so accounts, clock, request numbers
// and pushes never pass from one test to another.
class ServerLogicTest : public ::testing::Test {
protected:
    // The lambda reads now at the moment the server asks for the time. A test that adds to now
    // therefore moves the server's clock for its next request, without rebuilding anything.
    ServerLogicTest()
        : logic(
              store, seed, [this] { return now; }, "https://127.0.0.1:9", 77) {}

    // Takes the request by value so that it can add a fresh requestId, which the reply must echo.
    // Pushes caused by the request are appended to pushes in the order the server gave them, so a
    // test can check afterwards who was told what.
    Object call(ServerLogic::Session& session, Object request) {
        request["requestId"] = "r" + std::to_string(++requestCount);
        auto result = logic.handle(session, request);
        EXPECT_EQ(result.reply["requestId"], request["requestId"]);
        for (auto& push : result.pushes)
            pushes.push_back(std::move(push));
        return result.reply;
    }

    // The attributes are laid at the top level of the request, beside eventKey, not in an object
    // of their own. An attribute called "@class" or "eventKey" would thus replace the value set
    // here.
    Object event(ServerLogic::Session& session, const std::string& key,
                 Object attributes = Object::object()) {
        Object request{{"@class", ".LogEventRequest"}, {"eventKey", key}};
        for (auto& [k, v] : attributes.items())
            request[k] = v;
        return call(session, request);
    }

    // The session starts without a player, and handle writes the player id into it through the
    // reference. The same device id gives the same account again, so a test that needs two players
    // must use two device ids.
    ServerLogic::Session guest(const std::string& deviceId) {
        ServerLogic::Session session{"s-" + deviceId, std::nullopt};
        const Object reply =
            call(session, Object{{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", deviceId}});
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and so
        // does not compile in a helper that returns one.
        EXPECT_FALSE(reply.contains("error")) << reply.dump();
        return session;
    }

    // Logs in as guest does, but by a social token. The seed decides whether the token leads to an
    // existing account, as for Ada, or makes a new one, as for Elena.
    ServerLogic::Session social(const std::string& token) {
        ServerLogic::Session session{"s-" + token, std::nullopt};
        const Object reply =
            call(session,
                 Object{{"@class", ".FacebookConnectRequest"}, {"accessToken", token}, {"code", nullptr}});
        EXPECT_FALSE(reply.contains("error")) << reply.dump();
        return session;
    }

    // Reads the account by a request of its own, so the values seen are those a client would get,
    // after whatever rules the server applies on the way.
    Object account(ServerLogic::Session& session) {
        return call(session, Object{{"@class", ".AccountDetailsRequest"}});
    }
    // As the tests use them, currency 1 is energy, 2 dollars, 3 experience, 4 coins and 5 credits
    // for spins.
    std::int64_t currency(ServerLogic::Session& s, int n) {
        return account(s)["currency" + std::to_string(n)].get<std::int64_t>();
    }
    // A good missing from the account counts as 0, so goods used up and goods never owned look the
    // same to a check.
    std::int64_t owned(ServerLogic::Session& s, const std::string& code) {
        return account(s)["virtualGoods"].value(code, std::int64_t(0));
    }
    // Writes to the account past the game's rules, to put a player in the state a test needs.
    // Fields and goods not named keep their values: after the set in the goods test, the
    // BOOSTER_HINT_4 from the seed is still owned. The ASSERT leaves this helper only, so the test
    // goes on after a failure.
    void set(const std::string& playerId, Object fields) { ASSERT_TRUE(logic.setAccount(playerId, fields)); }
    // Buys one piece; type is the number of the currency offered in payment, which need not be one
    // the good is sold for.
    Object buy(ServerLogic::Session& s, const std::string& code, int type) {
        return call(s, Object{{"@class", ".BuyVirtualGoodsRequest"},
                              {"currencyType", type},
                              {"quantity", 1},
                              {"shortCode", code}});
    }

    std::int64_t now = 1714557630123; // 2024-05-01T10:00:30.123Z
    int requestCount = 0;
    Object seed = repositorySeed();
    localbackend::Store store{":memory:"};
    // Must stay below now, seed and store: members are constructed in the order of declaration,
    // not in that of the initialiser list, and logic is built from these three.
    ServerLogic logic;
    // Collects across the whole test. A test that counts pushes must either count from its first
    // request or clear the list just before the step it looks at.
    std::vector<ServerLogic::Push> pushes;
};

TEST_F(ServerLogicTest, MalformedUnknownAndUnauthenticatedRequestsGetAnError) {
    // One session serves all the refused requests, so a case that logged it in by mistake would
    // also change the outcome of the later ones. The loop therefore checks after each request that
    // it still has no player.
    ServerLogic::Session anonymous{"s0", std::nullopt};
    const Object cases[] = {
        Object{{"noClass", 1}},
        Object{{"@class", 5}},
        Object{{"@class", ".NoSuchRequest"}},
        Object{{"@class", ".AccountDetailsRequest"}},                      // not logged in
        Object{{"@class", ".LogEventRequest"}, {"eventKey", "ADD_SCORE"}}, // not logged in
        Object{{"@class", ".DeviceAuthenticationRequest"}},                // no device id
        Object{{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", ""}},
        Object{{"@class", ".FacebookConnectRequest"}, {"accessToken", "test-100001"}, {"code", nullptr}},
    };
    for (const auto& request : cases) {
        const Object reply = call(anonymous, request);
        EXPECT_TRUE(reply["error"].is_object()) << request.dump() << " -> " << reply.dump();
        EXPECT_FALSE(anonymous.playerId.has_value());
    }
    // A refusal is an object whose keys are the offending request fields and whose values are
    // reason codes. The tests rely on this form throughout.
    EXPECT_EQ(call(anonymous, Object{{"@class", ".FacebookConnectRequest"},
                                     {"accessToken", "nope"}})["error"]["accessToken"],
              "NOTAUTHORIZED");
    // Goes round the call helper, which adds requestId by key and so needs an object. A request
    // that is an array must still be answered with an error.
    EXPECT_TRUE(logic.handle(anonymous, Object::array({1, 2})).reply["error"].is_object());

    auto player = guest("dev-1");
    const Object unknownEvent = event(player, "NO_SUCH_EVENT");
    EXPECT_EQ(unknownEvent["error"]["eventKey"], "UNKNOWN");
    // A tutorial id becomes part of the player's stored progress, so one with path characters is
    // refused, while plain ids such as "t_a" are accepted elsewhere.
    EXPECT_EQ(event(player, "FINISH_TUTORIAL", Object{{"TUTORIAL_ID", "../../etc"}})["error"]["TUTORIAL_ID"],
              "INVALID");
}

TEST_F(ServerLogicTest, AccountsComeFromDeviceOrSocialIdentityAndStartWithTheSeedBalances) {
    auto first = guest("device-a");
    auto again = guest("device-a");
    auto other = guest("device-b");
    // Two sessions opened from one device share the account; the account hangs on the device id,
    // not on the session.
    EXPECT_EQ(first.playerId, again.playerId);
    EXPECT_NE(first.playerId, other.playerId);
    const Object details = account(first);
    EXPECT_EQ(details["userId"], *first.playerId);
    // Later tests calculate from these starting balances. The others they count on are 10 dollars,
    // no experience and 3 credits, so a change of the seed's start values shifts many expected
    // numbers.
    EXPECT_EQ(details["currency1"], 110);
    EXPECT_EQ(details["currency4"], 500);
    EXPECT_EQ(details["virtualGoods"]["BOOSTER_HINT_4"], 1);

    // A seeded social player logs in to its seeded account; a new social user gets a new one.
    auto ada = social("dev-social-ada-7f3a");
    EXPECT_EQ(*ada.playerId, kAda);
    EXPECT_EQ(account(ada)["scriptData"]["gameState"]["levelsScore"]["00_01"], 950000.0);
    auto elena = social("dev-social-elena-2d17");
    EXPECT_NE(*elena.playerId, kAda);
    EXPECT_EQ(account(elena)["externalIds"]["FB"], "100005");
    // A token issued at login binds a later session.
    const auto login = logic.handle(
        ada, Object{{"@class", ".FacebookConnectRequest"}, {"accessToken", "dev-social-ada-7f3a"}});
    // The token alone is enough to find the player, with no session involved; this is how a new
    // connection can take up an earlier login.
    EXPECT_EQ(logic.playerForToken(login.reply["authToken"]), kAda);
    EXPECT_FALSE(logic.playerForToken("0123456789abcdef0123456789abcdef").has_value());
}

TEST_F(ServerLogicTest, PurchasesChargeThePriceOrChangeNothing) {
    auto p = guest("buyer");
    struct Case {
        const char* code;
        int currencyType;
        const char* error; // field of the refusal, or nullptr
        int balanceCurrency;
        std::int64_t balanceAfter;
        std::int64_t ownedAfter;
    };
    // The rows run in order on one account, and each balance builds on the row before. Dollars go
    // from 10 to 6 because the premium pack costs 5 less 20%, which is 4. Moving or adding a row
    // changes the numbers that follow.
    const Case cases[] = {
        {"CARDPACK_BASIC", 4, nullptr, 4, 200, 1},       // 300 coins of 500
        {"CARDPACK_BASIC", 4, "currency4", 4, 200, 1},   // 200 left: refused, nothing changes
        {"CARDPACK_BASIC", 2, "currencyType", 2, 10, 1}, // not sold for dollars
        {"CARDPACK_PREMIUM", 2, nullptr, 2, 6, 1},       // 5 dollars less the 20% promotion
        {"NO_SUCH_GOOD", 2, "shortCode", 2, 6, 0},       {"BOOSTER_GLOW_1", 3, "currencyType", 2, 6, 0},
    };
    for (const auto& c : cases) {
        const Object reply = buy(p, c.code, c.currencyType);
        if (c.error)
            EXPECT_TRUE(reply["error"].contains(c.error)) << c.code << " " << reply.dump();
        else
            EXPECT_FALSE(reply.contains("error")) << c.code << " " << reply.dump();
        // Balance and goods are checked after refusals too, since a refused purchase must leave
        // both as they were.
        EXPECT_EQ(currency(p, c.balanceCurrency), c.balanceAfter) << c.code;
        EXPECT_EQ(owned(p, c.code), c.ownedAfter) << c.code;
    }
    // A pack is bought as its contents.
    set(*p.playerId, Object{{"currency2", 3}});
    ASSERT_FALSE(buy(p, "PACK_STARTER", 2).contains("error"));
    // The pack itself does not enter the account. The 3 dollars set above are exactly its price,
    // so the balance ends at 0, while the burger and the booster appear as goods.
    EXPECT_EQ(owned(p, "PACK_STARTER"), 0);
    EXPECT_EQ(owned(p, "BURGUER_10"), 1);
    EXPECT_EQ(owned(p, "BOOSTER_GLOW_1"), 1);
    EXPECT_EQ(currency(p, 2), 0);
}

TEST_F(ServerLogicTest, GoodsAreUsedOnlyWhenOwnedAndOfTheRightKind) {
    auto p = guest("user-of-goods");
    // Not owned: refused, with the refusal where the client reads it.
    Object refused = event(p, "ADD_ENERGY", Object{{"VGOOD", "BURGUER_10"}});
    EXPECT_EQ(refused["scriptData"]["error"], "NOT_OWNED");
    EXPECT_EQ(refused["scriptData"]["item"], "BURGUER_10");
    // ADD_ENERGY reports its refusal inside scriptData, whereas the three requests after it are
    // checked for the top-level error field.
    EXPECT_TRUE(event(p, "ADD_ENERGY", Object{{"VGOOD", "CARDPACK_BASIC"}})["scriptData"].contains("error"));
    EXPECT_TRUE(event(p, "ADD_CREDITS", Object{{"VGOOD", "CREDITS_PACK_5"}}).contains("error"));
    EXPECT_TRUE(event(p, "USE_CARDPACK", Object{{"CPACK", "CARDPACK_BASIC"}}).contains("error"));
    EXPECT_TRUE(call(p, Object{{"@class", ".ConsumeVirtualGoodRequest"},
                               {"quantity", 1},
                               {"shortCode", "BOOSTER_GLOW_1"}})
                    .contains("error"));

    set(*p.playerId,
        Object{{"virtualGoods", {{"BURGUER_10", 1}, {"CREDITS_PACK_5", 1}, {"CARDPACK_PREMIUM", 1}}}});
    const Object energy = event(p, "ADD_ENERGY", Object{{"VGOOD", "BURGUER_10"}});
    EXPECT_EQ(energy["scriptData"]["amount"], 10);
    // The 110 of a new account plus the 10 the burger gives. The good is used up in the same
    // request, so the next check finds none left.
    EXPECT_EQ(currency(p, 1), 120);
    EXPECT_EQ(owned(p, "BURGUER_10"), 0);
    EXPECT_EQ(event(p, "ADD_CREDITS", Object{{"VGOOD", "CREDITS_PACK_5"}})["scriptData"]["amount"], 5);
    // 3 credits at the start plus 5 from the pack.
    EXPECT_EQ(currency(p, 5), 8);

    const Object pack = event(p, "USE_CARDPACK", Object{{"CPACK", "CARDPACK_PREMIUM"}});
    EXPECT_EQ(pack["scriptData"]["packName"], "gold");
    ASSERT_EQ(pack["scriptData"]["cards"].size(), 5u);
    // Cards are drawn from these three codes. Five cards out of three codes must contain repeats,
    // so the test does not expect particular cards but adds up how many of each code the player
    // owns.
    const std::set<std::string> pool{"CARD_COMPASS", "CARD_LANTERN", "CARD_MAP"};
    std::int64_t cards = 0;
    for (const auto& card : pack["scriptData"]["cards"])
        EXPECT_TRUE(pool.count(card["shortCode"].get<std::string>())) << card.dump();
    for (const auto& code : pool)
        cards += owned(p, code);
    // Works because the player had none of these cards before: the sum is then exactly what the
    // pack added.
    EXPECT_EQ(cards, 5);
    EXPECT_EQ(owned(p, "CARDPACK_PREMIUM"), 0);

    EXPECT_FALSE(call(p, Object{{"@class", ".ConsumeVirtualGoodRequest"},
                                {"quantity", 1},
                                {"shortCode", "BOOSTER_HINT_4"}})
                     .contains("error"));
    // The one hint booster came with the account, not from the set above, and consuming it leaves
    // 0.
    EXPECT_EQ(owned(p, "BOOSTER_HINT_4"), 0);
}

TEST_F(ServerLogicTest, EnergyIsSpentPerPlayWithTheEnergyPromotion) {
    auto p = guest("player");
    Object spent = event(p, "SCENARIO_ENERGY_CONSUME");
    // 110 less the 20 a play costs; the amount is given as a negative number because it is the
    // change to the balance.
    EXPECT_EQ(spent["scriptData"]["result"]["energy"], 90);
    EXPECT_EQ(spent["scriptData"]["result"]["amount"], -20);

    // Works on a copy and hands the whole list to the server, which uses it from the next request
    // on. The energy promotion is found by its position, so reordering the seed's promotions would
    // break this step.
    Object promotions = seed["promotions"];
    promotions[1].erase("until"); // the seed's energy promotion, made current
    logic.setPromotions(promotions);
    // From 90 to 80: under the promotion a play costs 10 instead of 20.
    EXPECT_EQ(event(p, "SCENARIO_ENERGY_CONSUME")["scriptData"]["result"]["energy"], 80);

    set(*p.playerId, Object{{"currency1", 5}});
    const Object shortOf = event(p, "SCENARIO_ENERGY_CONSUME");
    EXPECT_TRUE(shortOf.contains("error"));
    EXPECT_FALSE(shortOf["scriptData"].contains("result"));
    EXPECT_EQ(currency(p, 1), 5);
}

TEST_F(ServerLogicTest, TheDailyBonusIsPaidOnceAUtcDay) {
    auto p = guest("daily");
    struct Step {
        std::int64_t advance;
        bool rewarded;
        int daysInARow;
        std::int64_t credits;
    };
    // Each advance counts from the step before. The clock starts at 10:00:30 UTC, so 1 hour and
    // then 13 hours lead to 00:00:30 of the next day. That is only 14 hours after the first bonus,
    // yet it pays, because the calendar day counts and not a span of 24 hours.
    const Step steps[] = {
        {0, true, 0, 3 + 1},          {kHour, false, 0, 4},
        {13 * kHour, true, 1, 4 + 2},                             // past midnight UTC: the next day
        {kDay, true, 2, 6 + 3},       {2 * kDay, true, 0, 9 + 1}, // a day skipped: the run starts again
    };
    for (const auto& step : steps) {
        now += step.advance;
        const Object bonus = event(p, "GET_CREDITS_DAILYBONUS")["scriptData"];
        EXPECT_EQ(bonus["playerRewarded"], step.rewarded) << localbackend::isoTime(now);
        // The run is counted from 0 and picks the entry of daysCredits: 0 pays 1 credit, 1 pays 2
        // and 2 pays 3. A refused claim on the same day leaves the run as it was.
        EXPECT_EQ(bonus["daysInARow"], step.daysInARow) << localbackend::isoTime(now);
        EXPECT_EQ(bonus["daysCredits"], Object::array({1, 2, 3, 4, 5}));
        EXPECT_EQ(currency(p, 5), step.credits) << localbackend::isoTime(now);
    }
    // Asked just after a paid bonus, so there must be some time left to wait.
    EXPECT_GT(
        event(p, "GET_DAILYBONUS_LAST_TIME_REWARDED")["scriptData"]["timeToNextReward"].get<std::int64_t>(),
        0);
}

TEST_F(ServerLogicTest, SpinsCostACreditWhateverTheClientClaims) {
    auto p = guest("spinner");
    set(*p.playerId, Object{{"currency5", 2}});
    // The order of the two values matters to the check on curCredits. From 2 credits, the spin
    // marked as daily leaves 1 - (1 - 1) = 1 and the other leaves 1 - (1 - 0) = 0, so both cost a
    // credit.
    for (int fromDaily : {1, 0}) {
        const Object spin =
            event(p, "SLOTS_SPIN", Object{{"FROM_DAILY", fromDaily}})["scriptData"]["response"];
        ASSERT_TRUE(spin.is_object());
        EXPECT_GE(spin["category"].get<int>(), 0);
        EXPECT_LE(spin["category"].get<int>(), 4);
        EXPECT_EQ(spin["curCredits"], 1 - (1 - fromDaily)) << "credits after the spin";
    }
    // The account is empty by now, and marking the spin as daily does not make it free.
    EXPECT_EQ(event(p, "SLOTS_SPIN", Object{{"FROM_DAILY", 1}})["error"]["currency5"], "INSUFFICIENT_FUNDS");
    EXPECT_TRUE(event(p, "SLOTS_SPIN", Object{{"FROM_DAILY", 7}}).contains("error"));
}

TEST_F(ServerLogicTest, ScoresGrantOnlyTheRewardsDue) {
    auto p = guest("scorer");
    // What a client may claim along with a score: more coins than the level allows, two goods that
    // depend on stars and one that the level does not give at all. The same claim goes with all
    // three scores, so what differs between them is what the server finds due.
    const Object extra{{"coins", 5000},
                       {"vGoods", Object::array({Object{{"VirtualGoodShortCode", "BOOSTER_GLOW_1"}},
                                                 Object{{"VirtualGoodShortCode", "BOOSTER_COMBO_FIXED_3"}},
                                                 Object{{"VirtualGoodShortCode", "ENERGY_BATTERY_110"}}})}};
    auto score = [&](double points) {
        return event(p, "ADD_SCORE",
                     Object{{"SCORE", points},
                            {"LEVEL", "00_01"},
                            {"EXTRA", extra},
                            {"FB_PICTURE", "../global/ui/img/anon.gif"}});
    };
    const Object first = score(150000); // the tutorial's level: its first play needs no energy
    EXPECT_EQ(first["scriptData"]["level"], "00_01");
    EXPECT_EQ(first["scriptData"]["score"], 150000.0);
    // One point of experience for each 10000 points of score: 150000 / 10000 = 15.
    EXPECT_EQ(first["scriptData"]["experience"], 15);
    // Of the 5000 coins claimed 1000 are paid, on top of the 500 at the start.
    EXPECT_EQ(currency(p, 4), 500 + 1000) << "coins capped per level";
    EXPECT_EQ(owned(p, "BOOSTER_GLOW_1"), 0);

    // Spending energy opens the next play. Without it the score below would be refused, as the
    // tutorial's free start is used up.
    event(p, "SCENARIO_ENERGY_CONSUME");
    const Object second = score(700000); // 850000 in all: two stars
    EXPECT_EQ(second["scriptData"]["grantedGoods"], Object::array({"BOOSTER_GLOW_1"}));
    event(p, "SCENARIO_ENERGY_CONSUME");
    score(100000);
    EXPECT_EQ(owned(p, "BOOSTER_GLOW_1"), 1) << "granted once";
    EXPECT_EQ(owned(p, "BOOSTER_COMBO_FIXED_3"), 0) << "five stars not reached";
    EXPECT_EQ(owned(p, "ENERGY_BATTERY_110"), 0) << "not a reward of the level";
    // The score kept for a level adds up its plays, 150000 + 700000 + 100000. This is not the
    // measure for experience, which goes by the best single play.
    EXPECT_EQ(account(p)["scriptData"]["gameState"]["levelsScore"]["00_01"], 950000.0);

    EXPECT_EQ(event(p, "ADD_SCORE", Object{{"SCORE", 1}, {"LEVEL", "99_99"}})["error"]["LEVEL"], "UNKNOWN");
    // No play is open here, and still the refusal names SCORE. A number given as text is refused
    // too, not converted.
    EXPECT_EQ(event(p, "ADD_SCORE", Object{{"SCORE", -5}, {"LEVEL", "00_01"}})["error"]["SCORE"], "INVALID");
    EXPECT_EQ(event(p, "ADD_SCORE", Object{{"SCORE", "9"}, {"LEVEL", "00_01"}})["error"]["SCORE"], "INVALID");
}

TEST_F(ServerLogicTest, AScoreIsPaidOncePerStartedPlayAndOnlyForItsImprovement) {
    auto p = guest("farmer");
    auto score = [&](const char* level, double points, double coins) {
        return event(p, "ADD_SCORE",
                     Object{{"SCORE", points}, {"LEVEL", level}, {"EXTRA", Object{{"coins", coins}}}});
    };
    struct Step {
        bool spendEnergy;
        const char* level;
        double points;
        const char* refusal; // field of the refusal, or nullptr
        std::int64_t experience, coins;
    };
    // The expected values are running totals. Each accepted report adds its 10 coins, and
    // experience is the improvement divided by 10000: 2000000 points bring 200, the same again
    // brings 0, and 3000000 bring (3000000 - 2000000) / 10000 = 100. The last row spends no energy
    // and is accepted, which shows that the refused 1e300 did not use up the play.
    const Step steps[] = {
        {false, "00_02", 2000000, "LEVEL", 0, 500},   // no play started
        {false, "00_01", 200000, nullptr, 20, 510},   // the tutorial's level starts without energy
        {false, "00_01", 200000, "LEVEL", 20, 510},   // ... once
        {true, "00_02", 2000000, nullptr, 220, 520},  // energy spent: one play
        {false, "00_02", 2000000, "LEVEL", 220, 520}, // reported twice
        {true, "00_02", 2000000, nullptr, 220, 530},  // no better than the best: no experience
        {true, "00_02", 3000000, nullptr, 320, 540},  // paid for the improvement only
        {true, "00_02", 1e300, "SCORE", 320, 540},    // out of range, and the play stays open
        {false, "00_02", 0, nullptr, 320, 550},
    };
    for (const auto& step : steps) {
        if (step.spendEnergy) {
            // ASSERT, since without the energy spent no play opens and the later rows would all
            // fail for that reason. Four spends of 20 fit in the 110 the player starts with.
            ASSERT_FALSE(event(p, "SCENARIO_ENERGY_CONSUME").contains("error"));
        }
        const Object reply = score(step.level, step.points, 10);
        if (step.refusal) {
            EXPECT_TRUE(reply["error"].contains(step.refusal)) << step.level << " " << reply.dump();
        } else {
            EXPECT_FALSE(reply.contains("error")) << step.level << " " << reply.dump();
        }
        EXPECT_EQ(currency(p, 3), step.experience) << step.level << " " << step.points;
        EXPECT_EQ(currency(p, 4), step.coins) << step.level << " " << step.points;
    }
    // Reports without plays raise no level, so no free spins.
    set(*p.playerId, Object{{"currency1", 0}});
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(score("00_03", 20000000, 1000).contains("error"));
    EXPECT_EQ(currency(p, 3), 320);
    EXPECT_EQ(event(p, "LEVEL_UP")["scriptData"]["level"], 4);
    // The 320 points of experience lead straight to level 4 in one call. The pay is 3 credits for
    // each unit of the level number, here 12 on top of the 3 at the start; level 2 pays 6 by the
    // same rule.
    EXPECT_EQ(currency(p, 5), 3 + 4 * 3);
}

TEST_F(ServerLogicTest, NumbersOutOfRangeAreRefusedOrCappedBeforeConversion) {
    auto p = guest("huge-claims");
    // A coin claim far beyond any integer is capped like any other claim.
    EXPECT_FALSE(
        event(p, "ADD_SCORE", Object{{"SCORE", 10}, {"LEVEL", "00_01"}, {"EXTRA", Object{{"coins", 1e300}}}})
            .contains("error"));
    EXPECT_EQ(currency(p, 4), 500 + 1000);
    // Two doubles far outside any integer, the largest unsigned 64-bit number, which does not fit
    // a signed one, and a fraction. Converting a double that is out of range to an integer is
    // undefined in C++, so the check has to come before the conversion.
    const Object refusedScores[] = {Object(1e300), Object(-1e300), Object(18446744073709551615ULL),
                                    Object(0.5)};
    for (const auto& points : refusedScores) {
        // Opens a play first, so that the refusal must come from the number and not from a missing
        // play. Four spends of 20 are covered by the starting 110.
        event(p, "SCENARIO_ENERGY_CONSUME");
        EXPECT_EQ(event(p, "ADD_SCORE", Object{{"SCORE", points}, {"LEVEL", "00_02"}})["error"]["SCORE"],
                  "INVALID")
            << points.dump();
    }
    // The control interface's account setter ignores values that do not fit.
    set(*p.playerId,
        Object{{"currency2", 1e300}, {"currency3", -1}, {"virtualGoods", {{"CARD_KEY", 1e300}}}});
    // The setter reports success even though it skipped the values, which is why set does not
    // fail. The balances are still those of a new account.
    EXPECT_EQ(currency(p, 2), 10);
    EXPECT_EQ(currency(p, 3), 0);
    EXPECT_EQ(owned(p, "CARD_KEY"), 0);
}

TEST_F(ServerLogicTest, TheConnectionsFirstRequestsNeedNoLoginAndTokensExpire) {
    // Sent at every connection before any login.
    ServerLogic::Session anonymous{"s-new", std::nullopt};
    const Object variables = event(anonymous, "GET_GAMEVARIABLES");
    EXPECT_FALSE(variables.contains("error")) << variables.dump();
    EXPECT_GT(variables["scriptData"]["variables"]["hintTime"].get<int>(), 0);
    const Object started =
        call(anonymous, Object{{"@class", ".AnalyticsRequest"}, {"key", "inittime"}, {"start", true}});
    EXPECT_FALSE(started.contains("error")) << started.dump();
    // Answering these two requests must not quietly create or attach an account.
    EXPECT_FALSE(anonymous.playerId.has_value());

    // A session of its own, so that the one above stays without a login. The token is read from
    // the reply because a later connection would present just that.
    ServerLogic::Session session{"s-login", std::nullopt};
    const Object login =
        call(session, Object{{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "expiry"}});
    const std::string token = login["authToken"];
    now += 23 * kHour;
    EXPECT_EQ(logic.playerForToken(token), session.playerId);
    // 25 hours after the login. The lookup at 23 hours did not renew the token: its age counts
    // from when it was issued, not from when it was last used.
    now += 2 * kHour;
    EXPECT_FALSE(logic.playerForToken(token).has_value()) << "a day old";
}

TEST(UntrustedJsonTest, ParsesWithinItsLimitsAndRefusesTheRest) {
    // 40 nested arrays, correctly closed, so depth is the one thing to refuse. The table below
    // also has 32 levels, which must still pass.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    // An object of `count` keys k0, k1, ..., the last one named `last` instead.
    const auto keys = [](int count, const std::string& last) {
        std::string text = "{";
        // Three keys with last set to "k0" give {"k0":0,"k1":0,"k0":0}, a repeat of the first key.
        // With last equal to the key due at that place, as in keys(40, "k39"), the object has no
        // repeat.
        for (int i = 0; i < count; ++i)
            text += (i ? ",\"" : "\"") + (i == count - 1 ? last : "k" + std::to_string(i)) + "\":0";
        return text + "}";
    };
    struct Case {
        std::string text;
        bool accepted;
    };
    // Most refused texts have one thing wrong with them. 1e400 is valid JSON but larger than a
    // double can hold, and the text of 70 KB is an empty object after spaces, so length alone
    // rules it out. The duplicate cases vary the number of keys and the place of the repeated one,
    // so that a check which looks at part of an object is caught.
    const Case cases[] = {
        {R"({"@class":".X","a":[1,{"b":null}],"c":"\u00e9"})", true},
        {std::string(32, '[') + std::string(32, ']'), true},
        {deep, false},
        {R"({"a":1,"a":2})", false},
        {R"({"a":{"k":1},"b":{"k":2}})", true}, // the same key in two objects
        // Duplicates among a few keys, and among many (past the first ones, wherever they are).
        {keys(16, "k0"), false},
        {keys(17, "k15"), false},
        {keys(18, "k0"), false},
        {keys(40, "k0"), false},
        {keys(40, "k20"), false},
        {keys(40, "k39"), true},
        {"1e400", false},
        {"{\"a\":\"\xff\"}", false},                              // not UTF-8
        {std::string(std::size_t{70} * 1024, ' ') + "{}", false}, // longer than the frame limit
        {"{not json", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto parsed = localbackend::parseUntrusted(c.text);
        // A result has either a value or an error text, never both and never neither; callers may
        // test whichever they like. The text is cut to 60 characters to keep a failure readable.
        EXPECT_EQ(parsed.value.has_value(), c.accepted) << c.text.substr(0, 60) << " " << parsed.error;
        EXPECT_EQ(parsed.error.empty(), c.accepted) << c.text.substr(0, 60);
    }
    // Key order is kept, and a value survives a round trip.
    const auto order = localbackend::parseUntrusted(R"({"z":1,"a":{"y":[true,2.5,"x"]},"m":null})");
    ASSERT_TRUE(order.value);
    EXPECT_EQ(order.value->dump(), R"({"z":1,"a":{"y":[true,2.5,"x"]},"m":null})");
    // Many keys parse in one pass (the ordered object's own insertion searches each time).
    std::string many = "{";
    // 5000 keys make 48891 characters, less than the 70 KB refused above. A much higher count
    // would run into the length limit instead of testing the number of keys.
    for (int i = 0; i < 5000; ++i)
        many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    many += "}";
    const auto wide = localbackend::parseUntrusted(many);
    ASSERT_TRUE(wide.value) << wide.error;
    // The full count shows that no key was lost or merged on the way.
    EXPECT_EQ(wide.value->size(), 5000u);
    EXPECT_EQ((*wide.value)["k4999"], 0);
}

TEST_F(ServerLogicTest, LevelUpScoopsPromoCodesAndVideosRewardOnce) {
    auto p = guest("rewarded");
    // A new player has no experience and is still at the first level, so there is nothing to be
    // paid.
    EXPECT_EQ(event(p, "LEVEL_UP")["error"]["LEVEL"], "NOT_REACHED");
    set(*p.playerId, Object{{"currency3", 95}}); // level 2 begins at 90
    const Object up = event(p, "LEVEL_UP");
    EXPECT_EQ(up["scriptData"]["level"], 2);
    EXPECT_EQ(currency(p, 5), 3 + 6);
    // Nothing before this point caused a push, so the one found belongs to the level. It goes to
    // the player who levelled up, apart from the reply.
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].playerId, *p.playerId);
    EXPECT_NE(pushes[0].message["achievementShortCode"].get<std::string>().find("freespins"),
              std::string::npos);
    // A requestId would make the client take the push for the answer to one of its requests.
    EXPECT_FALSE(pushes[0].message.contains("requestId"));
    EXPECT_TRUE(event(p, "LEVEL_UP").contains("error")) << "paid once per level";

    const std::string scoop = "65a000000000000000000001";
    // Here error is a plain true or false inside scriptData, not an object of fields. The first
    // try comes before the cards are given, to show that they are needed.
    EXPECT_EQ(event(p, "SCOOP_REWARD", Object{{"SCOOP_ID", scoop}})["scriptData"]["error"], true)
        << "cards missing";
    set(*p.playerId, Object{{"virtualGoods", {{"CARD_LENS", 1}, {"CARD_CLOCK", 1}}}});
    const Object scoops = event(p, "RETRIEVE_SCOOPS")["scriptData"];
    EXPECT_EQ(scoops["totalScoops"], 3);
    // Owning both cards does not complete the scoop; it counts as completed after its reward has
    // been claimed.
    EXPECT_EQ(scoops["completedScoops"], 0);
    // The reward keeps its key order.
    EXPECT_EQ(scoops["scoops"][0]["reward"].begin().key(), "currency4");
    EXPECT_EQ(event(p, "SCOOP_REWARD", Object{{"SCOOP_ID", scoop}})["scriptData"]["error"], false);
    // 500 at the start plus 150 for the scoop. The second claim adds nothing, so the promo code
    // below takes the coins from 650 to 750.
    EXPECT_EQ(currency(p, 4), 650);
    EXPECT_EQ(event(p, "SCOOP_REWARD", Object{{"SCOOP_ID", scoop}})["scriptData"]["error"], true) << "once";
    EXPECT_EQ(event(p, "RETRIEVE_SCOOPS")["scriptData"]["completedScoops"], 1);

    EXPECT_FALSE(event(p, "REWARD_PROMO", Object{{"promo_code", "WELCOME"}}).contains("error"));
    EXPECT_TRUE(event(p, "REWARD_PROMO", Object{{"promo_code", "WELCOME"}}).contains("error"));
    EXPECT_TRUE(event(p, "REWARD_PROMO", Object{{"promo_code", "MADE_UP"}}).contains("error"));
    EXPECT_EQ(currency(p, 4), 750);

    // Three videos a day are paid and the fourth is refused until the clock has moved on a day.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(event(p, "VIDEO_REWARD").contains("error")) << i;
    EXPECT_EQ(event(p, "VIDEO_REWARD")["error"]["VIDEO_REWARD"], "DAILY_LIMIT");
    now += kDay;
    EXPECT_FALSE(event(p, "VIDEO_REWARD").contains("error"));
}

TEST_F(ServerLogicTest, ChallengesRunFromIssueToRewardWithPushes) {
    auto ada = social("dev-social-ada-7f3a");
    auto bruno = social("dev-social-bruno-91c2");
    const Object issued = event(ada, "CHALLENGE_USER", Object{{"PLAYER", kBruno}})["scriptData"];
    const std::string id = issued["response"]["challengeInstanceId"];
    EXPECT_EQ(issued["challengeData"]["challenger"]["id"], kAda);
    EXPECT_EQ(issued["challengeData"]["challenged"][0]["externalIds"]["FB"], "100002");
    // The server picks the level, so the test accepts any of these three and later compares
    // against the one it was told.
    const std::set<std::string> levels{"00_01", "00_02", "00_03"};
    EXPECT_TRUE(levels.count(issued["level"]["id"].get<std::string>()));
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].playerId, kBruno);
    EXPECT_EQ(pushes[0].message["@class"], ".ChallengeIssuedMessage");
    EXPECT_EQ(account(ada)["scriptData"]["lastChallengeTime"], localbackend::isoTime(now));

    EXPECT_EQ(event(ada, "CHALLENGE_USER", Object{{"PLAYER", kBruno}})["error"]["PLAYER"], "TOO_SOON");
    // Challenging oneself is refused as INVALID even while the wait after the last challenge is
    // still running.
    EXPECT_EQ(event(ada, "CHALLENGE_USER", Object{{"PLAYER", kAda}})["error"]["PLAYER"], "INVALID");

    // Asks for the caller's challenges in one state. The same challenge can appear under different
    // states for its two players, so the caller matters as much as the state.
    auto list = [&](ServerLogic::Session& s, const char* state) {
        return call(s, Object{{"@class", ".ListChallengeRequest"},
                              {"entryCount", 100},
                              {"offset", 0},
                              {"shortCode", "RETO1A1"},
                              {"state", state}})["challengeInstances"];
    };
    EXPECT_EQ(list(bruno, "RECEIVED").size(), 1u);
    EXPECT_EQ(list(ada, "RECEIVED").size(), 0u);
    // Before it is accepted, the challenge is listed for the challenger both as running and as
    // issued, while the opponent sees it as received.
    EXPECT_EQ(list(ada, "RUNNING").size(), 1u);
    EXPECT_EQ(list(ada, "ISSUED").size(), 1u);

    // The challenger plays first; the opponent accepts, then plays and loses.
    auto turn = [&](ServerLogic::Session& s, double score) {
        // Reports a score for the challenge issued above; id is the same for both players, and the
        // session tells whose turn it is.
        return call(s, Object{{"@class", ".LogChallengeEventRequest"},
                              {"eventKey", "TAKETURN"},
                              {"challengeInstanceId", id},
                              {"SCORE", score}});
    };
    EXPECT_FALSE(turn(ada, 900000).contains("error"));
    EXPECT_EQ(turn(ada, 900000)["error"]["challengeInstanceId"], "ALREADY_PLAYED");
    // The opponent must accept before playing, although the challenger may play at once. This
    // refused turn does not count as his play, since he can still take it after accepting.
    EXPECT_EQ(turn(bruno, 800000)["error"]["challengeInstanceId"], "NOT_ACCEPTED");
    const Object accepted = call(
        bruno,
        Object{{"@class", ".AcceptChallengeRequest"}, {"challengeInstanceId", id}, {"message", nullptr}});
    EXPECT_EQ(accepted["challengeInstanceId"], id);
    // Both play the same level, the one fixed when the challenge was issued.
    EXPECT_EQ(accepted["scriptData"]["level"]["id"], issued["level"]["id"]);
    EXPECT_EQ(list(bruno, "RECEIVED").size(), 0u);
    EXPECT_EQ(list(bruno, "RUNNING").size(), 1u);

    const std::int64_t energyBefore = currency(ada, 1);
    // Drops the pushes of the earlier steps, so that the count below covers the deciding turn
    // alone.
    pushes.clear();
    // The second of the two scores ends the challenge: 900000 against 800000, so Ada wins. Her
    // reward is paid within Bruno's request, without any request of hers.
    EXPECT_EQ(turn(bruno, 800000)["scriptData"]["state"], "COMPLETE");
    EXPECT_EQ(currency(ada, 1), energyBefore + 10) << "the reward of the game variables";
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].playerId, kAda);
    EXPECT_EQ(pushes[0].message["@class"], ".ChallengeWonMessage");
    EXPECT_EQ(pushes[1].playerId, kBruno);
    EXPECT_EQ(pushes[1].message["@class"], ".ChallengeLostMessage");
    // challengeResults is JSON kept as text inside scriptData, so it has to be parsed again. It is
    // keyed by the id of the opponent, from the view of the player who owns it.
    EXPECT_EQ(Object::parse(account(ada)["scriptData"]["challengeResults"].get<std::string>())[kBruno]["win"],
              1);
    EXPECT_EQ(
        Object::parse(account(bruno)["scriptData"]["challengeResults"].get<std::string>())[kAda]["loose"], 1);

    now += kHour; // the wait is over
    EXPECT_FALSE(event(ada, "CHALLENGE_USER", Object{{"PLAYER", kBruno}}).contains("error"));
    // The opponent is drawn by the server, so the test checks what must hold for any draw: not the
    // caller, and a player with a social id.
    const Object opponent = event(ada, "RANDOM_USER")["scriptData"]["user"];
    EXPECT_NE(opponent["id"], kAda);
    EXPECT_FALSE(opponent["fbId"].get<std::string>().empty());
}

TEST_F(ServerLogicTest, EnergyRequestsBetweenFriends) {
    auto ada = social("dev-social-ada-7f3a");
    auto bruno = social("dev-social-bruno-91c2");
    // Bruno and Carla are friends of Ada; 999 is nobody's friend.
    const Object asked = event(ada, "ASK_ENERGY", Object{{"FRIENDS_ID", "100002, 100003,999"}});
    // Again JSON as text, keyed by the friend's social id, with the time of the request as value.
    // The entry for 999 is left out without an error, and the space before 100003 does not matter.
    const Object sent = Object::parse(asked["scriptData"]["energysent"].get<std::string>());
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent["100002"], localbackend::isoTime(now));
    EXPECT_EQ(account(ada)["scriptData"]["energysent"], asked["scriptData"]["energysent"]);

    now += 17 * kHour; // still blocked for another hour
    // The answer is not checked here; that the request had no effect shows in Bruno's inbox, which
    // holds one message and not two.
    event(ada, "ASK_ENERGY", Object{{"FRIENDS_ID", "100002"}});
    const Object inbox = event(bruno, "ENERGY_MESSAGES")["scriptData"]["messages"];
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0]["data"]["who"], "Ada");
    EXPECT_EQ(inbox[0]["data"]["text"], "MSG_ENERGY_ASK");
    EXPECT_EQ(inbox[0]["data"]["whoExternalIDs"]["FB"], "100001");

    // GIVE_ENERGY handles both kinds of message. For a request it sends a gift to the one who
    // asked; for a gift it pays the energy to the one who takes it. Either way the message leaves
    // the inbox.
    const Object given = event(bruno, "GIVE_ENERGY",
                               Object{{"MESSAGE_ID", {{"ids", Object::array({inbox[0]["messageId"]})}}}});
    EXPECT_EQ(given["scriptData"]["askEnergyFriendsFBIds"], Object::array({"100001"}));
    EXPECT_TRUE(event(bruno, "ENERGY_MESSAGES")["scriptData"]["messages"].empty());
    // Ada now has Bruno's gift, worth energy when she takes it.
    const Object gifts = event(ada, "ENERGY_MESSAGES")["scriptData"]["messages"];
    ASSERT_EQ(gifts.size(), 1u);
    const std::int64_t before = currency(ada, 1);
    event(ada, "GIVE_ENERGY", Object{{"MESSAGE_ID", {{"ids", Object::array({gifts[0]["messageId"]})}}}});
    // 5 energy for the gift, paid when Ada takes it and not when Bruno sends it.
    EXPECT_EQ(currency(ada, 1), before + 5);
    EXPECT_EQ(event(ada, "GIVE_ENERGY", Object{{"MESSAGE_ID", "not an object"}})["error"]["MESSAGE_ID"],
              "INVALID");

    auto guestPlayer = guest("lonely");
    // The id belongs to a real player, but a guest has no social friends to ask.
    EXPECT_TRUE(event(guestPlayer, "ASK_ENERGY", Object{{"FRIENDS_ID", "100001"}}).contains("error"));
}

TEST_F(ServerLogicTest, NoRequestReachesAnotherPlayersData) {
    auto ada = social("dev-social-ada-7f3a");
    auto bruno = social("dev-social-bruno-91c2");
    // A guest who is no party to the challenge, the message or the friendship, but will use their
    // real ids. A refusal therefore has to come from ownership and not from an unknown id.
    auto mallory = guest("mallory");
    const std::string challenge = event(
        ada, "CHALLENGE_USER", Object{{"PLAYER", kBruno}})["scriptData"]["response"]["challengeInstanceId"];
    event(ada, "ASK_ENERGY", Object{{"FRIENDS_ID", "100002"}});
    const std::string message = event(bruno, "ENERGY_MESSAGES")["scriptData"]["messages"][0]["messageId"];
    const std::int64_t malloryEnergy = currency(mallory, 1);

    // The two leaderboard requests name Ada in friendIds. A guest may name himself there, as the
    // leaderboard test does, but not a player who is not his friend.
    const Object attempts[] = {
        Object{
            {"@class", ".AcceptChallengeRequest"}, {"challengeInstanceId", challenge}, {"message", nullptr}},
        Object{{"@class", ".DeclineChallengeRequest"},
               {"challengeInstanceId", challenge},
               {"message", "Rejected"}},
        Object{{"@class", ".LogChallengeEventRequest"},
               {"eventKey", "TAKETURN"},
               {"challengeInstanceId", challenge},
               {"SCORE", 1}},
        Object{{"@class", ".DismissMessageRequest"}, {"messageId", message}},
        Object{{"@class", ".LogEventRequest"},
               {"eventKey", "GIVE_ENERGY"},
               {"MESSAGE_ID", {{"ids", Object::array({message})}}}},
        Object{{"@class", ".AroundMeLeaderboardRequest"},
               {"count", 10},
               {"friendIds", Object::array({kAda})},
               {"leaderboardShortCode", "00_01"},
               {"social", false}},
        Object{{"@class", ".LeaderboardDataRequest"},
               {"challengeInstanceId", nullptr},
               {"entryCount", 10},
               {"friendIds", Object::array({kAda})},
               {"leaderboardShortCode", "00_01"},
               {"offset", 0},
               {"social", false}},
    };
    for (const auto& attempt : attempts)
        EXPECT_TRUE(call(mallory, attempt).contains("error")) << attempt.dump();
    // A stray player id in a request is not an identity.
    EXPECT_EQ(call(mallory, Object{{"@class", ".AccountDetailsRequest"}, {"userId", kAda}})["userId"],
              *mallory.playerId);

    // Nothing moved.
    EXPECT_EQ(call(bruno, Object{{"@class", ".ListChallengeRequest"},
                                 {"entryCount", 10},
                                 {"offset", 0},
                                 {"shortCode", "RETO1A1"},
                                 {"state", "RECEIVED"}})["challengeInstances"]
                  .size(),
              1u);
    // The request for energy is still in Bruno's inbox, so neither the dismissal nor the answer
    // sent by the other player reached it.
    EXPECT_EQ(event(bruno, "ENERGY_MESSAGES")["scriptData"]["messages"].size(), 1u);
    EXPECT_EQ(currency(mallory, 1), malloryEnergy);
    // Bruno's own requests on them still work.
    EXPECT_FALSE(
        call(bruno, Object{{"@class", ".DismissMessageRequest"}, {"messageId", message}}).contains("error"));
}

TEST_F(ServerLogicTest, LeaderboardsAreSocialForSocialPlayersOnly) {
    auto ada = social("dev-social-ada-7f3a");
    auto guestPlayer = guest("guest-board");
    auto board = [&](ServerLogic::Session& s, bool socialBoard) {
        // The boolean chooses between the board of all players and that of the caller with
        // friends; everything else stays the same, so differences in the reply come from that
        // choice and from the caller.
        return call(s, Object{{"@class", ".LeaderboardDataRequest"},
                              {"challengeInstanceId", nullptr},
                              {"entryCount", 10},
                              {"friendIds", nullptr},
                              {"leaderboardShortCode", "00_01"},
                              {"offset", 0},
                              {"social", socialBoard}});
    };
    EXPECT_EQ(board(guestPlayer, true)["error"]["currentUser"], "NOTSOCIAL");
    const Object all = board(guestPlayer, false)["data"];
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]["userId"], kBruno); // 1200000
    EXPECT_EQ(all[0]["rank"], 1);
    EXPECT_EQ(all[3]["rank"], 4);
    // Ada's friends with accounts: Bruno, Carla, Dario (Elena has no account yet).
    const Object friends = board(ada, true)["data"];
    // Ada herself is on the board along with her three friends, which makes four.
    ASSERT_EQ(friends.size(), 4u);
    std::set<std::string> ids;
    for (const auto& row : friends)
        ids.insert(row["userId"].get<std::string>());
    EXPECT_TRUE(ids.count(kAda));
    // Ada comes second with her 950000, behind Bruno with 1200000. Rows are sorted by score, so
    // the index is one less than the rank.
    EXPECT_EQ(friends[1]["externalIds"]["FB"], "100001");

    // The guest needs an entry on the board first. It is a first play of the tutorial's level, so
    // no energy has to be spent for it.
    event(guestPlayer, "ADD_SCORE",
          Object{{"SCORE", 100000},
                 {"LEVEL", "00_01"},
                 {"EXTRA", Object::object()},
                 {"FB_PICTURE", "javascript:alert(1)"}});
    const Object around = call(guestPlayer, Object{{"@class", ".AroundMeLeaderboardRequest"},
                                                   {"count", 10},
                                                   {"friendIds", Object::array({*guestPlayer.playerId})},
                                                   {"leaderboardShortCode", "00_01"},
                                                   {"social", false}})["data"];
    // Without this flag the test would pass when the guest's row is missing, as the checks in the
    // loop would not run at all.
    bool found = false;
    for (const auto& row : around)
        if (row["userId"] == *guestPlayer.playerId) {
            found = true;
            // The rank is the place among all players, with three ahead of the guest. Counted
            // within friendIds, which names the guest alone, it would be 1.
            EXPECT_EQ(row["rank"], 4);
            EXPECT_EQ(row["FB_PICTURE"], "../global/ui/img/anon.gif") << "only web addresses are kept";
        }
    EXPECT_TRUE(found);
}

TEST_F(ServerLogicTest, CatalogueVariablesFriendsAndPromotions) {
    auto ada = social("dev-social-ada-7f3a");
    const Object goods = call(ada, Object{{"@class", ".ListVirtualGoodsRequest"}});
    ASSERT_GT(goods["virtualGoods"].size(), 10u);
    for (const auto& good : goods["virtualGoods"]) {
        // Clients get the tags as one string, not as a list.
        EXPECT_TRUE(good["tags"].is_string());
        EXPECT_FALSE(good.contains("pool")) << "server-side fields stay on the server";
        EXPECT_FALSE(good.contains("credits"));
    }
    EXPECT_TRUE(goods["scriptData"]["translations"].is_array());
    const Object variables = event(ada, "GET_GAMEVARIABLES")["scriptData"]["variables"];
    // Currency 1 is energy, the same reward that the winner of a challenge is paid in the
    // challenge test.
    EXPECT_EQ(variables["challenges"]["reward"]["currency"], 1);
    EXPECT_GT(variables["hintTime"].get<int>(), 0);
    EXPECT_GT(variables["timeAttackDuration"].get<int>(), 0);

    const Object friends = call(ada, Object{{"@class", ".ListGameFriendsRequest"}})["friends"];
    // Friends without an account, such as Elena, are not listed.
    EXPECT_EQ(friends.size(), 3u);
    EXPECT_TRUE(friends[0]["externalIds"]["FB"].is_string());

    const Object promos = event(ada, "GET_PLAYER_PROMOS")["scriptData"]["data"];
    ASSERT_EQ(promos.size(), 3u) << "the expired energy promotion is not listed";
    // The picture's address starts with the base address the fixture gave the server, so it points
    // at the server in use.
    EXPECT_EQ(promos[0]["urls"]["en_EN"], "https://127.0.0.1:9/promos/discount_en_EN.png");
    EXPECT_FALSE(promos[0].contains("until"));
}

TEST_F(ServerLogicTest, TheAccountListsTheProgressTheClientReadsAndNoMore) {
    auto p = guest("progress");
    // The tutorials are finished in the order t_b, t_a but must be listed as t_a, t_b below, so
    // the order comes from the ids and not from the time.
    ASSERT_FALSE(event(p, "FINISH_TUTORIAL", {{"TUTORIAL_ID", "t_b"}}).contains("error"));
    ASSERT_FALSE(event(p, "FINISH_TUTORIAL", {{"TUTORIAL_ID", "t_a"}}).contains("error"));
    ASSERT_FALSE(event(p, "SHARED_LEVEL", {{"LEVEL_ID", "00_01"}}).contains("error"));
    ASSERT_FALSE(event(p, "SPECIAL_OBJ_FOUND", {{"SPECIAL_OBJ", "lamp"}}).contains("error"));
    // The tutorial's first play needs no energy; the server also keeps that play and the best score.
    ASSERT_FALSE(event(p, "ADD_SCORE", {{"LEVEL", "00_01"}, {"SCORE", 1000}}).contains("error"));
    // Compares the text, not the values: an extra field, another key order or a score written as
    // 1000 instead of 1000.0 would all fail.
    EXPECT_EQ(account(p)["scriptData"]["gameState"].dump(),
              R"({"levelsScore":{"00_01":1000.0},"sharedLevels":{"00_01":true},)"
              R"("tutorials":{"t_a":true,"t_b":true},"specialObjectsFound":{"lamp":true}})");
}

// Accounts are kept beside the database: what a rollback undid is not read back from there.
TEST(StoreTest, AnAccountReadsAsStoredAfterARollbackOrACommit) {
    localbackend::Store store{":memory:"};
    localbackend::Player p;
    p.id = "p1";
    p.displayName = "One";
    p.currency[1] = 10;
    ASSERT_TRUE(store.insertPlayer(p));
    // Reads through the store on each call. The local p cannot be used for this, as it keeps the
    // 99 after the rollback.
    const auto balance = [&] { return store.player("p1").value().currency[1]; };
    {
        // A transaction that ends its scope without commit is rolled back by its destructor, so
        // the closing brace is the step under test.
        localbackend::Database::Transaction transaction(store.database());
        p.currency[1] = 99;
        store.savePlayer(p);
        EXPECT_EQ(balance(), 99) << "a write is read back inside its transaction";
    } // rolled back
    // The 99 was readable a moment ago, so the copy kept beside the database has to be dropped or
    // restored together with the rollback.
    EXPECT_EQ(balance(), 10);
    {
        localbackend::Database::Transaction transaction(store.database());
        p.currency[1] = 50;
        store.savePlayer(p);
        transaction.commit();
    }
    EXPECT_EQ(balance(), 50);
    {
        localbackend::Database::Transaction transaction(store.database());
        localbackend::Player other;
        other.id = "p2";
        other.displayName = "Two";
        ASSERT_TRUE(store.insertPlayer(other));
        // The new account must be readable inside the transaction, so that its absence afterwards
        // is due to the rollback and not to a failed insert.
        ASSERT_TRUE(store.player("p2"));
    }
    EXPECT_FALSE(store.player("p2")) << "an account whose creation was rolled back";
    // An update of an account that does not exist stores nothing, and nothing is read back.
    localbackend::Player ghost;
    ghost.id = "p3";
    // savePlayer updates an existing account and does not create one; that is the task of
    // insertPlayer. The read below makes sure that the unsaved player was not kept in memory
    // either.
    store.savePlayer(ghost);
    EXPECT_FALSE(store.player("p3"));
}

TEST(ServerLogicEnergy, RegenerationGoesOnAfterTheClockGoesBack) {
    Object seed = repositorySeed();
    // The fixture turns regeneration off with 0, so this test builds its own seed and server, with
    // one point of energy every 300 seconds.
    seed["rules"]["energyRegenSeconds"] = 300;
    std::int64_t now = 1714557630123;
    localbackend::Store store{":memory:"};
    // The clock lambda refers to the local now, so the loop below moves the server's time by
    // adding to it.
    ServerLogic logic(
        store, seed, [&] { return now; }, "https://127.0.0.1:9", 77);
    int id = 0;
    const auto call = [&](ServerLogic::Session& session, Object request) {
        request["requestId"] = "r" + std::to_string(++id);
        return logic.handle(session, request).reply;
    };
    ServerLogic::Session session{"s-regen", std::nullopt};
    ASSERT_FALSE(call(session, Object{{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "regen"}})
                     .contains("error"));
    // Two plays at 20 bring the energy from 110 down to 70, the value the first step expects.
    for (int i = 0; i < 2; ++i)
        ASSERT_FALSE(
            call(session, Object{{"@class", ".LogEventRequest"}, {"eventKey", "SCENARIO_ENERGY_CONSUME"}})
                .contains("error"));
    // Each step moves the server's clock, then reads the energy.
    const std::pair<std::int64_t, std::int64_t> steps[] = {
        {0, 70},          {300 * 1000, 71}, // one period: one point
        {-2 * kHour, 71},                   // the clock goes back: nothing gained, nothing lost
        {300 * 1000, 72},                   // and one period later the next point, not two hours later
        {2 * kHour, 96},
    };
    // The energy builds up across the steps. After the clock has gone back two hours, 300 seconds
    // are enough for the next point, so the waiting period starts anew from the earlier time. The
    // last step of two hours is 7200 / 300 = 24 periods, from 72 to 96.
    for (const auto& [step, energy] : steps) {
        now += step;
        EXPECT_EQ(call(session, Object{{"@class", ".AccountDetailsRequest"}})["currency1"], energy) << step;
    }
}

} // namespace
