// The backend service against the local backend over real TLS on loopback: connection and
// login events, the exact fields of each family of request, the whole request catalogue (each
// operation's requests, its guard and the reply fields it reads), the offline guard,
// reconnection and the failure event.

#include "core/services/backend/Backend.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "platform/sdk/BackendClient.h"
#include "tests/support/OnlineRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <optional>

namespace {

using game::core::services::Analytics;
using game::core::services::Backend;
using game::core::services::BackendServiceEvent;
using game::core::services::Card;
using game::core::services::NetworkStatus;
using platform::Object;
using test_support::RunningBackend;
using test_support::sharedCerts;

// Every event of the service, in order, with its data.
struct Recorder : platform::events::Trackable {
    // One handler serves all seven types, so the order between different types is kept too. It
    // captures this recorder, which must therefore stay where it is while the service can still
    // raise events. It also checks on each event that everything except BACKEND_LOADED bubbles.
    explicit Recorder(Backend& backend) {
        for (const char* type :
             {BackendServiceEvent::BACKEND_LOADED, BackendServiceEvent::BACKEND_USER_LOGGED,
              BackendServiceEvent::BACKEND_CHALLENGES_RECEIVED, BackendServiceEvent::USER_NOT_LOGGED,
              BackendServiceEvent::MESSAGE_RECEIVED, BackendServiceEvent::BACKEND_VARIABLES_RECEIVED,
              BackendServiceEvent::BACKEND_SERVICE_FAILED})
            backend.addEventListener(type, *this, "record", [this](platform::events::Event& event) {
                // Type and data are kept by value, so a test can read them long after the event
                // has been handled.
                seen.emplace_back(event.type(), event.data());
                EXPECT_EQ(event.bubbles(), event.type() != BackendServiceEvent::BACKEND_LOADED)
                    << event.type();
            });
    }
    // Counts from the start of the test, not from the last look. Tests that need "one more"
    // remember the number beforehand or name the running total.
    [[nodiscard]] std::size_t count(const std::string& type) const {
        std::size_t n = 0;
        for (const auto& [t, data] : seen)
            n += t == type;
        return n;
    }
    // The data of the last event of that type, as an object.
    [[nodiscard]] Object last(const std::string& type) const {
        // Searches from the newest event back. One whose data is not an Object is passed over, and
        // with no match the result is a null Object, on which is_string() or contains() is simply
        // false.
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->first == type)
                if (const auto* object = std::any_cast<Object>(&it->second)) return *object;
        return Object();
    }
    std::vector<std::pair<std::string, std::any>> seen;
};

Object withoutRequestId(Object request) {
    // The id is dropped because it belongs to the single request and cannot be written into an
    // expectation. The parameter is a copy, so the logged entry keeps its own.
    request.erase("requestId");
    return request;
}

class BackendTest : public ::testing::Test {
protected:
    // Connecting raises BACKEND_LOADED and also asks for the game variables. Waiting for both
    // keeps that first variables event from being mistaken for the one after a login. A timeout
    // fails the test but leaves only this helper, since ASSERT returns from the function it stands
    // in.
    void startAndWait() {
        backend->start();
        ASSERT_TRUE(online.waitFor([&] {
            return events.count(BackendServiceEvent::BACKEND_LOADED) >= 1 &&
                   events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED) >= 1;
        }));
    }
    // A guest login, once the three requests that follow it are answered; the account details
    // it raised.
    Object loginAsGuest() {
        // Starting has already raised one variables event, so the login's own is recognised by the
        // count going above this number. For the other two events one is enough, as nothing before
        // a first login raises them.
        const std::size_t variables = events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED);
        backend->initGame("");
        EXPECT_TRUE(online.waitFor([&] {
            return events.count(BackendServiceEvent::BACKEND_USER_LOGGED) >= 1 &&
                   events.count(BackendServiceEvent::BACKEND_CHALLENGES_RECEIVED) >= 1 &&
                   events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED) > variables;
        }));
        return events.last(BackendServiceEvent::BACKEND_USER_LOGGED);
    }
    // The requests logged since `since` with this class (and event key), without their ids.
    std::vector<Object> logged(const std::string& cls, const std::string& eventKey = "",
                               std::uint64_t since = 0) {
        // An empty event key matches every request of the class. The whole log entries are
        // returned, so callers can also read the player the server had bound to the connection.
        std::vector<Object> found;
        for (const auto& entry : server.requests(since))
            if (entry["request"].value("@class", "") == cls &&
                (eventKey.empty() || entry["request"].value("eventKey", "") == eventKey))
                found.push_back(entry);
        return found;
    }
    // Waits until `count` requests of this class (and key) are logged since `since`.
    bool waitLogged(const std::string& cls, const std::string& eventKey, std::uint64_t since,
                    std::size_t count = 1) {
        // "At least" and not "exactly": a request too many does not hang the wait, and tests that
        // care compare the exact number afterwards.
        return online.waitFor([&] { return logged(cls, eventKey, since).size() >= count; });
    }

    // Waits until `done`, moving the clock on to each of the client's reconnection attempts.
    bool waitAcrossReconnections(const std::function<bool()>& done) {
        // The client times its retries on the host clock, which the test moves. Each poll moves it
        // by just what is missing: with an attempt due at 5000 and the clock at 3500 it goes on by
        // 1500.
        return online.waitFor([&] {
            // Fetched anew at each poll and tested, because there is no client until a start has
            // gone through.
            auto* client = backend->client();
            if (client && client->state() == platform::sdk::BackendClient::State::WaitingToReconnect)
                online.advance(client->reconnectAtMs() - online.host().clock().monotonicMs());
            return done();
        });
    }

    // The order counts: the runtime is constructed from the running server, the service from the
    // network status, and the recorder from the service. The recorder comes last, so it listens
    // before any test calls start() and is destroyed while the service still exists.
    RunningBackend server;
    test_support::OnlineRuntime online{sharedCerts(), server};
    std::shared_ptr<NetworkStatus> network = std::make_shared<NetworkStatus>();
    std::shared_ptr<Backend> backend = std::make_shared<Backend>(network);
    Recorder events{*backend};
};

