// The level movies: every level the generated configuration names keeps the rules and registers
// under its own namespace; broken classes are refused with a message naming the fault.
#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/LevelMovieAssets.h"

#include "core/services/assets/AssetTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Xml.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MoviePackageWriter.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

using game::content::LevelItemType;
using game::content::LevelMovie;
using game::core::services::AssetsManager;
using game::core::services::AssetTypes;
using platform::Object;
using platform::movie::MovieClass;
using platform::movie::MoviePackage;
namespace fs = std::filesystem;

namespace {

// The root comes from a macro set outside this code. The stamp, the configuration, the movies and
// the item labels are all looked up below it.
const fs::path BUILD = QM_BINARY_DIR;

// Exceptions are turned off in the parse, so a missing or malformed file gives a discarded value
// instead of a throw. That value is neither an array nor an object, which is why callers test
// is_array() or is_object() before they read from it.
Object readJson(const fs::path& p) {
    std::ifstream in(p);
    return Object::parse(in, nullptr, false);
}

// rfind with position 0 can match only at the start of the id, so this is a prefix test. The added
// dot keeps a namespace from matching a longer one that begins with the same characters:
// "level.00.01" does not match "level.00.011.json.x".
bool anyKeyUnder(const AssetsManager& assets, const std::string& ns) {
    for (const auto& id : assets.mapper().ids())
        if (id.rfind(ns + ".", 0) == 0) return true;
    return false;
}

// One configuration entry with what the test derives from it. The namespace is computed from the
// id, and the shared pointer keeps the class alive after the package it came from has gone out of
// scope in SetUp.
struct GeneratedLevel {
    std::string id;
    std::string type;
    std::string ns;
    std::shared_ptr<const MovieClass> movieClass;
};

// Loads the levels from the build's output without registering anything; registration is left to
// the test body. A fatal failure in SetUp makes GoogleTest skip the body, so the test never runs
// on a half-filled list.
class GeneratedLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stamp is looked for first so that an unbuilt content target is reported as such, and
        // not as a missing configuration or movie further down.
        if (!fs::exists(BUILD / "contentgen.stamp"))
            GTEST_FAIL() << "the content was not generated (build the 'content' target)";
        const Object config = readJson(BUILD / "game/global/conf/configuration.json");
        ASSERT_TRUE(config.is_array()) << "no configuration document";
        for (const auto& chapter : config) {
            const std::string cid = chapter.value("id", "");
            // Other chapters are passed over before their entries are read, so their movies need
            // not exist in the build.
            if (cid != "00" && cid != "01") continue;
            for (const auto& entry : chapter["levels"]) {
                GeneratedLevel level;
                level.id = entry.value("id", "");
                level.type = entry.value("type", "");
                // An id of the wrong shape gives an empty namespace here; the test body refuses it
                // before using the id any further.
                level.ns = LevelMovie::namespaceOfLevelId(level.id);
                const auto file = BUILD / "server/qmk/assets" / entry.value("assets", "");
                auto package = MoviePackage::loadFromFile(file.string());
                ASSERT_TRUE(package) << level.id << ": " << package.error();
                // The class name comes from the entry's "className" and falls back to "LevelData",
                // so an entry without one still has to find a class of that name in its movie.
                level.movieClass = package->getClass(LevelMovie::classNameOf(entry));
                ASSERT_TRUE(level.movieClass) << level.id << " names a class its movie lacks";
                levels.push_back(std::move(level));
            }
        }
    }

    // Members are destroyed in reverse order, so the asset manager goes before the runtime. Keep
    // the runtime declared first.
    test_support::HeadlessRuntime runtime;
    AssetsManager assets;
    std::vector<GeneratedLevel> levels;
};

