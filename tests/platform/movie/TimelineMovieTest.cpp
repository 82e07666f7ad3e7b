/*
 * Plays a ten-frame movie without a window and checks its frames, scripts, tweens, clips, clicks,
 * timers and refusals. cinematicClass() writes a package in memory and reads it back as a movie
 * class; TimelineMovie::create() then looks up the class's script by name in a registry and lets
 * it hook code onto frames. From there steps, jumps or elapsed time enter frames, and the script
 * logs each one it handles in `entered`. Most tests get their movie from the fixture's make(),
 * which must run before `script` is read. Scripts do not run on creation: a test has to enter a
 * frame first.
 */
#include "platform/movie/TimelineMovie.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MoviePackageWriter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::movie;
using platform::Object;

namespace {

// A cinematic-like movie: 10 frames, balloons at frames 3 and 6, the end at frame 10, a next
// button clip from the library, a heroine sliding in (tween), a second text shown from frame 6.
std::shared_ptr<const MovieClass> cinematicClass(const std::string& script = "test.cinematic") {
    MoviePackageWriter w;
    // These bytes are not an image. Movies made without a decoder are still created, while the
    // test that sets a decoder relies on them to make creation fail.
    EXPECT_TRUE(
        w.addConstant("Scene", "texture_heroine", "img/heroine.png", std::string_view("not decoded")));
    // Frames count from 1. `from` and `to` are both inclusive, so the first balloon shows on
    // frames 3 to 5, and the second, having no `to`, stays from 6 on. The heroine's second
    // keyframe leaves out y, which tests that it carries over. `textos` starts as null, so the
    // balloons show their own text until a host sets it.
    Object timeline = {
        {"fps", 25},
        {"frames", 10},
        {"loop", false},
        {"script", script},
        {"scriptData", {{"balloonFrames", {3, 6}}, {"endFrame", 10}}},
        {"properties", {{"textos", nullptr}}},
        {"library",
         {{"NextButton",
           {{"type", "clip"},
            {"frames", 4},
            {"instances", {{{"name", "glow"}, {"type", "shape"}, {"width", 10}, {"height", 10}}}}}},
          {"SurpriseCard", {{"type", "picture"}, {"texture", "texture_heroine"}}}}},
        {"instances",
         {{{"name", "heroine"},
           {"type", "picture"},
           {"texture", "texture_heroine"},
           {"keyframes",
            {{{"frame", 1}, {"x", -100}, {"y", 50}, {"tween", true}}, {{"frame", 5}, {"x", 100}}}}},
          {{"name", "bocadillo1"}, {"type", "text"}, {"text", "own text 1"}, {"from", 3}, {"to", 5}},
          {{"name", "bocadillo2"}, {"type", "text"}, {"text", "own text 2"}, {"from", 6}},
          {{"name", "nextButton"},
           {"symbol", "NextButton"},
           {"button", true},
           {"keyframes", {{{"frame", 1}, {"x", 900}, {"y", 700}}}}}}}};
    // "Scene" has to match the class name given to addConstant() above and to getClass() below,
    // just as "texture_heroine" ties the picture to its file.
    w.setTimeline("Scene", timeline);
    auto bytes = w.finish();
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    auto package = MoviePackage::loadFromMemory(*bytes);
    EXPECT_TRUE(package.ok()) << package.error();
    return package->getClass("Scene");
}

// What the game's cinematic script does, written against the movie API: frame 1 wires the next
// button to play(); each balloon frame fills its balloon from `textos` and stops; the end frame
// announces the end.
class TestCinematic : public MovieScript {
public:
    // One entry for each run of a frame script, in order. Tests compare the whole list, so a frame
    // run twice or out of turn fails them.
    std::vector<int> entered;
    // The callbacks keep `this` and the movie by reference, so both must still exist whenever a
    // frame script or the click handler runs.
    void attach(TimelineMovie& movie) override {
        // The click handler is registered on entering frame 1, not in attach() itself. A movie
        // started further on, as in the long-pause test at frame 4, does not run this.
        movie.addFrameScript(1, [this, &movie] {
            entered.push_back(1);
            movie.onClick("nextButton", [&movie] { movie.play(); });
        });
        const auto& data = movie.definition().scriptData;
        int n = 0;
        for (const auto& f : data["balloonFrames"]) {
            const int frame = f.get<int>();
            // Balloons are numbered by their place in the list, not by frame: with {3, 6}, frame 3
            // fills bocadillo1 and frame 6 fills bocadillo2.
            const std::string field = "bocadillo" + std::to_string(++n);
            // `frame` and `field` are captured by value because they end with this pass of the
            // loop, long before the frame is entered.
            movie.addFrameScript(frame, [this, &movie, frame, field] {
                entered.push_back(frame);
                const auto& textos = movie.property("textos");
                if (textos.is_string()) {
                    // `textos` is JSON text inside a string. With exceptions turned off, bad JSON
                    // gives a discarded value that is not an object, so the balloon keeps its own
                    // text.
                    auto parsed = Object::parse(textos.get<std::string>(), nullptr, false);
                    if (parsed.is_object() && parsed.contains(field))
                        movie.setText(field, parsed[field].get<std::string>());
                }
                // Stops whether or not a text was found; the play() behind the next button carries
                // on from here.
                movie.stop();
            });
        }
        movie.addFrameScript(data["endFrame"].get<int>(), [this, &movie] {
            entered.push_back(movie.currentFrame());
            // Stops before announcing the end, so a listener finds the movie already standing
            // still.
            movie.stop();
            movie.dispatchMovieEnded();
        });
    }
};

struct TimelineMovieTest : ::testing::Test {
    ScriptRegistry registry;
    // Borrowed from the unique_ptr that the factory hands over: null until the factory first runs,
    // replaced by each new movie, and valid only while the script's owner keeps it.
    TestCinematic* script = nullptr;
    void SetUp() override {
        registry.add("test.cinematic", [this] {
            auto s = std::make_unique<TestCinematic>();
            script = s.get();
            return s;
        });
    }
    // Overwrites the context's registry with the fixture's and keeps its other fields, such as
    // loadPicture. A test that needs its own registry has to call create() directly.
    std::shared_ptr<TimelineMovie> make(MovieContext context = {}) {
        context.scripts = &registry;
        auto movie = TimelineMovie::create(cinematicClass(), std::move(context));
        EXPECT_TRUE(movie.ok()) << movie.error();
        return movie.ok() ? *movie : nullptr;
    }
    // Moves by frames, not by time. While the root is stopped these steps leave its frame alone,
    // yet its nested clips still advance.
    static void steps(TimelineMovie& m, int n) {
        for (int i = 0; i < n; ++i)
            m.step();
    }
};

} // namespace

