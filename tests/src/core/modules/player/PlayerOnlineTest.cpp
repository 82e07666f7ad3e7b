// The player and progress states against the local backend over TLS: a guest's account read,
// a score recorded and read back after the connection was lost, a refused spend that leaves the
// balance as it was on both sides, and the currency read on frame time across a clock change.

#include "core/bootstrap/Runtime.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/player/PlayerController.h"
#include "core/modules/player/PlayerEvent.h"
#include "core/services/backend/Backend.h"
#include "core/services/events/EventManager.h"
#include "platform/animation/Juggler.h"
#include "platform/sdk/BackendClient.h"
#include "tests/support/OnlineRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game::core::controller::Controller;
using game::core::di::ServiceContainerBuilder;
using game::core::events::GameEvent;
using game::core::modules::gameState::GameStateController;
using game::core::modules::player::PlayerController;
using game::core::modules::player::PlayerEvent;
using game::core::services::Backend;
using game::core::services::BackendServiceEvent;
using game::core::services::EventManager;
using platform::Object;
using test_support::RunningBackend;
using test_support::sharedCerts;

// Builds one entry of the container's service list from a short id, a class suffix and optional
// arguments. The entries share `unique` and `autoload` set to true. Left out, the arguments become
// an empty array rather than null; the backend is the one that passes any, a reference by id to
// `networkStatus`.
Object service(const char* id, const char* cls, Object arguments = Object::array()) {
    return Object{{"id", id},
                  {"className", std::string("com.Orvanta.core.services.") + cls},
                  {"unique", true},
                  {"autoload", true},
                  {"arguments", std::move(arguments)}};
}

// Runs the client's services against a local server and keeps what they report. SetUp brings a
// guest to a loaded state; a test then sends an event or calls the player controller, waits for an
// answer, and compares the client's model with the account the server holds. As a `Trackable`, the
// fixture is also the owner its listeners are registered under.
class PlayerOnlineTest : public ::testing::Test, public platform::events::Trackable {
protected:
    // The steps depend on each other: the container comes before the controllers, the listeners
    // before the start, and the first load before `initGame`.
    void SetUp() override {
        sc = std::make_shared<ServiceContainerBuilder>();
        sc->setServicesData(
            Object::array({service("networkStatus", "networkStatus.NetworkStatus"),
                           service("event_manager", "events.EventManager"),
                           service("backend", "backend.Backend",
                                   Object::array({{{"type", "service"}, {"value", "networkStatus"}}}))}));
        sc->init();
        // The controllers are built without arguments, so the container they share has to be in
        // place before the first of them exists.
        Controller::setServiceContainer(sc);
        bus = sc->getAs<EventManager>("event_manager");
        backend = sc->getAs<Backend>("backend");
        // A failed assertion here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(bus && backend);
        // The order of start-up: the player state, then the progress state.
        player = std::make_shared<PlayerController>();
        progress = std::make_shared<GameStateController>();
        // The events are kept whole and in order, so a test can tell a new read by the growing
        // size and look at it with `back()`. The handler dereferences the data without a check:
        // these events must carry an `Object`.
        bus->addEventListener(
            PlayerEvent::UPDATED_PLAYER_DATA, *this, "currencies",
            [this](platform::events::Event& e) { currencies.push_back(*e.dataAs<Object>()); });
        bus->addEventListener(PlayerEvent::LEADERBOARD_GENERATED, *this, "board",
                              [this](platform::events::Event& e) { boards.push_back(*e.dataAs<Object>()); });
        // Counters rather than flags, since a load or a login can happen again: a test remembers
        // the count and waits for it to grow, and after a reconnect it waits for `loaded` to reach
        // 2.
        backend->addEventListener(BackendServiceEvent::BACKEND_LOADED, *this, "loaded", [this] { ++loaded; });
        backend->addEventListener(BackendServiceEvent::BACKEND_USER_LOGGED, *this, "logged",
                                  [this] { ++logged; });

        // The listeners are attached by now, so the first load cannot pass unnoticed.
        backend->start();
        ASSERT_TRUE(online.waitFor([&] { return loaded >= 1; }));
        backend->initGame("");
        // Waits for all three parts, which may arrive in different answers. The tests rely on
        // them: the id goes into each server command about the account, `currencies.back()` needs
        // an element, and `cards` is dereferenced without a check.
        ASSERT_TRUE(online.waitFor([&] {
            return !player->playerStateModel.id.empty() && !currencies.empty() &&
                   player->playerStateModel.cards;
        }));
    }
    // The container is held statically and would otherwise outlive the fixture and reach into the
    // next test.
    void TearDown() override { Controller::setServiceContainer(nullptr); }

