/*
 * Checks what AssetsManager accepts, hands out and frees, by registering textures, bitmaps,
 * documents, sounds and whole movie classes directly. A small class packed in memory, with sound
 * and broken entries side by side, is registered under a level namespace, and the manager splits
 * it into one asset per usable file. Later tests remove assets by exact id or by namespace and
 * watch the textures being disposed. The fixture makes a new manager for each test, so ids never
 * carry over. The upload test is skipped without an offscreen GL context, and the last one without
 * built-in content.
 */
#include "core/services/assets/AssetsManager.h"
#include "core/services/assets/EmbeddedAssets.h"
#include "embedded/BuiltInFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Object.h"
#include "platform/host/Xml.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MoviePackageWriter.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/SampleSounds.h"

#include <gtest/gtest.h>

using namespace game::core::services;
using platform::display::Texture;
using platform::display::TextureAtlas;

namespace {

std::vector<std::uint8_t> png(int w, int h) {
    // Four bytes a pixel, each set to 200: a 16 by 8 picture takes 512 bytes. The tests look at
    // size and presence, not at colour.
    platform::host::Bitmap b{w, h, std::vector<std::uint8_t>(std::size_t(w * h * 4), 200)};
    return *platform::backends::native::encodePng(b);
}

// The two frames lie side by side and fill a 16 by 8 picture exactly, so every texture used with
// this text is made that size.
constexpr char kAtlasXml[] = R"(<TextureAtlas imagePath="a.png">
  <SubTexture name="frame_01" x="0" y="0" width="8" height="8"/>
  <SubTexture name="frame_02" x="8" y="0" width="8" height="8"/>
</TextureAtlas>)";

// A level-like class: every kind, a constant without a kind, and an atlas with its partner.
std::shared_ptr<const platform::movie::MovieClass> levelClass() {
    // In the names below, the text before the first underscore is the kind and the rest is the
    // name. The manager builds its ids from these two parts.
    platform::movie::MoviePackageWriter w;
    const std::string C = "LevelData_MESA";
    EXPECT_TRUE(w.addConstant(C, "texture_background", "img/bg.png", png(16, 8)));
    // The atlas and the "xml_" constant after it share the name "animationPajaro1"; that shared
    // name makes them partners.
    EXPECT_TRUE(w.addConstant(C, "atlas_animationPajaro1", "img/pajaro.png", png(16, 8)));
    EXPECT_TRUE(w.addConstant(C, "xml_animationPajaro1", "data/pajaro.xml", std::string(kAtlasXml)));
    EXPECT_TRUE(w.addConstant(C, "json_gameObjects", "data/items.json",
                              std::string(R"([{"name":"cup"},{"name":"pen"}])")));
    // "42" parses as JSON but its top is a number, while the next constant does not parse at all.
    // The two are refused for different reasons.
    EXPECT_TRUE(w.addConstant(C, "json_scalar", "data/scalar.json", std::string("42")));
    EXPECT_TRUE(w.addConstant(C, "json_broken", "data/broken.json", std::string("{not json")));
    EXPECT_TRUE(w.addConstant(C, "bitmap_gameObjects", "img/mask.png", png(4, 4)));
    EXPECT_TRUE(w.addConstant(C, "sound_slots_item_sound", "snd/item.wav", test_support::wav()));
    const auto full = png(16, 8);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes in all. Cutting
    // at 40 leaves a readable size but stops inside the next chunk's own header, before any pixel
    // data.
    EXPECT_TRUE(w.addConstant(C, "texture_truncated", "img/cut.png",
                              std::vector<std::uint8_t>(full.begin(), full.begin() + 40)));
    EXPECT_TRUE(w.addConstant(C, "SmokeConfig", "fx/smoke.xml", std::string("<particleEmitterConfig/>")));
    EXPECT_TRUE(w.addConstant(C, "unknownkind_thing", "fx/thing.bin", std::string("x")));
    auto bytes = w.finish();
    // ASSERT macros need a function returning void, so a failure here is reported without stopping
    // the helper. Tests that depend on the class check the returned pointer themselves.
    EXPECT_TRUE(bytes) << bytes.error();
    auto package = platform::movie::MoviePackage::loadFromMemory(*bytes);
    EXPECT_TRUE(package) << package.error();
    return package->getClass(C);
}

