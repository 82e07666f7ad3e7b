// The two theme extensions loading their real files (the content the generator wrote into the
// build folder) through the loader, and what they do when the files are absent.
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/ExtraUIExtension.h"
#include "theme/GamePlayExtension.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/loader/LoaderManager.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "tests/support/ControlsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::controls;
using game::theme::BaseTheme;
using game::theme::ExtraUIExtension;
using game::theme::GamePlayExtension;

// Takes a BaseTheme's extensions from request to styled buttons, then through a release, and runs
// the same requests against a folder without content. start() must come first, because it builds
// the host, runtime, loader, assets and theme that the rest of a fixture test uses. Requests made
// with useThemeExtension stay pending until settle() lets the host finish its loads, and their
// callbacks write into a local list the test then inspects. Style names take effect on validate(),
// after which the skins are compared by texture name. The card description cases at the end call
// static functions and need none of this setup.
std::string skinName(const std::shared_ptr<platform::display::DisplayObject>& skin) {
    return skin ? skin->name() : "(none)";
}

// Declaration order matters here: the runtime is built on *host and the scope on *runtime, so
// destruction in reverse order releases each user before the object it refers to. A member that
// refers to another belongs below it.
class ThemeExtensionFilesTest : public test_support::ControlsFixture {
protected:
    test_support::TempFolder empty;
    std::unique_ptr<platform::backends::headless::HeadlessHost> host;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope;
    std::shared_ptr<game::core::services::LoaderManager> loader;
    std::shared_ptr<game::core::services::AssetsManager> assets;
    std::unique_ptr<BaseTheme> theme;
    std::vector<std::string> reports;

    // The content folder: the generated game, or an empty folder.
    void start(const std::filesystem::path& game) {
        // The app folder is the bin folder inside the content folder, while the data folder sits
        // under the temporary folder in both setups, so the data folder is kept apart from the
        // generated game.
        platform::backends::headless::HeadlessHostOptions o;
        o.appFolder = game / "bin";
        o.dataFolder = empty / "data";
        host = std::make_unique<platform::backends::headless::HeadlessHost>(o);
        runtime = std::make_unique<game::core::bootstrap::Runtime>(
            *host, stage, platform::display::Stage::create(1500, 844),
            std::make_shared<platform::animation::Juggler>());
        scope = std::make_unique<game::core::bootstrap::RuntimeScope>(*runtime);
        loader = std::make_shared<game::core::services::LoaderManager>();
        // Keeps id and severity joined by a bar and drops the first argument. The lambda captures
        // this, so the sender must not be called once the fixture is gone.
        loader->setAnalyticsSender(
            [this](const std::string&, const std::string& id, const std::string& severity) {
                reports.push_back(id + "|" + severity);
            });
        assets = std::make_shared<game::core::services::AssetsManager>();
        // An atlas built on a null texture has no regions, so a skin name found in these tests
        // must come from an extension's atlas. The null skin expected after the release depends on
        // this.
        auto atlas = std::make_shared<platform::display::TextureAtlas>(nullptr);
        theme = std::make_unique<BaseTheme>(stage, assets, loader, BaseTheme::Options{.atlas = atlas});
    }
    // The theme was built on the stage, assets and loader, so it goes first. The scope follows,
    // while its runtime still exists, and the base fixture's teardown comes last.
    void TearDown() override {
        theme.reset();
        scope.reset();
        ControlsFixture::TearDown();
    }
    // One round waits for the running loads and then pumps the host so their results are handled.
    // Handling a result may start further loads, hence several rounds instead of one. A failed
    // ASSERT here leaves settle() but not the calling test, which then goes on to its own checks.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(host->waitForLoads());
            host->pump();
        }
    }
    static std::filesystem::path generatedGame() { return std::filesystem::path(QM_BINARY_DIR) / "game"; }
};

