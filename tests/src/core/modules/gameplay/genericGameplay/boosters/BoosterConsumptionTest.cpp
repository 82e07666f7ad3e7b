// A booster card used in play against the local backend: the first use consumes the card on the
// server and in the player's local card list, once however many uses it gives; a card the player
// does not own is refused by the server, gives nothing and is not taken from the local list.

#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/player/PlayerController.h"
#include "core/services/backend/Backend.h"
#include "core/services/backend/BackendServiceEvent.h"
#include "core/services/player/Player.h"
#include "core/settings/Settings.h"
#include "tests/support/ContentMovieApp.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/LocalBackendFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::modules::player::PlayerController;
using game::core::services::Backend;
using game::core::services::BackendServiceEvent;
using platform::Object;

// Builds one service entry of the kind passed in extraServices. The id is the name that getAs()
// looks up later, and cls is given relative to the common package, as in "player.Player". A
// service without constructor arguments gets an empty array.
Object service(const char* id, const char* cls, Object arguments = Object::array()) {
    return Object{{"id", id},
                  {"className", std::string("com.Orvanta.core.services.") + cls},
                  {"unique", true},
                  {"autoload", true},
                  {"arguments", std::move(arguments)}};
}

class BoosterConsumptionTest : public ::testing::Test, public platform::events::Trackable {
protected:
    // Brings a player all the way through login with known cards before a controller exists. The
    // order matters: settings before the app, the player's controller before the backend starts,
    // the account change only once the player id is known, and the local card list last, since the
    // tests read it at once.
    void SetUp() override {
        Object values = test_support::sharedCerts().gameSettings();
        // Both endpoints are redirected to this fixture's own server, whose ports are known only
        // at run time, so the values have to be patched before the settings are made current.
        values["backend"]["endpoint"] = server.backendEndpoint();
        values["analytics"]["endpoint"] =
            "https://127.0.0.1:" + std::to_string(server.ports().analytics) + "/events";
        // The lookup handed to Settings returns nullopt for every name, so it contributes no value
        // beside those patched above.
        game::core::settings::Settings::setCurrent(std::make_shared<game::core::settings::Settings>(
            values, [](const std::string&) { return std::optional<std::string>(); }));
        // The backend entry names networkStatus as a service argument, so that id must match the
        // entry listed before it.
        game = std::make_unique<test_support::ContentMovieApp>(test_support::ContentMovieAppOptions{
            .caFile = test_support::sharedCerts().caFile().string(),
            .extraServices = Object::array(
                {service("networkStatus", "networkStatus.NetworkStatus"),
                 service("event_manager", "events.EventManager"), service("player", "player.Player"),
                 service("backend", "backend.Backend",
                         Object::array({{{"type", "service"}, {"value", "networkStatus"}}}))})});
        // A skip here leaves SetUp early, and TearDown still runs afterwards, with controller and
        // player unset.
        if (!game->app) GTEST_SKIP() << game->error;
        backend = game->container->getAs<Backend>("backend");
        ASSERT_TRUE(backend);
        // The waits below watch this controller's playerStateModel, so it must be attached to the
        // Player service before the login fills it.
        player = std::make_shared<PlayerController>();
        game->container->getAs<game::core::services::Player>("player")->setPlayerController(player);
        int loaded = 0;
        backend->addEventListener(BackendServiceEvent::BACKEND_LOADED, *this, "loaded",
                                  [&loaded] { ++loaded; });
        backend->start();
        ASSERT_TRUE(game->stepUntil([&] { return loaded >= 1; }, 1200));
        backend->initGame("");
        // The id doubles as the sign that the login is done and as the key for the setAccount
        // command that follows.
        ASSERT_TRUE(game->stepUntil([&] { return !player->playerStateModel.id.empty(); }, 1200));
        // Two hint cards and one fixed-combo card; no zero-time card.
        ASSERT_FALSE(
            server
                .control(Object{
                    {"command", "setAccount"},
                    {"playerId", player->playerStateModel.id},
                    {"fields", {{"virtualGoods", {{"BOOSTER_HINT_4", 2}, {"BOOSTER_COMBO_FIXED_3", 1}}}}}})
                .contains("error"));
        // The account read again, as the game does after a change on the server.
        backend->updatePlayerVariables({});
        ASSERT_TRUE(game->stepUntil(
            [&] {
                // The entry may be missing until the refreshed account arrives. The default of 0
                // then compares unequal to 1, so the wait goes on instead of failing.
                return player->playerStateModel.virtualGoods.value("BOOSTER_COMBO_FIXED_3", Object(0)) == 1;
            },
            1200));
        // The account's goods and the card list are separate: localCount() reads the list, so the
        // tests must not start before this callback has run.
        bool cards = false;
        player->updateCards([&cards](const PlayerController::CardList&) { cards = true; });
        ASSERT_TRUE(game->stepUntil([&] { return cards; }, 1200));

        controller = gameplay::GameplayController::create(test_support::startRecord());
        // The state writes to the fixture's log, which lets a test detect an effect on the clock
        // by comparing the log's size before and after a use.
        controller->setState(std::make_shared<test_support::RecordingState>(*controller, log));
    }
    // The controller is missing when SetUp stopped early, hence the check. It is disposed before
    // its last reference here is dropped, while the game and the server still exist.
    void TearDown() override {
        if (controller) controller->dispose();
        controller.reset();
        player.reset();
    }
    // A booster of the controller's classes for `code`, kept by the model as the set-up would.
    gameplay::GenericBooster& makeBooster(const std::string& code) {
        // Both lookups use at(), so a code without a definition, or a type without a class, throws
        // instead of yielding an empty booster.
        const auto& definition = controller->boosterDefinitions.at(code);
        auto made = controller->boosterClasses.at(definition.type)(*controller, code, definition.params);
        // The model's list keeps the booster alive after the local pointer goes, which is what
        // makes the returned reference usable for the rest of the test.
        controller->model->boostersInstances.push_back(made);
        return dynamic_cast<gameplay::GenericBooster&>(*made);
    }
    // What the player owns of `code`: in the local card list, and on the server.
    [[nodiscard]] int localCount(const std::string& code) const {
        // Returns the quantity of the first card with this code and skips null entries. A card
        // that is absent and one with quantity 0 both give 0, so a spent card may be stored either
        // way.
        for (const auto& card :
             game->container->getAs<game::core::services::Player>("player")->getPlayerBoosters())
            if (card && card->shortCode == code) return card->quantity;
        return 0;
    }
    // Asks the server itself rather than the game's copy, so a mistake in the local bookkeeping
    // cannot hide one in the account. Missing goods or a missing code count as 0.
    Object serverCount(const std::string& code) {
        const auto account =
            server.control(Object{{"command", "account"}, {"playerId", player->playerStateModel.id}});
        return account.value("virtualGoods", Object::object()).value(code, Object(0));
    }
    // True once the booster has stopped waiting, whether the card was accepted or refused. Tests
    // tell the two apart by consumedBoosterInBackEnd.
    bool answered(const gameplay::GenericBooster& b) {
        return game->stepUntil([&b] { return !b.isWaitingForServer(); }, 1200);
    }