struct AssetsManagerTest : ::testing::Test {
    // Declared before the manager, so the runtime exists while the manager is constructed and is
    // still there when it is destroyed.
    test_support::HeadlessRuntime runtime;
    AssetsManager assets;
};

} // namespace

TEST_F(AssetsManagerTest, RegistersAcceptOnlyTheirOwnKindAndAValidId) {
    auto texture = Texture::fromColor(4, 4, 0xFF0000);
    auto bitmap = std::make_shared<platform::host::Bitmap>(platform::host::Bitmap{1, 1, {1, 2, 3, 4}});
    auto object = std::make_shared<platform::Object>(platform::Object{{"a", 1}});
    auto array = std::make_shared<platform::Object>(platform::Object::array({1, 2}));
    auto scalar = std::make_shared<platform::Object>(platform::Object(3));
    auto sound = runtime.host().audio().soundFromBytes(test_support::wav(), "s");
    struct Case {
        const char* kind;
        std::string id;
        // The type inside the std::any is what a register goes by. An empty any and an any holding
        // a null texture pointer are different values, and the table has a row for each; both are
        // refused.
        std::any resource;
        bool stored;
    };
    const std::vector<Case> cases = {
        {AssetTypes::TEXTURE, "t", texture, true},
        {AssetTypes::TEXTURE, "t.bitmap", bitmap, false}, // a bitmap is not a texture
        {AssetTypes::JSON, "j.sound", sound, false},      // a sound is not a document
        {AssetTypes::JSON, "j.object", object, true},
        {AssetTypes::JSON, "j.array", array, true},
        {AssetTypes::JSON, "j.scalar", scalar, false}, // a JSON document's top is an object or array
        {AssetTypes::FONT, "f.array", array, false},
        {AssetTypes::FONT, "f.object", object, true},
        {AssetTypes::BITMAP, "b", bitmap, true},
        {AssetTypes::SOUND, "s", sound, true},
        {AssetTypes::TEXTURE, "   ", texture, false}, // white space only
        {AssetTypes::TEXTURE, "", texture, false},
        {AssetTypes::NONE, "n", texture, false}, // no register of that kind
        {"unknown", "u", texture, false},
        {AssetTypes::TEXTURE, "empty", std::any{}, false},
        {AssetTypes::TEXTURE, "null", std::shared_ptr<Texture>{}, false},
    };
    for (const auto& c : cases) {
        assets.registerAsset(c.kind, c.id, c.resource);
        // Each row has an id of its own, so an asset stored by an earlier row cannot make a later
        // one look stored.
        EXPECT_EQ(assets.getResource(c.id).has_value(), c.stored) << c.kind << " '" << c.id << "'";
        if (c.stored) {
            EXPECT_EQ(assets.getType(c.id), c.kind);
        }
    }
}

TEST_F(AssetsManagerTest, ReplacingKeepsTheOldTextureAliveAndRemovingFreesIt) {
    auto first = Texture::fromColor(4, 4, 0xFF0000);
    auto second = Texture::fromColor(4, 4, 0x00FF00);
    assets.registerAsset(AssetTypes::TEXTURE, "ui.arrow", first);
    assets.registerAsset(AssetTypes::TEXTURE, "ui.arrow", second);
    // The second registration under the same id wins without an error, and the first texture is
    // merely let go, not disposed.
    EXPECT_EQ(assets.getResourceAs<Texture>("ui.arrow"), second);
    EXPECT_FALSE(first->isDisposed()); // whoever shows it keeps it

    EXPECT_TRUE(assets.unregister("ui.arrow"));
    // The test still holds this pointer, so the texture is disposed by the removal itself and not
    // because its last owner went away.
    EXPECT_TRUE(second->isDisposed());
    EXPECT_FALSE(assets.getResource("ui.arrow").has_value());
    EXPECT_FALSE(assets.unregister("ui.arrow"));
}