// Every level of chapters 00 and 01, registered the way its set-up registers it: each constant
// reaches its key, the items list is the file's, every item's picture and shadow is in the atlas,
// the mask follows the atlas picture's silhouettes, animations have frames, and the labels exist.
TEST_F(GeneratedLevelsTest, EveryLevelKeepsTheContractAndRegistersUnderItsOwnNamespace) {
    std::set<std::string> types;
    std::map<std::string, std::vector<std::string>> sharers; // by class name
    // Levels are registered into one manager and stay there until the loop has ended. The checks
    // on dropping a level below depend on its neighbours still being registered.
    for (const auto& level : levels) {
        SCOPED_TRACE(level.id);
        types.insert(level.type);
        sharers[level.movieClass->name()].push_back(level.id);
        ASSERT_FALSE(level.ns.empty());
        // The contents are read separately from the registration, so that they can serve as the
        // expected values for what the manager holds afterwards.
        const auto contents = game::content::checkLevelMovie(*level.movieClass);
        ASSERT_TRUE(contents) << contents.error();
        const auto status =
            game::core::modules::gameplay::registerLevelMovie(assets, level.ns, level.movieClass);
        ASSERT_TRUE(status) << status.error();

        // The key swaps the constant's first underscore for a dot behind the namespace, as in
        // "level.00.02.atlas.animationPajaro1". A non-empty type shows that something was
        // registered under it.
        for (const auto& constant : level.movieClass->constants())
            EXPECT_FALSE(assets.getType(LevelMovie::key(level.ns, constant.constant())).empty())
                << constant.constant();
        EXPECT_TRUE(assets.getImage(level.ns + ".texture.background"));
        EXPECT_TRUE(assets.getImage(level.ns + ".texture.backgroundBlur"));
        const auto list = assets.getResourceAs<Object>(level.ns + ".json.gameObjects");
        ASSERT_TRUE(list && list->is_array());
        EXPECT_EQ(list->size(), contents->items.size());
        ASSERT_TRUE(assets.getResourceAs<platform::host::XmlDocument>(level.ns + ".xml.gameObjects"));

        const auto atlas = assets.getAtlas(level.ns + ".atlas.gameObjects");
        const auto mask = assets.getBitmap(level.ns + ".bitmap.gameObjects");
        ASSERT_TRUE(atlas && mask);
        // Mask and atlas picture must be equal in size because the atlas's region coordinates are
        // used directly as mask coordinates further down.
        EXPECT_EQ(mask->width, contents->atlasWidth);
        EXPECT_EQ(mask->height, contents->atlasHeight);
        // The atlas picture is decoded again from the constant's own bytes, which gives readable
        // pixels to hold the mask against.
        auto picture = runtime.host().images().decode(
            level.movieClass->constant(LevelMovie::atlas_gameObjects)->bytes(), "atlas");
        ASSERT_TRUE(picture);

        // For the id "01_04" the two cuts give "01" and "04", hence
        // game/levels/01/04/locale/items_translation.json. The namespace check above has already
        // ruled out ids too short for substr(3).
        const std::string folder =
            "game/" + LevelMovie::itemsTranslationPath(level.id.substr(0, 2), level.id.substr(3));
        const Object labels = readJson(BUILD / folder);
        ASSERT_TRUE(labels.is_object()) << folder;
        for (const auto& item : contents->items) {
            SCOPED_TRACE(item.name);
            // Zero is allowed and the scene's width and height are not. Only the item's own
            // position is tested, not how far its picture reaches.
            EXPECT_GE(item.x, 0);
            EXPECT_GE(item.y, 0);
            EXPECT_LT(item.x, LevelMovie::SCENE_WIDTH);
            EXPECT_LT(item.y, LevelMovie::SCENE_HEIGHT);
            // An animation brings its own atlas and XML, and its frames are found by the item's
            // name. It needs no entry in the objects atlas, so the texture, label and mask checks
            // that follow are skipped for it.
            if (item.type == LevelItemType::ANIMATION) {
                const auto frames = assets.getAtlas(LevelMovie::animationAtlasKey(level.ns, item.name));
                ASSERT_TRUE(frames);
                EXPECT_GE(frames->getTextures(item.name).size(), 2u);
                EXPECT_TRUE(assets.getResourceAs<platform::host::XmlDocument>(
                    LevelMovie::animationXmlKey(level.ns, item.name)));
                continue;
            }
            ASSERT_TRUE(assets.getTextureFromAtlas(level.ns + ".atlas.gameObjects", item.name));
            if (item.shadow) {
                EXPECT_TRUE(assets.getTextureFromAtlas(level.ns + ".atlas.gameObjects", item.shadow->name));
            }
            // Whatever can become a target has its label.
            if (item.type.empty() || item.type == LevelItemType::TUTORIAL ||
                item.type == LevelItemType::SPECIAL_PLOT) {
                // A locale missing from the file falls back to an empty object, so it shows up as
                // a failed expectation that names the locale, not as an exception.
                for (const char* locale : {"en_EN", "es_ES"})
                    EXPECT_TRUE(labels.value(locale, Object::object()).contains(item.name)) << locale;
            }
            // The mask holds the picture's silhouette at the picture's place in the atlas.
            const auto entry = atlas->getEntry(item.name);
            ASSERT_TRUE(entry);
            const int rx = int(entry->region.x), ry = int(entry->region.y);
            // Counts over a sparse grid: inside is the number of mask hits, samples the number of
            // pixels with a clear alpha, agree those of them where mask and picture say the same.
            // Sampling starts at 1 and steps by 4, so an 8 x 8 region is tested at 1 and 5 each
            // way, four points in all.
            int inside = 0, agree = 0, samples = 0;
            for (int py = 1; py < int(entry->region.height); py += 4)
                for (int px = 1; px < int(entry->region.width); px += 4) {
                    // The low byte is the alpha. Values from 20 to 200 count as neither opaque nor
                    // transparent: a soft edge pixel of, say, 120 may fall on either side of a
                    // yes-or-no mask, so it is left out of the comparison.
                    const bool opaque = (picture->rgbaAt(rx + px, ry + py) & 0xFF) > 200;
                    const bool transparent = (picture->rgbaAt(rx + px, ry + py) & 0xFF) < 20;
                    // Half a pixel is added to ask about the pixel's centre. The hit test cuts to
                    // whole pixels, so it looks at the same (rx + px, ry + py) that the alpha was
                    // read from.
                    const bool hit = game::content::isInsideObject(*mask, rx, ry, px + 0.5, py + 0.5);
                    inside += hit;
                    if (opaque || transparent) {
                        ++samples;
                        agree += hit == opaque;
                    }
                }
            // Agreement alone would also hold for a blank mask over a fully transparent picture,
            // or with no clear samples at all, so at least one hit is demanded as well.
            EXPECT_GT(inside, 0) << "the silhouette is empty";
            EXPECT_EQ(agree, samples) << "the mask does not follow the picture";
        }
    }
    // The sets must be equal, so a type that is missing fails the test just as an unexpected one
    // does.
    EXPECT_EQ(types, (std::set<std::string>{"ho", "7Diff", "puzzle", "hstars"}));

    // One movie, two levels: each registration is its own, and dropping one level leaves the other.
    bool shared = false;
    // Only the first two levels of each group are compared. The first is dropped, and the second
    // must still have its atlas.
    for (const auto& [name, ids] : sharers) {
        if (ids.size() < 2) continue;
        shared = true;
        const std::string first = LevelMovie::namespaceOfLevelId(ids[0]);
        const std::string second = LevelMovie::namespaceOfLevelId(ids[1]);
        // The two lists come from the same movie and read alike, so what is compared is identity:
        // each level must hold its own object, or dropping one could take the other's away.
        EXPECT_NE(assets.getResourceAs<Object>(first + ".json.gameObjects"),
                  assets.getResourceAs<Object>(second + ".json.gameObjects"));
        EXPECT_TRUE(assets.unregister(first, AssetsManager::Unregister::AllDependencies));
        EXPECT_FALSE(anyKeyUnder(assets, first)) << ids[0];
        EXPECT_TRUE(assets.getAtlas(second + ".atlas.gameObjects")) << ids[1];
    }
    // Without a shared class the loop above would check nothing and still pass.
    EXPECT_TRUE(shared) << "no two levels share a movie";
    // Some levels were already dropped above, so the result of unregister is not tested here, only
    // that no key is left.
    for (const auto& level : levels) {
        assets.unregister(level.ns, AssetsManager::Unregister::AllDependencies);
        EXPECT_FALSE(anyKeyUnder(assets, level.ns)) << level.id;
    }
    // The prefix search sees only keys under a level's namespace. An empty mapper also rules out
    // keys registered anywhere else.
    EXPECT_EQ(assets.mapper().size(), 0u);
}

