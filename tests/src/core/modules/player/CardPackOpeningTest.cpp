// Opening an owned card pack against the local backend: the backend grants the cards, the
// player module plays the pack's opening movie behind its veil with the granted cards' pictures
// and the translated texts, and the movie's end takes it away. A screenshot of the turned
// cards goes to <build>/screenshots/.
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/modules/player/PlayerController.h"
#include "core/services/backend/Backend.h"
#include "core/services/backend/BackendServiceEvent.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/localization/LocalizationService.h"
#include "core/settings/Settings.h"
#include "platform/display/Quad.h"
#include "platform/display/TextUtils.h"
#include "platform/movie/MovieText.h"
#include "platform/movie/TimelineMovie.h"
#include "tests/support/ContentMovieApp.h"
#include "tests/support/LocalBackendFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using game::core::modules::player::PlayerController;
using game::core::services::Backend;
using game::core::services::BackendServiceEvent;
using platform::Object;
using platform::movie::TimelineMovie;

// One entry for the container's list of services, in the form the settings use. Arguments are
// empty unless the service needs others, as the backend does.
Object service(const char* id, const char* cls, Object arguments = Object::array()) {
    return Object{{"id", id},
                  {"className", std::string("com.Orvanta.core.services.") + cls},
                  {"unique", true},
                  {"autoload", true},
                  {"arguments", std::move(arguments)}};
}

// Runs a real client against a local server process set up for the test. It is Trackable so that
// it can itself be the owner of the listener it adds to the backend.
class CardPackOpeningTest : public ::testing::Test, public platform::events::Trackable {
protected:
    void SetUp() override {
        // The shared settings are copied and only the endpoints are changed, because the ports are
        // known only once the server is running.
        Object values = test_support::sharedCerts().gameSettings();
        values["backend"]["endpoint"] = server.backendEndpoint();
        values["analytics"]["endpoint"] =
            "https://127.0.0.1:" + std::to_string(server.ports().analytics) + "/events";
        // Made current before the app is created, so that its services find these endpoints. The
        // lookup passed along always answers with nothing, so no value can come from it.
        game::core::settings::Settings::setCurrent(std::make_shared<game::core::settings::Settings>(
            values, [](const std::string&) { return std::optional<std::string>(); }));
        // The backend names networkStatus as a service argument, so that service has to be in the
        // list as well.
        game = std::make_unique<test_support::ContentMovieApp>(test_support::ContentMovieAppOptions{
            .language = "es",
            .caFile = test_support::sharedCerts().caFile().string(),
            .extraServices = Object::array(
                {service("networkStatus", "networkStatus.NetworkStatus"),
                 service("event_manager", "events.EventManager"),
                 service("backend", "backend.Backend",
                         Object::array({{{"type", "service"}, {"value", "networkStatus"}}}))})});
        // Skipping returns from SetUp() and the test body does not run, so the rest may rely on a
        // working app.
        if (!game->app) GTEST_SKIP() << game->error;
        backend = game->container->getAs<Backend>("backend");
        ASSERT_TRUE(backend);
        // Created before the backend starts, so that it is already there when the replies arrive
        // that fill its model.
        player = std::make_shared<PlayerController>();
        int loaded = 0;
        backend->addEventListener(BackendServiceEvent::BACKEND_LOADED, *this, "loaded",
                                  [&loaded] { ++loaded; });
        backend->start();
        ASSERT_TRUE(game->stepUntil([&] { return loaded >= 1; }, 1200));
        backend->initGame("");
        // The id stays empty until the player's data has arrived, which makes it the sign that the
        // game is ready.
        ASSERT_TRUE(game->stepUntil([&] { return !player->playerStateModel.id.empty(); }, 1200));
        // The interface texts in Spanish.
        game->container->getAs<game::core::services::Facebook>("facebook")
            ->dispatchEventWith(game::core::services::LocalizationService::FB_USER_INFO_LOADED);
        auto localization = game->container->getAs<game::core::services::LocalizationService>("localization");
        ASSERT_TRUE(game->stepUntil([&] { return localization->isLoaded(); }));
        // Read only after the texts are loaded, since the movie's message is later compared with
        // this translation.
        expectedMessage = localization->translate("newcards");
        // The level screen the shop was opened over.
        game->display->show(platform::display::Quad::create(1500, 844, 0x336699));
    }
    void TearDown() override { player.reset(); }

    // Declared first and so destroyed last: the app and the backend client are gone before the
    // server stops.
    test_support::RunningBackend server;
    std::unique_ptr<test_support::ContentMovieApp> game;
    std::shared_ptr<Backend> backend;
    std::shared_ptr<PlayerController> player;
    std::string expectedMessage;
};

