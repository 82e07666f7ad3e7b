// The pre-menu and the update screen rendered headless from the program's built-in pictures and
// the generated translations, at three screen shapes; the pictures are written to
// <build>/screenshots/ for a person to look at.
#include "core/bootstrap/MobileLoadingCircle.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/modules/mainGame/MainPreMenuView.h"
#include "core/modules/mainGame/UpdateRequiredView.h"
#include "core/services/display/Display.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/Button.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game::core::modules::mainGame {
namespace {

namespace fs = std::filesystem;
using platform::backends::headless::HeadlessApp;

// One parameter of the suite: the name goes into the test name and the screenshot file names, the
// size is in native pixels, and the background is a width in design pixels.
struct Screen {
    const char* name;
    int width, height;
    int background; // the picture the pre-menu takes for this shape
};

// Pixels are packed with red in the top byte, then green at shift 16, blue at 8 and alpha at 0.
// For 0x12AB34FF, a shift of 16 gives 0xAB, which is 171.
int channel(std::uint32_t rgba, int shift) {
    return int((rgba >> shift) & 0xFF);
}
// The margin below 255 accepts slightly blended pixels: 231 in all three colours counts as white,
// 230 in any of them does not. Alpha is ignored.
bool isWhite(std::uint32_t rgba) {
    return channel(rgba, 24) > 230 && channel(rgba, 16) > 230 && channel(rgba, 8) > 230;
}

// A headless device showing the game's content folder, with the display service fitting the
// design space to it.
class Device {
public:
    // If the app cannot be created, the constructor returns with app, runtime, scope and root
    // still null and the reason in error. Callers must test app before using anything else here.
    explicit Device(const Screen& screen) {
        game::embedded::registerBuiltInFiles();
        platform::backends::headless::HeadlessAppOptions options;
        options.host.width = screen.width;
        options.host.height = screen.height;
        options.host.appFolder = fs::path(QM_BINARY_DIR) / "game" / "bin";
        // The label checks expect the English words "Play" and "Log in", so the device language is
        // fixed.
        options.host.device.language = "en";
        app = HeadlessApp::create(options, &error);
        if (!app) return;
        runtime = std::make_unique<bootstrap::Runtime>(app->host(), app->stage(), app->overlay(),
                                                       app->runner().jugglerPtr());
        // The scope is built on a reference to the runtime; being declared after it, the scope is
        // also destroyed before it.
        scope = std::make_unique<bootstrap::RuntimeScope>(
            *runtime, bootstrap::RuntimeScopeOptions{.settings = std::make_shared<settings::Settings>(
                                                         platform::Object::object(), nullptr)});
        root = platform::display::Sprite::create();
        app->stage()->addChild(root);
        // The display service exists from its member initialiser, before the app does, so it gets
        // its container here once the root is on the stage.
        display->setDisplayContainer(root);
    }
    // Localization is released first because it was built from the other two. A test's view also
    // holds a reference to it, but is a later local than the device and is therefore already gone.
    ~Device() {
        // The services go before the runtime they were made under.
        localization.reset();
        loader.reset();
        facebook.reset();
    }

    // The interface texts of the generated content, loaded.
    std::shared_ptr<services::LocalizationService> translations() {
        loader = std::make_shared<services::LoaderManager>();
        facebook = std::make_shared<services::Facebook>();
        localization = std::make_shared<services::LocalizationService>(facebook, loader);
        // Each round waits for the pending loads and then steps the app so that their results can
        // be handled. After 100 rounds the service is returned even if it has not loaded, and the
        // label checks then fail instead of the test hanging.
        for (int i = 0; i < 100 && !localization->isLoaded(); ++i) {
            // EXPECT is used because a fatal ASSERT needs a function returning void.
            EXPECT_TRUE(app->host().waitForLoads());
            app->step(1);
        }
        return localization;
    }

    // Forces pending control layout between two steps, so that bounds read afterwards and the
    // picture saved next show controls in their final places.
    void settle() {
        app->step(1);
        platform::controls::ValidationQueue::of(*app->stage()).validateNow();
        app->step(1);
    }

    bool save(const std::string& name) const {
        const auto dir = fs::path(QM_BINARY_DIR) / "screenshots";
        // Creating a folder that already exists is not an error, so every test can call this.
        fs::create_directories(dir);
        return app->saveScreenshot(dir / name);
    }