// -- broken classes ------------------------------------------------------------------------------

std::vector<std::uint8_t> png(int w, int h, std::uint8_t value = 200) {
    platform::host::Bitmap b{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, value)};
    return *platform::backends::native::encodePng(b);
}

std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// Places the names in one row of 8 x 8 regions: "cup" at x 0, "cupSombra" at 8, "pen" at 16. The
// picture used with it must be at least 8 pixels wide per name. Names go in unescaped, so they
// must not contain XML special characters.
std::string atlasXml(const std::vector<std::string>& names) {
    std::string xml = "<TextureAtlas imagePath=\"a.png\">";
    int x = 0;
    for (const auto& n : names) {
        xml += "<SubTexture name=\"" + n + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" width=\"8\" height=\"8\"/>";
        x += 8;
    }
    return xml + "</TextureAtlas>";
}

// A small level class that keeps every rule: two items (one with a shadow whose y key is spelled
// "y,"), an animation, a 32 x 8 objects atlas and mask.
std::map<std::string, std::vector<std::uint8_t>> goodFiles() {
    // Encoding a 1500 x 844 picture is the costly part and this function runs once per broken
    // case, so the scene is made once and copied into both background constants.
    static const auto scene = png(1500, 844, 120);
    return {
        {"texture_background", scene},
        {"texture_backgroundBlur", scene},
        {"json_gameObjects",
         bytesOf(R"([{"name":"cup","x":10,"y":20,"difficulty":0,"shadow":{"name":"cupSombra","x":12,"y,":30}},
                     {"name":"pen","x":40.5,"y":60,"type":"notouch"},
                     {"name":"Bird1","x":300,"y":100,"type":"animation"}])")},
        {"atlas_gameObjects", png(32, 8)},
        {"xml_gameObjects", bytesOf(atlasXml({"cup", "cupSombra", "pen"}))},
        {"bitmap_gameObjects", png(32, 8, 255)},
        {"atlas_animationBird1", png(16, 8)},
        {"xml_animationBird1", bytesOf(atlasXml({"Bird1_01", "Bird1_02"}))},
    };
}

