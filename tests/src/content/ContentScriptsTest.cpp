// The content movies' scripts on the generated movies: the cinematic's balloons and end, the
// card-pack opening's cards, clicks and end, the padlock's end. Frames are stepped one by one;
// pictures arrive when the test says.
#include "content/CardPackScript.h"
#include "content/CinematicScript.h"
#include "content/MovieScripts.h"

#include "platform/display/Quad.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MovieText.h"
#include "platform/movie/TimelineMovie.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::content {
namespace {

namespace fs = std::filesystem;
using platform::Object;
using platform::display::DisplayObject;
using platform::movie::TimelineMovie;

// Root of the generated content; the movies below are read from this build directory, not from the
// source tree.
const fs::path BUILD = QM_BINARY_DIR;

// A picture request held back by the test. Calling done delivers the picture, or null for a failed
// load, at a moment and in an order the test chooses.
struct PendingPicture {
    std::string url;
    std::function<void(std::shared_ptr<DisplayObject>)> done;
};

class ContentScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing content gives this
        // one message instead of a series of load errors.
        if (!fs::exists(BUILD / "contentgen.stamp"))
            GTEST_FAIL() << "the content was not generated (build the 'content' target)";
        registerMovieScripts(scripts);
    }
    // Loads a package and builds its main movie with the fixture's scripts. On failure it records
    // the error and returns null, so callers assert the result before using it.
    std::shared_ptr<TimelineMovie> movieAt(const fs::path& file) {
        auto package = platform::movie::MoviePackage::loadFromFile(file.string());
        EXPECT_TRUE(package.ok()) << package.error();
        if (!package.ok()) return nullptr;
        platform::movie::MovieContext context;
        // The context points at the fixture's registry and the loader captures this, so a movie
        // must not be used after the fixture is gone.
        context.scripts = &scripts;
        context.loadPicture = [this](const std::string& url,
                                     std::function<void(std::shared_ptr<DisplayObject>)> done) {
            pending.push_back({url, std::move(done)});
        };
        auto movie = TimelineMovie::create(package->mainClass(), context);
        EXPECT_TRUE(movie.ok()) << movie.error();
        return movie.ok() ? *movie : nullptr;
    }
    // Steps frames until the movie stops (at most `frames`).
    static void untilStopped(TimelineMovie& movie, int frames = 300) {
        // The i == 0 part makes at least one step even when the movie stands still. Reaching the
        // limit is not reported here; callers check the frame afterwards.
        for (int i = 0; i < frames && (movie.isPlaying() || i == 0); ++i)
            movie.step();
    }
    // The picture of the card shown on back n (its first child), or null.
    static std::shared_ptr<DisplayObject> cardOn(const TimelineMovie& movie, int n) {
        // The first child may also be the back's own art before a card is turned, so tests compare
        // the returned object to know which picture is shown.
        auto back = movie.getClip("BACK" + std::to_string(n));
        return back && back->numChildren() > 0 ? back->getChildAt(0) : nullptr;
    }

    test_support::HeadlessRuntime runtime;
    platform::movie::ScriptRegistry scripts;
    // Requests in the order the script made them, so pending[0] belongs to the first address asked
    // for.
    std::vector<PendingPicture> pending;
};

// --- story cinematics ---------------------------------------------------------------------------