TEST_F(BackendTest, GuestLoginRaisesTheAccountAndTheRequestsOfALogin) {
    startAndWait();
    // Each availability: the start-time analytics request and the game variables.
    const auto inittime = logged(".AnalyticsRequest");
    // Checked before the login, when the one availability so far accounts for exactly one such
    // request.
    ASSERT_EQ(inittime.size(), 1u);
    EXPECT_EQ(withoutRequestId(inittime[0]["request"]),
              (Object{{"@class", ".AnalyticsRequest"}, {"key", "inittime"}, {"start", true}}));

    // Requests logged from here on belong to the login, which keeps those of the start out of the
    // lists below.
    const std::uint64_t mark = server.logMark();
    Object account = loginAsGuest();
    ASSERT_TRUE(account["userId"].is_string()) << account.dump();
    for (const char* currency : {"currency1", "currency2", "currency3", "currency4", "currency5"})
        EXPECT_TRUE(account[currency].is_number()) << currency;
    // Exact totals this time: challenges once, and variables twice, once for the start and once
    // for the login.
    ASSERT_TRUE(online.waitFor([&] {
        return events.count(BackendServiceEvent::BACKEND_CHALLENGES_RECEIVED) == 1 &&
               events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED) == 2;
    }));
    EXPECT_TRUE(events.last(BackendServiceEvent::BACKEND_CHALLENGES_RECEIVED).contains("challengeInstances"));
    // The variables asked for after the login carry the game's settings.
    Object variables = events.last(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED);
    EXPECT_TRUE(variables["scriptData"]["variables"]["challenges"].is_object()) << variables.dump();

    const auto login = logged(".DeviceAuthenticationRequest", "", mark);
    ASSERT_EQ(login.size(), 1u);
    // The whole request is compared, so a field added, dropped or renamed shows up, including the
    // descriptive ones that are sent empty.
    EXPECT_EQ(withoutRequestId(login[0]["request"]), (Object{{"@class", ".DeviceAuthenticationRequest"},
                                                             {"deviceId", online.host().deviceId()},
                                                             {"deviceModel", "ANDROID"},
                                                             {"deviceName", ""},
                                                             {"deviceOS", "ANDROID"},
                                                             {"deviceType", ""},
                                                             {"operatingSystem", ""}}));
    const auto challenges = logged(".ListChallengeRequest", "", mark);
    // The login asks for ten received challenges; the calls for full lists, tested further down,
    // ask for 100.
    ASSERT_EQ(challenges.size(), 1u);
    EXPECT_EQ(withoutRequestId(challenges[0]["request"]), (Object{{"@class", ".ListChallengeRequest"},
                                                                  {"entryCount", 10},
                                                                  {"offset", 0},
                                                                  {"shortCode", "RETO1A1"},
                                                                  {"state", "RECEIVED"}}));
    const auto details = logged(".AccountDetailsRequest", "", mark);
    ASSERT_EQ(details.size(), 1u);
    // The server notes the player beside each request. The account read carries the new id, so the
    // connection was already bound when it was sent.
    EXPECT_EQ(details[0]["playerId"], account["userId"]);

    // A refresh raises the account again; its callback is never called.
    bool called = false;
    backend->updatePlayerVariables([&](const Object&) { called = true; });
    // The second account event proves that the reply has come, so the check of the callback after
    // it is not made too early.
    ASSERT_TRUE(online.waitFor([&] { return events.count(BackendServiceEvent::BACKEND_USER_LOGGED) == 2; }));
    EXPECT_FALSE(called);
}

TEST_F(BackendTest, ARefusedSocialLoginRaisesNotLoggedAndNothingElse) {
    startAndWait();
    const std::uint64_t mark = server.logMark();
    backend->initGame(" "); // any non-empty text is a social-network token, even a space
    ASSERT_TRUE(online.waitFor([&] { return events.count(BackendServiceEvent::USER_NOT_LOGGED) == 1; }));
    EXPECT_TRUE(events.last(BackendServiceEvent::USER_NOT_LOGGED).contains("error"));
    const auto sent = server.requests(mark);
    // A refused login stops there: no account, challenges or variables are asked for. The absent
    // code is sent as an explicit null.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(withoutRequestId(sent[0]["request"]),
              (Object{{"@class", ".FacebookConnectRequest"}, {"accessToken", " "}, {"code", nullptr}}));
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_USER_LOGGED), 0u);
}