    // Asks the server itself for the account, past the client under test, so that the two sides
    // can be compared. It needs the player id, which is known once SetUp has finished.
    Object serverAccount() {
        return server.control(Object{{"command", "account"}, {"playerId", player->playerStateModel.id}});
    }
    // Counts the requests the server logged from the mark `since` on. An empty `key` accepts any
    // event key, as for account reads. A request without the field is read as "" and simply does
    // not match; each match adds a `true`, which counts as 1.
    std::size_t loggedCount(const std::string& cls, const std::string& key, std::uint64_t since) {
        std::size_t n = 0;
        for (const auto& entry : server.requests(since))
            n += entry["request"].value("@class", "") == cls &&
                 (key.empty() || entry["request"].value("eventKey", "") == key);
        return n;
    }
    // A fresh currency read, answered.
    void readCurrencies() {
        // The size is taken before the request, so the wait ends with a newer event and not with
        // one already stored. A failed wait returns from this helper alone; the calling test runs
        // on with the failure recorded.
        const std::size_t before = currencies.size();
        player->updateCurrencies();
        ASSERT_TRUE(online.waitFor([&] { return currencies.size() > before; }));
    }
    // The event lives on the stack for the length of the dispatch, so a listener that needs the
    // data later has to take a copy, as the ones in SetUp do.
    void send(const char* type, Object data) {
        GameEvent event(type, false, std::move(data));
        bus->dispatchEvent(event);
    }

    // Declared before `online`, which is built from it. Members are destroyed in reverse, so the
    // controllers and the backend go first, then the runtime, and the server last.
    RunningBackend server;
    test_support::OnlineRuntime online{sharedCerts(), server};
    std::shared_ptr<ServiceContainerBuilder> sc;
    std::shared_ptr<EventManager> bus;
    std::shared_ptr<Backend> backend;
    std::shared_ptr<PlayerController> player;
    std::shared_ptr<GameStateController> progress;
    std::vector<Object> currencies;
    std::vector<Object> boards;
    int loaded = 0;
    int logged = 0;
};

// A card the account does not list is compared with -1, so a missing entry is a failure and does
// not pass for a count of zero.
TEST_F(PlayerOnlineTest, GuestAccountIsMirrored) {
    const Object account = serverAccount();
    // The lines below fix which numbered currency is which: 1 energy, 2 dollars, 3 experience, 4
    // coins, 5 credits. The other tests set and read the account by these numbers.
    const auto& m = player->playerStateModel;
    EXPECT_EQ(m.id, account["userId"]);
    EXPECT_EQ(m.energy, account["currency1"]);
    EXPECT_EQ(m.dollars, account["currency2"]);
    EXPECT_EQ(m.experience, account["currency3"]);
    EXPECT_EQ(m.coins, account["currency4"]);
    EXPECT_EQ(m.credits, account["currency5"]);
    EXPECT_EQ(m.virtualGoods, account["virtualGoods"]);
    // A new guest can play: energy for a level and the first level open.
    EXPECT_TRUE(m.isThereEnoughEnergy());
    // The read raised every currency's total.
    for (const char* name : {"energy", "dollars", "coins", "experience", "credits"})
        EXPECT_TRUE(currencies.back()[name]["total"].is_number()) << name;
    // The owned boosters are among the cards, with their counts.
    for (const auto& card : *m.cards)
        EXPECT_EQ(card->quantity, account["virtualGoods"].value(card->shortCode, -1)) << card->shortCode;
}