TEST_F(ContentScriptsTest, ACinematicShowsItsTextsWhenTheyReadAndItsOwnOtherwise) {
    const fs::path file = BUILD / "server/qmk/assets/levels/00/02/cinematics/post_cinematic.qmv";
    struct Case {
        const char* what;
        Object textos;
        std::vector<std::string> expected; // empty: the movie's own
    };
    // The texts go in as unparsed JSON strings, so the script has to cope with malformed input. In
    // the last case the first text is a number and the second is missing, and both balloons keep
    // the movie's own wording.
    const Case cases[] = {
        {"Spanish texts", R"({"bocadillo1": "¡Mira!", "bocadillo2": "Adiós"})", {"¡Mira!", "Adiós"}},
        {"no texts", Object(), {}},
        {"a broken texts file", "<html>502 Bad Gateway</html>", {}},
        {"a JSON text that is no object", "[\"bocadillo1\"]", {}},
        {"a missing key and a number", R"({"bocadillo1": 7})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto movie = movieAt(file);
        ASSERT_TRUE(movie);
        // Read before playing, because the script may replace these texts once the movie runs.
        const std::vector<std::string> own = {movie->getText("bocadillo1")->text(),
                                              movie->getText("bocadillo2")->text()};
        int ended = 0;
        movie->addEventListener(TimelineMovie::MOVIE_ENDED, *movie, "count", [&ended] { ++ended; });
        // Set before gotoAndPlay so that the texts are there when the script reaches its balloons.
        movie->setProperty(CinematicScript::TEXTS, c.textos);
        movie->gotoAndPlay(1);
        // The movie stops by itself at each balloon and goes on only after nextButton is clicked:
        // stop at 26, click, stop at 57, click, then run to the end at 61.
        const int balloonFrames[] = {26, 57};
        for (int i = 0; i < 2; ++i) {
            untilStopped(*movie);
            EXPECT_EQ(movie->currentFrame(), balloonFrames[i]);
            const auto& want = c.expected.empty() ? own : c.expected;
            EXPECT_EQ(movie->getText("bocadillo" + std::to_string(i + 1))->text(), want[std::size_t(i)]);
            // Stopping at a balloon must not count as the end of the movie.
            EXPECT_EQ(ended, 0);
            ASSERT_TRUE(movie->click("nextButton"));
        }
        untilStopped(*movie);
        EXPECT_EQ(movie->currentFrame(), 61);
        EXPECT_EQ(ended, 1);
        movie->dispose();
    }
}

TEST_F(ContentScriptsTest, TheScriptKeepsOnlyUsableFramesOfItsData) {
    auto movie = movieAt(BUILD / "server/qmk/assets/levels/00/01/cinematics/post_cinematic.qmv");
    ASSERT_TRUE(movie);
    auto* script = dynamic_cast<CinematicScript*>(movie->script());
    ASSERT_NE(script, nullptr);
    // This cinematic has five balloons where the other has two, so the frames come from the
    // movie's own data and not from constants in the script.
    EXPECT_EQ(script->balloonFrames(), (std::vector<int>{43, 73, 83, 90, 94}));
    EXPECT_EQ(script->endFrame(), 100);
}

TEST_F(ContentScriptsTest, ThePadlockStopsOnItsLastFrameAndSaysSo) {
    auto movie = movieAt(BUILD / "game/global/ui/animations/Candado.qmv");
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->totalFrames(), 78);
    int ended = 0;
    // The padlock announces its end with an event of its own, not with MOVIE_ENDED.
    movie->addEventListener(PadlockScript::ANIM_ENDED, *movie, "count", [&ended] { ++ended; });
    movie->gotoAndPlay(1);
    // The limit of 200 steps is well beyond the 78 frames, so a movie that failed to stop would
    // not be mistaken for one that did.
    untilStopped(*movie, 200);
    EXPECT_EQ(movie->currentFrame(), 78);
    EXPECT_EQ(ended, 1);
}

// --- card-pack openings -------------------------------------------------------------------------

class CardPackTest : public ContentScriptsTest {
protected:
    // Opens apertura_<pack>.qmv and starts it from frame 1. The properties are set before
    // gotoAndPlay because the script works with them as it plays; a null cards value leaves that
    // property unset, which is the case without addresses.
    std::shared_ptr<TimelineMovie> open(const char* pack, Object cards) {
        auto movie =
            movieAt(BUILD / "game/shop/card/animations" / (std::string("apertura_") + pack + ".qmv"));
        if (!movie) return nullptr;
        movie->addEventListener(TimelineMovie::MOVIE_ENDED, *movie, "count", [this] { ++ended; });
        if (!cards.is_null()) movie->setProperty("cards", std::move(cards));
        movie->setProperty("loadingText", "¡Un momento!");
        movie->setProperty("mensaje", "Tienes 5 cartas nuevas");
        movie->setProperty("cardsButtonText", "Vale");
        movie->gotoAndPlay(1);
        return movie;
    }
    // Each call makes a new object, so tests can tell by identity which card landed on which back.
    static std::shared_ptr<DisplayObject> picture() {
        return platform::display::Quad::create(130, 180, 0xFF0000);
    }
    static std::string text(const TimelineMovie& movie, const char* name) {
        return movie.getText(name)->text();
    }
    // Steps to frame `frame` (the movie playing from where it stands).
    static void stepTo(TimelineMovie& movie, int frame) {
        // Does nothing when the movie is already at or past the frame, and gives up when it stops
        // earlier.
        while (movie.currentFrame() < frame && movie.isPlaying())
            movie.step();
    }
    // Null when the movie runs some other script.
    CardPackScript* script(const TimelineMovie& movie) {
        return dynamic_cast<CardPackScript*>(movie.script());
    }