TEST_F(BackendTest, EachFamilyOfRequestSendsItsExactFields) {
    startAndWait();
    const std::string userId = loginAsGuest()["userId"];

    // Each case gives a call and the one request it must produce. The callback only marks that a
    // reply came; its content is left to the table of operations at the end.
    struct Case {
        std::string name;
        std::function<void(Backend&, Backend::Callback done)> send;
        Object expected;
    };
    const std::vector<Case> cases = {
        {"custom event with attributes",
         [](Backend& b, Backend::Callback done) {
             // The caller's lower-case keys become the upper-case attributes of the event, and an
             // empty picture is replaced by the default image path.
             b.sendPlayerScore(
                 Object{{"score", 1200}, {"level", "1_1"}, {"extra", {{"coins", 3}}}, {"picture", ""}}, done);
         },
         {{"@class", ".LogEventRequest"},
          {"eventKey", "ADD_SCORE"},
          {"SCORE", 1200},
          {"LEVEL", "1_1"},
          {"EXTRA", {{"coins", 3}}},
          {"FB_PICTURE", "../global/ui/img/anon.gif"}}},
        {"custom event with an object attribute",
         [](Backend& b, Backend::Callback done) {
             // The ids travel as a list inside an object, unlike those of the next case, which are
             // joined into one text.
             b.acceptMessages({"m1", "m2"}, done);
         },
         {{"@class", ".LogEventRequest"},
          {"eventKey", "GIVE_ENERGY"},
          {"MESSAGE_ID", {{"ids", {"m1", "m2"}}}}}},
        {"custom event with joined ids",
         [](Backend& b, Backend::Callback done) {
             b.energySentToFriends({"f1", "f2"}, done);
         },
         {{"@class", ".LogEventRequest"}, {"eventKey", "ASK_ENERGY"}, {"FRIENDS_ID", "f1,f2"}}},
        {"unguarded custom event with a flag",
         [](Backend& b, Backend::Callback done) { b.getSlotsPrize(done, true); },
         {{"@class", ".LogEventRequest"}, {"eventKey", "SLOTS_SPIN"}, {"FROM_DAILY", 1}}},
        {"challenge event",
         [](Backend& b, Backend::Callback done) { b.updateChallenge("no-such-challenge", 500, done); },
         {{"@class", ".LogChallengeEventRequest"},
          {"eventKey", "TAKETURN"},
          {"challengeInstanceId", "no-such-challenge"},
          {"SCORE", 500}}},
        {"purchase in coins",
         [](Backend& b, Backend::Callback done) {
             // "coins" maps to currency type 4. The callback is given the item asked for as well
             // as the reply, even though this good does not exist.
             b.purchaseVirtualGood("NO_SUCH_GOOD", "coins",
                                   [done](const std::string& item, const Object& reply) {
                                       EXPECT_EQ(item, "NO_SUCH_GOOD");
                                       done(reply);
                                   });
         },
         {{"@class", ".BuyVirtualGoodsRequest"},
          {"currencyType", 4},
          {"quantity", 1},
          {"shortCode", "NO_SUCH_GOOD"}}},
        {"purchase in anything else is dollars",
         [](Backend& b, Backend::Callback done) {
             // Anything other than "coins" becomes type 2, so even "energy" is charged in dollars.
             b.purchaseVirtualGood("BURGUER_10", "energy",
                                   [done](const std::string&, const Object& reply) { done(reply); });
         },
         {{"@class", ".BuyVirtualGoodsRequest"},
          {"currencyType", 2},
          {"quantity", 1},
          {"shortCode", "BURGUER_10"}}},
        {"standard request with null fields",
         [](Backend& b, Backend::Callback done) { b.acceptChallenge("no-such-challenge", done); },
         {{"@class", ".AcceptChallengeRequest"},
          {"challengeInstanceId", "no-such-challenge"},
          {"message", nullptr}}},
        {"unguarded standard request",
         [userId](Backend& b, Backend::Callback done) { b.getLeaderboardAroundMe(userId, "1_1", done); },
         {{"@class", ".AroundMeLeaderboardRequest"},
          {"count", 10},
          {"friendIds", {userId}},
          {"leaderboardShortCode", "1_1"},
          {"social", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mark for each case, so the log read below starts with that case's own request.
        const std::uint64_t mark = server.logMark();
        bool answered = false;
        c.send(*backend, [&](const Object&) { answered = true; });
        // Invented ids are good enough here, because a refusal is a reply as well and what is
        // compared is the request that went out.
        ASSERT_TRUE(online.waitFor([&] { return answered; }));
        const auto sent = server.requests(mark);
        ASSERT_EQ(sent.size(), 1u) << sent.dump();
        EXPECT_EQ(withoutRequestId(sent[0]["request"]), c.expected);
        // The guest's id beside each request shows that the login's binding holds through the
        // whole table.
        EXPECT_EQ(sent[0]["playerId"], Object(userId));
    }

    // Requests without a reply to wait for: the analytics timings carry start or end, never both.
    const std::uint64_t mark = server.logMark();
    backend->startGamePlayAnalytics();
    backend->endGamePlayAnalytics();
    backend->challengeAnalytics();
    backend->rewardPromo("PROMO1");
    // With nothing to accept or dismiss, neither a request nor a callback follows; the complete
    // list compared below has no entry for these two calls.
    backend->acceptMessages({}, [](const Object&) { ADD_FAILURE() << "an empty list is not sent"; });
    backend->dismissMessage("", [](const Object&) { ADD_FAILURE() << "an empty id is not sent"; });
    // The promo is the last of the four expected requests, so once it is logged the earlier ones
    // can be read too.
    ASSERT_TRUE(waitLogged(".LogEventRequest", "REWARD_PROMO", mark));
    std::vector<Object> sent;
    for (const auto& entry : server.requests(mark))
        sent.push_back(withoutRequestId(entry["request"]));
    EXPECT_EQ(sent,
              (std::vector<Object>{
                  {{"@class", ".AnalyticsRequest"}, {"key", "leveltime"}, {"start", true}},
                  {{"@class", ".AnalyticsRequest"}, {"key", "leveltime"}, {"end", true}},
                  {{"@class", ".AnalyticsRequest"}, {"key", "challenges"}},
                  {{"@class", ".LogEventRequest"}, {"eventKey", "REWARD_PROMO"}, {"promo_code", "PROMO1"}},
              }));

    // The purchases reported their outcome to analytics (held: analytics is not initialised).
    const auto& held = Analytics::heldEvents();
    ASSERT_GE(held.size(), 2u);
    // The two purchases ran in table order, so the unknown good is the last but one. Of the final
    // event just the prefix is compared, rfind from position 0 being a "starts with" test, because
    // this test leaves open whether that purchase succeeded.
    EXPECT_EQ(held[held.size() - 2],
              (Analytics::HeldEvent{"design", "shop:virtualTrans:fail:NO_SUCH_GOOD", "1"}));
    EXPECT_EQ(held.back().eventId.rfind("shop:virtualTrans:", 0), 0u);
}

TEST_F(BackendTest, CardsLeaderboardAndPendingChallengesCombineTheirReplies) {
    startAndWait();
    const std::string userId = loginAsGuest()["userId"];
    // The guest gets two keys, one hint booster and four burgers. The burgers are the
    // counter-example: owned, but not tagged as a card.
    server.control(
        Object{{"command", "setAccount"},
               {"playerId", userId},
               {"fields", {{"virtualGoods", {{"CARD_KEY", 2}, {"BOOSTER_HINT_4", 1}, {"BURGUER_10", 4}}}}}});

    // Optionals tell "not answered yet" from "answered with an empty list", which the wait below
    // depends on.
    std::optional<std::vector<Card>> cards, boosters, catalogue;
    backend->getPlayerCards([&](const std::vector<Card>& list) { cards = list; });
    backend->getPlayerBoosters([&](const std::vector<Card>& list) { boosters = list; });
    backend->getGameCards([&](const std::vector<Card>& list) { catalogue = list; });
    ASSERT_TRUE(online.waitFor([&] { return cards && boosters && catalogue; }));
    // Catalogue order (boosters come first in the seed); a good not tagged "card" never shows.
    ASSERT_EQ(cards->size(), 2u);
    EXPECT_EQ((*cards)[0].shortCode, "BOOSTER_HINT_4");
    EXPECT_EQ((*cards)[0].quantity, 1);
    EXPECT_EQ((*cards)[1].shortCode, "CARD_KEY");
    EXPECT_EQ((*cards)[1].quantity, 2);
    // CARD_KEY is a card but not a booster, so of the two owned cards one remains.
    ASSERT_EQ(boosters->size(), 1u);
    EXPECT_EQ((*boosters)[0].shortCode, "BOOSTER_HINT_4");
    // The catalogue ignores ownership: its entries have quantity 0 even for the card this player
    // owns twice.
    for (const auto& card : *catalogue) {
        EXPECT_TRUE(card.hasTag("card")) << card.shortCode;
        EXPECT_EQ(card.quantity, 0);
    }
    // The pattern may match a part of the tag, and the whole tag is returned: "style_[0-9]+" finds
    // "style_1" and gives "main_style_1".
    EXPECT_EQ((*catalogue)[0].hasTagRegExp("style_[0-9]+"), "main_style_1");

    // A guest has no social login: the board is asked again without friends and marked so.
    const std::uint64_t mark = server.logMark();
    std::optional<Object> board;
    backend->getLeaderboard("1_1", [&](const Object& reply) { board = reply; });
    ASSERT_TRUE(online.waitFor([&] { return board.has_value(); }));
    EXPECT_EQ((*board)["social"], false);
    const auto asked = logged(".LeaderboardDataRequest", "", mark);
    // Two requests for one call. They differ only in the social flag, so the second expectation is
    // the first with that field changed, and the callback sees just the second reply.
    ASSERT_EQ(asked.size(), 2u);
    Object first = {{"@class", ".LeaderboardDataRequest"},
                    {"challengeInstanceId", nullptr},
                    {"entryCount", 10},
                    {"friendIds", nullptr},
                    {"leaderboardShortCode", "1_1"},
                    {"offset", 0},
                    {"social", true}};
    EXPECT_EQ(withoutRequestId(asked[0]["request"]), first);
    first["social"] = false;
    EXPECT_EQ(withoutRequestId(asked[1]["request"]), first);

    // Pending challenges: the running list first, then the received one.
    const std::uint64_t before = server.logMark();
    std::optional<Object> pending;
    backend->getPendingChallenges(userId, [&](const Object& list) { pending = list; });
    ASSERT_TRUE(online.waitFor([&] { return pending.has_value(); }));
    EXPECT_TRUE(pending->is_array());
    const auto lists = logged(".ListChallengeRequest", "", before);
    // One call sends both lists, asking for the received one after the running one, and calls back
    // once with a single array.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]["request"]["state"], "RUNNING");
    EXPECT_EQ(lists[0]["request"]["entryCount"], 100);
    EXPECT_EQ(lists[1]["request"]["state"], "RECEIVED");
}

TEST_F(BackendTest, OfflineGuardedRequestsWaitAndReplayInOrderWhileUnguardedOnesGoAtOnce) {
    startAndWait();
    loginAsGuest();
    // Only the device's network status changes here. The connection to the server stays open,
    // which is how the unguarded request can still be answered.
    online.setConnected(false);

    const std::uint64_t mark = server.logMark();
    std::vector<std::string> replies;
    backend->getPlayerEnergy([&](const Object&) { replies.push_back("energy"); });
    backend->consumePlayerEnergy([&](const Object&) { replies.push_back("consume"); });
    backend->getDailyBonusInfo([&](const Object&) { replies.push_back("daily bonus"); });
    // Energy and consumption are held, the daily bonus is not, so two calls wait out of three.
    EXPECT_EQ(network->pendingCalls(), 2u);
    ASSERT_TRUE(online.waitFor([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies, std::vector<std::string>{"daily bonus"});
    EXPECT_TRUE(logged(".AccountDetailsRequest", "", mark).empty());

    online.setConnected(true);
    // Reconnecting releases the held calls within setConnected() itself; the queue is empty before
    // any frame runs.
    EXPECT_EQ(network->pendingCalls(), 0u);
    ASSERT_TRUE(online.waitFor([&] { return replies.size() == 3; }));
    const auto sent = server.requests(mark);
    // The log starts with the daily bonus, sent while offline although it was called last. The two
    // held requests follow in the order of their calls.
    ASSERT_EQ(sent.size(), 3u) << sent.dump();
    EXPECT_EQ(sent[1]["request"]["@class"], ".AccountDetailsRequest");
    EXPECT_EQ(sent[2]["request"]["eventKey"], "SCENARIO_ENERGY_CONSUME");
}

TEST_F(BackendTest, AStartWhileOfflineConnectsWhenTheNetworkReturns) {
    online.setConnected(false);
    backend->start();
    // The start itself is a guarded call, so offline not even a client is created; what waits is
    // the one pending call.
    EXPECT_EQ(backend->client(), nullptr);
    EXPECT_EQ(network->pendingCalls(), 1u);
    online.setConnected(true);
    ASSERT_NE(backend->client(), nullptr);
    ASSERT_TRUE(online.waitFor([&] { return events.count(BackendServiceEvent::BACKEND_LOADED) == 1; }));
    // Waiting for the network is not a failed attempt and does not count as a retry.
    EXPECT_EQ(backend->backendRetries(), 0);
}

TEST_F(BackendTest, AReconnectionKeepsThePlayerBoundWithoutLoggingInAgain) {
    startAndWait();
    Object account = loginAsGuest();
    // One variables event from the start and one from the login. This settles the total on which
    // the count of three below is built.
    ASSERT_TRUE(
        online.waitFor([&] { return events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED) == 2; }));
    const std::uint64_t mark = server.logMark();

    // The server closes the connection while no request is waiting for an answer, the plain case
    // next to the cut-off logins below.
    server.control(Object{{"command", "dropConnections"}});
    // A new connection raises BACKEND_LOADED again and asks for the variables again, making two
    // and three.
    ASSERT_TRUE(waitAcrossReconnections([&] {
        return events.count(BackendServiceEvent::BACKEND_LOADED) == 2 &&
               events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED) == 3;
    }));
    // One lost connection counts as one retry.
    EXPECT_EQ(backend->backendRetries(), 1);

    std::optional<Object> goods;
    backend->getPlayerVirtualGoods([&](const Object& reply) { goods = reply; });
    ASSERT_TRUE(online.waitFor([&] { return goods.has_value(); }));
    EXPECT_TRUE(goods->is_object());
    // The goods are read from the account details. The request carries the guest's id on the new
    // connection, so the server still knows the player.
    const auto refreshed = logged(".AccountDetailsRequest", "", mark);
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0]["playerId"], account["userId"]);
    // The reconnection repeated the start-time request, and no login.
    EXPECT_EQ(logged(".AnalyticsRequest", "", mark).size(), 1u);
    EXPECT_TRUE(logged(".DeviceAuthenticationRequest", "", mark).empty());
    // Other code may act on a login event, so the count must stay at one when only the connection
    // was renewed.
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_USER_LOGGED), 1u);
}