TEST_F(TimelineMovieTest, PlaysHeadlessWithScriptHooksAndEndsWithABubblingMovieEnded) {
    auto stage = platform::display::Sprite::create(); // stands for the overlay the movie is shown on
    auto movie = make();
    ASSERT_TRUE(movie);
    stage->addChild(movie);
    int endedOnStage = 0;
    struct Owner : platform::events::Trackable {
    } owner;
    // Listens on the parent rather than on the movie, so the count rises only if the event
    // bubbles.
    stage->addEventListener(TimelineMovie::MOVIE_ENDED, owner, "ended", [&] { ++endedOnStage; });

    // The host sets the texts before playing from frame 1.
    movie->setProperty("textos", R"({"bocadillo1":"Hola","bocadillo2":"Adios"})");
    movie->gotoAndPlay(1);
    EXPECT_EQ(script->entered, (std::vector<int>{1}));
    // An instance can be looked up by name outside its frames too; it then merely has no parent.
    EXPECT_FALSE(movie->getInstance("bocadillo1")->parent())
        << "a text outside its frames is off the display list";

    steps(*movie, 2); // frame 3: first balloon, stops there
    EXPECT_EQ(movie->currentFrame(), 3);
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_EQ(movie->getText("bocadillo1")->text(), "Hola");
    EXPECT_EQ(movie->getInstance("bocadillo1")->parent(), movie.get());
    steps(*movie, 5);
    EXPECT_EQ(movie->currentFrame(), 3) << "stopped until the next button";

    ASSERT_TRUE(movie->click("nextButton"));
    steps(*movie, 3); // frames 4, 5, 6
    EXPECT_EQ(movie->currentFrame(), 6);
    EXPECT_EQ(movie->getText("bocadillo2")->text(), "Adios");
    EXPECT_FALSE(movie->getInstance("bocadillo1")->parent()) << "balloon 1 ends at frame 5";

    ASSERT_TRUE(movie->click("nextButton"));
    // Four of these steps reach frame 10. The other six must neither run the end script again nor
    // send a second MOVIE_ENDED.
    steps(*movie, 10);
    EXPECT_EQ(movie->currentFrame(), 10);
    EXPECT_EQ(script->entered, (std::vector<int>{1, 3, 6, 10}));
    EXPECT_EQ(endedOnStage, 1) << "MOVIE_ENDED bubbles to the movie's parent";
}

