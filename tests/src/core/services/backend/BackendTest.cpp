// The backend service against the local backend over real TLS on loopback: connection and
// login events, the exact fields of each family of request, the offline guard, reconnection and
// the failure event.

#include "core/services/backend/Backend.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "platform/sdk/BackendClient.h"
#include "tests/support/OnlineRuntime.h"

#include <gtest/gtest.h>

#include <any>
#include <map>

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
    explicit Recorder(Backend& backend) {
        for (const char* type :
             {BackendServiceEvent::BACKEND_LOADED, BackendServiceEvent::BACKEND_USER_LOGGED,
              BackendServiceEvent::BACKEND_CHALLENGES_RECEIVED, BackendServiceEvent::USER_NOT_LOGGED,
              BackendServiceEvent::MESSAGE_RECEIVED, BackendServiceEvent::BACKEND_VARIABLES_RECEIVED,
              BackendServiceEvent::BACKEND_SERVICE_FAILED})
            backend.addEventListener(type, *this, "record", [this](platform::events::Event& event) {
                seen.emplace_back(event.type(), event.data());
                EXPECT_EQ(event.bubbles(), event.type() != BackendServiceEvent::BACKEND_LOADED)
                    << event.type();
            });
    }
    [[nodiscard]] std::size_t count(const std::string& type) const {
        std::size_t n = 0;
        for (const auto& [t, data] : seen)
            n += t == type;
        return n;
    }
    // The data of the last event of that type, as an object.
    [[nodiscard]] Object last(const std::string& type) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->first == type)
                if (const auto* object = std::any_cast<Object>(&it->second)) return *object;
        return Object();
    }
    std::vector<std::pair<std::string, std::any>> seen;
};

Object withoutRequestId(Object request) {
    request.erase("requestId");
    return request;
}

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override { Analytics::resetForTests(); }
    void TearDown() override { Analytics::resetForTests(); }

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
        return online.waitFor([&] { return logged(cls, eventKey, since).size() >= count; });
    }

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
    ASSERT_EQ(inittime.size(), 1u);
    EXPECT_EQ(withoutRequestId(inittime[0]["request"]),
              (Object{{"@class", ".AnalyticsRequest"}, {"key", "inittime"}, {"start", true}}));

    const std::uint64_t mark = server.logMark();
    Object account = loginAsGuest();
    ASSERT_TRUE(account["userId"].is_string()) << account.dump();
    for (const char* currency : {"currency1", "currency2", "currency3", "currency4", "currency5"})
        EXPECT_TRUE(account[currency].is_number()) << currency;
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
    EXPECT_EQ(withoutRequestId(login[0]["request"]), (Object{{"@class", ".DeviceAuthenticationRequest"},
                                                             {"deviceId", online.host().deviceId()},
                                                             {"deviceModel", "ANDROID"},
                                                             {"deviceName", ""},
                                                             {"deviceOS", "ANDROID"},
                                                             {"deviceType", ""},
                                                             {"operatingSystem", ""}}));
    const auto challenges = logged(".ListChallengeRequest", "", mark);
    ASSERT_EQ(challenges.size(), 1u);
    EXPECT_EQ(withoutRequestId(challenges[0]["request"]), (Object{{"@class", ".ListChallengeRequest"},
                                                                  {"entryCount", 10},
                                                                  {"offset", 0},
                                                                  {"shortCode", "RETO1A1"},
                                                                  {"state", "RECEIVED"}}));
    const auto details = logged(".AccountDetailsRequest", "", mark);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]["playerId"], account["userId"]);

    // A refresh raises the account again; its callback is never called.
    bool called = false;
    backend->updatePlayerVariables([&](const Object&) { called = true; });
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
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(withoutRequestId(sent[0]["request"]),
              (Object{{"@class", ".FacebookConnectRequest"}, {"accessToken", " "}, {"code", nullptr}}));
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_USER_LOGGED), 0u);
}