// The connection drops while the server holds the reply to the login itself, or to the account
// read that follows it: neither is a refusal, and the login goes on after the reconnection.
class LoginCutOffTest : public BackendTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoginCutOffTest, ALoginCutOffByALostConnectionGoesOnAfterTheReconnection) {
    // The class of the request whose reply is held back. It serves both as the text the server
    // matches and as the filter for the log.
    const std::string held = GetParam();
    startAndWait();
    const std::uint64_t mark = server.logMark();
    auto count = [&](const std::string& cls) { return logged(cls, "", mark).size(); };
    // Ten seconds is long enough for the server to have taken the request and not yet answered
    // when the connection goes.
    server.control(Object{{"command", "delayReplies"}, {"ms", 10000}, {"match", held}});
    backend->initGame("");
    // The drop has to come after the request is logged; earlier, it would test a request that
    // never arrived.
    ASSERT_TRUE(waitLogged(held, "", mark));
    // Lifted before the drop, so that the repeated request is answered without the delay.
    server.control(Object{{"command", "delayReplies"}, {"ms", 0}});
    server.control(Object{{"command", "dropConnections"}});
    // Either outcome ends the wait, so a login wrongly reported as refused fails on the checks
    // below and not by a timeout.
    ASSERT_TRUE(waitAcrossReconnections([&] {
        return events.count(BackendServiceEvent::BACKEND_USER_LOGGED) == 1 ||
               events.count(BackendServiceEvent::USER_NOT_LOGGED) > 0;
    }));
    EXPECT_EQ(events.count(BackendServiceEvent::USER_NOT_LOGGED), 0u);
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_USER_LOGGED), 1u);
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_LOADED), 2u);
    EXPECT_TRUE(events.last(BackendServiceEvent::BACKEND_USER_LOGGED)["userId"].is_string());
    EXPECT_EQ(count(held), 2u); // sent again, once
    // With the account read held back, the device login had already been answered and is not
    // repeated, so it is logged once. With the login itself held back, it is the repeated request,
    // so twice.
    EXPECT_EQ(count(".DeviceAuthenticationRequest"), held == ".AccountDetailsRequest" ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(HeldReplies, LoginCutOffTest,
                         ::testing::Values(".DeviceAuthenticationRequest", ".AccountDetailsRequest"));

// The server takes a score and the connection drops before its reply: the score goes again after
// the reconnection, the server refuses the copy (it pays one score per play), the account is read
// again, and the level counts the score once.
TEST_F(BackendTest, AScoreWhoseReplyIsLostGoesAgainAndCountsOnce) {
    startAndWait();
    const std::string userId = loginAsGuest()["userId"];
    // The login has raised the account already; a count above this one shows that it was read
    // again.
    const std::size_t accounts = events.count(BackendServiceEvent::BACKEND_USER_LOGGED);
    const std::uint64_t mark = server.logMark();
    server.control(Object{{"command", "delayReplies"}, {"ms", 10000}, {"match", "ADD_SCORE"}});
    std::vector<Object> replies;
    // "00_01" is the tutorial's level: its first play is paid without energy.
    backend->sendPlayerScore(Object{{"score", 250000}, {"level", "00_01"}, {"extra", {{"coins", 3}}}},
                             [&](const Object& reply) { replies.push_back(reply); });
    // Dropping the connection before this point would lose the request and not its reply, and the
    // server would then see the score only once.
    ASSERT_TRUE(waitLogged(".LogEventRequest", "ADD_SCORE", mark));
    server.control(Object{{"command", "delayReplies"}, {"ms", 0}});
    server.control(Object{{"command", "dropConnections"}});
    // Both have to happen, in either order: the callback for the score and the fresh account.
    ASSERT_TRUE(waitAcrossReconnections([&] {
        return !replies.empty() && events.count(BackendServiceEvent::BACKEND_USER_LOGGED) > accounts;
    })) << (replies.empty() ? std::string("no reply") : replies[0].dump());
    // The client repeats the request once, and the caller still hears back once: two requests, one
    // reply.
    EXPECT_EQ(logged(".LogEventRequest", "ADD_SCORE", mark).size(), 2u);
    ASSERT_EQ(replies.size(), 1u);
    // What the caller gets is the refusal of the copy. A level must therefore not take an error
    // here as proof that the score was lost.
    EXPECT_TRUE(replies[0].contains("error")) << replies[0].dump();
    const Object account = server.control(Object{{"command", "account"}, {"playerId", userId}});
    // Read from the server's own record: 250000, not twice that, so the copy added nothing.
    EXPECT_EQ(account["scriptData"]["gameState"]["levelsScore"]["00_01"], 250000) << account.dump();
}

TEST_F(BackendTest, TheTenthFailureRaisesServiceFailedOnceAndALaterConnectionStillLoads) {
    // Twelve refusals go past the tenth failure, which leaves two more during which a second
    // failure event could appear.
    server.control(Object{{"command", "refuseConnections"}, {"count", 12}});
    backend->start();
    ASSERT_TRUE(waitAcrossReconnections([&] {
        // The condition runs at every poll, so this looks at the state between the ninth and tenth
        // failure, which would be gone once the wait is over.
        if (backend->backendRetries() == 9) {
            EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_SERVICE_FAILED), 0u);
        }
        return events.count(BackendServiceEvent::BACKEND_LOADED) == 1;
    }));
    // Twelve refused connections count as twelve retries; the one after them succeeds and does not
    // add to the number.
    EXPECT_EQ(backend->backendRetries(), 12);
    ASSERT_EQ(events.count(BackendServiceEvent::BACKEND_SERVICE_FAILED), 1u);
    // This event carries a plain text, which last() would pass over because it looks for an
    // Object, so the recorded list is searched directly.
    for (const auto& [type, data] : events.seen) {
        if (type == BackendServiceEvent::BACKEND_SERVICE_FAILED) {
            EXPECT_EQ(std::any_cast<std::string>(data), "Backend not initialized");
        }
    }
}

