// The generated hidden-object and hidden-star scenes are playable: every listed object lies inside
// the scene and keeps a tappable part of its shape that no touchable object above it covers; on
// the hidden-star square every movable object is broad enough at its top-left corner to hide the
// star there, and the star the mode draws lies wholly inside each one's shape.
#include "tools/contentgen/Atlas.h"
#include "tools/contentgen/Generator.h"

#include "platform/movie/MoviePackage.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

using namespace contentgen;
using platform::movie::MoviePackage;
namespace fs = std::filesystem;

namespace {

const fs::path BUILD = QM_BINARY_DIR;
constexpr int SCENE_W = 1500, SCENE_H = 844;
// Shape pixels of its own that each touchable object keeps: a finger's tap (and the tap probe's
// rings) lands on it.
constexpr int MIN_OWN_PIXELS = 250;

// The hit mask's "inside" test per pixel (green below 255), decoded with cairo.
struct Mask {
    int width = 0, height = 0;
    std::vector<bool> inside;
    [[nodiscard]] bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               inside[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(r->bytes.data() + r->at, length, data);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The pixels of a PNG as cairo's ARGB32 (alpha in the top byte); empty when it does not decode.
struct Argb {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

Argb decodeArgb(std::span<const std::uint8_t> png) {
    Reader reader{png};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
    Argb out;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* argb = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        out.width = cairo_image_surface_get_width(argb);
        out.height = cairo_image_surface_get_height(argb);
        const int stride = cairo_image_surface_get_stride(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.pixels.push_back(
                    reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x]);
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(s);
    return out;
}

Mask decodeMask(std::span<const std::uint8_t> png) {
    Reader reader{png};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
    Mask m;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* argb = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        m.width = cairo_image_surface_get_width(argb);
        m.height = cairo_image_surface_get_height(argb);
        const int stride = cairo_image_surface_get_stride(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        m.inside.resize(std::size_t(m.width) * std::size_t(m.height));
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const std::uint32_t px =
                    reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
                m.inside[std::size_t(y) * std::size_t(m.width) + std::size_t(x)] = ((px >> 8) & 0xFF) != 255;
            }
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(s);
    return m;
}

struct Scene {
    std::string level, type;
    Json entry; // the level's configuration entry
    Json items;
    std::map<std::string, Region> regions;
    Mask mask;
};

std::vector<Scene> playableScenes() {
    std::ifstream in(BUILD / "game/global/conf/configuration.json");
    const Json chapters = Json::parse(in, nullptr, false);
    std::vector<Scene> out;
    if (chapters.is_discarded()) return out;
    for (const auto& chapter : chapters)
        for (const auto& level : chapter["levels"]) {
            const std::string type = level["type"];
            if (type != "ho" && type != "hstars") continue;
            auto package = MoviePackage::loadFromFile(
                (BUILD / "server/qmk/assets" / level["assets"].get<std::string>()).string());
            if (!package) continue;
            const auto cls = package->getClass(level["className"].get<std::string>());
            if (!cls) continue;
            Scene s{level["id"], type, level, Json::parse(cls->constant("json_gameObjects")->text()), {}, {}};
            for (const auto& r : parseAtlasXml(std::string(cls->constant("xml_gameObjects")->text())))
                s.regions[r.name] = r;
            s.mask = decodeMask(cls->constant("bitmap_gameObjects")->bytes());
            out.push_back(std::move(s));
        }
    return out;
}

class HiddenObjectScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(BUILD / "contentgen.stamp"))
            GTEST_FAIL() << "the content was not generated (build the 'content' target)";
        scenes_ = playableScenes();
        ASSERT_GE(scenes_.size(), 5u) << "00_01, 00_02, 00_03, 01_02 and 01_03";
    }
    std::vector<Scene> scenes_;
};

} // namespace

TEST_F(HiddenObjectScenesTest, EveryObjectLiesInsideAndKeepsATappablePartOfItsOwn) {
    for (const auto& scene : scenes_) {
        SCOPED_TRACE(scene.level);
        ASSERT_GT(scene.mask.width, 0) << "the hit mask decodes";
        // Shapes of the touchable objects drawn so far: the list runs from the top object down.
        std::vector<bool> above(std::size_t(SCENE_W) * SCENE_H, false);
        int touchable = 0;
        for (const auto& item : scene.items) {
            const std::string name = item["name"], type = item.value("type", "");
            if (type == "animation") continue;
            const auto r = scene.regions.find(name);
            ASSERT_NE(r, scene.regions.end()) << name;
            const int x0 = item["x"], y0 = item["y"];
            EXPECT_GE(x0, 0) << name;
            EXPECT_GE(y0, 0) << name;
            EXPECT_LE(x0 + r->second.width, SCENE_W) << name;
            EXPECT_LE(y0 + r->second.height, SCENE_H) << name;
            int shape = 0, own = 0;
            std::vector<std::size_t> covered;
            for (int py = 0; py < r->second.height; ++py)
                for (int px = 0; px < r->second.width; ++px) {
                    if (!scene.mask.at(r->second.x + px, r->second.y + py)) continue;
                    ++shape;
                    const int sx = x0 + px, sy = y0 + py;
                    if (sx < 0 || sy < 0 || sx >= SCENE_W || sy >= SCENE_H) continue;
                    const std::size_t at = std::size_t(sy) * SCENE_W + std::size_t(sx);
                    if (!above[at]) ++own;
                    covered.push_back(at);
                }
            if (type == "notouch") continue;
            ++touchable;
            EXPECT_GE(own, MIN_OWN_PIXELS) << name << " keeps " << own << " of " << shape << " shape pixels";
            for (std::size_t at : covered)
                above[at] = true;
        }
        EXPECT_GE(touchable, 10);
    }
}

