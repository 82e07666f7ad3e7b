// Text on the page's canvas: the game's two faces loaded as web fonts from the served fonts/
// folder, measured and rasterised; files that do not load fall back to the default face.
#include "WebTestSupport.h"

#include "embedded/EmbeddedFiles.h"
#include "platform/backends/web/FetchUrlLoader.h"
#include "platform/backends/web/WebFontEngine.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

using platform::backends::web::WebFontEngine;
using platform::host::FontEngine;
using platform::host::FontWeight;
using platform::host::GlyphCoverage;

long ink(const GlyphCoverage& c) {
    return std::accumulate(c.alpha.begin(), c.alpha.end(), 0L);
}

class WebFonts : public ::testing::Test {
protected:
    void SetUp() override {
        fonts = std::make_shared<WebFontEngine>();
        platform::host::registerStandardFaces(*fonts, "fonts");
        waitForFonts();
    }
    void waitForFonts() {
        bool ready = false;
        fonts->whenLoaded([&] { ready = true; });
        ASSERT_FALSE(ready); // never inside the call
        ASSERT_TRUE(webtest::waitUntil([&] { return ready; }, 10000, [&] { fonts->pump(); }));
        EXPECT_TRUE(fonts->fontsReady());
    }
    std::shared_ptr<WebFontEngine> fonts;
};

TEST_F(WebFonts, TheTwoFacesLoadAndMeasure) {
    EXPECT_EQ(fonts->fileState("fonts/ComicNeue-Regular.otf"), WebFontEngine::FileState::Loaded);
    EXPECT_EQ(fonts->fileState("fonts/Lato-Regular.ttf"), WebFontEngine::FileState::Loaded);
    for (const char* face : {FontEngine::COMIC_FACE, FontEngine::SANS_FACE}) {
        SCOPED_TRACE(face);
        const double shortWidth = fonts->measureWidth(face, 30, "Hola");
        const double longWidth = fonts->measureWidth(face, 30, "Hola, ¿qué tal?");
        EXPECT_GT(shortWidth, 0);
        EXPECT_GT(longWidth, shortWidth);
        EXPECT_NEAR(fonts->measureWidth(face, 60, "Hola"), shortWidth * 2, 4);
        EXPECT_GT(fonts->measureWidth(face, 30, "MMMM"), fonts->measureWidth(face, 30, "iiii"));
        EXPECT_EQ(fonts->measureWidth(face, 30, ""), 0);

        const auto m = fonts->metrics(face, 30);
        EXPECT_GT(m.ascent, 15);
        EXPECT_LT(m.ascent, 40);
        EXPECT_GT(m.descent, 2);
        EXPECT_EQ(m.height, m.ascent + m.descent);
        EXPECT_GE(m.lineSkip, m.height);
        EXPECT_LT(m.lineSkip, m.height * 2);
        EXPECT_EQ(fonts->measure(face, 30, "").height, m.height);
    }
    // Different files: had either fallen back to the browser's own font, these would agree.
    EXPECT_NE(fonts->measureWidth(FontEngine::COMIC_FACE, 40, "Quillmark"),
              fonts->measureWidth(FontEngine::SANS_FACE, 40, "Quillmark"));
    EXPECT_NE(fonts->metrics(FontEngine::COMIC_FACE, 40), fonts->metrics(FontEngine::SANS_FACE, 40));
}