TEST_F(TimelineMovieTest, WithoutTextsTheBalloonsKeepTheMoviesOwn) {
    auto movie = make();
    // `textos` is still null here, so the script skips setText() but stops at the balloon all the
    // same.
    movie->gotoAndPlay(1);
    steps(*movie, 2);
    EXPECT_EQ(movie->getText("bocadillo1")->text(), "own text 1");
}

TEST_F(TimelineMovieTest, KeyframesStepAndTween) {
    auto movie = make();
    auto heroine = movie->getInstance("heroine");
    EXPECT_DOUBLE_EQ(heroine->x(), -100); // frame 1 is placed at once
    EXPECT_DOUBLE_EQ(heroine->y(), 50);
    // The tween is linear: at frame 3, x = -100 + 200 * (3 - 1) / (5 - 1) = 0.
    movie->gotoAndStop(3);
    EXPECT_DOUBLE_EQ(heroine->x(), 0); // halfway from frame 1 to frame 5
    movie->gotoAndStop(5);
    EXPECT_DOUBLE_EQ(heroine->x(), 100);
    EXPECT_DOUBLE_EQ(heroine->y(), 50) << "fields not given carry over";
    // What a script sets stays until a keyframe sets it again.
    heroine->setY(300);
    // play() is needed because gotoAndStop() left the root stopped. The step leads to frame 6,
    // which has no heroine keyframe, so nothing resets y.
    movie->play();
    movie->step();
    EXPECT_DOUBLE_EQ(heroine->y(), 300);
}

TEST_F(TimelineMovieTest, NestedClipsLibrarySymbolsPropertiesAndClicks) {
    auto movie = make();
    auto button = movie->getClip("nextButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->totalFrames(), 4);
    EXPECT_DOUBLE_EQ(button->x(), 900);
    EXPECT_TRUE(button->getInstance("glow"));
    EXPECT_EQ(button->rootMovie(), movie.get());

    movie->gotoAndStop(1); // the root stands still; its clips still move with its frames
    // Step by step the clip shows frames 1, 2 and 3, and the next two steps give 4 and then 1
    // again. Its definition has no `loop` field, so looping is the default.
    steps(*movie, 3);
    EXPECT_EQ(button->currentFrame(), 3);
    steps(*movie, 2);
    EXPECT_EQ(button->currentFrame(), 1) << "a looping clip starts again after its last frame";

    // Library symbols are made on request by name; an unknown name gives null, not an error.
    auto card = movie->createSymbol("SurpriseCard");
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::display::Image>(card));
    EXPECT_NE(movie->createSymbol("SurpriseCard"), card) << "every call makes a new object";
    EXPECT_EQ(movie->createSymbol("Nothing"), nullptr);

    // The class does not declare `cards`. Reading an unset property gives null, and setting one
    // needs no declaration.
    EXPECT_TRUE(movie->property("cards").is_null());
    movie->setProperty("cards", Object::array({"/global/cards/img/medium/A.png"}));
    EXPECT_EQ(movie->property("cards").size(), 1u);
    button->setProperty("indice", 2);
    EXPECT_EQ(button->property("indice"), 2);

    int clicks = 0;
    movie->onClick("nextButton", [&] { ++clicks; });
    movie->setClickEnabled("nextButton", false);
    // A refused click returns false and must not call the handler; the final count of 1 comes from
    // the one accepted click.
    EXPECT_FALSE(movie->click("nextButton"));
    movie->setClickEnabled("nextButton", true);
    button->setVisible(false);
    EXPECT_FALSE(movie->click("nextButton")) << "an invisible button takes no click";
    button->setVisible(true);
    EXPECT_TRUE(movie->click("nextButton"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(movie->click("heroine")) << "no handler";
}

TEST_F(TimelineMovieTest, TimersRunOnTheMoviesClockAndNothingRunsAfterDispose) {
    auto movie = make();
    std::vector<int> fired;
    movie->setTimeout(1000, [&] { fired.push_back(1); });
    const int cancelled = movie->setTimeout(500, [&] { fired.push_back(2); });
    movie->setTimeout(1500, [&] { fired.push_back(3); });
    movie->clearTimeout(cancelled);
    // Timeouts are in milliseconds but advanceTime() takes seconds. At 990 ms the cancelled 500 ms
    // timer would already have fired; 20 ms more makes 1010 and passes the first timer alone.
    movie->advanceTime(0.99);
    EXPECT_TRUE(fired.empty());
    movie->advanceTime(0.02);
    EXPECT_EQ(fired, (std::vector<int>{1}));

    std::shared_ptr<platform::display::DisplayObject> later;
    bool loadAnswered = false;
    // Holds the loader's completion callback so the test can answer the request after the movie
    // has been disposed.
    std::function<void(std::shared_ptr<platform::display::DisplayObject>)> pending;
    MovieContext context;
    context.loadPicture = [&](const std::string& url, auto done) {
        EXPECT_EQ(url, "/global/cards/img/medium/X.png");
        pending = std::move(done);
    };
    auto other = make(context);
    other->loadPicture("/global/cards/img/medium/X.png", [&](auto picture) { loadAnswered = true; });
    ASSERT_TRUE(pending);

    movie->dispose();
    other->dispose();
    // Would bring the clock to 6010 ms, well past the remaining 1500 ms timer, which must stay
    // silent.
    movie->advanceTime(5);
    pending(platform::display::Sprite::create());
    EXPECT_EQ(fired, (std::vector<int>{1}));
    EXPECT_FALSE(loadAnswered);
}

TEST_F(TimelineMovieTest, LoopingPlaysOnAndGotoFromScriptsIsBounded) {
    // The script jumps back from its end frame; the movie keeps playing and never recurses away.
    ScriptRegistry local;
    struct Jumper : MovieScript {
        void attach(TimelineMovie& m) override {
            // Entering frame 10 runs this script, which enters frame 10 again, so without a limit
            // in the movie the calls would nest until the stack ran out.
            m.addFrameScript(10, [&m] { m.gotoAndPlay(10); }); // jumps to itself: bounded nesting
        }
    };
    // Registers another script under the name the class asks for, so the same timeline runs
    // different code.
    local.add<Jumper>("test.cinematic");
    platform::host::log::Capture logs;
    MovieContext context;
    context.scripts = &local;
    auto movie = TimelineMovie::create(cinematicClass(), context);
    ASSERT_TRUE(movie.ok()) << movie.error();
    (*movie)->gotoAndPlay(10);
    EXPECT_EQ((*movie)->currentFrame(), 10);
    EXPECT_TRUE(logs.contains("jump in a loop"));
}

TEST(TimelineMovie, UnknownScriptsAndBrokenPicturesAreRefused) {
    ScriptRegistry empty;
    MovieContext none;
    none.scripts = &empty;
    // The script name comes from the package's timeline. One the registry lacks fails creation,
    // and the error repeats the name.
    auto unknown = TimelineMovie::create(cinematicClass("evil.payload"), none);
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().find("evil.payload"), std::string::npos);

    auto noTimeline = TimelineMovie::create(nullptr);
    EXPECT_FALSE(noTimeline.ok());

    ScriptRegistry registry;
    registry.add("test.cinematic", [] { return std::make_unique<TestCinematic>(); });
    platform::backends::native::SdlImageDecoder decoder;
    platform::host::log::Capture logs; // the decoder logs the bad picture
    MovieContext context;
    context.scripts = &registry;
    // With a decoder set the picture bytes are really decoded, and a single bad picture refuses
    // the whole movie.
    context.decoder = &decoder;
    auto broken = TimelineMovie::create(cinematicClass(), context);
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("cannot be decoded"), std::string::npos) << broken.error();
}

