// Checks the content the build generated (build/<preset>/game, server, embedded): documents
// parse, atlases fit their pictures, both locales have the same keys, movies keep the contracts.
#include "tools/contentgen/Atlas.h"
#include "tools/contentgen/ContentCheck.h"
#include "tools/contentgen/Documents.h"
#include "tools/contentgen/Generator.h"

#include "platform/movie/MoviePackage.h"
#include "platform/movie/TimelineMovie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace contentgen;
using platform::movie::MoviePackage;
namespace fs = std::filesystem;

namespace {

// The paths below are built from this one when the program starts, in the order of declaration, so
// it has to stay first.
const fs::path BUILD = QM_BINARY_DIR;
const fs::path GAME = BUILD / "game";
const fs::path SERVER = BUILD / "server";
const fs::path EMBEDDED = BUILD / "embedded";

// Parsing runs with exceptions off: a missing or malformed file is recorded as a failure and the
// caller gets a discarded value. The test itself goes on, since EXPECT does not stop it.
Json readJson(const fs::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in) << "missing " << p;
    auto j = Json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << p << " is not JSON";
    return j;
}

// Returns null after recording the failure, because gtest's ASSERT macros cannot be used in a
// function that returns a value. Callers that read constants assert the result first. The package
// is gone on return, so the class is held by the returned pointer alone.
std::shared_ptr<const platform::movie::MovieClass> loadClass(const fs::path& file, const std::string& name) {
    auto package = MoviePackage::loadFromFile(file.string());
    EXPECT_TRUE(package.ok()) << package.error();
    if (!package) return nullptr;
    auto cls = package->getClass(name);
    EXPECT_TRUE(cls) << name << " not in " << file;
    return cls;
}

// Collects the top-level keys only. Being a set, the result compares equal for two documents that
// list the same keys in a different order.
std::set<std::string> keys(const Json& o) {
    std::set<std::string> out;
    for (const auto& [k, v] : o.items())
        out.insert(k);
    return out;
}

// Every region lies inside its atlas picture.
void expectRegionsInside(std::span<const std::uint8_t> png, const std::string& xml, const std::string& what) {
    const auto size = pictureSize(png);
    // A failure here leaves this helper, not the calling test, which goes on with its next atlas.
    // The size is dereferenced below, so the check has to come first.
    ASSERT_TRUE(size) << what;
    const auto regions = parseAtlasXml(xml);
    EXPECT_FALSE(regions.empty()) << what;
    for (const auto& r : regions) {
        EXPECT_GE(r.x, 0) << what << " " << r.name;
        EXPECT_GE(r.y, 0) << what << " " << r.name;
        EXPECT_GT(r.width, 0) << what << " " << r.name;
        // A region may end exactly on the picture's edge: x 216 with width 40 fits a picture 256
        // wide, while x 217 does not.
        EXPECT_LE(r.x + r.width, size->first) << what << " " << r.name;
        EXPECT_LE(r.y + r.height, size->second) << what << " " << r.name;
    }
}

// The span only views the string's storage, so the string must outlive each use of it.
std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Binary mode keeps picture bytes unchanged on platforms that translate line ends. A file that
// cannot be opened gives an empty string and no failure here; the checks on the content have to
// notice it.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GeneratedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test's body, so without the stamp each
        // test reports this one cause instead of a row of missing files.
        if (!fs::exists(BUILD / "contentgen.stamp"))
            GTEST_FAIL() << "the content was not generated (build the 'content' target)";
    }
};

} // namespace