TEST_F(ThemeExtensionFilesTest, BothExtensionsLoadRegisterAndStyleOnce) {
    start(generatedGame());
    std::vector<std::string> calls;
    // False means the extension is not ready yet; the callback is kept and reports the outcome
    // during settle().
    EXPECT_FALSE(theme->useThemeExtension("extra_ui_extension",
                                          [&](bool ok) { calls.push_back(ok ? "extra" : "extra failed"); }));
    EXPECT_FALSE(theme->useThemeExtension(
        "gameplay_extension", [&](bool ok) { calls.push_back(ok ? "gameplay" : "gameplay failed"); }));
    settle();
    // Exactly two entries show that neither callback was lost or run twice. The checks below
    // search for the names because the order in which the two extensions finish is not fixed by
    // this test.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "extra") != calls.end());
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "gameplay") != calls.end());
    // Once the extension is ready the call returns true and runs the callback before returning, so
    // "again" is there without another settle().
    EXPECT_TRUE(theme->useThemeExtension("gameplay_extension", [&](bool) { calls.push_back("again"); }));
    EXPECT_EQ(calls.back(), "again");

    EXPECT_TRUE(assets->getAtlas(ExtraUIExtension::ATLAS_ID));
    EXPECT_TRUE(assets->getAtlas(GamePlayExtension::ATLAS_ID));
    // The resource key is the prefix "ui.theme.extension" followed directly by the extension's
    // name, with no dot between them, and then the sound's own name.
    EXPECT_TRUE(assets->getResource("ui.theme.extensiongameplay_extension.sound.magia").has_value());

    auto next = std::make_shared<Button>();
    next->styleNameList().add("cards");
    next->styleNameList().add("pagination_next");
    auto bronze = std::make_shared<game::theme::ButtonLabelShadow>("again", 50, "params-base-white");
    bronze->styleNameList().add("gameplay_secondary");
    auto counter = std::make_shared<Button>();
    counter->styleNameList().add("gameplay_objects_counter");
    // Carries two competing style names. The close texture is expected below although the sound
    // name was added first.
    auto closeAndSound = std::make_shared<Button>();
    closeAndSound->styleNameList().add("gameplay_header_sound_button");
    closeAndSound->styleNameList().add("gameplay_header_close_button");
    // A braced list in a range-for needs one element type, so the ButtonLabelShadow pointer is
    // cast to its Button base.
    for (const auto& b : {next, std::static_pointer_cast<Button>(bronze), counter, closeAndSound})
        stage->addChild(b);
    // Runs the pending validation; the skins are read after it because that is when the style
    // names turn into skins.
    validate();
    EXPECT_EQ(skinName(next->defaultSkin()), "Cards/next_button");
    EXPECT_EQ(skinName(next->skin(ButtonState::Disabled)), "Cards/next_button_off");
    EXPECT_EQ(skinName(bronze->defaultSkin()), "Buttons/sc3_btn_bronce");
    EXPECT_EQ(bronze->skin(ButtonState::Disabled), nullptr); // the bronze skin in every state
    EXPECT_EQ(skinName(counter->defaultSkin()), "Controls/sc3_boton_contador_inf");
    EXPECT_EQ(counter->width(), 140);
    EXPECT_EQ(skinName(closeAndSound->defaultSkin()), GamePlayExtension::CLOSE_TEXTURE);

    // Releasing drops the atlas and the styling for buttons made later, but the sound stays
    // registered, as the next checks show.
    theme->releaseThemeExtension("gameplay_extension");
    EXPECT_FALSE(assets->getAtlas(GamePlayExtension::ATLAS_ID));
    EXPECT_TRUE(assets->getResource("ui.theme.extensiongameplay_extension.sound.magia").has_value());
    // A new button is needed here: the earlier counter was already styled while the extension was
    // loaded, so it would say nothing about the state after the release.
    auto plainCounter = std::make_shared<Button>();
    plainCounter->styleNameList().add("gameplay_objects_counter");
    stage->addChild(plainCounter);
    validate();
    EXPECT_EQ(plainCounter->defaultSkin(), nullptr); // the test's base atlas is empty: the plain look
}