TEST_F(BackendTest, EachFamilyOfRequestSendsItsExactFields) {
    startAndWait();
    const std::string userId = loginAsGuest()["userId"];

    struct Case {
        std::string name;
        std::function<void(Backend&, Backend::Callback done)> send;
        Object expected;
    };
    const std::vector<Case> cases = {
        {"custom event with attributes",
         [](Backend& b, Backend::Callback done) {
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
        const std::uint64_t mark = server.logMark();
        bool answered = false;
        c.send(*backend, [&](const Object&) { answered = true; });
        ASSERT_TRUE(online.waitFor([&] { return answered; }));
        const auto sent = server.requests(mark);
        ASSERT_EQ(sent.size(), 1u) << sent.dump();
        EXPECT_EQ(withoutRequestId(sent[0]["request"]), c.expected);
        EXPECT_EQ(sent[0]["playerId"], Object(userId));
    }

    // Requests without a reply to wait for: the analytics timings carry start or end, never both.
    const std::uint64_t mark = server.logMark();
    backend->startGamePlayAnalytics();
    backend->endGamePlayAnalytics();
    backend->challengeAnalytics();
    backend->rewardPromo("PROMO1");
    backend->acceptMessages({}, [](const Object&) { ADD_FAILURE() << "an empty list is not sent"; });
    backend->dismissMessage("", [](const Object&) { ADD_FAILURE() << "an empty id is not sent"; });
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
    EXPECT_EQ(held[held.size() - 2],
              (Analytics::HeldEvent{"design", "shop:virtualTrans:fail:NO_SUCH_GOOD", "1"}));
    EXPECT_EQ(held.back().eventId.rfind("shop:virtualTrans:", 0), 0u);
}

TEST_F(BackendTest, CardsLeaderboardAndPendingChallengesCombineTheirReplies) {
    startAndWait();
    const std::string userId = loginAsGuest()["userId"];
    server.control(
        Object{{"command", "setAccount"},
               {"playerId", userId},
               {"fields", {{"virtualGoods", {{"CARD_KEY", 2}, {"BOOSTER_HINT_4", 1}, {"BURGUER_10", 4}}}}}});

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
    ASSERT_EQ(boosters->size(), 1u);
    EXPECT_EQ((*boosters)[0].shortCode, "BOOSTER_HINT_4");
    for (const auto& card : *catalogue) {
        EXPECT_TRUE(card.hasTag("card")) << card.shortCode;
        EXPECT_EQ(card.quantity, 0);
    }
    EXPECT_EQ((*catalogue)[0].hasTagRegExp("style_[0-9]+"), "main_style_1");

    // A guest has no social login: the board is asked again without friends and marked so.
    const std::uint64_t mark = server.logMark();
    std::optional<Object> board;
    backend->getLeaderboard("1_1", [&](const Object& reply) { board = reply; });
    ASSERT_TRUE(online.waitFor([&] { return board.has_value(); }));
    EXPECT_EQ((*board)["social"], false);
    const auto asked = logged(".LeaderboardDataRequest", "", mark);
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
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]["request"]["state"], "RUNNING");
    EXPECT_EQ(lists[0]["request"]["entryCount"], 100);
    EXPECT_EQ(lists[1]["request"]["state"], "RECEIVED");
}