    std::string error;
    std::unique_ptr<HeadlessApp> app;
    std::unique_ptr<bootstrap::Runtime> runtime;
    std::unique_ptr<bootstrap::RuntimeScope> scope;
    std::shared_ptr<platform::display::Sprite> root;
    std::shared_ptr<services::Display> display = std::make_shared<services::Display>();
    std::shared_ptr<services::LoaderManager> loader;
    std::shared_ptr<services::Facebook> facebook;
    std::shared_ptr<services::LocalizationService> localization;
};

class MainScreensScreenshotTest : public ::testing::TestWithParam<Screen> {
protected:
    // A skip raised in SetUp keeps the test body from running. Both conditions apply to the update
    // screen test as well, although it never loads the translations.
    void SetUp() override {
        // Registration comes before the lookup, which would otherwise search without the built-in
        // files; the device repeats the call later.
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        if (!fs::exists(fs::path(QM_BINARY_DIR) / "game" / "global" / "ui" / "locale" /
                        "ui_translation.json"))
            GTEST_SKIP() << "this build has no generated content";
    }
};

TEST_P(MainScreensScreenshotTest, ThePreMenuShowsItsPictureAndTwoLabelledButtonsThenTheCircle) {
    const Screen screen = GetParam();
    Device device(screen);
    // Without an app the device's other pointers are null, so this check has to come before any
    // use of them.
    if (!device.app) GTEST_SKIP() << "no offscreen GL: " << device.error;
    auto view = std::make_shared<MainPreMenuView>();
    // The service is loaded and handed over before the view is shown, so the buttons are built
    // with real texts and not with their keys.
    view->localizationService = device.translations();
    std::vector<bool> choices;
    view->addEventListener(
        MainPreMenuView::PLAY_FROM_PRE_MENU, *view, "test",
        [&choices](platform::events::Event& e) { choices.push_back(std::any_cast<bool>(e.data())); });
    device.display->show(view);
    device.settle();
    // Saved before the detailed checks, so that a picture is there to look at when one of them
    // fails.
    ASSERT_TRUE(device.save("pre_menu_" + std::string(screen.name) + ".png"));

    ASSERT_TRUE(view->background());
    EXPECT_EQ(view->background()->width(), screen.background);
    for (const auto& button : {view->playButton(), view->loginButton()}) {
        ASSERT_TRUE(button->labelTextRenderer());
        EXPECT_FALSE(button->label().empty());
        // The label lies inside its button.
        const auto outer = button->getBounds(device.app->stage().get());
        // Both boxes are measured in the stage's coordinates, which makes their edges directly
        // comparable.
        const auto label = button->labelTextRenderer()->getBounds(device.app->stage().get());
        EXPECT_GE(label.x, outer.x);
        EXPECT_LE(label.x + label.width, outer.x + outer.width);
        EXPECT_GE(label.y, outer.y);
        EXPECT_LE(label.y + label.height, outer.y + outer.height);
    }
    EXPECT_EQ(view->playButton()->label(), "Play");
    EXPECT_EQ(view->loginButton()->label(), "Log in");

    // On screen: each button's middle row holds white label pixels; the play picture is green,
    // the social one blue.
    const auto shot = device.app->screenshot();
    // Scans the button's middle row from its left to its right edge. The centre is already in
    // native pixels, but the width is in stage units and must be scaled: at a scale of 0.5, a
    // button 300 wide is searched 75 pixels to either side of the centre.
    const auto rowHasWhite = [&](const platform::controls::Button& button) {
        const auto c = device.app->nativeCentreOf(button);
        const auto& viewport = device.app->stage()->viewport();
        const double scale = viewport.width / device.app->stage()->stageWidth();
        for (int x = int(c.x - button.width() * scale / 2); x < int(c.x + button.width() * scale / 2); ++x)
            if (isWhite(shot.rgbaAt(x, int(c.y)))) return true;
        return false;
    };
    EXPECT_TRUE(rowHasWhite(*view->playButton()));
    EXPECT_TRUE(rowHasWhite(*view->loginButton()));
    // A point of the picture left of the label (right of the social button's icon).
    const auto pictureAt = [&](const platform::controls::Button& button, double fromLeft) {
        // The offset from the left edge is in stage units and is converted together with the
        // point, so the same 40 and 150 hit the same part of the picture on all three screens.
        const auto b = button.getBounds(device.app->stage().get());
        const auto p = device.app->stage()->stageToNative({b.x + fromLeft, b.y + b.height / 2});
        return shot.rgbaAt(int(p.x), int(p.y));
    };
    const std::uint32_t green = pictureAt(*view->playButton(), 40);
    const std::uint32_t blue = pictureAt(*view->loginButton(), 150);
    // Green and blue are compared with the red of the same pixel, not with fixed values, so small
    // differences in rendering do not matter. A failure prints the pixel in hex.
    EXPECT_GT(channel(green, 16), channel(green, 24)) << std::hex << green;
    EXPECT_GT(channel(blue, 8), channel(blue, 24)) << std::hex << blue;

    // A real tap on the social button: the buttons go, the circle turns where they were.
    const auto login = device.app->nativeCentreOf(*view->loginButton());
    // The tap is given in native pixels and goes through the app's input, unlike trigger(). The
    // screenshot used above was taken earlier and still shows both buttons.
    device.app->tapAt(login.x, login.y);
    EXPECT_EQ(choices, std::vector<bool>{true});
    ASSERT_TRUE(view->loadingCircle());
    // Time has to pass before the circle has visibly turned; the rotation check below depends on
    // it.
    device.app->advance(500);
    ASSERT_TRUE(device.save("pre_menu_" + std::string(screen.name) + "_chosen.png"));
    EXPECT_FALSE(view->playButton()->parent());
    EXPECT_GT(view->loadingCircle()->holder()->rotation(), 0);
}

TEST_P(MainScreensScreenshotTest, TheUpdateScreenFillsTheScreensHeightWithItsTextAbove) {
    const Screen screen = GetParam();
    Device device(screen);
    if (!device.app) GTEST_SKIP() << "no offscreen GL: " << device.error;
    auto view = std::make_shared<UpdateRequiredView>();
    // The view goes straight on the overlay without the display service, so its bounds are
    // compared with the screen's native size: on the 1024 by 768 screen the picture must be 768
    // high and centred on x = 512.
    device.app->overlay()->addChild(view);
    device.settle();
    ASSERT_TRUE(device.save("update_required_" + std::string(screen.name) + ".png"));

    ASSERT_EQ(view->numChildren(), 2);
    // Child 0 is drawn first and is the picture; the text is found by name and lies above it.
    const auto picture = view->getChildAt(0)->getBounds(device.app->overlay().get());
    EXPECT_NEAR(picture.height, screen.height, 0.5);
    EXPECT_NEAR(picture.x + picture.width / 2, screen.width / 2.0, 1);
    auto text = view->getChildByName(UpdateRequiredView::TEXT_NAME);
    ASSERT_TRUE(text);
    const auto bounds = text->getBounds(device.app->overlay().get());
    EXPECT_NEAR(bounds.x + bounds.width / 2, screen.width / 2.0, 1);
    EXPECT_GT(bounds.width, 200);
    // The text is drawn white over the picture.
    const auto shot = device.app->screenshot();
    bool white = false;
    // Walks along the middle row of the text box and stops at the first white pixel. One is
    // enough, since the gaps between letters show the picture.
    for (int x = int(bounds.x); x < int(bounds.x + bounds.width) && !white; ++x)
        white = isWhite(shot.rgbaAt(x, int(bounds.y + bounds.height / 2)));
    EXPECT_TRUE(white);
}

// The shapes cover the narrowest and the widest background; the last two share the 1500 picture at
// different screen proportions. The 1266 picture is not rendered here.
INSTANTIATE_TEST_SUITE_P(Screens, MainScreensScreenshotTest,
                         ::testing::Values(Screen{"4x3_1024x768", 1024, 768, 1126},
                                           Screen{"16x9_1500x844", 1500, 844, 1500},
                                           Screen{"19x9_1950x900", 1950, 900, 1500}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // Test name suffixes may contain only letters, digits and
                             // underscores, which is why the screens are named with an x and not a
                             // colon.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace game::core::modules::mainGame