TEST_F(GeneratedContentTest, ConfigurationNamesLevelsWhoseFilesExist) {
    const Json chapters = readJson(GAME / "global/conf/configuration.json");
    ASSERT_TRUE(chapters.is_array());
    ASSERT_FALSE(chapters.empty());
    EXPECT_EQ(chapters[0]["id"], "00");
    std::set<std::string> types;
    for (const auto& chapter : chapters) {
        // Numbering restarts in each chapter and follows the order of the list: the fourth level
        // of chapter "00" must be "00_04". A gap, a duplicate or a reordering therefore fails.
        int n = 0;
        for (const auto& level : chapter["levels"]) {
            char expected[8];
            std::snprintf(expected, sizeof expected, "%s_%02d", chapter["id"].get<std::string>().c_str(),
                          ++n);
            EXPECT_EQ(level["id"], expected);
            types.insert(level["type"].get<std::string>());
            // The configuration gives the package's path relative to qmk/assets and, separately,
            // the name of the class to take from it; both have to agree with what was generated.
            const auto cls =
                loadClass(SERVER / "qmk/assets" / level["assets"].get<std::string>(), level["className"]);
            ASSERT_TRUE(cls);
            for (const char* c : {"texture_background", "texture_backgroundBlur", "json_gameObjects",
                                  "atlas_gameObjects", "xml_gameObjects", "bitmap_gameObjects"})
                EXPECT_TRUE(cls->constant(c)) << level["id"] << " lacks " << c;
            EXPECT_EQ(pictureSize(cls->constant("texture_background")->bytes()), (std::pair{1500, 844}));
            EXPECT_EQ(pictureSize(cls->constant("atlas_gameObjects")->bytes()),
                      pictureSize(cls->constant("bitmap_gameObjects")->bytes()))
                << "the hit mask has the atlas's size";
            // Both movies are optional. A level without the key passes, but a path that is given
            // must lead to a file.
            for (const char* key : {"cinematic", "postCinematic"})
                if (level.contains(key)) {
                    EXPECT_TRUE(fs::exists(SERVER / "qmk/assets" / level[key].get<std::string>()))
                        << level[key];
                }
            // Splits the id at fixed places, so it counts on a two-character chapter and one
            // separator: "00_04" becomes levels/00/04.
            const std::string folder = "levels/" + level["id"].get<std::string>().substr(0, 2) + "/" +
                                       level["id"].get<std::string>().substr(3);
            EXPECT_TRUE(fs::exists(GAME / folder / "sound/bg_loop.mp3"));
            EXPECT_TRUE(fs::exists(GAME / folder / "locale/items_translation.json"));
            EXPECT_TRUE(fs::exists(SERVER / "qmk/assets" / level["screenshot"].get<std::string>()));
        }
    }
    // Comparing whole sets fails for a mode without a level and also for a type not listed here,
    // so a new mode has to be added to this set.
    EXPECT_EQ(types, (std::set<std::string>{"ho", "7Diff", "puzzle", "hstars"}))
        << "every game mode has a level";
}

TEST_F(GeneratedContentTest, DifficultyStepsOnlyAskForDrawableClasses) {
    // For each step, a class with a count above zero needs the stars of that step's points.
    const double thresholds[] = {200000, 850000, 2000000, 3500000, 5800000};
    // Turns points into stars, one for each threshold passed plus the linear share of the way to
    // the next. 525000 passes 200000 and is 325000 of 650000 towards 850000, which gives 1.5. A
    // score exactly on a threshold gets the full star (200000 gives 1), and scores beyond the last
    // stop at 5.
    auto stars = [&](double s) {
        double prev = 0, n = 0;
        for (double t : thresholds) {
            if (s > t) {
                ++n;
                prev = t;
                continue;
            }
            return n + (s - prev) / (t - prev);
        }
        return 5.0;
    };
    for (const auto& chapter : readJson(GAME / "global/conf/configuration.json"))
        for (const auto& level : chapter["levels"])
            for (const auto& step : level["difficulty"]) {
                // Steps without class counts ask for nothing by class, so there is nothing to
                // compare.
                if (!step.contains("objects")) continue;
                for (int c = 0; c < 5; ++c)
                    if (step["objects"][c].get<int>() > 0) {
                        // Class c needs at least c stars: class 0 can be asked for from the start,
                        // class 1 from 200000 points, class 2 from 850000. A zero count is skipped
                        // above, so a step may list classes it cannot draw yet.
                        EXPECT_GE(stars(step["points"].get<double>()), c) << level["id"];
                    }
            }
}