    int ended = 0;
};

TEST_F(CardPackTest, ItHoldsOnItsFirstFrameUntilFiveCardsAreReadyInTheOrderTheyBecameReady) {
    // Two addresses, the second arriving first: three surprise cards, then the two in arrival order.
    auto movie = open("gold", Object::array({"/a.png", "/b.png"}));
    ASSERT_TRUE(movie);
    movie->step();
    EXPECT_EQ(movie->currentFrame(), 1);
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_EQ(text(*movie, "loadingControl"), "¡UN MOMENTO!");
    ASSERT_EQ(pending.size(), 2U);
    EXPECT_EQ(pending[0].url, "/a.png");
    // Five cards are needed and two addresses were given, so 5 - 2 = 3 surprise cards fill the gap
    // and are ready at once.
    ASSERT_EQ(script(*movie)->loadedCards().size(), 3U);
    const auto surprise = script(*movie)->loadedCards()[0];
    const auto a = picture(), b = picture();
    // The second address answers first, which gives four ready cards: three surprises and b.
    pending[1].done(b);
    movie->step();
    EXPECT_EQ(movie->currentFrame(), 1) << "four cards are not enough";
    pending[0].done(a);
    // The fifth card releases the movie inside the done call; no step is needed to leave frame 1.
    EXPECT_EQ(movie->currentFrame(), 2);
    // The gold art only.
    EXPECT_TRUE(movie->getInstance("sobreGoldFront")->visible());
    EXPECT_FALSE(movie->getInstance("sobreBronzeFront")->visible());
    EXPECT_FALSE(movie->getInstance("topAnimationSilver")->visible());
    EXPECT_FALSE(movie->getInstance("bottomBronze")->visible());

    stepTo(*movie, 20);
    // The button text stays hidden through frame 20; the next step reaches frame 21, which fills
    // in the texts and shows it.
    EXPECT_FALSE(movie->getInstance("buttonText")->visible());
    movie->step();
    EXPECT_EQ(text(*movie, "mensajes"), "TIENES 5 CARTAS NUEVAS") << "the message upper-cased";
    EXPECT_EQ(text(*movie, "buttonText"), "Vale") << "the button text as it is";
    EXPECT_TRUE(movie->getInstance("buttonText")->visible());

    EXPECT_FALSE(movie->click("BACK0")) << "cards do not turn before frame 27";
    stepTo(*movie, 27);
    // Turned out of order on purpose: a back shows the card with its own number, not the next one
    // in line. The ready list is surprise, surprise, surprise, b, a, so back 3 shows b and back 4
    // shows a.
    for (int n : {4, 3, 0}) {
        ASSERT_TRUE(movie->click("BACK" + std::to_string(n)));
        EXPECT_FALSE(movie->click("BACK" + std::to_string(n))) << "a turned card no longer answers";
    }
    EXPECT_EQ(cardOn(*movie, 3), b);
    EXPECT_EQ(cardOn(*movie, 4), a);
    EXPECT_EQ(cardOn(*movie, 0), surprise);
    EXPECT_DOUBLE_EQ(a->scaleX(), 1.5);
    EXPECT_DOUBLE_EQ(a->scaleY(), 1.5);
    // The script keeps its state on the back clips as the properties turn and indice.
    EXPECT_EQ(movie->getClip("BACK3")->property("turn"), true);
    EXPECT_EQ(movie->getClip("BACK3")->property("indice"), 3);

    EXPECT_FALSE(movie->click("btnAceptar")) << "no accept before frame 60";
    untilStopped(*movie);
    EXPECT_EQ(movie->currentFrame(), 60);
    ASSERT_TRUE(movie->click("btnAceptar"));
    EXPECT_FALSE(movie->getInstance("btnAceptar")->visible());
    EXPECT_FALSE(movie->click("buttonText"));
    // The accept turns the cards the player left, here backs 1 and 2, so all five now count as
    // turned.
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(movie->getClip("BACK" + std::to_string(n))->property("turn"), true);
    // Two cards were still face down: 1000 ms + 2 x 500 ms.
    movie->advanceTime(1.96);
    // The end is due at 2000 ms: nothing at 1960, the event by 2040, and no second one however
    // much time follows.
    EXPECT_EQ(ended, 0);
    movie->advanceTime(0.08);
    EXPECT_EQ(ended, 1);
    movie->advanceTime(5);
    EXPECT_EQ(ended, 1);
}