TEST_F(PlayerOnlineTest, ScoreIsRecordedAndReadBackAfterReconnecting) {
    // Energy and event count are both taken before the level starts, because the start changes
    // them.
    const std::int64_t energy = player->playerStateModel.energy;
    const std::size_t before = currencies.size();
    send(game::core::events::BusEvents::GAMEPLAY_LEVEL_STARTED, Object{{"levelData", {{"id", "00_01"}}}});
    ASSERT_TRUE(online.waitFor([&] { return currencies.size() > before; }));
    // Without a promotion a level costs 20. The event gives the new total and the signed change,
    // and the model must already hold the same total when the event has been seen.
    EXPECT_EQ(currencies.back()["energy"]["total"], energy - 20);
    EXPECT_EQ(currencies.back()["energy"]["amount"], -20);
    EXPECT_EQ(player->playerStateModel.energy, energy - 20);

    // Reports the score together with 40 coins picked up in the level. The leaderboard event is
    // the sign that the report was answered.
    send(GameEvent::POINTS_EARNED, Object{{"level", "00_01"},
                                          {"score", 250000},
                                          {"extra", {{"coins", 40}, {"vGoods", Object::array()}}},
                                          {"isChallenge", false}});
    ASSERT_TRUE(online.waitFor([&] { return !boards.empty(); }));
    // One row must have both the player's id and this score; another player's 250000 or an older
    // score of the player does not count.
    bool listed = false;
    for (const auto& row : boards.back()["data"])
        listed = listed || (row["userId"] == player->playerStateModel.id && row["SCORE"] == 250000);
    EXPECT_TRUE(listed) << boards.back().dump();

    // The connection drops; once it is back an account refresh brings the server's record.
    server.control(Object{{"command", "dropConnections"}});
    // The condition also moves the time. While the client waits to reconnect, the clock jumps by
    // exactly what is left: with the attempt due at 5000 and the clock at 3000, by 2000. `loaded`
    // is 1 from SetUp, so 2 means the client has loaded again over a new connection.
    ASSERT_TRUE(online.waitFor([&] {
        if (backend->client()->state() == platform::sdk::BackendClient::State::WaitingToReconnect)
            online.advance(backend->client()->reconnectAtMs() - online.host().clock().monotonicMs());
        return loaded >= 2;
    }));
    // Empties the local scores first; otherwise the value stored when the score was earned would
    // satisfy the check below without any answer from the server.
    progress->model().levelsScore.clear();
    const int refreshes = logged;
    player->updatePlayerVariables();
    ASSERT_TRUE(online.waitFor([&] { return logged > refreshes; }));
    EXPECT_EQ(progress->getLevelScore("00_01"), 250000);
    EXPECT_EQ(progress->getChapterLastAllowedLevel("00"), 0); // no configuration in this test
    // The score changed coins and experience on the server, so the totals are read again before
    // both sides are compared.
    readCurrencies();
    const Object account = serverAccount();
    EXPECT_EQ(player->playerStateModel.coins, account["currency4"]);
    EXPECT_EQ(player->playerStateModel.experience, account["currency3"]);
    EXPECT_GT(player->playerStateModel.experience, 0);
}