// Builds a real package in memory and reads the class back, so the rules are tried on a class that
// came through the package reader. ASSERT macros need a void function, so failures are recorded
// with EXPECT and a null pointer is returned for the caller to assert on.
std::shared_ptr<const MovieClass> classOf(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    platform::movie::MoviePackageWriter w;
    // The map hands out its constants in sorted order, so the path numbers are predictable: the
    // two atlases get f/0 and f/1, and bitmap_gameObjects gets f/2. The "mask not a picture" case
    // expects that path in its message, so a new constant sorting before it would change the
    // number.
    int n = 0;
    for (const auto& [constant, bytes] : files)
        EXPECT_TRUE(w.addConstant("LevelData_TEST", constant, "f/" + std::to_string(n++), bytes));
    auto bytes = w.finish();
    EXPECT_TRUE(bytes) << bytes.error();
    if (!bytes) return nullptr;
    auto package = MoviePackage::loadFromMemory(*bytes);
    EXPECT_TRUE(package) << package.error();
    return package ? package->getClass("LevelData_TEST") : nullptr;
}

// Each test gets a fresh, empty manager, which is what makes a mapper size of 0 mean that nothing
// was registered.
struct LevelMovieRulesTest : ::testing::Test {
    test_support::HeadlessRuntime runtime;
    AssetsManager assets;
};

