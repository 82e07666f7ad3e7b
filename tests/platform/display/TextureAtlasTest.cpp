/*
 * Checks a texture atlas built from XML: lookup by exact name and by prefix, the geometry of its
 * regions, and what remains when the XML or a value in it is bad. Lookups run against a shared
 * sample or against small XML strings written in the test.
 */
#include "platform/display/TextureAtlas.h"
#include "platform/display/SubTexture.h"
#include "tests/support/SampleAtlas.h"

#include <gtest/gtest.h>

using namespace platform::display;
using test_support::kSampleAtlasXml;
using test_support::makeSampleAtlas;

TEST(TextureAtlas, ExactAndPrefixLookupsWithUtf8Names) {
    auto atlas = makeSampleAtlas();
    EXPECT_EQ(atlas->size(), 5u) << "the entry without a size is skipped";
    EXPECT_EQ(atlas->getTexture("icons/flag2"), nullptr);
    EXPECT_EQ(atlas->getTexture("Símbolo"), nullptr) << "exact match only";
    ASSERT_NE(atlas->getTexture("Símbolo 30001"), nullptr);
    EXPECT_EQ(atlas->getTexture("Símbolo 30001"), atlas->getTexture("Símbolo 30001"))
        << "same object each time";

    // Prefix results are expected in name order, and getTextures below follows the same order, so
    // frames[1] is "Símbolo 30001".
    EXPECT_EQ(atlas->getNames("Símbolo 30"),
              (std::vector<std::string>{"Símbolo 30000", "Símbolo 30001", "Símbolo 30002"}));
    EXPECT_EQ(atlas->getNames("Símbolo 3").size(), 4u);
    EXPECT_EQ(atlas->getNames("Simbolo").size(), 0u) << "no accent folding";
    EXPECT_EQ(atlas->getNames().size(), 5u);

    auto frames = atlas->getTextures("Símbolo 30");
    ASSERT_EQ(frames.size(), 3u);
    // The region is read through SubTexture, so the cast also checks the concrete type of the
    // returned texture.
    const auto* second = dynamic_cast<SubTexture*>(frames[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->region(), (Rectangle{10, 0, 10, 10}));
}

TEST(TextureAtlas, FractionalRegionsAndTrimmedFrames) {
    auto atlas = makeSampleAtlas();
    auto flag = atlas->getTexture("icons/flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_DOUBLE_EQ(flag->width(), 12) << "a trimmed region shows at its frame's size";
    EXPECT_DOUBLE_EQ(flag->height(), 14);
    ASSERT_TRUE(flag->frame().has_value());
    EXPECT_EQ(*flag->frame(), (Rectangle{-2, -1, 12, 14}));
    // Texture coordinates come from the region, not the larger frame: the 64 x 32 sheet gives a
    // horizontal scale of 8.25 / 64, not 12 / 64. The fractional origin 30.5 must not be rounded.
    const auto& uv = flag->uvTransform();
    EXPECT_FLOAT_EQ(uv.offsetU, 30.5f / 64);
    EXPECT_FLOAT_EQ(uv.scaleU, 8.25f / 64);
    EXPECT_FLOAT_EQ(uv.scaleV, 12.0f / 32);
    auto entry = atlas->getEntry("icons/flag");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->region, (Rectangle{30.5, 0, 8.25, 12}));
}

TEST(TextureAtlas, BrokenXmlGivesAnEmptyAtlas) {
    // The three inputs are cut-off XML, an empty string, and well-formed XML under the wrong root
    // element. Each still gives an atlas object, so a caller can query it and simply find nothing.
    for (const char* xml : {"<TextureAtlas><SubTexture name='a'", "",
                            "<Atlas><SubTexture name='a' width='1' height='1'/></Atlas>"}) {
        auto atlas = TextureAtlas::fromXml(Texture::fromColor(4, 4, 0), xml);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->size(), 0u) << xml;
        EXPECT_EQ(atlas->getTexture("a"), nullptr);
    }
    auto noTexture = TextureAtlas::fromXml(nullptr, kSampleAtlasXml);
    EXPECT_TRUE(noTexture->texture()->isPlaceholder());
}

TEST(TextureAtlas, AnEntryWithAValueThatIsNotANumberIsSkipped) {
    // Each row has one bad value. A lenient parser such as strtod would read "1px" as 1 and accept
    // "nan", "inf" and "0x2", so the whole text has to be checked as a plain finite decimal. A bad
    // frame value rejects the entry too, even when its region is valid.
    for (const char* attrs :
         {"x='1px' width='2' height='2'", "y='' width='2' height='2'", "width='ten' height='2'",
          "width='2' height='nan'", "width='2' height='2' frameX='0x2'",
          "width='2' height='2' frameWidth='inf' frameHeight='4'",
          "width='2' height='2' frameWidth='4' frameHeight='1,5'"}) {
        const std::string xml =
            std::string("<TextureAtlas><SubTexture name='bad' ") + attrs +
            "/><SubTexture name='good' x='-0.5' y='1e1' width='2' height='2'/></TextureAtlas>";
        auto atlas = TextureAtlas::fromXml(Texture::fromColor(32, 32, 0), xml);
        // The good entry comes after the bad one, so this also shows that parsing carries on.
        // Negative and exponent forms are valid: "1e1" is 10.
        EXPECT_EQ(atlas->getNames(), std::vector<std::string>{"good"}) << attrs;
        const auto good = atlas->getEntry("good");
        ASSERT_TRUE(good) << attrs;
        EXPECT_EQ(good->region, (Rectangle{-0.5, 10, 2, 2}));
    }
}
