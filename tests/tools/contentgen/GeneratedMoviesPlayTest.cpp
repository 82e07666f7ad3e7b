// A generated cinematic on the headless host: decoded pictures, texts, advanced by the juggler,
// moved on by a real tap on its next button. Set QM_SCREENSHOT_DIR to keep screenshots.
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/host/FontEngine.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/TimelineMovie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace platform::movie;

namespace {

// Enough of the cinematic behaviour to play the movie: wait at the first balloon, go on when the
// next button is pressed.
struct WaitAtFirstBalloon : MovieScript {
    void attach(TimelineMovie& movie) override {
        movie.addFrameScript(1, [&movie] { movie.onClick("nextButton", [&movie] { movie.play(); }); });
        const int first = movie.definition().scriptData["balloonFrames"][0].get<int>();
        movie.addFrameScript(first, [&movie] { movie.stop(); });
    }
};

} // namespace

TEST(GeneratedMovies, ACinematicPlaysOnTheHeadlessStageAndAnswersATap) {
    const fs::path file =
        fs::path(QM_BINARY_DIR) / "server/qmk/assets/levels/00/02/cinematics/pre_cinematic.qmv";
    ASSERT_TRUE(fs::exists(file)) << "the content was not generated";
    std::string error;
    auto app = platform::backends::headless::HeadlessApp::create({}, &error);
    ASSERT_TRUE(app) << error;
    app->resize(1500, 844);
    if (!app->host().fonts()->hasFace(platform::host::FontEngine::COMIC_FACE))
        app->host().fonts()->registerFace(platform::host::FontEngine::COMIC_FACE,
                                          "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf");

    auto package = MoviePackage::loadFromFile(file.string());
    ASSERT_TRUE(package.ok()) << package.error();
    ScriptRegistry scripts;
    scripts.add<WaitAtFirstBalloon>("cinematic.v1");
    platform::backends::native::SdlImageDecoder decoder;
    MovieContext context;
    context.scripts = &scripts;
    context.decoder = &decoder;
    auto created = TimelineMovie::create(package->mainClass(), context);
    ASSERT_TRUE(created.ok()) << created.error();
    auto movie = *created;
    app->stage()->addChild(movie);
    app->juggler().add(movie);

    const int first = movie->definition().scriptData["balloonFrames"][0].get<int>();
    app->advance(2000); // 2 s at 25 frames a second: well past the first balloon
    EXPECT_EQ(movie->currentFrame(), first);
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_EQ(movie->getInstance("bocadillo1")->parent(), movie.get());

    const auto shot = app->screenshot();
    ASSERT_TRUE(shot.isValid());
    // The scene is drawn: the picture is not one flat colour.
    EXPECT_NE(shot.rgbaAt(100, 100), shot.rgbaAt(750, 700));
    if (const char* dir = std::getenv("QM_SCREENSHOT_DIR"))
        app->saveScreenshot(fs::path(dir) / "cinematic_00_02_pre.png");

    ASSERT_TRUE(app->tap("nextButton"));
    app->advance(200);
    EXPECT_GT(movie->currentFrame(), first) << "the tap on the next button played the movie on";
}