TEST_F(AssetsManagerTest, GettersServeOnlyTheirKind) {
    auto atlas = TextureAtlas::fromXml(Texture::fromColor(16, 8, 0xFFFFFF), kAtlasXml);
    auto texture = Texture::fromColor(4, 4, 0xFF0000);
    assets.registerAsset(AssetTypes::ATLAS, "ui.theme", atlas);
    assets.registerAsset(AssetTypes::TEXTURE, "ui.texture.arrow", texture);

    // A known id of another kind, an unknown frame and an unknown id all give null and no
    // exception, so callers have one case to test for.
    EXPECT_EQ(assets.getImage("ui.theme"), nullptr);
    EXPECT_EQ(assets.getTextureFromAtlas("ui.texture.arrow", "frame_01"), nullptr);
    EXPECT_EQ(assets.getTextureFromAtlas("ui.theme", "frame_03"), nullptr);
    EXPECT_EQ(assets.getImageFromAtlas("ui.theme", "frame_03"), nullptr);
    EXPECT_EQ(assets.getAtlas("ui.texture.arrow"), nullptr);
    EXPECT_EQ(assets.getAtlas("missing"), nullptr);
    EXPECT_EQ(assets.getBitmap("ui.theme"), nullptr);

    auto a = assets.getImage("ui.texture.arrow");
    auto b = assets.getImage("ui.texture.arrow");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b); // a new image each call, on the one stored texture
    EXPECT_EQ(a->texture(), texture);
    EXPECT_EQ(b->texture(), texture);
    // The atlas hands out the same texture object for a frame each time, which is why comparing
    // pointers works here and for the image below.
    EXPECT_EQ(assets.getTextureFromAtlas("ui.theme", "frame_02"), atlas->getTexture("frame_02"));
    auto onAtlas = assets.getImageFromAtlas("ui.theme", "frame_01");
    ASSERT_TRUE(onAtlas);
    EXPECT_EQ(onAtlas->texture(), atlas->getTexture("frame_01"));
}

TEST_F(AssetsManagerTest, AMovieClassStoresEachFileUnderNamespaceKindAndName) {
    auto cls = levelClass();
    ASSERT_TRUE(cls);
    assets.registerAsset(AssetTypes::SWF, "level.00.01", cls);

    EXPECT_FALSE(assets.getResource("level.00.01").has_value()); // the class itself only passes through
    EXPECT_EQ(assets.getType("level.00.01.texture.background"), "texture");
    EXPECT_NE(assets.getImage("level.00.01.texture.background"), nullptr);
    // The atlas takes its description from its partner, which is stored as well.
    EXPECT_NE(assets.getTextureFromAtlas("level.00.01.atlas.animationPajaro1", "frame_02"), nullptr);
    auto xml = assets.getResourceAs<platform::host::XmlDocument>("level.00.01.xml.animationPajaro1");
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->root().name(), "TextureAtlas");
    EXPECT_EQ(xml->root().children("SubTexture").size(), 2u);
    auto items = assets.getResourceAs<platform::Object>("level.00.01.json.gameObjects");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 2u);
    EXPECT_NE(assets.getBitmap("level.00.01.bitmap.gameObjects"), nullptr);
    // Further underscores stay in the name.
    EXPECT_EQ(assets.getType("level.00.01.sound.slots_item_sound"), "sound");
    // Left out: a document that is not an object or array, one that does not parse, a truncated
    // picture, a constant without a kind, a kind without a register.
    for (const char* id :
         {"level.00.01.json.scalar", "level.00.01.json.broken", "level.00.01.texture.truncated",
          "level.00.01.SmokeConfig", "level.00.01.unknownkind.thing"})
        EXPECT_FALSE(assets.getResource(id).has_value()) << id;
    // Eleven constants went in and the five above were left out. The six that stay are the
    // texture, the atlas, its xml, the object list, the bitmap and the sound.
    EXPECT_EQ(assets.mapper().size(), 6u);
}