TEST_F(CardPackOpeningTest, AnOpenedPackShowsTheGrantedCardsAndEndsAfterTheAccept) {
    // Gives the account one pack on the server's side, because the client can only use up what the
    // backend says the player owns. An error here ends the test before it waits in vain for the
    // movie.
    ASSERT_FALSE(server
                     .control(Object{{"command", "setAccount"},
                                     {"playerId", player->playerStateModel.id},
                                     {"fields", {{"virtualGoods", {{"CARDPACK_PREMIUM", 1}}}}}})
                     .contains("error"));
    player->useCardPack("CARDPACK_PREMIUM");
    ASSERT_TRUE(game->stepUntil([&] { return player->cardPackView() != nullptr; }, 1200));
    const auto view = player->cardPackView();
    const auto movie = view->movie();
    ASSERT_TRUE(movie);
    // Five cards of the premium pool, each with its picture.
    ASSERT_EQ(player->cardPackPictures().size(), 5U);
    const std::set<std::string> pool = {"../global/cards/img/medium/CARD_COMPASS.png",
                                        "../global/cards/img/medium/CARD_LANTERN.png",
                                        "../global/cards/img/medium/CARD_MAP.png"};
    for (const auto& picture : player->cardPackPictures())
        EXPECT_TRUE(pool.contains(picture)) << picture;
    EXPECT_TRUE(view->veil());
    // The movie runs at its own 25 frames per second, and the end of the test checks that the
    // game's 60 are restored.
    EXPECT_EQ(game->app->host().frameRate(), 25);
    EXPECT_TRUE(movie->getInstance("sobreGoldFront")->visible()) << "the premium pack opens the gold movie";

    // The pictures arrive, the opening plays on and waits for the accept.
    ASSERT_TRUE(game->stepUntil([&] { return movie->currentFrame() == 60 && !movie->isPlaying(); }, 1200));
    EXPECT_EQ(movie->getText("mensajes")->text(), platform::display::toUpperCase(expectedMessage));
    // Turns three of the five cards, which leaves two face down for the ending below.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(game->app->tap("BACK" + std::to_string(n)));
    game->app->step(2);
    EXPECT_TRUE(game->save("card_pack_opening.png"));
    // A touch on the accept button lands on its text, which accepts as well.
    const auto accept = game->app->nativeCentreOf(*movie->getInstance("btnAceptar"));
    game->app->tapAt(accept.x, accept.y);
    // The button disappears as soon as it is touched, so it cannot be accepted twice while the
    // ending runs.
    EXPECT_FALSE(movie->getInstance("btnAceptar")->visible());
    // Two cards were still face down: the end comes 2 s later.
    game->app->advance(1900);
    EXPECT_EQ(movie->parent(), game->app->overlay().get());
    game->app->advance(200);
    EXPECT_FALSE(movie->parent());
    EXPECT_FALSE(view->veil());
    EXPECT_EQ(game->app->host().frameRate(), 60);
}

} // namespace

namespace {

TEST(CardPackPictures, CardsTheCatalogueDoesNotKnowAreLeftOut) {
    // Only the short code is set, so it alone decides whether a granted card matches the
    // catalogue.
    auto card = [](const char* code) {
        game::core::services::Card c;
        c.shortCode = code;
        return c;
    };
    const std::vector<game::core::services::Card> catalogue = {card("CARD_MAP"), card("BOOSTER_HINT_4")};
    struct Case {
        const char* what;
        std::vector<std::string> granted;
        std::vector<game::core::services::Card> catalogue;
        std::vector<std::string> pictures;
    };
    const std::string M = "../global/cards/img/medium/";
    // Order and repeats of the granted cards are kept, and a code missing from the catalogue is
    // dropped. An empty catalogue is the exception: nothing can be checked against it, so
    // CARD_GONE keeps its picture there, although it is left out in the case above.
    const Case cases[] = {
        {"all known, in the backend's order",
         {"BOOSTER_HINT_4", "CARD_MAP", "CARD_MAP"},
         catalogue,
         {M + "BOOSTER_HINT_4.png", M + "CARD_MAP.png", M + "CARD_MAP.png"}},
        {"an unknown card among them",
         {"CARD_MAP", "CARD_GONE", "BOOSTER_HINT_4"},
         catalogue,
         {M + "CARD_MAP.png", M + "BOOSTER_HINT_4.png"}},
        {"no catalogue to be had", {"CARD_GONE"}, {}, {M + "CARD_GONE.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlayerController::cardPackPicturesOf(c.granted, c.catalogue), c.pictures);
    }
}

} // namespace
