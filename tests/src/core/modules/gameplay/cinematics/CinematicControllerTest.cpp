// The story cinematics as the level run plays them: the generated movies, loaded through the
// loader service, played through `CinematicController` on real frames (the frame rate the
// cinematic sets is the one the frames are stepped at), moved on by real taps on their next
// button. Screenshots of a balloon frame go to <build>/screenshots/.
#include "core/modules/gameplay/cinematics/CinematicController.h"

#include "core/modules/gameplay/cinematics/CinematicEvent.h"
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/services/analytics/Analytics.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/movie/MovieText.h"
#include "platform/movie/TimelineMovie.h"
#include "tests/support/ContentMovieApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace game::core::modules::gameplay {
namespace {

namespace fs = std::filesystem;
using platform::movie::TimelineMovie;
using services::Analytics;

// A path that cannot be opened gives an empty string and no error, so a wrong path shows up only
// where the caller uses the text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// With "00", "01" and "post_cinematic" the result is levelsUrl() followed by
// "levels/00/01/cinematics/post_cinematic.qmv". No slash is put after levelsUrl(), so that one
// must already end in it.
std::string movieUrl(const std::string& chapter, const std::string& level, const std::string& kind) {
    return test_support::ContentMovieApp::levelsUrl() + "levels/" + chapter + "/" + level + "/cinematics/" +
           kind + ".qmv";
}

// Balloons count from 1, as the fields in the movie do. A missing field gives a marker text, so a
// comparison with the expected text fails with something readable and no null pointer is followed.
std::string balloonText(const TimelineMovie& movie, int n) {
    auto text = movie.getText("bocadillo" + std::to_string(n));
    return text ? text->text() : "<no balloon>";
}

class CinematicControllerTest : public ::testing::Test {
protected:
    // GTEST_SKIP only returns from this helper, so a test has to check game->app itself before
    // going on. The new app is built before the assignment destroys the old one; a test that
    // starts several in a loop resets game at the end of each pass so that two are not alive
    // together.
    void start(const test_support::ContentMovieAppOptions& options = {}) {
        ends = 0;
        game = std::make_unique<test_support::ContentMovieApp>(options);
        if (!game->app) GTEST_SKIP() << game->error;
        // The game's screen the cinematic is played over (or instead of).
        screen = platform::display::Quad::create(1500, 844, 0x336699);
        game->display->show(screen);
    }
    // Constructing the controller is all it takes to set the cinematic going; no start call
    // follows. The listener is added only after the constructor returns, so it counts an end only
    // because the end is announced on a later frame. Every controller made here adds to the same
    // counter.
    std::shared_ptr<CinematicController> play(std::shared_ptr<TimelineMovie> movie,
                                              const std::string& chapter, const std::string& level,
                                              const std::string& kind,
                                              CinematicController::Options options = {}) {
        auto controller =
            std::make_shared<CinematicController>(std::move(movie), chapter, level, kind, options);
        controller->addEventListener(CinematicEvent::CINEMATIC_END, *controller, "test", [this] { ++ends; });
        return controller;
    }
    // Steps frames until the movie stands still (waiting at a balloon, or ended).
    bool untilStill(const TimelineMovie& movie) {
        // An ended cinematic is taken off the display list, so a movie without a parent counts as
        // still as well. After the last balloon it is this half of the condition that shows the
        // cinematic is over.
        return game->stepUntil([&] { return !movie.isPlaying() || !movie.parent(); }, 400);
    }
    [[nodiscard]] int frameRate() const { return game->app->host().frameRate(); }
    [[nodiscard]] static std::size_t reports() { return Analytics::heldEvents().size(); }