TEST_F(HiddenObjectScenesTest, EveryMovableObjectOfTheSquareCanHideTheStar) {
    // The star lies with its top-left corner at the cover object's own; the object's shape covers
    // almost all of a 64-pixel square there.
    constexpr int STAR = 64;
    int squares = 0;
    for (const auto& scene : scenes_) {
        if (scene.type != "hstars") continue;
        ++squares;
        for (const auto& item : scene.items) {
            if (item.value("type", "") == "notouch" || item.value("type", "") == "animation") continue;
            const auto& r = scene.regions.at(item["name"]);
            ASSERT_GE(r.width, STAR);
            ASSERT_GE(r.height, STAR);
            int inside = 0;
            for (int y = 0; y < STAR; ++y)
                for (int x = 0; x < STAR; ++x)
                    inside += scene.mask.at(r.x + x, r.y + y) ? 1 : 0;
            EXPECT_GE(inside, STAR * STAR * 85 / 100) << scene.level << " " << item["name"];
        }
    }
    EXPECT_EQ(squares, 1);
}

TEST_F(HiddenObjectScenesTest, TheDrawnStarLiesWhollyUnderEveryObjectThatMayCoverIt) {
    // The star the mode draws ("star_full" of the embedded "ui.atlas.breakdown"), its top-left
    // corner at the cover's: each of its visible pixels lies inside the cover's shape.
    auto embedded = MoviePackage::loadFromFile((BUILD / "embedded/EmbeddedAssets.qmv").string());
    ASSERT_TRUE(embedded) << embedded.error();
    const auto assets = embedded->getClass("EmbeddedAssets");
    ASSERT_TRUE(assets);
    const auto* xml = assets->constant("xml_breakdown");
    const auto* png = assets->constant("atlas_breakdown");
    ASSERT_TRUE(xml && png) << "the embedded results atlas";
    std::optional<Region> star;
    for (const auto& r : parseAtlasXml(std::string(xml->text())))
        if (r.name == "star_full") star = r;
    ASSERT_TRUE(star) << "star_full";
    EXPECT_LE(star->width, 64);
    EXPECT_LE(star->height, 64);
    const Argb picture = decodeArgb(png->bytes());
    ASSERT_GE(picture.width, star->x + star->width);
    ASSERT_GE(picture.height, star->y + star->height);
    int visible = 0;
    for (int y = 0; y < star->height; ++y)
        for (int x = 0; x < star->width; ++x)
            visible += (picture.at(star->x + x, star->y + y) >> 24) != 0 ? 1 : 0;
    EXPECT_GT(visible, star->width * star->height / 4) << "a star is drawn";

    int covers = 0;
    for (const auto& scene : scenes_) {
        if (scene.type != "hstars") continue;
        for (const auto& item : scene.items) {
            const std::string type = item.value("type", "");
            if (type == "notouch" || type == "animation") continue;
            ++covers;
            const auto& r = scene.regions.at(item["name"]);
            int outside = 0;
            for (int y = 0; y < star->height; ++y)
                for (int x = 0; x < star->width; ++x)
                    if ((picture.at(star->x + x, star->y + y) >> 24) != 0 &&
                        (x >= r.width || y >= r.height || !scene.mask.at(r.x + x, r.y + y)))
                        ++outside;
            EXPECT_EQ(outside, 0) << scene.level << " " << item["name"];
        }
    }
    EXPECT_GE(covers, 10);
}

TEST_F(HiddenObjectScenesTest, EveryDifficultyStepFindsItsTargetsInTheScene) {
    // A time-attack level asks for all the objects of a class; the others need enough of each.
    for (const auto& scene : scenes_) {
        if (scene.type != "ho" || scene.entry.value("timeAttack", false)) continue;
        int perClass[5] = {};
        for (const auto& item : scene.items) {
            const std::string type = item.value("type", "");
            if ((type.empty() || type == "tutorial") && item.contains("difficulty"))
                ++perClass[item["difficulty"].get<int>()];
        }
        for (const auto& step : scene.entry["difficulty"])
            for (int c = 0; c < 5; ++c)
                EXPECT_LE(step["objects"][c].get<int>(), perClass[c])
                    << scene.level << " at " << step["points"] << " points, class " << c;
    }
}

// The play's bottom bar covers the scene from y 720, its portrait and counter from y 620: a
// touchable object under them could not be tapped. The hall's and the street's objects lie above.
TEST_F(HiddenObjectScenesTest, TheHallsAndTheStreetsObjectsLieAboveThePlaysBottomBar) {
    constexpr int BAR_TOP = 620;
    int checked = 0;
    for (const auto& scene : scenes_) {
        if (scene.level != "00_02" && scene.level != "00_03") continue;
        SCOPED_TRACE(scene.level);
        ++checked;
        for (const auto& item : scene.items) {
            const std::string name = item["name"], type = item.value("type", "");
            if (type == "animation" || type == "notouch") continue;
            const auto r = scene.regions.find(name);
            ASSERT_NE(r, scene.regions.end()) << name;
            EXPECT_LE(item["y"].get<int>() + r->second.height, BAR_TOP) << name;
        }
    }
    EXPECT_EQ(checked, 2);
}
