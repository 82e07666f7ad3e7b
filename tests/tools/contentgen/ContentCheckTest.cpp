/*
 * Exercises the content generator from two sides. Source text is scanned for the content it names,
 * the requirements found are compared with an inventory, and then both steps run on the real
 * source tree and the build's output, with a manifest adding what the scanner cannot read. The
 * remaining tests pack small drawings into an atlas and encode sounds in memory. Only the
 * real-tree test reads generated files, so it needs the build's stamp to exist first.
 */
#include "tools/contentgen/ContentCheck.h"
#include "tools/contentgen/Atlas.h"
#include "tools/contentgen/Sound.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace contentgen;

TEST(ContentCheck, ScannerReadsLiteralsOfKnownCalls) {
    const std::string source = R"src(
        label->setText(localization->translate("PLAY"));
        auto t = loc.translateEmbed("loadingMsg1"); // translate("IN_A_COMMENT")
        auto arrow = assets->getImage("ui.texture.tutorial_down_arrow");
        auto bar = assets->getImageFromAtlas("ui.theme.extensiongameplay_extension", "Panels/sc3_barra_sup");
        sound->playFXSound("ui.theme.extensiongameplay_extension.sound.magia", 0);
        translate(key); // not a literal: the manifest's job
    )src";
    const auto found = scanSource(source, "View.cpp");
    // An omitted detail is matched as an empty one, so an entry that carries an unexpected detail
    // does not count as found.
    auto has = [&](const char* kind, const char* id, const char* detail = "") {
        return std::any_of(found.begin(), found.end(), [&](const Requirement& r) {
            return r.kind == kind && r.id == id && r.detail == detail;
        });
    };
    EXPECT_TRUE(has("translation", "PLAY"));
    EXPECT_TRUE(has("loading", "loadingMsg1"));
    EXPECT_TRUE(has("asset", "ui.texture.tutorial_down_arrow"));
    EXPECT_TRUE(has("region", "ui.theme.extensiongameplay_extension", "Panels/sc3_barra_sup"));
    EXPECT_TRUE(has("sound", "magia"));
    EXPECT_FALSE(has("translation", "IN_A_COMMENT"));
    // The exact count also rules out an entry made from translate(key), which the lookups above
    // would not notice.
    EXPECT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].where, "View.cpp:2");
}

TEST(ContentCheck, ReportsWhatTheInventoryLacks) {
    Inventory inventory;
    inventory.translations = {"PLAY"};
    inventory.regions = {{"ui.theme", "icons/coins"}};
    const std::vector<Requirement> required = {
        {"translation", "PLAY", "", "a"},          {"translation", "QUIT", "", "b"},
        {"translation", "QUIT", "", "c"},          {"region", "ui.theme", "icons/coins", "d"},
        {"region", "ui.theme", "icons/gems", "e"}, {"typo", "x", "", "f"}};
    // The expected order is region, translation, typo, although QUIT comes first in the input. An
    // unknown kind is reported as lacking, so a misspelled one cannot pass unnoticed.
    const auto lacking = missing(required, inventory);
    ASSERT_EQ(lacking.size(), 3u); // QUIT once, the gems region, the unknown kind
    EXPECT_EQ(lacking[0].id, "ui.theme");
    EXPECT_EQ(lacking[1].id, "QUIT");
    EXPECT_EQ(lacking[2].kind, "typo");
}

TEST(ContentCheck, GeneratedContentHasEverythingTheCodeAsksFor) {
    const std::filesystem::path build = QM_BINARY_DIR, source = QM_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::exists(build / "contentgen.stamp")) << "the content was not generated";
    auto required = scanTree((source / "src").string());
    const auto manifest = readManifest((source / "tools/contentgen/required-content.txt").string());
    ASSERT_FALSE(manifest.empty());
    required.insert(required.end(), manifest.begin(), manifest.end());
    const auto inventory = Inventory::read((build / "game").string(), (build / "server").string(),
                                           (build / "embedded").string());
    const auto lacking = missing(required, inventory);
    // All gaps go into one message, each with the place that asked for it, so a single run shows
    // the whole list.
    std::string list;
    for (const auto& r : lacking)
        list +=
            "  " + r.kind + " " + r.id + (r.detail.empty() ? "" : " " + r.detail) + "  (" + r.where + ")\n";
    EXPECT_TRUE(lacking.empty()) << "the generated content lacks (add it to tools/contentgen):\n" << list;
}