TEST_F(ThemeExtensionFilesTest, MissingFilesReportAndCallBackWithAFailure) {
    start(empty / "nothing");
    std::vector<std::string> calls;
    theme->useThemeExtension("extra_ui_extension",
                             [&](bool ok) { calls.push_back(ok ? "extra" : "extra failed"); });
    theme->useThemeExtension("gameplay_extension",
                             [&](bool ok) { calls.push_back(ok ? "gameplay" : "gameplay failed"); });
    settle();
    // Failure also answers each request exactly once, so a caller waiting on the callback is not
    // left hanging.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "extra failed") != calls.end());
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "gameplay failed") != calls.end());
    EXPECT_FALSE(assets->getAtlas(ExtraUIExtension::ATLAS_ID));
    EXPECT_FALSE(theme->isExtensionReady("extra_ui_extension"));
    using game::core::services::Analytics;
    // The held events are read through a static call, not from this fixture's objects. The count
    // of 1 requires a single critical event per extension, neither missing nor repeated.
    const auto& held = Analytics::heldEvents();
    for (const char* event : {ExtraUIExtension::FAILURE_EVENT, GamePlayExtension::FAILURE_EVENT})
        EXPECT_EQ(std::count(
                      held.begin(), held.end(),
                      Analytics::HeldEvent(Analytics::EVENT_TYPE_ERROR, event, Analytics::SEVERITY_CRITICAL)),
                  1)
            << event;
    bool called = false;
    // Asking again after a failure calls back with false before returning, with no settle()
    // between. The flag becomes true only if the callback ran with ok == false; a success or no
    // call at all leaves it false.
    EXPECT_FALSE(theme->useThemeExtension("extra_ui_extension", [&](bool ok) { called = !ok; }));
    EXPECT_TRUE(called);
}

TEST(CardDescriptionTest, HighlightRunAndColours) {
    struct Case {
        std::string text, style, role, shown;
    };
    // The run goes from the first marker to the last one on the same line, and markers inside it
    // are dropped: "**a** and **b** end" gives one run "a and b", and the stray marker in the odd
    // case stretches the run to "odd mark ". A pair split by a line break is left as it stands.
    // The shadow role removes the markers without adding a colour tag. Colours are hex without
    // padding, so black is written '#0'.
    const Case cases[] = {
        {"Find **one** more", "main_style_1", "front", "Find <font color='#3e7888'>one</font> more"},
        {"Find **one** more", "main_style_1", "shadow", "Find one more"},
        {"**a** and **b** end", "sec_style_1", "front", "<font color='#ffffff'>a and b</font> end"},
        {"split **over\ntwo** lines", "sec_style_1", "front", "split **over\ntwo** lines"},
        {"first\nsecond **x** line", "booster_style_2", "front",
         "first\nsecond <font color='#0'>x</font> line"},
        {"no marks", "main_style_2", "front", "no marks"},
        {"an **odd** mark **", "main_style_2", "front", "an <font color='#ffffff'>odd mark </font>"},
        {"**x**", "unknown", "front", "<font color='#683e03'>x</font>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.style + " / " + c.role);
        EXPECT_EQ(ExtraUIExtension::cardDescriptionText(c.text, c.style, c.role), c.shown);
    }
    // The base text colour is separate from the colour of the marked run: main_style_2 has
    // 0xFFE116 text but a white run. An unknown style or an unknown role falls back to 0x683E03.
    EXPECT_EQ(ExtraUIExtension::cardDescriptionColour("booster_style_2", "shadow"), 0xF0D6A8u);
    EXPECT_EQ(ExtraUIExtension::cardDescriptionColour("main_style_2", "front"), 0xFFE116u);
    EXPECT_EQ(ExtraUIExtension::cardDescriptionColour("nope", "front"), 0x683E03u);
    EXPECT_EQ(ExtraUIExtension::cardDescriptionColour("main_style_2", "other"), 0x683E03u);
}

} // namespace