TEST_F(PlayerOnlineTest, RefusedSpendLeavesTheBalanceOnBothSides) {
    // Changes the account behind the client's back: 5 energy, too little for a level at 20, and
    // none of the energy good. The client learns of it through the read that follows.
    server.control(Object{{"command", "setAccount"},
                          {"playerId", player->playerStateModel.id},
                          {"fields", {{"currency1", 5}, {"virtualGoods", {{"ENERGY_COKE_30", 0}}}}}});
    readCurrencies();
    ASSERT_EQ(player->playerStateModel.energy, 5);

    // A level start the server refuses: no change, no event.
    std::uint64_t mark = server.logMark();
    // Taken after the read, so that the next event has to come from one of the two attempts below.
    const std::size_t before = currencies.size();
    send(game::core::events::BusEvents::GAMEPLAY_LEVEL_STARTED, Object{{"levelData", {{"id", "00_01"}}}});
    // A refused spend raises no currency event to wait for, so the server's log has to show that
    // the request arrived.
    ASSERT_TRUE(online.waitFor(
        [&] { return loggedCount(".LogEventRequest", "SCENARIO_ENERGY_CONSUME", mark) == 1; }));
    // A good the player does not own: reported with its total, nothing granted.
    player->addEnergy("ENERGY_COKE_30");
    ASSERT_TRUE(online.waitFor([&] { return currencies.size() > before; }));
    // Compares the whole object: an `amount` beside the total would fail, since nothing was
    // granted. The inner parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(currencies.back(), (Object{{"energy", {{"total", 5}}}}));
    EXPECT_EQ(player->playerStateModel.energy, 5);
    EXPECT_EQ(serverAccount()["currency1"], 5);

    // A challenge's level start spends nothing at all.
    mark = server.logMark();
    send(game::core::events::BusEvents::GAMEPLAY_LEVEL_STARTED,
         Object{{"levelData", {{"id", "00_01"}}}, {"isChallenge", true}});
    // Besides refreshing the total, the round trip gives a wrongly sent spend the time to reach
    // the log before its absence is checked.
    readCurrencies();
    EXPECT_EQ(loggedCount(".LogEventRequest", "SCENARIO_ENERGY_CONSUME", mark), 0u);
    EXPECT_EQ(player->playerStateModel.energy, 5);
}

// Starts and reports a level that a new guest has not opened. Most of the checks are for something
// that did not happen, so the test first waits until the report and a later read have passed
// through the server.
TEST_F(PlayerOnlineTest, ScoreForALockedLevelEarnsNothing) {
    const Object before = serverAccount();
    send(game::core::events::BusEvents::GAMEPLAY_LEVEL_STARTED, Object{{"levelData", {{"id", "00_03"}}}});
    readCurrencies();
    // Marked after the level start, so the count covers the score report alone.
    const std::uint64_t mark = server.logMark();
    send(GameEvent::POINTS_EARNED,
         Object{{"level", "00_03"}, {"score", 900000}, {"extra", {{"coins", 40}}}, {"isChallenge", false}});
    ASSERT_TRUE(online.waitFor([&] { return loggedCount(".LogEventRequest", "ADD_SCORE", mark) == 1; }));
    // The currencies are requested after the report has arrived. Once they are answered, a
    // leaderboard or coins from the report would have had their chance to show.
    readCurrencies();
    const Object after = serverAccount();
    EXPECT_TRUE(boards.empty());
    EXPECT_FALSE(after["scriptData"]["gameState"]["levelsScore"].contains("00_03")) << after.dump();
    // The 40 coins sent with the score must not be credited either, neither in the account nor in
    // the client's model.
    EXPECT_EQ(after["currency4"], before["currency4"]);
    EXPECT_EQ(player->playerStateModel.coins, before["currency4"]);
}