TEST(Generator, AtlasPacksWithoutOverlapAndMasksSilhouettes) {
    AtlasBuilder atlas(256);
    for (int i = 0; i < 12; ++i) {
        Canvas c(40 + i * 3, 30 + (i % 4) * 10);
        // The angle 6.3 is just over a full turn (about 6.283), which closes the disc. Its radius
        // of 10 leaves the corners empty even on the smallest canvas, 40 x 30; the mask checks
        // below rely on that.
        cairo_arc(c.cr(), c.width() / 2.0, c.height() / 2.0, 10, 0, 6.3);
        cairo_fill(c.cr());
        atlas.add("r" + std::to_string(i), std::move(c));
    }
    atlas.build();
    const auto& rs = atlas.regions();
    ASSERT_EQ(rs.size(), 12u);
    for (std::size_t a = 0; a < rs.size(); ++a) {
        EXPECT_LE(rs[a].x + rs[a].width, atlas.picture().width());
        EXPECT_LE(rs[a].y + rs[a].height, atlas.picture().height());
        for (std::size_t b = a + 1; b < rs.size(); ++b) {
            // Two rectangles are apart when one ends at or before the other's start on either
            // axis. Touching edges pass: x 0 with width 40 beside x 40.
            const bool apart = rs[a].x + rs[a].width <= rs[b].x || rs[b].x + rs[b].width <= rs[a].x ||
                               rs[a].y + rs[a].height <= rs[b].y || rs[b].y + rs[b].height <= rs[a].y;
            EXPECT_TRUE(apart) << rs[a].name << " overlaps " << rs[b].name;
        }
    }
    EXPECT_EQ(parseAtlasXml(atlas.xml("a.png")).size(), 12u);
    // The mask: inside a silhouette green < 255, outside green == 255.
    const auto mask = atlas.mask().rgba();
    const int w = atlas.mask().width();
    // Four bytes a pixel, green second: with w = 100, pixel (2, 1) is read at (100 + 2) * 4 + 1 =
    // 409.
    auto green = [&](int x, int y) { return mask[(std::size_t(y) * w + x) * 4 + 1]; };
    const auto& r = rs[0];
    EXPECT_LT(green(r.x + r.width / 2, r.y + r.height / 2), 255);
    EXPECT_EQ(green(r.x, r.y), 255);
    const auto png = atlas.picture().png();
    EXPECT_EQ(pictureSize(png), (std::pair{atlas.picture().width(), atlas.picture().height()}));
    // Unequal, odd sides would expose swapped or rounded dimensions.
    Canvas photo(31, 17);
    EXPECT_EQ(pictureSize(photo.jpeg()), (std::pair{31, 17}));
}

TEST(Generator, SoundsAreRealWavAndMp3) {
    const auto samples = sound::effect("objectFoundSound3");
    ASSERT_FALSE(samples.empty());
    const auto wav = sound::wav(samples);
    // A plain WAV header takes 44 bytes, so a longer result has samples behind it.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    const auto mp3 = sound::mp3(sound::tune(1, 2.0));
    ASSERT_GT(mp3.size(), 100u);
    EXPECT_EQ(mp3[0], 0xFF); // an MPEG audio frame sync (no tag in front)
    // The sync is eleven set bits: the whole first byte and the top three of the second. The mask
    // ignores the lower five, which vary with the format.
    EXPECT_EQ(mp3[1] & 0xE0, 0xE0);
}