TEST_F(BackendTest, PushedMessagesAreRaisedAsTheyCame) {
    startAndWait();
    const std::string userId = loginAsGuest()["userId"];
    const Object message{{"@class", ".AchievementEarnedMessage"},
                         {"achievementShortCode", "LEVEL_UP_freespins"}};
    // The server sends the message unasked to the connection bound to this player, so the login
    // has to come first.
    server.control(Object{{"command", "push"}, {"playerId", userId}, {"message", message}});
    ASSERT_TRUE(online.waitFor([&] { return events.count(BackendServiceEvent::MESSAGE_RECEIVED) == 1; }));
    const Object received = events.last(BackendServiceEvent::MESSAGE_RECEIVED);
    // Compared field by field, so a field added on the way would not matter.
    EXPECT_EQ(received["@class"], message["@class"]);
    EXPECT_EQ(received["achievementShortCode"], message["achievementShortCode"]);
}

TEST(BackendService, StartWithUnusableSettingsPassesTheClientsErrorOn) {
    RunningBackend server;
    test_support::OnlineRuntime online{sharedCerts(), server};
    // Replaces the settings the service would otherwise use, before start() reads them. The test
    // stands outside the fixture and builds just the parts it needs.
    game::core::settings::Settings::setCurrent(std::make_shared<game::core::settings::Settings>(
        Object{{"backend", {{"endpoint", "ws://127.0.0.1:1"}, {"apiKey", "short"}, {"secret", ""}}}},
        [](const std::string&) { return std::optional<std::string>(); }));
    Backend backend(std::make_shared<NetworkStatus>());
    // The client's exception reaches the caller of start(); it is not turned into a failure event
    // or a retry.
    EXPECT_THROW(backend.start(), std::invalid_argument);
    bool answered = false;
    // No wait follows, so the callback has to run inside the call: without a usable client a
    // request is answered at once with an error and not left open.
    backend.getMessages([&](const Object& reply) { answered = reply.contains("error"); });
    EXPECT_TRUE(answered);
}

TEST(CardRecord, ACatalogueEntryIsACardOnlyWithTheExactTag) {
    const std::vector<std::pair<std::string, bool>> table = {{"card", true},     {"cardpack", false},
                                                             {"x, card", false}, {"card,booster", true},
                                                             {"", false},        {"booster,card", true}};
    // Tags are split at commas alone and compared whole. "cardpack" merely begins with the word,
    // and in "x, card" the tag keeps its leading space, so neither counts; the position in the
    // list does not matter.
    for (const auto& [tags, isCard] : table) {
        const auto card =
            Card::fromCatalogueEntry(Object{{"shortCode", "C"}, {"tags", tags}, {"currency1Cost", 5}});
        EXPECT_EQ(card.has_value(), isCard) << '"' << tags << '"';
        if (card) {
            // The entry's "currency1Cost" is what ends up as the card's energy.
            EXPECT_EQ(card->energyAdd, 5);
        }
    }
    // An entry that is not an object gives no card and does not throw, so a damaged catalogue
    // entry is simply passed over.
    EXPECT_FALSE(Card::fromCatalogueEntry(Object("not an entry")).has_value());
    Card card;
    card.tags = {"card", "main_style_2"};
    EXPECT_EQ(card.hasTagRegExp("style_[0-9]+"), "main_style_2");
    // A pattern that does not compile gives the same empty text as one that finds nothing.
    EXPECT_EQ(card.hasTagRegExp("(unclosed"), "");
}

} // namespace

namespace {

using Replies = std::vector<Object>;
using Done = std::function<void(const Object& got)>;

Object cardList(const std::vector<Card>& cards) {
    // Starts as an array, because an empty list has to compare equal to an empty array and not to
    // null. Code and quantity are all that the expectations built from the replies contain.
    Object list = Object::array();
    for (const auto& card : cards)
        list.push_back(Object{{"shortCode", card.shortCode}, {"quantity", card.quantity}});
    return list;
}

// The catalogue's cards (exact tag "card"; boosters also tagged "booster") with the owned counts,
// in catalogue order; with `owned` null every card, each with quantity 0.
Object cardsFrom(const Object& catalogue, const Object* owned, bool boostersOnly) {
    Object list = Object::array();
    for (const auto& entry : catalogue["virtualGoods"]) {
        // Commas around the list let one search find a whole tag in any place: "card,booster"
        // becomes ",card,booster,", which contains ",card,", while ",cardpack," does not.
        std::string tags = "," + entry.value("tags", std::string()) + ",";
        if (tags.find(",card,") == std::string::npos) continue;
        if (boostersOnly && tags.find(",booster,") == std::string::npos) continue;
        const std::string code = entry["shortCode"];
        // Ownership means that the code is present in the player's goods. Without an owned list
        // nothing is filtered out here and the quantity below is 0.
        if (owned && !owned->contains(code)) continue;
        list.push_back(Object{{"shortCode", code}, {"quantity", owned ? (*owned)[code].get<int>() : 0}});
    }
    return list;
}

Object challengesBy(const Object& reply, const std::string& playerId) {
    // Keeps the challenges this player issued, in the order of the reply; with none, the result is
    // an empty array and not null.
    Object kept = Object::array();
    for (const auto& instance : reply["challengeInstances"])
        if (instance["challenger"]["id"] == playerId) kept.push_back(instance);
    return kept;
}

} // namespace