    std::unique_ptr<test_support::ContentMovieApp> game;
    std::shared_ptr<platform::display::Quad> screen;
    int ends = 0;
};

TEST_F(CinematicControllerTest, StoryCinematicsPlayToTheirEndWithTheTextsOfThePlayersLanguage) {
    struct Case {
        const char* chapter;
        const char* level;
        const char* kind;
        const char* language;
        // The locale whose file holds the expected texts. It is listed apart from the language
        // because the two need not match: the "fr" case expects the en_EN file.
        const char* locale;
        bool cleanBgView;
        std::vector<int> balloonFrames;
        int endFrame;
    };
    const Case cases[] = {
        {"00",
         "01",
         CinematicController::POST_CINEMATIC_TYPE,
         "es",
         "es_ES",
         false,
         {43, 73, 83, 90, 94},
         100},
        {"00", "02", CinematicController::PRE_CINEMATIC_TYPE, "fr", "en_EN", true, {29, 30, 56, 57}, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.kind);
        start({.language = c.language});
        if (!game->app) return;
        // The expected texts are read straight from the server's assets, not through the game, so
        // the balloons are compared with an independent copy. For the first case the file is
        // levels/00/01/locale/, then the kind followed by "_es_ES.json".
        const auto texts = platform::Object::parse(
            readFile(test_support::ContentMovieApp::gameFolder() / "../server/qmk/assets/levels" / c.chapter /
                     c.level / "locale" / (std::string(c.kind) + "_" + c.locale + ".json")));
        auto movie = game->loadMovie(movieUrl(c.chapter, c.level, c.kind));
        ASSERT_TRUE(movie) << "the loader takes the cinematic now that its script exists";

        auto controller = play(movie, c.chapter, c.level, c.kind, {.cleanBgView = c.cleanBgView});
        EXPECT_FALSE(controller->view()) << "nothing shows before the texts arrive";
        ASSERT_TRUE(game->stepUntil([&] { return controller->view() != nullptr; }));
        // The texts reach the movie as one string, not as a parsed object. When there are none the
        // property is null, as the test without texts checks.
        EXPECT_TRUE(movie->property("textos").is_string());
        EXPECT_EQ(frameRate(), 25);
        // The movie hangs in the overlay while its view hangs under the root, so both places have
        // to be checked for leftovers once the cinematic ends.
        EXPECT_EQ(movie->parent(), game->app->overlay().get());
        // The opening cinematic empties the screen first; the closing one plays over it.
        EXPECT_EQ(screen->parent() != nullptr, !c.cleanBgView);
        EXPECT_EQ(controller->view()->parent(), game->root.get());

        // Each pass waits for a balloon, checks it and taps on to the next. In the first case i =
        // 0 stops at frame 43 with "bocadillo1", the tap runs the movie to 73, and the fifth tap,
        // at 94, lets it run out to frame 100.
        for (std::size_t i = 0; i < c.balloonFrames.size(); ++i) {
            ASSERT_TRUE(untilStill(*movie));
            EXPECT_EQ(movie->currentFrame(), c.balloonFrames[i]);
            const std::string key = "bocadillo" + std::to_string(i + 1);
            EXPECT_EQ(balloonText(*movie, int(i) + 1), texts[key].get<std::string>());
            game->app->step(10);
            EXPECT_EQ(movie->currentFrame(), c.balloonFrames[i]) << "it waits for the next button";
            EXPECT_EQ(ends, 0);
            ASSERT_TRUE(game->app->tap("nextButton"));
        }
        ASSERT_TRUE(untilStill(*movie));
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(movie->currentFrame(), c.endFrame);
        EXPECT_FALSE(movie->parent());
        EXPECT_FALSE(controller->view());
        EXPECT_FALSE(controller->movie());
        EXPECT_EQ(frameRate(), 60);
        EXPECT_EQ(game->app->overlay()->numChildren(), 0);
        // The one child left is the screen the cinematic played over. With cleanBgView the screen
        // was removed at the start and the controller does not put it back, so the root is empty.
        EXPECT_EQ(game->root->numChildren(), c.cleanBgView ? 0 : 1) << "the view left the screen";
        EXPECT_EQ(reports(), 0U);
        game->app->step(30);
        EXPECT_EQ(ends, 1);
        controller->dispose();
        game.reset();
    }
}

TEST_F(CinematicControllerTest, ABalloonFrameOfTheClosingCinematicIsDrawnOverTheLevel) {
    start({.language = "es"});
    if (!game->app) return;
    auto movie = game->loadMovie(movieUrl("00", "01", "post_cinematic"));
    ASSERT_TRUE(movie);
    auto controller =
        play(movie, "00", "01", CinematicController::POST_CINEMATIC_TYPE, {.cleanBgView = false});
    ASSERT_TRUE(game->stepUntil([&] { return controller->view() != nullptr; }));
    ASSERT_TRUE(untilStill(*movie));
    EXPECT_EQ(movie->currentFrame(), 43);
    const auto shot = game->app->screenshot();
    ASSERT_TRUE(shot.isValid());
    // The screen underneath is a quad of a single colour, so two distant points would match if
    // only that had been drawn.
    EXPECT_NE(shot.rgbaAt(100, 100), shot.rgbaAt(1390, 740)) << "the scene and its next button are drawn";
    EXPECT_TRUE(game->save("cinematic_00_01_post_balloon1.png"));
    controller->dispose();
}

TEST_F(CinematicControllerTest, SkippedMidwayEverythingStopsAndNothingLateTouchesIt) {
    start();
    if (!game->app) return;
    auto movie = game->loadMovie(movieUrl("00", "02", "pre_cinematic"));
    ASSERT_TRUE(movie);

    // Before the texts arrive: they are never handed to the movie.
    auto early = play(movie, "00", "02", CinematicController::PRE_CINEMATIC_TYPE);
    early->dispose();
    game->app->step(30);
    EXPECT_FALSE(early->view());
    // Both outcomes are accepted: the property may be missing, or present without holding a
    // string.
    EXPECT_FALSE(movie->hasProperty("textos") && movie->property("textos").is_string());
    EXPECT_EQ(game->app->overlay()->numChildren(), 0);
    EXPECT_EQ(screen->parent(), game->root.get()) << "nothing was shown";

    // At the second balloon.
    auto controller = play(movie, "00", "02", CinematicController::PRE_CINEMATIC_TYPE);
    // The same movie object is used again, so disposing the early controller must have left it
    // playable. It stops at frame 29 first, and the tap takes it to 30.
    ASSERT_TRUE(game->stepUntil([&] { return controller->view() != nullptr; }));
    ASSERT_TRUE(untilStill(*movie));
    ASSERT_TRUE(game->app->tap("nextButton"));
    ASSERT_TRUE(untilStill(*movie));
    EXPECT_EQ(movie->currentFrame(), 30);
    // dispose() drops the controller's own pointer to the view, so a copy is kept here to check
    // afterwards that the view really left the display list.
    const auto view = controller->view();
    controller->dispose();
    EXPECT_FALSE(controller->view());
    EXPECT_FALSE(movie->parent());
    EXPECT_FALSE(view->parent());
    EXPECT_EQ(frameRate(), 60);
    const int frame = movie->currentFrame();
    game->app->step(60);
    EXPECT_EQ(movie->currentFrame(), frame) << "the movie no longer plays";
    EXPECT_EQ(ends, 0) << "a skipped cinematic announces no end";
    EXPECT_EQ(reports(), 0U);
}

TEST_F(CinematicControllerTest, WithoutItsTextsABalloonShowsTheMoviesOwnText) {
    start({.language = "es"});
    if (!game->app) return;
    auto movie = game->loadMovie(movieUrl("00", "02", "pre_cinematic"));
    ASSERT_TRUE(movie);
    // Read before the controller gets the movie, so it is the text the movie carries by itself.
    const std::string own = balloonText(*movie, 1);
    // Level 00_01 has no opening cinematic, so no texts for one.
    auto controller = play(movie, "00", "01", CinematicController::PRE_CINEMATIC_TYPE);
    ASSERT_TRUE(game->stepUntil([&] { return controller->view() != nullptr; }));
    EXPECT_TRUE(movie->property("textos").is_null());
    ASSERT_TRUE(untilStill(*movie));
    EXPECT_EQ(movie->currentFrame(), 29);
    EXPECT_EQ(balloonText(*movie, 1), own);
    // The stops are 29, 30, 56 and 57, so the fourth tap leaves the last balloon, and the wait
    // after it is met by the movie losing its parent.
    for (int taps = 0; taps < 4; ++taps) {
        ASSERT_TRUE(game->app->tap("nextButton"));
        ASSERT_TRUE(untilStill(*movie));
    }
    EXPECT_EQ(ends, 1) << "four taps end the four-balloon cinematic";
    controller->dispose();
}

TEST_F(CinematicControllerTest, TapsOnTheLastFramesAndAHiddenWindowEndItOnce) {
    start();
    if (!game->app) return;
    auto movie = game->loadMovie(movieUrl("00", "02", "pre_cinematic"));
    ASSERT_TRUE(movie);
    auto controller = play(movie, "00", "02", CinematicController::PRE_CINEMATIC_TYPE);
    ASSERT_TRUE(game->stepUntil([&] { return controller->view() != nullptr; }));
    ASSERT_TRUE(untilStill(*movie));
    // The window is hidden a long while mid-cinematic: the scene still waits where it was.
    game->app->host().setActive(false);
    // One very long frame runs while the host is inactive. It must neither move the movie off
    // frame 29 nor take its view away.
    game->app->runner().frame(30.0, platform::backends::AppRunner::Drawing::Skip);
    game->app->host().setActive(true);
    EXPECT_EQ(movie->currentFrame(), 29);
    EXPECT_TRUE(controller->view()->isShowing());
    for (int taps = 0; taps < 3; ++taps) {
        ASSERT_TRUE(game->app->tap("nextButton"));
        ASSERT_TRUE(untilStill(*movie));
    }
    EXPECT_EQ(movie->currentFrame(), 57);
    // Taps on the last balloon and on through the end frame.
    const auto button = movie->getInstance("nextButton");
    // The position is worked out while the button is still on stage. The taps below go to fixed
    // coordinates, because once the cinematic ends the button has gone with the movie and could
    // not be looked up by name.
    const auto centre = game->app->nativeCentreOf(*button);
    for (int taps = 0; taps < 6; ++taps)
        game->app->tapAt(centre.x, centre.y);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(movie->parent());
    EXPECT_EQ(frameRate(), 60);
    controller->dispose();
}

TEST_F(CinematicControllerTest, ACinematicThatCannotPlayEndsOnTheNextFrameWithOneReport) {
    start();
    if (!game->app) return;
    struct Case {
        const char* what;
        std::string url; // empty: no movie
    };
    const Case cases[] = {
        {"no movie (its load failed)", ""},
        // A movie of another kind: it never announces a cinematic's end.
        {"a movie that stops on its last frame", "../shop/card/animations/apertura_gold.qmv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ends = 0;
        // Both cases run in one app, so the second starts with the first one's report already
        // held. Counting from here asks for exactly one more in each case.
        const auto before = reports();
        std::shared_ptr<TimelineMovie> movie;
        if (!c.url.empty()) {
            movie = game->loadMovie(c.url);
            ASSERT_TRUE(movie);
        }
        auto controller = play(movie, "00", "02", CinematicController::PRE_CINEMATIC_TYPE);
        // The failure must not be announced from inside the constructor: play() adds its listener
        // only afterwards and would miss it, leaving the level run waiting for an end.
        EXPECT_EQ(ends, 0) << "the caller is still setting up";
        ASSERT_TRUE(game->stepUntil([&] { return ends > 0; }, 200));
        game->app->step(60);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(reports(), before + 1);
        EXPECT_EQ(Analytics::heldEvents().back().type, Analytics::EVENT_TYPE_ERROR);
        EXPECT_EQ(frameRate(), 60);
        EXPECT_EQ(game->app->overlay()->numChildren(), 0);
        controller->dispose();
    }
}

TEST_F(CinematicControllerTest, OnTheSmallTabletTheMovieIsDrawnSmallerOnTheSameCentre) {
    for (const char* os : {"Linux 6.1", "iPhone OS 9.3 (iPad2,5)"}) {
        SCOPED_TRACE(os);
        start({.osText = os});
        if (!game->app) return;
        auto movie = game->loadMovie(movieUrl("00", "02", "pre_cinematic"));
        ASSERT_TRUE(movie);
        auto view = std::make_shared<CinematicView>(movie);
        view->renderView();
        const double expected = std::string(os).find("iPad2") != std::string::npos ? 0.95 : 1.0;
        EXPECT_DOUBLE_EQ(movie->scaleX(), expected);
        EXPECT_DOUBLE_EQ(movie->scaleY(), expected);
        // Scaling works from the top left corner, so a smaller movie has to be shifted to keep its
        // centre at 750, 422. At 0.95 half the width is 712.5 and half the height 400.9, which
        // puts x at 37.5 and y at 21.1; at 1.0 both are 0.
        EXPECT_DOUBLE_EQ(movie->x() + 1500 * expected / 2, 750);
        EXPECT_DOUBLE_EQ(movie->y() + 844 * expected / 2, 422);
        // The view is used here without a controller, so the test has to clean up itself. The
        // frame rate must be back at 60 through the view alone.
        view->cleanCinematic();
        EXPECT_EQ(frameRate(), 60);
        game.reset();
    }
}

} // namespace
} // namespace game::core::modules::gameplay