TEST_F(GeneratedContentTest, LevelMoviesKeepTheContract) {
    // The table scene serves hidden objects (00_01) and seven differences (00_04).
    const auto mesa = loadClass(SERVER / "qmk/assets/levels/00/01/swf/LevelData_MESA.qmv", "LevelData_MESA");
    ASSERT_TRUE(mesa);
    const Json items = Json::parse(mesa->constant("json_gameObjects")->text());
    const auto regions = parseAtlasXml(std::string(mesa->constant("xml_gameObjects")->text()));
    // Points into the regions vector, so that vector must not change while a result is in use.
    // Null means that no region has the name.
    auto regionOf = [&](const std::string& name) -> const Region* {
        for (const auto& r : regions)
            if (r.name == name) return &r;
        return nullptr;
    };
    int tutorial = 0, classZero = 0, inWindow = 0;
    for (const auto& item : items) {
        const std::string type = item.value("type", "");
        ASSERT_NE(type, "special");
        ASSERT_NE(type, "specialPlot");
        // Counted before the class checks and without leaving the loop, so a tutorial item adds to
        // classZero as well and, if it fits, to inWindow.
        if (type == "tutorial") ++tutorial;
        // Items that cannot be touched must carry no difficulty. They leave here, before the
        // counts and the region lookup.
        if (type == "notouch") {
            EXPECT_FALSE(item.contains("difficulty"));
            continue;
        }
        EXPECT_EQ(item["difficulty"], 0) << "every touchable MESA item is of class 0";
        ++classZero;
        const auto* r = regionOf(item["name"]);
        ASSERT_TRUE(r) << item["name"];
        // Counts items that lie wholly between 200 and 764.5 across the scene, with x as the left
        // edge. At x 700 a width of 60 ends at 760 and counts; at x 740 it ends at 800 and does
        // not.
        if (item["x"].get<double>() >= 200 && item["x"].get<double>() + r->width <= 764.5) ++inWindow;
    }
    EXPECT_GE(tutorial, 4);
    EXPECT_GE(classZero, 15);
    EXPECT_GE(inWindow, 8);
    // The same package must also offer a class named after the level's id, beside the one named
    // after the scene.
    EXPECT_TRUE(loadClass(SERVER / "qmk/assets/levels/00/01/swf/LevelData_MESA.qmv", "LevelData_00_01"));

    // The town hall: animations with their atlases, shadows (one spelled "y,"), specials.
    const auto ayto = loadClass(SERVER / "qmk/assets/levels/00/02/swf/LevelData_AYTO.qmv", "LevelData_AYTO");
    ASSERT_TRUE(ayto);
    EXPECT_TRUE(ayto->constant("atlas_animationPajaro1"));
    EXPECT_TRUE(ayto->constant("xml_animationPajaro1"));
    const auto frames = parseAtlasXml(std::string(ayto->constant("xml_animationPajaro1")->text()));
    EXPECT_GE(frames.size(), 2u);
    for (const auto& f : frames)
        EXPECT_EQ(f.name.rfind("Pajaro1", 0), 0u);
    // Each flag records that at least one item shows the feature. They are gathered over the whole
    // list because the items may come in any order.
    bool typo = false, special = false, specialWithCode = false, plot = false;
    const auto aytoRegions = parseAtlasXml(std::string(ayto->constant("xml_gameObjects")->text()));
    for (const auto& item : Json::parse(ayto->constant("json_gameObjects")->text())) {
        if (item.contains("shadow")) {
            typo |= item["shadow"].contains("y,");
            // A shadow is a picture of its own, found by name in the same atlas as the items, so a
            // name without a region would leave it nothing to show.
            EXPECT_TRUE(std::any_of(aytoRegions.begin(), aytoRegions.end(),
                                    [&](const Region& r) { return r.name == item["shadow"]["name"]; }));
        }
        if (item.value("type", "") == "special") {
            special = true;
            specialWithCode |= item.contains("VirtualGoodShortCode");
            // A difficulty of at least 1 keeps special items out of class 0.
            EXPECT_GE(item["difficulty"].get<int>(), 1);
        }
        plot |= item.value("type", "") == "specialPlot";
    }
    EXPECT_TRUE(typo && special && specialWithCode && plot);
}