TEST(ScriptRegistry, NamesAreTakenOnce) {
    ScriptRegistry r;
    EXPECT_TRUE(r.add<TestCinematic>("a"));
    EXPECT_FALSE(r.add<TestCinematic>("a"));
    // An empty name is refused although nothing has taken it.
    EXPECT_FALSE(r.add("", [] { return std::make_unique<TestCinematic>(); }));
    EXPECT_TRUE(r.contains("a"));
    EXPECT_FALSE(r.contains("b"));
    EXPECT_TRUE(r.create("a"));
    EXPECT_FALSE(r.create("b"));
}

TEST_F(TimelineMovieTest, ALongPauseSkipsFramesInsteadOfRacingThroughThem) {
    auto movie = make();
    movie->gotoAndPlay(4);   // past the first balloon, which would stop it
    // At 25 fps a frame lasts 40 ms, so 100 ms holds two whole frames: 4 to 5 to 6, where the
    // second balloon stops the movie.
    movie->advanceTime(0.1); // a hitch of 2.5 frames' time: both frames are stepped
    EXPECT_EQ(movie->currentFrame(), 6);
    movie->play();
    // The limit on catching up must still allow the four frames from 6 to 10 for the end script to
    // run.
    movie->advanceTime(60); // a minute in the background: a few frames, not 1500
    EXPECT_EQ(movie->currentFrame(), 10);
    EXPECT_EQ(script->entered, (std::vector<int>{6, 10})) << "each frame's scripts still run once";
}