TEST_F(CardPackTest, TheEndComesLaterTheMoreCardsTheAcceptTurns) {
    struct Case {
        const char* what;
        Object cards;
        int turnedByHand;
        double endMs;
    };
    // The delay is 1000 ms plus 500 ms for each card the accept has to turn: none left gives 1000,
    // five give 3500, four give 3000.
    const Case cases[] = {
        {"no addresses, all turned", Object(), 5, 1000},
        {"seven addresses, none turned", Object::array({"1", "2", "3", "4", "5", "6", "7"}), 0, 3500},
        {"five that fail, one turned", Object::array({"1", "2", "3", "4", "5"}), 1, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so requests and the end count of the previous case are
        // cleared first.
        pending.clear();
        ended = 0;
        auto movie = open("bronze", c.cards);
        ASSERT_TRUE(movie);
        EXPECT_LE(pending.size(), 5U) << "only the first five addresses are loaded";
        // Only the case with exactly five addresses gets null pictures. Failed loads must still
        // leave five ready cards, or the movie would stay on frame 1.
        for (auto& p : pending)
            p.done(c.cards.size() == 5 ? nullptr : picture());
        EXPECT_EQ(movie->currentFrame(), 2) << "five cards are ready, the opening starts at once";
        EXPECT_TRUE(movie->getInstance("sobreBronzeFront")->visible());
        EXPECT_FALSE(movie->getInstance("sobreGoldFront")->visible());
        untilStopped(*movie);
        ASSERT_EQ(movie->currentFrame(), 60);
        for (int n = 0; n < c.turnedByHand; ++n)
            ASSERT_TRUE(movie->click("BACK" + std::to_string(n)));
        ASSERT_TRUE(movie->click("buttonText"));
        EXPECT_FALSE(movie->click("btnAceptar")) << "the accept counts once";
        for (int n = 0; n < 5; ++n)
            EXPECT_TRUE(cardOn(*movie, n)) << "every card face up";
        // The check brackets the due time by 20 ms on each side, for example 3480 and 3520 ms for
        // an end at 3500.
        movie->advanceTime(c.endMs / 1000 - 0.02);
        EXPECT_EQ(ended, 0);
        movie->advanceTime(0.04);
        EXPECT_EQ(ended, 1);
        movie->dispose();
    }
}

TEST_F(CardPackTest, TheOlderBronzeMoviePlaysWithoutWaitingAndCanBeClosed) {
    auto movie =
        open("bronce_new", Object::array({"/a.png", "/b.png", "/c.png", "/d.png", "/e.png", "/f.png"}));
    ASSERT_TRUE(movie);
    EXPECT_TRUE(pending.empty()) << "nothing loads before frame 59";
    stepTo(*movie, 21);
    EXPECT_EQ(text(*movie, "mensajes"), "Tienes 5 cartas nuevas") << "the message as it is";
    untilStopped(*movie);
    EXPECT_EQ(movie->currentFrame(), 59);
    // Unlike the gold and bronze packs, which stop at five, this movie requests all six addresses,
    // and only once it has reached its last frame.
    ASSERT_EQ(pending.size(), 6U) << "every address loads";
    const auto c = picture(), a = picture();
    // Arrival order decides the place: c comes first and belongs to back 0, a comes second and
    // belongs to back 1. The failed load supplies no picture, so back 3 has nothing to show.
    pending[2].done(c);
    pending[0].done(a);
    pending[1].done(nullptr);
    EXPECT_TRUE(movie->click("BACK1"));
    EXPECT_EQ(cardOn(*movie, 1), a) << "back n shows the n-th picture to arrive";
    const auto art = cardOn(*movie, 3);
    EXPECT_TRUE(movie->click("BACK3"));
    EXPECT_EQ(cardOn(*movie, 3), art) << "no picture yet: the back stays";
    ASSERT_TRUE(movie->click("btnAceptar"));
    // The accept turns back 0, the one unturned back with a picture, which is why the delay below
    // is 1000 + 500 ms.
    EXPECT_EQ(cardOn(*movie, 0), c);
    EXPECT_DOUBLE_EQ(c->scaleX(), 1.5);
    // One card turned by the accept: 1500 ms.
    movie->advanceTime(1.48);
    EXPECT_EQ(ended, 0);
    movie->advanceTime(0.04);
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace game::content