TEST_F(BackendTest, OfflineGuardedRequestsWaitAndReplayInOrderWhileUnguardedOnesGoAtOnce) {
    startAndWait();
    loginAsGuest();
    online.setConnected(false);

    const std::uint64_t mark = server.logMark();
    std::vector<std::string> replies;
    backend->getPlayerEnergy([&](const Object&) { replies.push_back("energy"); });
    backend->consumePlayerEnergy([&](const Object&) { replies.push_back("consume"); });
    backend->getDailyBonusInfo([&](const Object&) { replies.push_back("daily bonus"); });
    EXPECT_EQ(network->pendingCalls(), 2u);
    ASSERT_TRUE(online.waitFor([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies, std::vector<std::string>{"daily bonus"});
    EXPECT_TRUE(logged(".AccountDetailsRequest", "", mark).empty());

    online.setConnected(true);
    EXPECT_EQ(network->pendingCalls(), 0u);
    ASSERT_TRUE(online.waitFor([&] { return replies.size() == 3; }));
    const auto sent = server.requests(mark);
    ASSERT_EQ(sent.size(), 3u) << sent.dump();
    EXPECT_EQ(sent[1]["request"]["@class"], ".AccountDetailsRequest");
    EXPECT_EQ(sent[2]["request"]["eventKey"], "SCENARIO_ENERGY_CONSUME");
}

TEST_F(BackendTest, AStartWhileOfflineConnectsWhenTheNetworkReturns) {
    online.setConnected(false);
    backend->start();
    EXPECT_EQ(backend->client(), nullptr);
    EXPECT_EQ(network->pendingCalls(), 1u);
    online.setConnected(true);
    ASSERT_NE(backend->client(), nullptr);
    ASSERT_TRUE(online.waitFor([&] { return events.count(BackendServiceEvent::BACKEND_LOADED) == 1; }));
    EXPECT_EQ(backend->backendRetries(), 0);
}

TEST_F(BackendTest, AReconnectionKeepsThePlayerBoundWithoutLoggingInAgain) {
    startAndWait();
    Object account = loginAsGuest();
    ASSERT_TRUE(
        online.waitFor([&] { return events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED) == 2; }));
    const std::uint64_t mark = server.logMark();

    server.control(Object{{"command", "dropConnections"}});
    ASSERT_TRUE(online.waitFor([&] {
        if (backend->client()->state() == platform::sdk::BackendClient::State::WaitingToReconnect)
            online.advance(backend->client()->reconnectAtMs() - online.host().clock().monotonicMs());
        return events.count(BackendServiceEvent::BACKEND_LOADED) == 2 &&
               events.count(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED) == 3;
    }));
    EXPECT_EQ(backend->backendRetries(), 1);

    std::optional<Object> goods;
    backend->getPlayerVirtualGoods([&](const Object& reply) { goods = reply; });
    ASSERT_TRUE(online.waitFor([&] { return goods.has_value(); }));
    EXPECT_TRUE(goods->is_object());
    const auto refreshed = logged(".AccountDetailsRequest", "", mark);
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0]["playerId"], account["userId"]);
    // The reconnection repeated the start-time request, and no login.
    EXPECT_EQ(logged(".AnalyticsRequest", "", mark).size(), 1u);
    EXPECT_TRUE(logged(".DeviceAuthenticationRequest", "", mark).empty());
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_USER_LOGGED), 1u);
}