TEST_F(GeneratedContentTest, AtlasRegionsLieInsideTheirPictures) {
    for (const auto& [png, xml] :
         {std::pair{"global/ui/gameplay/atlas/gameplay_extension.png",
                    "global/ui/gameplay/atlas/gameplay_extension.xml"},
          std::pair{"global/ui/extraUI/atlas/extra_ui.png", "global/ui/extraUI/atlas/extra_ui.xml"}}) {
        const auto picture = readFile(GAME / png);
        expectRegionsInside(bytes(picture), readFile(GAME / xml), png);
    }
    const auto assets = loadClass(EMBEDDED / "EmbeddedAssets.qmv", "EmbeddedAssets");
    ASSERT_TRUE(assets);
    expectRegionsInside(assets->constant("BaseUiAtlas")->bytes(),
                        std::string(assets->constant("BaseUiAtlasXML")->text()), "BaseUiAtlas");
    expectRegionsInside(assets->constant("CandadoAtlasPng")->bytes(),
                        std::string(assets->constant("CandadoAtlasXML")->text()), "CandadoAtlas");
    for (const auto& chapter : readJson(GAME / "global/conf/configuration.json"))
        for (const auto& level : chapter["levels"]) {
            const auto cls =
                loadClass(SERVER / "qmk/assets" / level["assets"].get<std::string>(), level["className"]);
            ASSERT_TRUE(cls);
            // Goes through the atlases the class really holds, so animation atlases are covered
            // along with the objects' one and a new atlas needs no change here. The XML's name is
            // derived from the atlas's, and an atlas without its partner stops the test.
            for (const auto* atlas : cls->constantsOfKind("atlas")) {
                const auto* xml = cls->constant(platform::movie::atlasPartnerConstant(atlas->constant()));
                ASSERT_TRUE(xml);
                expectRegionsInside(atlas->bytes(), std::string(xml->text()),
                                    level["id"].get<std::string>() + " " + atlas->constant());
            }
        }
}

TEST_F(GeneratedContentTest, TranslationsHaveTheSameKeysInBothLocales) {
    // Expects one document with both locales inside. Equal key sets catch a key missing on either
    // side, while the check for empty texts covers the Spanish ones only. A missing locale ends
    // this helper, and the test goes on with its next document.
    auto sameKeys = [](const Json& doc, const std::string& what) {
        ASSERT_TRUE(doc.contains("en_EN") && doc.contains("es_ES")) << what;
        EXPECT_EQ(keys(doc["en_EN"]), keys(doc["es_ES"])) << what;
        for (const auto& [k, v] : doc["es_ES"].items())
            EXPECT_FALSE(v.get<std::string>().empty()) << what << " " << k;
    };
    sameKeys(readJson(GAME / "global/ui/locale/ui_translation.json"), "ui_translation");
    // The share texts keep each locale in its own file, so the top-level keys are compared
    // directly.
    EXPECT_EQ(keys(readJson(GAME / "global/facebook/locale/share_en_EN.json")),
              keys(readJson(GAME / "global/facebook/locale/share_es_ES.json")));
    const auto assets = loadClass(EMBEDDED / "EmbeddedAssets.qmv", "EmbeddedAssets");
    ASSERT_TRUE(assets);
    sameKeys(Json::parse(assets->constant("LoadingTranslations")->text()), "LoadingTranslations");
    // Walks the generator's own plans instead of the configuration, because the plans know each
    // level's cinematics and how many balloons they have.
    for (const auto& chapter : chapterPlans())
        for (const auto& level : chapter.levels) {
            sameKeys(readJson(GAME / level.folder() / "locale/items_translation.json"), level.id + " items");
            for (const auto& cin : level.cinematics) {
                const auto en =
                    readJson(SERVER / "qmk/assets" / level.folder() / "locale" / (cin.kind + "_en_EN.json"));
                const auto es =
                    readJson(SERVER / "qmk/assets" / level.folder() / "locale" / (cin.kind + "_es_ES.json"));
                EXPECT_EQ(keys(en), keys(es));
                // One text for each balloon. Counting the English file is enough, since the
                // Spanish one has just been compared key by key.
                EXPECT_EQ(en.size(), cin.balloonFrames.size());
            }
        }
}