// Every public operation of the service, one row each: whether it waits for the network, the
// exact requests it sends (in order, without their ids), and what its callback receives, taken
// from the fields of the server's replies that it reads. Each row is made while the device is
// offline (a guarded operation is held, an unguarded one goes out at once), then the network
// returns and the requests and the callback are compared.
TEST_F(BackendTest, EveryOperationSendsItsRequestsAndReadsItsReplyFields) {
    startAndWait();
    // Taken before the login so that its one request can be counted apart from those of the start.
    const std::uint64_t loginMark = server.logMark();
    backend->initGame("dev-social-ada-7f3a"); // a player of the seed with friends
    // The account event is enough to go on from here; the id it carries is the player the rows are
    // checked against.
    ASSERT_TRUE(online.waitFor([&] { return events.count(BackendServiceEvent::BACKEND_USER_LOGGED) == 1; }));
    const std::string me = events.last(BackendServiceEvent::BACKEND_USER_LOGGED)["userId"];
    ASSERT_EQ(logged(".FacebookConnectRequest", "", loginMark).size(), 1u);
    // The opponent for the challenge row: a different player from the one logged in.
    const std::string rival = "5a0000000000000000000002";
    // Currencies that differ from each other, and goods that make the shop's answers succeed.
    ASSERT_FALSE(server
                     .control(Object{{"command", "setAccount"},
                                     {"playerId", me},
                                     {"fields",
                                      {{"currency1", 101},
                                       {"currency2", 22},
                                       {"currency3", 303},
                                       {"currency4", 404},
                                       {"currency5", 5},
                                       {"virtualGoods",
                                        {{"BOOSTER_GLOW_1", 2},
                                         {"CARD_LENS", 1},
                                         {"BURGUER_10", 1},
                                         {"CREDITS_PACK_5", 1},
                                         {"CARDPACK_BASIC", 1}}}}}})
                     .contains("error"));

    // Builds a custom event's request. The attributes lie flat beside the class and the key, not
    // in an object of their own, and with none given just those two fields remain.
    auto event = [](const char* key, Object attributes = Object::object()) {
        Object request{{"@class", ".LogEventRequest"}, {"eventKey", key}};
        for (auto& [name, value] : attributes.items())
            request[name] = value;
        return request;
    };
    const Object account{{"@class", ".AccountDetailsRequest"}};
    const Object catalogue{{"@class", ".ListVirtualGoodsRequest"}};
    // The count is a parameter because the login asks for 10 entries and the list operations for
    // 100; the rest of the request is the same.
    auto challengeList = [](const char* state, int count) {
        return Object{{"@class", ".ListChallengeRequest"},
                      {"entryCount", count},
                      {"offset", 0},
                      {"shortCode", "RETO1A1"},
                      {"state", state}};
    };
    auto analytics = [](const char* key, const char* flag) {
        Object request{{"@class", ".AnalyticsRequest"}, {"key", key}};
        // With a null flag neither "start" nor "end" is present, which is the form of the
        // challenge timing.
        if (flag) request[flag] = true;
        return request;
    };
    // The readers below turn the logged replies into what the callback must receive. at() throws
    // when there is no reply, so an empty log cannot pass for a match.
    auto whole = [](const Replies& r) { return r.at(0); };
    // A missing "scriptData" reads as null, which the loop reports as a field the reply lacks.
    auto scriptData = [](const Replies& r) { return r.at(0).value("scriptData", Object()); };
    auto inScriptData = [](const char* key) {
        return [key](const Replies& r) { return r.at(0)["scriptData"].value(key, Object()); };
    };
    auto field = [](const char* key) {
        return [key](const Replies& r) { return r.at(0).value(key, Object()); };
    };
    // The purchase callback has two arguments while the loop takes one value, so they are packed
    // into one object; the next helper builds the same object from the reply.
    auto purchase = [](const char* item, const char* currency) {
        return [item, currency](Backend& b, const Done& done) {
            b.purchaseVirtualGood(item, currency, [done](const std::string& bought, const Object& reply) {
                done(Object{{"item", bought}, {"reply", reply}});
            });
        };
    };
    auto purchased = [](const char* item) {
        return [item](const Replies& r) { return Object{{"item", item}, {"reply", r.at(0)}}; };
    };
    // The type is written out as a number, 4 for coins and 2 for dollars, so the expected mapping
    // does not come from the service under test.
    auto buy = [](const char* item, int currencyType) {
        return Object{{"@class", ".BuyVirtualGoodsRequest"},
                      {"currencyType", currencyType},
                      {"quantity", 1},
                      {"shortCode", item}};
    };
    const bool guarded = true, unguarded = false;

    // The rows share one server, one player and one account, and run from top to bottom. What an
    // earlier row buys or uses up is seen by later ones, so the order of the table is part of the
    // test.
    struct Row {
        std::string name;
        bool guarded;
        std::function<void(Backend&, const Done&)> call;
        std::vector<Object> sent;
        // What the callback receives, from the replies; empty: the operation has no callback.
        std::function<Object(const Replies&)> got;
        bool mayBeNull = false; // the field read may be missing from this reply
    };
    const std::vector<Row> rows = {
        {"getPlayerCurrencies",
         guarded,
         [](Backend& b, const Done& d) { b.getPlayerCurrencies(d); },
         {account},
         [](const Replies& r) {
             // The expected numbers come from the logged reply, not from the set-up above, so the
             // row holds whatever the account contains. Because the set-up made the five differ,
             // two swapped fields would be noticed.
             return Object{{"energy", r[0]["currency1"]},
                           {"dollars", r[0]["currency2"]},
                           {"experience", r[0]["currency3"]},
                           {"coins", r[0]["currency4"]},
                           {"credits", r[0]["currency5"]}};
         }},
        {"getPlayerEnergy",
         guarded,
         [](Backend& b, const Done& d) { b.getPlayerEnergy(d); },
         {account},
         field("currency1")},
        {"getPlayerDollars",
         guarded,
         [](Backend& b, const Done& d) { b.getPlayerDollars(d); },
         {account},
         field("currency2")},
        {"getPlayerVirtualGoods",
         guarded,
         [](Backend& b, const Done& d) { b.getPlayerVirtualGoods(d); },
         {account},
         field("virtualGoods")},
        {"getPlayerCards",
         guarded,
         [](Backend& b, const Done& d) {
             // The callback delivers Card records, which are reduced to code and quantity. Two
             // replies are combined: the account says what is owned, the catalogue what counts as
             // a card and in which order.
             b.getPlayerCards([d](const std::vector<Card>& c) { d(cardList(c)); });
         },
         {account, catalogue},
         [](const Replies& r) { return cardsFrom(r.at(1), &r.at(0)["virtualGoods"], false); }},
        {"getPlayerBoosters",
         guarded,
         [](Backend& b, const Done& d) {
             // The same two requests as for the cards; only the filter differs, which now also
             // asks for the "booster" tag.
             b.getPlayerBoosters([d](const std::vector<Card>& c) { d(cardList(c)); });
         },
         {account, catalogue},
         [](const Replies& r) { return cardsFrom(r.at(1), &r.at(0)["virtualGoods"], true); }},
        {"getGameCards",
         guarded,
         [](Backend& b, const Done& d) {
             // Needs the catalogue alone, so one request is expected and every quantity is 0.
             b.getGameCards([d](const std::vector<Card>& c) { d(cardList(c)); });
         },
         {catalogue},
         [](const Replies& r) { return cardsFrom(r.at(0), nullptr, false); }},
        {"getGameVirtualGoods",
         guarded,
         [](Backend& b, const Done& d) { b.getGameVirtualGoods(d); },
         {catalogue},
         whole},
        {"getPlayerFriends",
         guarded,
         [](Backend& b, const Done& d) { b.getPlayerFriends(d); },
         {{{"@class", ".ListGameFriendsRequest"}}},
         field("friends")},
        {"purchaseVirtualGood in coins",
         guarded,
         purchase("BOOSTER_HINT_4", "coins"),
         {buy("BOOSTER_HINT_4", 4)},
         purchased("BOOSTER_HINT_4")},
        {"purchaseVirtualGood in dollars",
         guarded,
         purchase("BOOSTER_GLOW_1", "dollars"),
         {buy("BOOSTER_GLOW_1", 2)},
         purchased("BOOSTER_GLOW_1")},
        {"consumeVirtualGood",
         guarded,
         [](Backend& b, const Done& d) { b.consumeVirtualGood("BOOSTER_GLOW_1", d); },
         {{{"@class", ".ConsumeVirtualGoodRequest"}, {"quantity", 1}, {"shortCode", "BOOSTER_GLOW_1"}}},
         whole},
        {"getLeaderboard",
         guarded,
         [](Backend& b, const Done& d) { b.getLeaderboard("00_01", d); },
         {{{"@class", ".LeaderboardDataRequest"},
           {"challengeInstanceId", nullptr},
           {"entryCount", 10},
           {"friendIds", nullptr},
           {"leaderboardShortCode", "00_01"},
           {"offset", 0},
           {"social", true}}},
         whole},
        {"getLeaderboardAroundMe",
         unguarded,
         [me](Backend& b, const Done& d) { b.getLeaderboardAroundMe(me, "00_01", d); },
         {{{"@class", ".AroundMeLeaderboardRequest"},
           {"count", 10},
           {"friendIds", {me}},
           {"leaderboardShortCode", "00_01"},
           {"social", false}}},
         whole},
        {"sendPlayerScore",
         guarded,
         [](Backend& b, const Done& d) {
             // No picture is given at all, and the request still has the default path, the same as
             // for the empty text tested earlier.
             b.sendPlayerScore(Object{{"score", 250000}, {"level", "00_01"}, {"extra", {{"coins", 3}}}}, d);
         },
         {event("ADD_SCORE", {{"SCORE", 250000},
                              {"LEVEL", "00_01"},
                              {"EXTRA", {{"coins", 3}}},
                              {"FB_PICTURE", "../global/ui/img/anon.gif"}})},
         whole},
        {"sendTutorialFinish",
         guarded,
         [](Backend& b, const Done& d) {
             // The service takes the value out of the object and sends it under the event's own
             // attribute name; the object itself does not travel.
             b.sendTutorialFinish(Object{{"tutorial", "tutorial_1"}}, d);
         },
         {event("FINISH_TUTORIAL", {{"TUTORIAL_ID", "tutorial_1"}})},
         whole},
        {"sendSharedLevel",
         guarded,
         [](Backend& b, const Done& d) { b.sendSharedLevel("00_01", d); },
         {event("SHARED_LEVEL", {{"LEVEL_ID", "00_01"}})},
         whole},
        {"sendSpecialObjectFound",
         guarded,
         [](Backend& b, const Done& d) {
             // Again one value is lifted from the object, here from "specialObject" into
             // "SPECIAL_OBJ".
             b.sendSpecialObjectFound(Object{{"specialObject", "00_01_lens"}}, d);
         },
         {event("SPECIAL_OBJ_FOUND", {{"SPECIAL_OBJ", "00_01_lens"}})},
         whole},
        {"consumePlayerEnergy",
         guarded,
         [](Backend& b, const Done& d) { b.consumePlayerEnergy(d); },
         {event("SCENARIO_ENERGY_CONSUME")},
         whole},
        {"addPlayerEnergy",
         guarded,
         [](Backend& b, const Done& d) { b.addPlayerEnergy("BURGUER_10", d); },
         {event("ADD_ENERGY", {{"VGOOD", "BURGUER_10"}})},
         whole},
        {"addPlayerCredits",
         unguarded,
         [](Backend& b, const Done& d) { b.addPlayerCredits("CREDITS_PACK_5", d); },
         {event("ADD_CREDITS", {{"VGOOD", "CREDITS_PACK_5"}})},
         whole},
        {"useCardPack",
         guarded,
         [](Backend& b, const Done& d) { b.useCardPack("CARDPACK_BASIC", d); },
         {event("USE_CARDPACK", {{"CPACK", "CARDPACK_BASIC"}})},
         whole},
        {"getScoops",
         guarded,
         [](Backend& b, const Done& d) {
             b.getScoops([d](const Object& scoops, const Object& total, const Object& completed) {
                 // Three arguments become one array in the order of the callback, and the
                 // expectation below lists the reply's fields in that order too. A change to one
                 // needs the same change in the other.
                 d(Object{scoops, total, completed});
             });
         },
         {event("RETRIEVE_SCOOPS")},
         [](const Replies& r) {
             const Object& data = r.at(0)["scriptData"];
             return Object{data["scoops"], data["totalScoops"], data["completedScoops"]};
         }},
        {"rewardScoop",
         guarded,
         [](Backend& b, const Done& d) { b.rewardScoop("65a000000000000000000001", d); },
         {event("SCOOP_REWARD", {{"SCOOP_ID", "65a000000000000000000001"}})},
         whole},
        {"challengePlayer",
         guarded,
         [rival](Backend& b, const Done& d) { b.challengePlayer(rival, d); },
         {event("CHALLENGE_USER", {{"PLAYER", rival}})},
         whole},
        {"getRandomUser",
         guarded,
         [](Backend& b, const Done& d) { b.getRandomUser(d); },
         {event("RANDOM_USER")},
         inScriptData("user")},
        {"getPlayerPromos",
         guarded,
         [](Backend& b, const Done& d) { b.getPlayerPromos(d); },
         {event("GET_PLAYER_PROMOS")},
         inScriptData("data")},
        {"energySentToFriends",
         guarded,
         [](Backend& b, const Done& d) {
             // The two ids go out as the single text "100002,100003".
             b.energySentToFriends({"100002", "100003"}, d);
         },
         {event("ASK_ENERGY", {{"FRIENDS_ID", "100002,100003"}})},
         whole},
        {"getMessages",
         guarded,
         [](Backend& b, const Done& d) { b.getMessages(d); },
         {event("ENERGY_MESSAGES")},
         whole},
        {"acceptMessages",
         guarded,
         [](Backend& b, const Done& d) {
             b.acceptMessages({"m1", "m2"}, d);
         },
         {event("GIVE_ENERGY", {{"MESSAGE_ID", {{"ids", {"m1", "m2"}}}}})},
         whole},
        {"rewardPromo",
         unguarded,
         [](Backend& b, const Done&) { b.rewardPromo("WELCOME"); },
         {event("REWARD_PROMO", {{"promo_code", "WELCOME"}})},
         {}},
        {"setFacebookUserExtraData",
         guarded,
         [](Backend& b, const Done& d) {
             // Here the whole object travels unchanged as one attribute, empty texts included.
             b.setFacebookUserExtraData(Object{{"email", ""}, {"gender", ""}, {"locale", "en_EN"}}, d);
         },
         {event("ADD_EXTRA_USER_DATA",
                {{"USER_DATA", {{"email", ""}, {"gender", ""}, {"locale", "en_EN"}}}})},
         whole},
        {"newExpLevel",
         guarded,
         [](Backend& b, const Done& d) { b.newExpLevel(d); },
         {event("LEVEL_UP")},
         whole},
        {"addVideoReward (then the account)",
         guarded,
         [](Backend& b, const Done&) { b.addVideoReward(); },
         {event("VIDEO_REWARD"), account},
         {}},
        {"getDailyBonusInfo",
         unguarded,
         [](Backend& b, const Done& d) { b.getDailyBonusInfo(d); },
         {event("GET_CREDITS_DAILYBONUS")},
         scriptData},
        {"getSlotsPrize",
         unguarded,
         [](Backend& b, const Done& d) { b.getSlotsPrize(d); },
         {event("SLOTS_SPIN", {{"FROM_DAILY", 0}})},
         scriptData},
        {"getSlotsPrize from the daily bonus",
         unguarded,
         [](Backend& b, const Done& d) { b.getSlotsPrize(d, true); },
         {event("SLOTS_SPIN", {{"FROM_DAILY", 1}})},
         scriptData},
        {"getLastTimeRewarded",
         unguarded,
         [](Backend& b, const Done& d) { b.getLastTimeRewarded(d); },
         {event("GET_DAILYBONUS_LAST_TIME_REWARDED")},
         scriptData},
        {"updateChallenge",
         guarded,
         [](Backend& b, const Done& d) { b.updateChallenge("c-1", 500, d); },
         {{{"@class", ".LogChallengeEventRequest"},
           {"eventKey", "TAKETURN"},
           {"challengeInstanceId", "c-1"},
           {"SCORE", 500}}},
         whole},
        {"getIssuedChallenges",
         guarded,
         [me](Backend& b, const Done& d) { b.getIssuedChallenges(me, d); },
         {challengeList("RUNNING", 100)},
         [me](const Replies& r) { return challengesBy(r.at(0), me); }},
        {"getReceivedChallenges",
         guarded,
         [me](Backend& b, const Done& d) { b.getReceivedChallenges(me, d); },
         {challengeList("RECEIVED", 100)},
         field("challengeInstances")},
        {"getSentChallenges",
         guarded,
         [me](Backend& b, const Done& d) { b.getSentChallenges(me, d); },
         {challengeList("ISSUED", 100)},
         field("challengeInstances")},
        {"getPendingChallenges",
         guarded,
         [me](Backend& b, const Done& d) { b.getPendingChallenges(me, d); },
         {challengeList("RUNNING", 100), challengeList("RECEIVED", 100)},
         [me](const Replies& r) {
             // From the running challenges only those this player issued are kept, while the
             // received ones are added without a filter.
             Object all = challengesBy(r.at(0), me);
             for (const auto& instance : r.at(1)["challengeInstances"])
                 all.push_back(instance);
             // Sorted by end date, compared as text. A challenge without a date reads as an empty
             // text and comes first, and the stable sort keeps running ones ahead of received ones
             // with the same date.
             std::stable_sort(all.begin(), all.end(), [](const Object& a, const Object& b) {
                 return a.value("endDate", std::string()) < b.value("endDate", std::string());
             });
             return all;
         }},
        {"acceptChallenge",
         guarded,
         [](Backend& b, const Done& d) { b.acceptChallenge("c-2", d); },
         {{{"@class", ".AcceptChallengeRequest"}, {"challengeInstanceId", "c-2"}, {"message", nullptr}}},
         whole},
        {"declineChallenge",
         guarded,
         [](Backend& b, const Done& d) { b.declineChallenge("c-3", d); },
         {{{"@class", ".DeclineChallengeRequest"}, {"challengeInstanceId", "c-3"}, {"message", "Rejected"}}},
         whole},
        {"dismissMessage",
         guarded,
         [](Backend& b, const Done& d) { b.dismissMessage("m3", d); },
         {{{"@class", ".DismissMessageRequest"}, {"messageId", "m3"}}},
         whole},
        {"initStartGameAnalytics",
         guarded,
         [](Backend& b, const Done&) { b.initStartGameAnalytics(); },
         {analytics("inittime", "start")},
         {}},
        {"endStartGameAnalytics",
         guarded,
         [](Backend& b, const Done&) { b.endStartGameAnalytics(); },
         {analytics("inittime", "end")},
         {}},
        {"startGamePlayAnalytics",
         guarded,
         [](Backend& b, const Done&) { b.startGamePlayAnalytics(); },
         {analytics("leveltime", "start")},
         {}},
        {"endGamePlayAnalytics",
         guarded,
         [](Backend& b, const Done&) { b.endGamePlayAnalytics(); },
         {analytics("leveltime", "end")},
         {}},
        {"challengeAnalytics",
         guarded,
         [](Backend& b, const Done&) { b.challengeAnalytics(); },
         {analytics("challenges", nullptr)},
         {}},
        {"updatePlayerVariables (raises the account)",
         guarded,
         [](Backend& b, const Done&) {
             // The account arrives as an event and not through this callback, so the row has no
             // reader and any call of it fails the test.
             b.updatePlayerVariables([](const Object&) { ADD_FAILURE() << "never called back"; });
         },
         {account},
         {}},
        // Last: a login binds the connection to another player.
        {"initGame as a guest (then the account, challenges and variables)",
         guarded,
         [](Backend& b, const Done&) { b.initGame(""); },
         {{{"@class", ".DeviceAuthenticationRequest"},
           {"deviceId", online.host().deviceId()},
           {"deviceModel", "ANDROID"},
           {"deviceName", ""},
           {"deviceOS", "ANDROID"},
           {"deviceType", ""},
           {"operatingSystem", ""}},
          account,
          challengeList("RECEIVED", 10),
          event("GET_GAMEVARIABLES")},
         {}},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Going offline before each call is what separates the two kinds of operation, and the
        // mark below limits the log to this row.
        online.setConnected(false);
        const std::uint64_t mark = server.logMark();
        // The number held is compared before and after the call, so a guard shows as a difference
        // and not as a fixed total.
        const std::size_t held = network->pendingCalls();
        std::optional<Object> got;
        // The callback may run more than once, so a value already present is reported before it is
        // overwritten.
        row.call(*backend, [&](const Object& value) {
            EXPECT_FALSE(got.has_value()) << "called back twice";
            got = value;
        });
        if (row.guarded) {
            // One more, even for an operation that sends several requests: the call is held as a
            // whole, and getPlayerCards asks for account and catalogue only after its release.
            EXPECT_EQ(network->pendingCalls(), held + 1) << "not held while offline";
        } else {
            EXPECT_EQ(network->pendingCalls(), held) << "held while offline";
            // The wait ends while the device is still offline, so the request cannot have been
            // released by the reconnection below.
            EXPECT_TRUE(online.waitFor([&] { return !server.requests(mark).empty(); }))
                << "not sent while offline";
        }
        online.setConnected(true);
        // Waits for the requests and, if the row has a reader, for the callback too. Operations
        // without a callback are finished once their last expected request is logged. "At least"
        // leaves a surplus request to the exact comparison below.
        ASSERT_TRUE(online.waitFor([&] {
            return server.requests(mark).size() >= row.sent.size() && (!row.got || got.has_value());
        })) << server.requests(mark).dump();

        const Object log = server.requests(mark);
        std::vector<Object> sent;
        Replies replies;
        // Requests and replies are collected side by side, so a reader's index 1 means the reply
        // to the second request. One not yet answered counts as null.
        for (const auto& entry : log) {
            sent.push_back(withoutRequestId(entry["request"]));
            replies.push_back(entry.value("reply", Object()));
        }
        if (!log.empty()) {
            // Only the first request is checked for the player, because the last row logs in as a
            // guest and its later requests belong to that new player.
            EXPECT_EQ(log[0]["playerId"], Object(me));
        }
        EXPECT_EQ(sent, row.sent);
        // Readers that combine two replies would throw if one were missing; with a differing
        // number the comparison above has already reported the failure.
        if (row.got && sent.size() == row.sent.size()) {
            const Object want = row.got(replies);
            if (!row.mayBeNull) {
                // If the field were absent on both sides, null would equal null and the row would
                // pass without having tested anything.
                EXPECT_FALSE(want.is_null()) << "the reply lacks the field read: " << log.dump();
            }
            // The value can be read without another test, since the wait above ends the test
            // unless the callback has run.
            EXPECT_EQ(*got, want);
        }
    }
    // After the whole table no held call is left behind.
    EXPECT_EQ(network->pendingCalls(), 0u);
}
