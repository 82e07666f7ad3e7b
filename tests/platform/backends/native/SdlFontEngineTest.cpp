/*
 * Checks how SdlFontEngine measures and rasterises text, mostly by comparing one of its answers
 * with another instead of with fixed pixel numbers. Faces are registered by name, and a bad file
 * is reported when the face is first used, not when it is registered. Unknown or unusable faces
 * fall back to the default one, so those tests compare with the comic face's results and count the
 * logged messages.
 */
#include "platform/backends/native/SdlFontEngine.h"

#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace platform::backends::native {
namespace {

using host::FontEngine;
using host::FontWeight;
using host::log::Level;

class SdlFontEngineTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs on an engine
    // that isn't ready.
    void SetUp() override {
        ASSERT_TRUE(fonts.isReady());
        host::registerStandardFaces(fonts);
    }
    // A file in the test's temporary folder holding `bytes`.
    std::string tempFile(const std::string& name, const std::string& bytes) {
        // The process id keeps test programs running at the same time out of each other's files.
        const auto dir =
            std::filesystem::temp_directory_path() / ("h2text-fonts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const auto path = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // GoogleTest builds a new fixture for each test, so faces registered by one test are unknown
    // to the next.
    SdlFontEngine fonts;
};

TEST_F(SdlFontEngineTest, MeasuresWithoutAWindow) {
    for (const char* face : {FontEngine::COMIC_FACE, FontEngine::SANS_FACE}) {
        const double shortWidth = fonts.measureWidth(face, 30, "Hola");
        const double longWidth = fonts.measureWidth(face, 30, "Hola, ¿qué tal?");
        EXPECT_GT(shortWidth, 0) << face;
        EXPECT_GT(longWidth, shortWidth) << face;
        // Twice the size should give about twice the width; 1.5 leaves room for hinting and
        // rounding.
        EXPECT_GT(fonts.measureWidth(face, 60, "Hola"), shortWidth * 1.5) << face;
        // Equal letter counts with different widths show that the face is proportional.
        EXPECT_GT(fonts.measureWidth(face, 30, "MMMM"), fonts.measureWidth(face, 30, "iiii")) << face;

        const host::FontMetrics m = fonts.metrics(face, 30);
        EXPECT_GT(m.ascent, 0);
        EXPECT_GT(m.descent, 0);
        EXPECT_NEAR(m.height, m.ascent + m.descent, 1); // rounded separately
        EXPECT_GE(m.lineSkip, m.height - 1);
        // Empty text has no width but keeps the face's height, so an empty line still takes up
        // space.
        EXPECT_EQ(fonts.measure(face, 30, "").height, m.height);
        EXPECT_EQ(fonts.measureWidth(face, 30, ""), 0);
    }
    // The two faces are different files: the same text measures differently.
    EXPECT_NE(fonts.measureWidth(FontEngine::COMIC_FACE, 40, "Quillmark"),
              fonts.measureWidth(FontEngine::SANS_FACE, 40, "Quillmark"));
}

TEST_F(SdlFontEngineTest, BoldIsWiderThanRegular) {
    // Text, face and size are the same, so just the weight can make the difference.
    EXPECT_GT(fonts.measureWidth(FontEngine::SANS_FACE, 30, "bold words", FontWeight::Bold),
              fonts.measureWidth(FontEngine::SANS_FACE, 30, "bold words", FontWeight::Regular));
}

TEST_F(SdlFontEngineTest, RasterisesARunAsCoverage) {
    // The accented letters take two bytes each in UTF-8, so treating bytes as characters would
    // show up here.
    const std::string text = "Año ñ";
    const host::GlyphCoverage c = fonts.rasterize(FontEngine::COMIC_FACE, 30, text);
    ASSERT_FALSE(c.empty());
    // The mask is exactly as wide as the measured text, so a layout made from measurements fits
    // what is drawn.
    EXPECT_EQ(c.width, int(fonts.measureWidth(FontEngine::COMIC_FACE, 30, text)));
    EXPECT_EQ(c.height, fonts.metrics(FontEngine::COMIC_FACE, 30).height);
    // One byte a pixel, with no padding between rows.
    ASSERT_EQ(c.alpha.size(), std::size_t(c.width) * std::size_t(c.height));
    const auto full = std::count(c.alpha.begin(), c.alpha.end(), std::uint8_t(255));
    const auto none = std::count(c.alpha.begin(), c.alpha.end(), std::uint8_t(0));
    EXPECT_GT(full, 0);    // solid glyph interiors
    EXPECT_GT(none, full); // and empty space around them
    // The space between "Año" and "ñ" is empty in every row.
    const int spaceX = int(fonts.measureWidth(FontEngine::COMIC_FACE, 30, "Año")) + 2;
    // Two pixels past the end of "Año" lies inside the gap, clear of the soft edges of the letters
    // on both sides.
    for (int y = 0; y < c.height; ++y)
        EXPECT_EQ(c.at(spaceX, y), 0) << y;

    EXPECT_TRUE(fonts.rasterize(FontEngine::COMIC_FACE, 30, "").empty());
}

TEST_F(SdlFontEngineTest, UnknownFaceFallsBackToTheDefaultWithOneWarning) {
    host::log::Capture log;
    const double expected = fonts.measureWidth(FontEngine::COMIC_FACE, 24, "texto");
    EXPECT_EQ(fonts.measureWidth("displayFont", 24, "texto"), expected);
    EXPECT_EQ(fonts.metrics("displayFont", 24), fonts.metrics(FontEngine::COMIC_FACE, 24));
    EXPECT_EQ(fonts.resolveFace("displayFont"), FontEngine::COMIC_FACE);
    // Three calls used the unknown name, and they share a single warning.
    EXPECT_EQ(log.count(Level::Warn), 1u);
    EXPECT_TRUE(log.contains("displayFont"));

    // Registering it later makes it a face of its own, and a silent one.
    fonts.registerFace("displayFont", fonts.facePath(FontEngine::SANS_FACE));
    // Registration must replace the fallback already used for this name; a remembered fallback
    // would still give the comic face's width.
    EXPECT_EQ(fonts.measureWidth("displayFont", 24, "texto"),
              fonts.measureWidth(FontEngine::SANS_FACE, 24, "texto"));
    EXPECT_EQ(log.count(Level::Warn), 1u);
}

TEST_F(SdlFontEngineTest, MissingOrCorruptFileLogsOnceAndUsesTheDefault) {
    const double expected = fonts.measureWidth(FontEngine::COMIC_FACE, 24, "texto");
    // This file can be opened but holds no font, unlike the missing path, so the two faces fail in
    // different ways.
    const std::string corrupt = tempFile("corrupt.ttf", std::string(4096, 'x'));
    fonts.registerFace("Missing", "/nonexistent/folder/Nope.ttf");
    fonts.registerFace("Corrupt", corrupt);
    for (const char* face : {"Missing", "Corrupt"}) {
        // A new capture for each face, so each must log its own single error across the three
        // calls below.
        host::log::Capture log;
        EXPECT_EQ(fonts.measureWidth(face, 24, "texto"), expected) << face;
        EXPECT_FALSE(fonts.rasterize(face, 24, "texto").empty()) << face;
        EXPECT_EQ(fonts.metrics(face, 24), fonts.metrics(FontEngine::COMIC_FACE, 24)) << face;
        EXPECT_EQ(log.count(Level::Error), 1u) << face;
        // A registered name isn't an unknown one, so a broken file is reported as an error without
        // the unknown-face warning.
        EXPECT_EQ(log.count(Level::Warn), 0u) << face;
    }
    std::filesystem::remove(corrupt);
}

TEST_F(SdlFontEngineTest, AFaceHeldInMemoryDrawsLikeItsFile) {
    const std::string file = fonts.facePath(FontEngine::SANS_FACE);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty()) << file;
    // No standard faces are registered here, so a fallback can't hide a failure of the held face.
    SdlFontEngine memory;
    {
        // The copy is destroyed at the end of this block, before the engine draws anything;
        // reading the caller's buffer later would be reading freed memory.
        auto copy = bytes; // the engine keeps its own copy
        memory.registerFaceBytes("Held", "embedded:fonts/Held.ttf", copy);
    }
    // The second argument is a label, given back as the face's path.
    EXPECT_EQ(memory.facePath("Held"), "embedded:fonts/Held.ttf");
    EXPECT_EQ(memory.measureWidth("Held", 24, "texto"),
              fonts.measureWidth(FontEngine::SANS_FACE, 24, "texto"));
    EXPECT_EQ(memory.metrics("Held", 24), fonts.metrics(FontEngine::SANS_FACE, 24));
    const auto a = memory.rasterize("Held", 24, "texto"),
               b = fonts.rasterize(FontEngine::SANS_FACE, 24, "texto");
    // Same font data, size and text, so the masks must agree byte for byte.
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_FALSE(a.empty());
}

TEST_F(SdlFontEngineTest, NoUsableFaceGivesEmptyTextAndOneError) {
    // Without the standard faces there is no default to fall back to, which is the case under
    // test.
    SdlFontEngine bare;
    host::log::Capture log;
    bare.registerFace("Only", "/nonexistent/Only.ttf");
    EXPECT_EQ(bare.measureWidth("Only", 20, "abc"), 0);
    EXPECT_TRUE(bare.rasterize("Other", 20, "abc").empty());
    EXPECT_EQ(bare.metrics("Only", 20), host::FontMetrics{});
    EXPECT_EQ(log.count(Level::Error), 2u); // the broken file, then "no usable face" once
    EXPECT_EQ(log.count(Level::Warn), 1u);  // "Other" is unknown
}

TEST_F(SdlFontEngineTest, SizesAreClampedAndTheFontCacheIsBounded) {
    EXPECT_EQ(FontEngine::effectiveSize(0), 1);
    EXPECT_EQ(FontEngine::effectiveSize(-5), 1);
    EXPECT_EQ(FontEngine::effectiveSize(29.6), 30);
    EXPECT_EQ(FontEngine::effectiveSize(1e9), FontEngine::MAX_SIZE);
    // 29.6 rounds to 30, so both calls must give the same width.
    EXPECT_EQ(fonts.measureWidth(FontEngine::SANS_FACE, 29.6, "abc"),
              fonts.measureWidth(FontEngine::SANS_FACE, 30, "abc"));
    // Asking for ten more sizes than the cache may hold pushes it past its bound; metrics must
    // still be right while older fonts make way.
    for (int size = 1; size <= int(SdlFontEngine::MAX_CACHED_FONTS) + 10; ++size)
        EXPECT_GT(fonts.metrics(FontEngine::SANS_FACE, size).height, 0);
    EXPECT_LE(fonts.cachedFontCount(), SdlFontEngine::MAX_CACHED_FONTS);
}

} // namespace
} // namespace platform::backends::native