TEST_F(GeneratedContentTest, CinematicsAndTheLoadingMovieBuild) {
    // The cinematics name the game's script; a stand-in with that name lets them build here.
    struct NoScript : platform::movie::MovieScript {
        void attach(platform::movie::TimelineMovie&) override {}
    };
    platform::movie::ScriptRegistry registry;
    registry.add<NoScript>("cinematic.v1");
    platform::movie::MovieContext context;
    // The context holds only a pointer to the registry, so the registry must stay alive while
    // movies are created from this context.
    context.scripts = &registry;
    for (const auto& chapter : chapterPlans())
        for (const auto& level : chapter.levels)
            for (const auto& cin : level.cinematics) {
                auto package = MoviePackage::loadFromFile(
                    (SERVER / "qmk/assets" / level.cinematicPath(cin.kind)).string());
                ASSERT_TRUE(package.ok()) << package.error();
                auto movie = platform::movie::TimelineMovie::create(package->mainClass(), context);
                ASSERT_TRUE(movie.ok()) << movie.error();
                // Ties the built timeline to its plan: a change of the planned end frame without
                // new content fails here.
                EXPECT_EQ((*movie)->totalFrames(), cin.endFrame);
                EXPECT_TRUE((*movie)->getClip("nextButton"));
                EXPECT_TRUE((*movie)->hasProperty("textos"));
                // Balloon names count from 1, not 0: a plan with three balloon frames needs
                // bocadillo1, bocadillo2 and bocadillo3.
                for (std::size_t i = 1; i <= cin.balloonFrames.size(); ++i)
                    EXPECT_TRUE((*movie)->getText("bocadillo" + std::to_string(i))) << level.id << " " << i;
            }
    const auto assets = loadClass(EMBEDDED / "EmbeddedAssets.qmv", "EmbeddedAssets");
    ASSERT_TRUE(assets);
    // The loading movie is a whole package stored as the bytes of one constant in another package,
    // so it is opened from memory and no file of its own is read.
    auto loading = MoviePackage::loadFromMemory(assets->constant("Loading_Quenra")->bytes());
    ASSERT_TRUE(loading.ok()) << loading.error();
    auto movie = platform::movie::TimelineMovie::create(loading->mainClass(), context);
    ASSERT_TRUE(movie.ok()) << movie.error();
    EXPECT_EQ((*movie)->definition().width, 1500);
}