TEST_F(LevelMovieRulesTest, AGoodClassReadsAsWrittenAndAShadowWithoutYTakesTheItemsY) {
    const auto cls = classOf(goodFiles());
    ASSERT_TRUE(cls);
    const auto contents = game::content::checkLevelMovie(*cls);
    ASSERT_TRUE(contents) << contents.error();
    ASSERT_EQ(contents->items.size(), 3u);
    const auto& cup = contents->items[0];
    EXPECT_EQ(cup.difficulty, 0);
    ASSERT_TRUE(cup.shadow);
    EXPECT_EQ(cup.shadow->name, "cupSombra");
    EXPECT_EQ(cup.shadow->x, 12);
    // The file's 30 stands under the key "y,", which is not taken for "y". The shadow therefore
    // gets 20, the cup's own y.
    EXPECT_EQ(cup.shadow->y, 20);
    EXPECT_EQ(contents->items[1].x, 40.5);
    EXPECT_FALSE(contents->items[1].difficulty);
    EXPECT_EQ(contents->items[1].type, "notouch");
    EXPECT_EQ(contents->animations, std::vector<std::string>{"Bird1"});
    EXPECT_EQ(contents->atlasWidth, 32);

    ASSERT_TRUE(game::core::modules::gameplay::registerLevelMovie(assets, "level.00.01", cls));
    EXPECT_TRUE(assets.getAtlas("level.00.01.atlas.animationBird1"));
    EXPECT_TRUE(assets.getTextureFromAtlas("level.00.01.atlas.gameObjects", "cupSombra"));
}