    // Declared before the game so that it is destroyed after it: members go in reverse order, and
    // the app talks to this server.
    test_support::RunningBackend server;
    std::unique_ptr<test_support::ContentMovieApp> game;
    std::shared_ptr<Backend> backend;
    std::shared_ptr<PlayerController> player;
    std::shared_ptr<gameplay::GameplayController> controller;
    std::vector<std::string> log;
};

TEST_F(BoosterConsumptionTest, TheFirstUseConsumesOneCardOnTheServerAndInTheLocalList) {
    ASSERT_EQ(localCount("BOOSTER_HINT_4"), 2);
    auto& hint = makeBooster("BOOSTER_HINT_4");
    hint.use();
    ASSERT_TRUE(answered(hint));
    EXPECT_TRUE(hint.consumedBoosterInBackEnd);
    EXPECT_EQ(localCount("BOOSTER_HINT_4"), 1);
    EXPECT_EQ(serverCount("BOOSTER_HINT_4"), 1);
    // Taken after the first use was answered, so the requests read from this mark on belong to the
    // later uses only.
    const auto mark = server.logMark();
    // With the use above these make four, the number the card gives, so the booster ends
    // deactivated.
    for (int n = 0; n < 3; ++n)
        hint.use();
    EXPECT_TRUE(hint.isDeactivated()) << "four uses from one card";
    // Gives a stray request time to leave the app before the counts and the server's log are
    // checked.
    game->app->step(10);
    EXPECT_EQ(localCount("BOOSTER_HINT_4"), 1) << "later uses take no card";
    EXPECT_EQ(serverCount("BOOSTER_HINT_4"), 1);
    for (const auto& entry : server.requests(mark))
        EXPECT_EQ(entry.dump().find("ConsumeVirtualGood"), std::string::npos) << entry.dump();

    ASSERT_EQ(localCount("BOOSTER_COMBO_FIXED_3"), 1);
    auto& fixed = makeBooster("BOOSTER_COMBO_FIXED_3");
    fixed.use();
    ASSERT_TRUE(answered(fixed));
    // The multiplier comes from the card's parameters; the single owned card then drops from 1 to
    // 0 on both sides.
    EXPECT_EQ(controller->model->comboMultiplier, 3);
    EXPECT_EQ(localCount("BOOSTER_COMBO_FIXED_3"), 0);
    EXPECT_EQ(serverCount("BOOSTER_COMBO_FIXED_3"), 0);
}

TEST_F(BoosterConsumptionTest, ACardThePlayerDoesNotOwnIsRefusedAndGivesNothing) {
    // The booster can be built because its code has a definition; ownership plays no part until
    // the first use asks the server.
    auto& zero = makeBooster("BOOSTER_ZERO_TIME");
    const auto before = log.size();
    zero.use();
    ASSERT_TRUE(answered(zero));
    EXPECT_FALSE(zero.consumedBoosterInBackEnd);
    EXPECT_TRUE(zero.isDeactivated());
    EXPECT_EQ(log.size(), before) << "the clock was not restarted";
    EXPECT_EQ(localCount("BOOSTER_HINT_4"), 2) << "the player's other cards are untouched";
    EXPECT_EQ(localCount("BOOSTER_COMBO_FIXED_3"), 1);

    // Two boosters of the one owned fixed-combo card: the server takes it once and refuses the other.
    auto& first = makeBooster("BOOSTER_COMBO_FIXED_3");
    // Each instance has its own consumed flag, so each sends its own request. The first answer is
    // awaited before the second use, which fixes which of the two gets the card.
    auto& second = makeBooster("BOOSTER_COMBO_FIXED_3");
    first.use();
    ASSERT_TRUE(answered(first));
    second.use();
    ASSERT_TRUE(answered(second));
    EXPECT_TRUE(first.consumedBoosterInBackEnd);
    EXPECT_FALSE(second.consumedBoosterInBackEnd);
    EXPECT_TRUE(second.isDeactivated());
    // The count stops at 0: the refused request takes nothing further from the list or the
    // account.
    EXPECT_EQ(localCount("BOOSTER_COMBO_FIXED_3"), 0);
    EXPECT_EQ(serverCount("BOOSTER_COMBO_FIXED_3"), 0);
}

} // namespace