TEST_F(WebFonts, RasterisesARunAsCoverageOnTheBaseline) {
    const std::string text = "Año ñ";
    const GlyphCoverage c = fonts->rasterize(FontEngine::COMIC_FACE, 30, text);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.width, int(fonts->measureWidth(FontEngine::COMIC_FACE, 30, text)));
    const auto m = fonts->metrics(FontEngine::COMIC_FACE, 30);
    EXPECT_EQ(c.height, m.height);
    ASSERT_EQ(c.alpha.size(), std::size_t(c.width) * std::size_t(c.height));
    const auto full = std::count(c.alpha.begin(), c.alpha.end(), std::uint8_t(255));
    const auto none = std::count(c.alpha.begin(), c.alpha.end(), std::uint8_t(0));
    EXPECT_GT(full, 0);    // solid glyph interiors
    EXPECT_GT(none, full); // and empty space around them
    const int spaceX = int(fonts->measureWidth(FontEngine::COMIC_FACE, 30, "Año")) + 2;
    for (int y = 0; y < c.height; ++y)
        EXPECT_EQ(c.at(spaceX, y), 0) << y;

    // Capitals stand on the baseline: ink above it, none in the descent below it.
    const GlyphCoverage caps = fonts->rasterize(FontEngine::SANS_FACE, 40, "HIH");
    const auto capsMetrics = fonts->metrics(FontEngine::SANS_FACE, 40);
    ASSERT_FALSE(caps.empty());
    auto rowInk = [&](int y) {
        long sum = 0;
        for (int x = 0; x < caps.width; ++x)
            sum += caps.at(x, y);
        return sum;
    };
    EXPECT_GT(rowInk(capsMetrics.ascent - 2), 0);
    EXPECT_GT(rowInk(capsMetrics.ascent / 2), 0);
    for (int y = capsMetrics.ascent + 1; y < caps.height; ++y)
        EXPECT_EQ(rowInk(y), 0) << y;
    EXPECT_EQ(rowInk(0), 0); // the line box has room above the capitals

    EXPECT_TRUE(fonts->rasterize(FontEngine::COMIC_FACE, 30, "").empty());
}

TEST_F(WebFonts, BoldIsSyntheticAndHeavier) {
    const std::string text = "bold words";
    EXPECT_GE(fonts->measureWidth(FontEngine::SANS_FACE, 30, text, FontWeight::Bold),
              fonts->measureWidth(FontEngine::SANS_FACE, 30, text));
    const long regular = ink(fonts->rasterize(FontEngine::SANS_FACE, 30, text));
    const long bold = ink(fonts->rasterize(FontEngine::SANS_FACE, 30, text, FontWeight::Bold));
    EXPECT_GT(regular, 0);
    EXPECT_GT(bold, regular + regular / 10);
}

TEST_F(WebFonts, AFileThatDoesNotLoadFallsBackToTheDefaultFace) {
    fonts->registerFace("Missing", "fonts/NoSuchFace.otf");
    fonts->registerFace("NotAFont", "web_tests.html");
    waitForFonts(); // failures count as done too
    EXPECT_EQ(fonts->fileState("fonts/NoSuchFace.otf"), WebFontEngine::FileState::Failed);
    EXPECT_EQ(fonts->fileState("web_tests.html"), WebFontEngine::FileState::Failed);
    platform::host::log::Capture logs;
    for (const char* face : {"Missing", "NotAFont"}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(fonts->measureWidth(face, 30, "Quillmark"),
                  fonts->measureWidth(FontEngine::COMIC_FACE, 30, "Quillmark"));
        EXPECT_EQ(fonts->metrics(face, 30), fonts->metrics(FontEngine::COMIC_FACE, 30));
        EXPECT_EQ(fonts->rasterize(face, 30, "Q").alpha,
                  fonts->rasterize(FontEngine::COMIC_FACE, 30, "Q").alpha);
    }
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 2u); // once per face
    EXPECT_TRUE(logs.contains("fonts/NoSuchFace.otf"));
    EXPECT_TRUE(logs.contains("web_tests.html"));
}