// Each case breaks one thing in an otherwise good class and expects a fragment of the resulting
// message. Only a fragment is compared, so the wording around it may change.
TEST_F(LevelMovieRulesTest, ABrokenClassIsRefusedWithTheFaultNamedAndNothingRegistered) {
    using Files = std::map<std::string, std::vector<std::uint8_t>>;
    // Makes a change that replaces the whole items list. The lambda captures the view and not the
    // characters, so the text must outlive the case table; string literals do.
    const auto items = [](std::string_view text) {
        return [=](Files& f) { f["json_gameObjects"] = bytesOf(text); };
    };
    // A PNG's signature and header chunk take 33 bytes, so 60 bytes still state 1500 x 844. The
    // picture passes the size check and fails only when it is decoded, which tests a refusal that
    // comes late.
    const auto truncatedScene = [] {
        auto full = png(1500, 844, 90);
        full.resize(60); // the header tells the size; the pixels are gone
        return full;
    }();
    struct Case {
        const char* what;
        std::function<void(Files&)> change;
        const char* message;
    };
    // Messages count records from 1, so the second "cup" is reported as item 2. Difficulty must be
    // a whole number no higher than 4, which is why both 5 and 1.5 are refused.
    const std::vector<Case> cases = {
        {"missing constant", [](Files& f) { f.erase("json_gameObjects"); },
         "missing constant 'json_gameObjects'"},
        {"missing mask", [](Files& f) { f.erase("bitmap_gameObjects"); },
         "missing constant 'bitmap_gameObjects'"},
        {"items not JSON", items("[{\"name\":"), "json_gameObjects: the items list is not JSON"},
        {"items not a list", items(R"({"name":"cup"})"), "not a JSON array"},
        {"record not an object", items(R"([3])"), "item 1 is not an object"},
        {"record without name", items(R"([{"x":1,"y":2}])"), "item 1 has no 'name'"},
        {"record without y", items(R"([{"name":"cup","x":1}])"), "item 1 ('cup') has no 'y'"},
        {"x as text", items(R"([{"name":"cup","x":"1","y":2}])"), "'x' is not a number"},
        {"unknown type", items(R"([{"name":"cup","x":1,"y":2,"type":"secret"}])"), "unknown type 'secret'"},
        {"difficulty above 4", items(R"([{"name":"cup","x":1,"y":2,"difficulty":5}])"),
         "'difficulty' is not a whole"},
        {"fractional difficulty", items(R"([{"name":"cup","x":1,"y":2,"difficulty":1.5}])"), "'difficulty'"},
        {"name twice", items(R"([{"name":"cup","x":1,"y":2},{"name":"cup","x":3,"y":4}])"),
         "item 2 ('cup'): the name is used by an earlier item"},
        {"shadow without name", items(R"([{"name":"cup","x":1,"y":2,"shadow":{"x":1,"y":2}}])"),
         "the shadow has no 'name'"},
        {"item not in the atlas", items(R"([{"name":"spoon","x":1,"y":2}])"),
         "no SubTexture for the item 'spoon'"},
        {"shadow not in the atlas",
         items(R"([{"name":"cup","x":1,"y":2,"shadow":{"name":"cupShade","x":1,"y":2}}])"),
         "no SubTexture for the shadow 'cupShade'"},
        {"region outside the atlas",
         [](Files& f) {
             // The region spans x 30 to 38 in a picture 32 wide. This XML also leaves out
             // "cupSombra" and "pen", yet the message has to name the bad region of "cup".
             f["xml_gameObjects"] = bytesOf(
                 R"(<TextureAtlas><SubTexture name="cup" x="30" y="0" width="8" height="8"/></TextureAtlas>)");
         },
         "SubTexture 'cup' does not lie inside the 32 x 8 atlas picture"},
        {"description not XML", [](Files& f) { f["xml_gameObjects"] = bytesOf("<TextureAtlas>"); },
         "xml_gameObjects is not XML"},
        {"mask of the wrong size", [](Files& f) { f["bitmap_gameObjects"] = png(16, 8, 255); },
         "bitmap_gameObjects is 16 x 8, not the objects atlas's 32 x 8"},
        {"mask not a picture", [](Files& f) { f["bitmap_gameObjects"] = bytesOf("GIF? no"); },
         "LevelData_TEST.bitmap_gameObjects (f/2) is not a PNG, JPEG or GIF picture"},
        {"scene of the wrong size", [](Files& f) { f["texture_background"] = png(750, 422); },
         "texture_background is 750 x 422, not 1500 x 844"},
        {"animation without its atlas",
         [](Files& f) {
             // Both constants are taken out, and the atlas is the one the message must name.
             f.erase("atlas_animationBird1");
             f.erase("xml_animationBird1");
         },
         "missing constant 'atlas_animationBird1'"},
        {"animation without frames of its name",
         [](Files& f) { f["xml_animationBird1"] = bytesOf(atlasXml({"Fish_01"})); },
         "no frame whose name begins with 'Bird1'"},
        {"second underscore", [](Files& f) { f["texture_extra_thing"] = png(4, 4); },
         "constant 'texture_extra_thing' has a second underscore"},
        {"kind without a rule", [](Files& f) { f["script_main"] = bytesOf("run()"); },
         "constant 'script_main' is of kind 'script'"},
        {"constant without a kind", [](Files& f) { f["Extras"] = bytesOf("x"); },
         "constant 'Extras' is not named"},
        {"picture that does not decode", [&](Files& f) { f["texture_backgroundBlur"] = truncatedScene; },
         "texture_backgroundBlur could not be made into 'level.00.03.texture.backgroundBlur'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for every case, so that one change cannot leak into the next.
        Files files = goodFiles();
        c.change(files);
        const auto cls = classOf(files);
        // The package itself must build and load even for a broken class; the refusal has to come
        // from the registration.
        ASSERT_TRUE(cls);
        const auto status = game::core::modules::gameplay::registerLevelMovie(assets, "level.00.03", cls);
        ASSERT_FALSE(status);
        EXPECT_NE(status.error().find(c.message), std::string::npos) << status.error();
        // All cases use the same manager and namespace, so leftovers would also disturb the cases
        // after them. This matters most for the picture that does not decode: anything made before
        // that fault must be gone again.
        EXPECT_EQ(assets.mapper().size(), 0u) << "something stayed registered";
    }

    // Not a class at all, or not where a level belongs.
    const auto notAPackage = MoviePackage::loadFromMemory(bytesOf("PK\x03\x04 but not a zip"));
    // The bytes begin with the zip signature, so recognising the first four is not enough to
    // accept a package.
    EXPECT_FALSE(notAPackage);
    EXPECT_FALSE(notAPackage.error().empty());
    const auto none = game::core::modules::gameplay::registerLevelMovie(assets, "level.00.03", nullptr);
    EXPECT_NE(none.error().find("no level movie class"), std::string::npos);
    // The class is good each time, leaving the namespace as the only fault: single digits, an
    // extra part, another root, nothing at all, letters for digits.
    for (const char* ns : {"level.0.3", "level.00.03.x", "ui", "", "level.aa.03"}) {
        const auto status =
            game::core::modules::gameplay::registerLevelMovie(assets, ns, classOf(goodFiles()));
        EXPECT_NE(status.error().find("is not a level namespace"), std::string::npos) << ns;
    }
    EXPECT_EQ(assets.mapper().size(), 0u);
}

TEST(LevelMovieNames, KeysNamespacesAndPathsOfALevel) {
    EXPECT_EQ(LevelMovie::levelNamespace("00", "02"), "level.00.02");
    EXPECT_EQ(LevelMovie::namespaceOfLevelId("01_04"), "level.01.04");
    // An id must be two digits, an underscore and two digits. Anything else gives an empty string,
    // not an error, so callers have to test for it.
    for (const char* bad : {"1_04", "01-04", "01_4", "ab_cd", "01_045", ""})
        EXPECT_EQ(LevelMovie::namespaceOfLevelId(bad), "") << bad;
    EXPECT_EQ(LevelMovie::key("level.00.02", "atlas_animationPajaro1"), "level.00.02.atlas.animationPajaro1");
    EXPECT_EQ(LevelMovie::animationXmlKey("level.00.02", "Pajaro1"), "level.00.02.xml.animationPajaro1");
    // With no underscore there is no kind to build a key from, and the result is empty.
    EXPECT_EQ(LevelMovie::key("level.00.02", "SmokeConfig"), "");
    EXPECT_EQ(LevelMovie::itemsTranslationPath("00", "01"), "levels/00/01/locale/items_translation.json");
    EXPECT_EQ(LevelMovie::classNameOf(Object{{"className", "LevelData_MESA"}}), "LevelData_MESA");
    // A missing, empty or non-text class name falls back to the default, and so does a null entry.
    // The last two would make a plain value() lookup throw, so this also checks that the types are
    // looked at first.
    for (const Object& entry :
         {Object::object(), Object{{"className", ""}}, Object{{"className", 3}}, Object()})
        EXPECT_EQ(LevelMovie::classNameOf(entry), "LevelData") << entry.dump();
}

TEST(LevelMovieHitMask, GreenFullIsOutsideAndPointsAreCutToWholePixels) {
    // A 4 x 2 mask: only (1,0) and (2,1) belong to objects (green 254 and 0).
    platform::host::Bitmap mask{4, 2, std::vector<std::uint8_t>(32, 255)};
    // The offset is (y * width + x) * 4, plus 1 for green: byte 5 here and byte 25 on the next
    // line. The 254 is one below full, to show that anything short of 255 already belongs to an
    // object.
    mask.pixels[(0 * 4 + 1) * 4 + 1] = 254;
    mask.pixels[(1 * 4 + 2) * 4 + 1] = 0;
    // rx and ry give the region's corner in the mask; px and py are the point measured from that
    // corner.
    struct Case {
        int rx, ry;
        double px, py;
        bool inside;
    };
    // Corner and point are added and cut: (1.99, 0.99) from corner (0, 0) reads pixel (1, 0) and
    // hits, while 0.99 reads pixel (0, 0) and misses. The last row has y 2 in a mask 2 high, which
    // would be byte 37 of 32, so the range must be checked before the pixel is read.
    for (const auto& c : std::vector<Case>{{0, 0, 1.0, 0.0, true},
                                           {0, 0, 1.99, 0.99, true},
                                           {1, 0, 0.2, 0.7, true}, // region at x 1: the picture's (0, 0)
                                           {0, 0, 0.99, 0.0, false},
                                           {2, 1, 0.0, 0.0, true},
                                           {0, 0, 3.0, 1.0, false},
                                           {0, 0, -0.5, 0.0, false}, // left of the picture
                                           {0, 0, 4.0, 0.0, false},  // off the mask
                                           {0, 0, 1.0, 2.0, false}})
        EXPECT_EQ(game::content::isInsideObject(mask, c.rx, c.ry, c.px, c.py), c.inside)
            << c.rx << "," << c.ry << " + " << c.px << "," << c.py;
    // An empty bitmap has no pixel to read, so even the point (0, 0) must count as outside.
    EXPECT_FALSE(game::content::isInsideObject(platform::host::Bitmap{}, 0, 0, 0, 0));
}

} // namespace