TEST_F(GeneratedContentTest, StartupFilesAndSettings) {
    EXPECT_TRUE(readJson(SERVER / "qmk/mobile/minVersion.json").contains("minVersion"));
    const auto startup = MoviePackage::loadFromFile((EMBEDDED / "StartupAssets.qmv").string());
    ASSERT_TRUE(startup.ok()) << startup.error();
    for (int w : {1126, 1266, 1500}) {
        // The constant's name is put together from the size, as in splash_1126x844, and the
        // picture behind it must really measure that.
        const auto splash =
            startup->getClass("QuillmarkMobile")->constant("splash_" + std::to_string(w) + "x844");
        ASSERT_TRUE(splash);
        EXPECT_EQ(pictureSize(splash->bytes()), (std::pair{w, 844}));
    }
    for (const char* c : {"BOTON_PLAY", "BOTON_FACEBOOK"})
        EXPECT_TRUE(startup->getClass("MainPreMenuView")->constant(c));
    const auto sounds = loadClass(GAME / "global/ui/gameplay/sound/GamePlaySounds.qmv", "GamePlaySounds");
    ASSERT_TRUE(sounds);
    // An exact count, so adding or removing a sound means changing this number too.
    EXPECT_EQ(sounds->constantsOfKind("sound").size(), 32u);

    const Json settings = readJson(BUILD / "settings/development.json");
    const std::string password = settings["container"]["password"];
    // The length is checked separately because all_of holds for an empty string as well.
    EXPECT_EQ(password.size(), 8u);
    EXPECT_TRUE(std::all_of(password.begin(), password.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_TRUE(settings["container"]["username"].is_string());
    // The parameters document built into the program carries no credentials.
    const Json parameters = readJson(fs::path(QM_SOURCE_DIR) / "src/embedded/parameters.json");
    EXPECT_FALSE(parameters.contains("password"));
    EXPECT_FALSE(parameters.contains("username"));
}

TEST_F(GeneratedContentTest, CardPacksCarryTheElementsTheirScriptUses) {
    struct NoScript : platform::movie::MovieScript {
        void attach(platform::movie::TimelineMovie&) override {}
    };
    platform::movie::ScriptRegistry registry;
    // Registered under the name the pack's definition asks for, checked below, so that the movie
    // can be created without the game's own script.
    registry.add<NoScript>("cardpack.v1");
    platform::movie::MovieContext context;
    context.scripts = &registry;
    for (const char* pack : {"bronze", "silver", "gold"}) {
        auto package = MoviePackage::loadFromFile(
            (GAME / (std::string("shop/card/animations/apertura_") + pack + ".qmv")).string());
        ASSERT_TRUE(package.ok()) << package.error();
        auto movie = platform::movie::TimelineMovie::create(package->mainClass(), context);
        ASSERT_TRUE(movie.ok()) << movie.error();
        auto& m = **movie;
        EXPECT_EQ(m.definition().script, "cardpack.v1");
        EXPECT_GE(m.totalFrames(), 60);
        // Five cards to a pack, numbered from 0: BACK0 to BACK4.
        for (int i = 0; i < 5; ++i) {
            auto back = m.getClip("BACK" + std::to_string(i));
            ASSERT_TRUE(back) << pack << " BACK" << i;
            EXPECT_TRUE(back->getChildAt(0)) << "a card back's first child is its art";
        }
        EXPECT_TRUE(m.getClip("btnAceptar"));
        for (const char* text : {"buttonText", "loadingControl", "mensajes"})
            EXPECT_TRUE(m.getText(text)) << text;
        for (const char* kind : {"Bronze", "Silver", "Gold"})
            for (const std::string prefix : {"sobre", "topAnimation", "bottom"})
                EXPECT_TRUE(m.getInstance(prefix + kind + (prefix == "sobre" ? "Front" : "")))
                    << prefix << kind;
        // This symbol is created on request instead of being looked up on the timeline, so the
        // check makes one.
        EXPECT_TRUE(m.createSymbol("SurpriseCard"));
    }
    // A card needs its picture in both sizes, each under the same file name, the card's code.
    for (const auto& code : boosterCodes()) {
        EXPECT_TRUE(fs::exists(GAME / "global/cards/img/medium" / (code + ".png"))) << code;
        EXPECT_TRUE(fs::exists(GAME / "global/cards/img/thumb" / (code + ".png"))) << code;
    }
}