TEST_F(WebFonts, WhenLoadedRunsInALaterPumpAndOnce) {
    int calls = 0;
    fonts->whenLoaded([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    fonts->pump();
    EXPECT_EQ(calls, 1);
    fonts->pump();
    EXPECT_EQ(calls, 1);

    // A face registered while someone waits is waited for as well.
    fonts->whenLoaded([&] { ++calls; });
    fonts->registerFace("Late", "fonts/Lato-Regular.ttf?late");
    fonts->pump();
    EXPECT_NE(fonts->fileState("fonts/Lato-Regular.ttf?late"), WebFontEngine::FileState::Unknown);
    ASSERT_TRUE(webtest::waitUntil([&] { return calls == 2; }, 10000, [&] { fonts->pump(); }));
    EXPECT_EQ(fonts->fileState("fonts/Lato-Regular.ttf?late"), WebFontEngine::FileState::Loaded);
}

// The game's faces from the program's own files (its second part, served beside the page), as
// the program registers them once they arrive: with the page's font files missing, the text still
// comes from those faces, and the comic face is the embedded cut, not the page's regular one.
TEST(WebEmbeddedFonts, TheGameFacesComeFromTheProgramsOwnFiles) {
    using game::embedded::EmbeddedFiles;
    static std::vector<std::vector<std::uint8_t>> packages; // the table keeps views for the run
    platform::backends::web::FetchUrlLoader loader;
    for (const char* name : {EmbeddedFiles::STARTUP_ASSETS, EmbeddedFiles::EMBEDDED_ASSETS}) {
        bool done = false;
        platform::host::UrlResponse got;
        loader.load(name, platform::events::Owner::none(), [&](platform::host::UrlResponse r) {
            got = std::move(r);
            done = true;
        });
        ASSERT_TRUE(webtest::waitUntil([&] { return done; }, 10000, [&] { loader.pump(); }));
        ASSERT_TRUE(got.ok()) << name << ": " << got.errorText;
        packages.push_back(std::move(got.body));
        EmbeddedFiles::add(name, packages.back());
    }

    auto waitFor = [](WebFontEngine& engine) {
        bool ready = false;
        engine.whenLoaded([&] { ready = true; });
        return webtest::waitUntil([&] { return ready; }, 10000, [&] { engine.pump(); });
    };
    WebFontEngine fonts;
    platform::host::registerStandardFaces(fonts, "no-such-fonts"); // the page's files are missing
    ASSERT_TRUE(waitFor(fonts));
    platform::host::log::Capture logs;
    EXPECT_EQ(EmbeddedFiles::registerFaces(fonts), 2);
    ASSERT_TRUE(waitFor(fonts));
    for (const char* face : {FontEngine::COMIC_FACE, FontEngine::SANS_FACE}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(fonts.facePath(face).rfind("embedded:", 0), 0u) << fonts.facePath(face);
        EXPECT_EQ(fonts.fileState(fonts.facePath(face)), WebFontEngine::FileState::Loaded);
        EXPECT_FALSE(fonts.rasterize(face, 30, "Hola").empty());
    }
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 0u);
    EXPECT_EQ(logs.count(platform::host::log::Level::Warn), 0u);
    // Two files of their own: had either been the browser's stand-in, these would agree.
    EXPECT_NE(fonts.measureWidth(FontEngine::COMIC_FACE, 40, "Quillmark"),
              fonts.measureWidth(FontEngine::SANS_FACE, 40, "Quillmark"));

    // The page's comic file is the regular cut; the program's own is heavier and wider.
    WebFontEngine page;
    platform::host::registerStandardFaces(page, "fonts");
    ASSERT_TRUE(waitFor(page));
    const long embeddedInk = ink(fonts.rasterize(FontEngine::COMIC_FACE, 30, "Quillmark"));
    const long pageInk = ink(page.rasterize(FontEngine::COMIC_FACE, 30, "Quillmark"));
    EXPECT_GT(embeddedInk, pageInk + pageInk / 10);
    EmbeddedFiles::clear();
}

TEST(WebFontFamilies, EveryPathHasItsOwnPlainFamilyName) {
    const std::vector<std::string> paths = {"fonts/a.ttf", "fonts_a.ttf", "fonts-a.ttf", "fonts/a.TTF",
                                            "x\"y"};
    std::vector<std::string> families;
    for (const auto& p : paths) {
        const std::string f = WebFontEngine::familyFor(p);
        EXPECT_EQ(f.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"),
                  std::string::npos)
            << f;
        families.push_back(f);
    }
    std::sort(families.begin(), families.end());
    EXPECT_EQ(std::unique(families.begin(), families.end()), families.end());
}

} // namespace