TEST_F(AssetsManagerTest, RegisteringUploadsTexturesBeforeAnyFrameDraws) {
    std::string error;
    // Uploading needs a GL context, which this app provides; it has to exist before the first
    // registration below.
    auto app = platform::backends::headless::HeadlessApp::create({}, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL context: " << error;
    auto direct = Texture::fromColor(4, 4, 0x336699);
    auto atlas = TextureAtlas::fromXml(Texture::fromColor(16, 8, 0x996633), kAtlasXml);
    ASSERT_TRUE(atlas);
    // The starting state matters: the texture is not uploaded when created, so the later checks
    // can be put down to registering.
    EXPECT_FALSE(direct->isUploaded());
    assets.registerAsset(AssetTypes::TEXTURE, "ui.direct", direct);
    assets.registerAsset(AssetTypes::ATLAS, "ui.atlas", atlas);
    assets.registerAsset(AssetTypes::SWF, "level.00.01", levelClass());
    // No frame has run yet, so drawing cannot have caused the uploads checked next.
    EXPECT_EQ(app->runner().frameCount(), 0u);
    EXPECT_TRUE(direct->isUploaded());
    EXPECT_TRUE(atlas->texture()->isUploaded());
    EXPECT_TRUE(assets.getResourceAs<Texture>("level.00.01.texture.background")->isUploaded());
    EXPECT_TRUE(assets.getTextureFromAtlas("level.00.01.atlas.animationPajaro1", "frame_01")->isUploaded());
    // Removal frees the copy.
    assets.unregister("ui.direct");
    EXPECT_FALSE(direct->isUploaded());
}

TEST_F(AssetsManagerTest, OneClassUnderTwoNamespacesHasItsOwnTexturesAndDocuments) {
    auto cls = levelClass();
    ASSERT_TRUE(cls);
    assets.registerAsset(AssetTypes::SWF, "level.00.01", cls);
    assets.registerAsset(AssetTypes::SWF, "level.00.04", cls);

    auto bg1 = assets.getResourceAs<Texture>("level.00.01.texture.background");
    auto bg4 = assets.getResourceAs<Texture>("level.00.04.texture.background");
    ASSERT_TRUE(bg1 && bg4);
    EXPECT_NE(bg1, bg4);
    auto items1 = assets.getResourceAs<platform::Object>("level.00.01.json.gameObjects");
    auto items4 = assets.getResourceAs<platform::Object>("level.00.04.json.gameObjects");
    ASSERT_TRUE(items1 && items4);
    // The getter hands out the stored document itself, so this changes what the manager holds for
    // level.00.01. The other level parsed its own copy and keeps "cup" first.
    std::reverse(items1->begin(), items1->end()); // a mode reorders its own document
    EXPECT_EQ((*items1)[0]["name"], "pen");
    EXPECT_EQ((*items4)[0]["name"], "cup");

    // Removing one level frees only its own textures.
    auto atlas1 = assets.getAtlas("level.00.01.atlas.animationPajaro1");
    // With AllDependencies, the namespace alone is enough to remove the six assets below it,
    // although no asset has exactly this id.
    EXPECT_TRUE(assets.unregister("level.00.01", AssetsManager::Unregister::AllDependencies));
    EXPECT_TRUE(bg1->isDisposed());
    EXPECT_TRUE(atlas1->texture()->isDisposed());
    EXPECT_FALSE(bg4->isDisposed());
    // Six of the twelve are left, those of level.00.04.
    EXPECT_EQ(assets.mapper().size(), 6u);

    // A replay registers afresh: new textures, the document as authored.
    assets.registerAsset(AssetTypes::SWF, "level.00.01", cls);
    // The class still has the file's original text, and registering parses it again, so the
    // reversal made above is gone.
    auto again = assets.getResourceAs<platform::Object>("level.00.01.json.gameObjects");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[0]["name"], "cup");
    EXPECT_FALSE(assets.getResourceAs<Texture>("level.00.01.texture.background")->isDisposed());
}