TEST_F(PlayerOnlineTest, LevelUpRewardsFollowTheLevelTheClientShows) {
    // Experience set on the server, then the level-up report the map sends: the server pays
    // free spins per level gained, once, at the level the client computes from the same total.
    struct Case {
        std::int64_t experience;
        int level;
        std::int64_t spins; // paid by this report; 0 when refused
    };
    // The rows build on one account, so their order matters. Level L starts at 15 x L x (L + 1),
    // and each new level pays 3 spins. 30 reaches level 1 and pays 3; 89 is still level 1 and is
    // refused. 1000 is level 7, five above the 2 already paid, so 15; the same total again is
    // refused. 4590 is exactly the start of level 17, ten more levels, so 30.
    const Case cases[] = {{29, 0, 0},    {30, 1, 3},   {89, 1, 0},    {95, 2, 3},
                          {1000, 7, 15}, {1000, 7, 0}, {4590, 17, 30}};
    for (const auto& c : cases) {
        server.control(Object{{"command", "setAccount"},
                              {"playerId", player->playerStateModel.id},
                              {"fields", {{"currency3", c.experience}}}});
        // The client has to learn the new experience before its level is compared, and the credits
        // are noted before the report pays into them.
        readCurrencies();
        const std::int64_t credits = player->playerStateModel.credits;
        EXPECT_EQ(player->playerStateModel.playerLevel(), c.level) << c.experience;
        Object reply;
        // The callback writes into `reply` by reference. A new `Object` is null, so the wait ends
        // when an answer of any kind has come, a refusal included.
        backend->newExpLevel([&](const Object& r) { reply = r; });
        ASSERT_TRUE(online.waitFor([&] { return !reply.is_null(); }));
        if (c.spins == 0) {
            EXPECT_TRUE(reply.contains("error")) << c.experience;
        } else {
            EXPECT_EQ(reply["scriptData"]["level"], c.level) << c.experience;
            EXPECT_EQ(reply["scriptData"]["freeSpins"], c.spins) << c.experience;
        }
        // Checks the payment in the balance too and not just in the reply; for a refused report
        // `c.spins` is 0 and the credits must stand still.
        readCurrencies();
        EXPECT_EQ(player->playerStateModel.credits, credits + c.spins) << c.experience;
    }
}

TEST_F(PlayerOnlineTest, CurrenciesAreReadEveryThirtySecondsOfFrameTimeAcrossAClockChange) {
    auto& juggler = game::core::bootstrap::Runtime::current()->juggler();
    // Three account refreshes in a row leave one cycle. Each reads the currencies at once; once
    // that read is answered, every request of the refresh has reached the server.
    for (int i = 0; i < 3; ++i) {
        // Both counts are taken before the refresh and both must grow. Waiting for the login alone
        // could leave the currency request on its way, to be counted later as one of the cycle's.
        const int refreshes = logged;
        const std::size_t reads = currencies.size();
        player->updatePlayerVariables();
        ASSERT_TRUE(online.waitFor([&] { return logged > refreshes && currencies.size() > reads; }));
    }

    // The device's clock goes back an hour: the cycle runs on frame time all the same.
    auto& clock = online.host().manualClock();
    // 3600 x 1000 ms is one hour. A timer that measured by wall time would now wait an hour
    // longer.
    clock.setWallMs(clock.wallMs() - std::int64_t(3600) * 1000);
    // Set after the three refreshes, so their own account requests are left out of the counts.
    const std::uint64_t mark = server.logMark();
    // 28 seconds stay short of the period. The frames after it carry any request sent too early to
    // the server, where the count would show it.
    juggler.advanceTime(28);
    for (int i = 0; i < 30; ++i)
        online.frame();
    EXPECT_EQ(loggedCount(".AccountDetailsRequest", "", mark), 0u);
    // Completes the thirty seconds, 28 + 2, so the read becomes due now.
    juggler.advanceTime(2);
    ASSERT_TRUE(online.waitFor([&] { return loggedCount(".AccountDetailsRequest", "", mark) >= 1; }));
    // The wait above ends at the first request. These frames give further ones time to arrive: had
    // each of the three refreshes left its own cycle, the count would be 3 and not 1.
    for (int i = 0; i < 30; ++i)
        online.frame();
    EXPECT_EQ(loggedCount(".AccountDetailsRequest", "", mark), 1u);
}

} // namespace