// The connection drops while the server holds the reply to the login itself, or to the account
// read that follows it: neither is a refusal, and the login goes on after the reconnection.
class LoginCutOffTest : public BackendTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoginCutOffTest, ALoginCutOffByALostConnectionGoesOnAfterTheReconnection) {
    const std::string held = GetParam();
    startAndWait();
    const std::uint64_t mark = server.logMark();
    auto count = [&](const std::string& cls) { return logged(cls, "", mark).size(); };
    server.control(Object{{"command", "delayReplies"}, {"ms", 10000}, {"match", held}});
    backend->initGame("");
    ASSERT_TRUE(waitLogged(held, "", mark));
    server.control(Object{{"command", "delayReplies"}, {"ms", 0}});
    server.control(Object{{"command", "dropConnections"}});
    ASSERT_TRUE(online.waitFor([&] {
        auto* client = backend->client();
        if (client->state() == platform::sdk::BackendClient::State::WaitingToReconnect)
            online.advance(client->reconnectAtMs() - online.host().clock().monotonicMs());
        return events.count(BackendServiceEvent::BACKEND_USER_LOGGED) == 1 ||
               events.count(BackendServiceEvent::USER_NOT_LOGGED) > 0;
    }));
    EXPECT_EQ(events.count(BackendServiceEvent::USER_NOT_LOGGED), 0u);
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_USER_LOGGED), 1u);
    EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_LOADED), 2u);
    EXPECT_TRUE(events.last(BackendServiceEvent::BACKEND_USER_LOGGED)["userId"].is_string());
    EXPECT_EQ(count(held), 2u); // sent again, once
    EXPECT_EQ(count(".DeviceAuthenticationRequest"), held == ".AccountDetailsRequest" ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(HeldReplies, LoginCutOffTest,
                         ::testing::Values(".DeviceAuthenticationRequest", ".AccountDetailsRequest"));

TEST_F(BackendTest, TheTenthFailureRaisesServiceFailedOnceAndALaterConnectionStillLoads) {
    server.control(Object{{"command", "refuseConnections"}, {"count", 12}});
    backend->start();
    ASSERT_TRUE(online.waitFor([&] {
        auto* client = backend->client();
        if (client->state() == platform::sdk::BackendClient::State::WaitingToReconnect)
            online.advance(client->reconnectAtMs() - online.host().clock().monotonicMs());
        if (backend->backendRetries() == 9) {
            EXPECT_EQ(events.count(BackendServiceEvent::BACKEND_SERVICE_FAILED), 0u);
        }
        return events.count(BackendServiceEvent::BACKEND_LOADED) == 1;
    }));
    EXPECT_EQ(backend->backendRetries(), 12);
    ASSERT_EQ(events.count(BackendServiceEvent::BACKEND_SERVICE_FAILED), 1u);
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
    server.control(Object{{"command", "push"}, {"playerId", userId}, {"message", message}});
    ASSERT_TRUE(online.waitFor([&] { return events.count(BackendServiceEvent::MESSAGE_RECEIVED) == 1; }));
    const Object received = events.last(BackendServiceEvent::MESSAGE_RECEIVED);
    EXPECT_EQ(received["@class"], message["@class"]);
    EXPECT_EQ(received["achievementShortCode"], message["achievementShortCode"]);
}

TEST(BackendService, StartWithUnusableSettingsPassesTheClientsErrorOn) {
    RunningBackend server;
    test_support::OnlineRuntime online{sharedCerts(), server};
    game::core::utils::Settings::setCurrent(std::make_shared<game::core::utils::Settings>(
        Object{{"backend", {{"endpoint", "ws://127.0.0.1:1"}, {"apiKey", "short"}, {"secret", ""}}}},
        [](const std::string&) { return std::optional<std::string>(); }));
    Backend backend(std::make_shared<NetworkStatus>());
    EXPECT_THROW(backend.start(), std::invalid_argument);
    bool answered = false;
    backend.getMessages([&](const Object& reply) { answered = reply.contains("error"); });
    EXPECT_TRUE(answered);
}

TEST(CardRecord, ACatalogueEntryIsACardOnlyWithTheExactTag) {
    const std::vector<std::pair<std::string, bool>> table = {{"card", true},     {"cardpack", false},
                                                             {"x, card", false}, {"card,booster", true},
                                                             {"", false},        {"booster,card", true}};
    for (const auto& [tags, isCard] : table) {
        const auto card =
            Card::fromCatalogueEntry(Object{{"shortCode", "C"}, {"tags", tags}, {"currency1Cost", 5}});
        EXPECT_EQ(card.has_value(), isCard) << '"' << tags << '"';
        if (card) {
            EXPECT_EQ(card->energyAdd, 5);
        }
    }
    EXPECT_FALSE(Card::fromCatalogueEntry(Object("not an entry")).has_value());
    Card card;
    card.tags = {"card", "main_style_2"};
    EXPECT_EQ(card.hasTagRegExp("style_[0-9]+"), "main_style_2");
    EXPECT_EQ(card.hasTagRegExp("(unclosed"), "");
}

} // namespace