TEST_F(AssetsManagerTest, RemovalByNamespaceTakesTheTextLiterally) {
    auto t = [] { return Texture::fromColor(2, 2, 0xFFFFFF); };
    const std::vector<std::string> ids = {
        "ui.theme.extensiongameplay_extension",
        "ui.theme.extensiongameplay_extension.sound.slots_item_sound",
        "ui.theme.extensiongameplay_extension.sound.popup",
        "uiXtheme.extensiongameplay_extension", // a dot in the text is a dot, not any character
        "level.(00)+.01.texture.background",    // ids with pattern characters are plain data
        "level.00.01.texture.background",
        "level.[a-z]*.texture.x",
        "ui.theme",
    };
    // All are registered as textures, even the ids that contain ".sound.": removal looks at the
    // id's text, not at the kind.
    for (const auto& id : ids)
        assets.registerAsset(AssetTypes::TEXTURE, id, t());
    auto remaining = [&] { return assets.mapper().ids(); };

    EXPECT_FALSE(assets.unregister("nothing.like.this", AssetsManager::Unregister::AllDependencies));
    EXPECT_FALSE(assets.unregister(
        "level.00.01", AssetsManager::Unregister::ExactId)); // exact id only: the level's files stay
    EXPECT_FALSE(assets.unregister("   ", AssetsManager::Unregister::AllDependencies));
    EXPECT_FALSE(assets.unregister(
        "((", AssetsManager::Unregister::AllDependencies)); // not a pattern: nothing throws, nothing matches

    // Takes the id itself and the two below it. Read as a pattern, the dot would also have matched
    // the X of "uiXtheme", which stays.
    EXPECT_TRUE(assets.unregister("ui.theme.extensiongameplay_extension",
                                  AssetsManager::Unregister::AllDependencies));
    // False because the call before has already taken the two sounds.
    EXPECT_FALSE(assets.unregister("ui.theme.extensiongameplay_extension.sound",
                                   AssetsManager::Unregister::AllDependencies));
    // As a pattern this would match "level.00" and miss the id that really contains the brackets;
    // taken literally it does the opposite.
    EXPECT_TRUE(assets.unregister("level.(00)+", AssetsManager::Unregister::AllDependencies));
    // The text stands in the middle of "level.[a-z]*.texture.x", so a match need not begin at the
    // start of an id. As a pattern it would have emptied the register.
    EXPECT_TRUE(assets.unregister("[a-z]*", AssetsManager::Unregister::AllDependencies));
    // The ids come back sorted, not in the order of registration: "uiXtheme" was registered before
    // "ui.theme" but follows it, since a dot sorts before X.
    EXPECT_EQ(remaining(), (std::vector<std::string>{"level.00.01.texture.background", "ui.theme",
                                                     "uiXtheme.extensiongameplay_extension"}));
    EXPECT_TRUE(assets.unregister("level.00.01", AssetsManager::Unregister::AllDependencies));
    EXPECT_EQ(remaining(), (std::vector<std::string>{"ui.theme", "uiXtheme.extensiongameplay_extension"}));
}

TEST_F(AssetsManagerTest, TheEmbeddedAssetsGiveTheirIds) {
    // The built-in files have to be registered before the class is asked for, because movieClass()
    // draws on them.
    game::embedded::registerBuiltInFiles();
    auto cls = EmbeddedAssets::movieClass();
    if (!cls) GTEST_SKIP() << "this build has no built-in content";
    assets.registerAsset(AssetTypes::SWF, EmbeddedAssets::NAMESPACE, cls);
    // The whole list is compared, so adding or renaming a built-in file means changing this test
    // as well.
    EXPECT_EQ(
        assets.mapper().ids(),
        (std::vector<std::string>{"ui.atlas.breakdown", "ui.bitmap.home_bg", "ui.bitmap.home_halloween_bg",
                                  "ui.texture.ObjectLabelsContainerBgMovil", "ui.texture.tutorial_down_arrow",
                                  "ui.texture.tutorial_right_arrow", "ui.xml.breakdown"}));
    auto home = assets.getBitmap("ui.bitmap.home_bg");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->width, 1500);
    EXPECT_EQ(home->height, 844);
    EXPECT_NE(assets.getImage("ui.texture.tutorial_down_arrow"), nullptr);
    // The hidden star: at most 64 px, the corner of the object that covers it.
    const auto star = assets.getTextureFromAtlas("ui.atlas.breakdown", "star_full");
    ASSERT_TRUE(star);
    EXPECT_LE(star->width(), 64);
    EXPECT_LE(star->height(), 64);
    // The static pointer leads to the fixture's manager although the test never set it.
    EXPECT_EQ(AssetsManager::serviceInstance, &assets);
}
