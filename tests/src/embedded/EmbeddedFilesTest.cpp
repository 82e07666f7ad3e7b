// The faces the program carries: registered from the built-in files over the host's stand-ins.
#include "embedded/EmbeddedFiles.h"
#include "embedded/BuiltInFiles.h"
#include "platform/backends/native/SdlFontEngine.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

namespace {

using game::embedded::EmbeddedFiles;
using platform::host::FontEngine;

TEST(EmbeddedFiles, TheTwoFacesComeFromTheBuiltInFontFiles) {
    game::embedded::registerBuiltInFiles();
    // The lookup of the startup assets decides whether this build carries any content; without it
    // there is nothing to register, so the test is skipped and not failed.
    if (!EmbeddedFiles::find(EmbeddedFiles::STARTUP_ASSETS))
        GTEST_SKIP() << "this build has no built-in content";
    platform::backends::native::SdlFontEngine fonts;
    // The directory does not exist, so the faces start out without a usable file and measure 0.
    // The widths above 0 further down can therefore come only from the built-in files.
    platform::host::registerStandardFaces(fonts, "/nonexistent/system/fonts");
    EXPECT_EQ(fonts.measureWidth(FontEngine::COMIC_FACE, 30, "Hola"), 0); // no system files here

    EXPECT_EQ(EmbeddedFiles::registerFaces(fonts), 2);
    for (const char* face : {FontEngine::COMIC_FACE, FontEngine::SANS_FACE}) {
        SCOPED_TRACE(face);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(fonts.facePath(face).rfind("embedded:", 0), 0u) << fonts.facePath(face);
        EXPECT_GT(fonts.measureWidth(face, 30, "Hola"), 0);
        EXPECT_FALSE(fonts.rasterize(face, 30, "Hola").empty());
    }
    EXPECT_EQ(fonts.defaultFace(), FontEngine::COMIC_FACE);
}

TEST(EmbeddedFiles, AMissingFontFileKeepsTheHostsFaceWithAWarning) {
    // With the registry emptied neither face finds its file, hence no registration and two
    // warnings.
    EmbeddedFiles::clear();
    platform::backends::native::SdlFontEngine fonts;
    platform::host::registerStandardFaces(fonts);
    const std::string system = fonts.facePath(FontEngine::SANS_FACE);
    platform::host::log::Capture log;
    EXPECT_EQ(EmbeddedFiles::registerFaces(fonts), 0);
    EXPECT_EQ(fonts.facePath(FontEngine::SANS_FACE), system);
    EXPECT_EQ(log.count(platform::host::log::Level::Warn), 2u);
    EXPECT_TRUE(log.contains(system));
    // The registry is static and shared by the tests in this process, so the files are put back.
    game::embedded::registerBuiltInFiles();
}

} // namespace
