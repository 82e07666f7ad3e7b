/*
 * Tests a pre-menu view on a headless device, without the real display service or translations.
 * The shared fixture sets the session flag, builds the runtime and the view, subscribes to the
 * choice event and puts the view on the stage last, so a choice made on arrival is recorded too.
 * Tests then press buttons from code with trigger() and compare three things: the recorded
 * choices, the view's own children and the runtime's overlay, where the loading circle goes. A
 * choice stays in force until giveChoiceBack() is called, after which the view accepts another
 * one.
 */
#include "core/modules/mainGame/MainPreMenuView.h"

#include "core/bootstrap/MobileLoadingCircle.h"
#include "core/services/facebook/FacebookMobile.h"
#include "embedded/BuiltInFiles.h"
#include "platform/controls/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <vector>

namespace game::core::modules::mainGame {
namespace {

using test_support::HeadlessRuntime;
using test_support::HeadlessRuntimeOptions;

// Sets the "social session open at launch" switch for one test and puts it back.
class SessionAtLaunch {
public:
    // The flag is static and so shared by all tests in the process; the old value is read before
    // the new one is written, and the destructor restores it even when an assertion leaves the
    // test early.
    explicit SessionAtLaunch(bool open) : before_(services::FacebookMobile::hasOpenSesion) {
        services::FacebookMobile::hasOpenSesion = open;
    }
    ~SessionAtLaunch() { services::FacebookMobile::hasOpenSesion = before_; }
    // A copy would write the saved value back at the end of its own life, possibly while the
    // original still needs the flag set.
    SessionAtLaunch(const SessionAtLaunch&) = delete;
    SessionAtLaunch& operator=(const SessionAtLaunch&) = delete;

private:
    bool before_;
};

// A pre-menu on the stage of a headless device, with every choice it reports written down.
struct PreMenu {
    // Members are built in declaration order, so the flag is set before the runtime and the view
    // exist; they are destroyed in reverse, so the flag is restored after both are gone. The
    // default size equals the 1500 by 844 design.
    explicit PreMenu(int width = 1500, int height = 844, bool sessionOpen = false)
        : session(sessionOpen), runtime(HeadlessRuntimeOptions{.width = width, .height = height}),
          parent(platform::display::Sprite::create()), view(std::make_shared<MainPreMenuView>()) {
        game::embedded::registerBuiltInFiles();
        // Must be subscribed before the view is added to the parent: with a session open the
        // choice is reported without a press, and a later listener would miss it.
        view->addEventListener(MainPreMenuView::PLAY_FROM_PRE_MENU, *view, "test",
                               [this](platform::events::Event& e) {
                                   // The event carries true for the social login and false for
                                   // plain play; any_cast throws if the data is not exactly a
                                   // bool, which fails the test.
                                   choices.push_back(std::any_cast<bool>(e.data()));
                                   bubbles.push_back(e.bubbles());
                               });
        // A choice must not reach the view's parent.
        parent->addEventListener(MainPreMenuView::PLAY_FROM_PRE_MENU, *parent, "test",
                                 [this] { reachedParent = true; });
        parent->addChild(view);
        // The parent goes on the stage after the view is inside it, so the view reaches the stage
        // with its listeners in place.
        runtime.stage()->addChild(parent);
    }
    SessionAtLaunch session;
    HeadlessRuntime runtime;
    std::shared_ptr<platform::display::Sprite> parent;
    std::shared_ptr<MainPreMenuView> view;
    std::vector<bool> choices;
    std::vector<bool> bubbles;
    bool reachedParent = false;
};

TEST(MainPreMenuViewTest, TheBackgroundFollowsTheScreensShapeAndIsCentredOnTheDesign) {
    struct Case {
        const char* screen;
        int width, height;
        int background;
    };
    // Width divided by height picks the picture: 1024 by 768 is about 1.33 and takes 1126, 1280 by
    // 800 is 1.6 and takes 1266, 1600 by 900 is about 1.78 and takes 1500. The 1.65 row sits on
    // the upper limit.
    const Case cases[] = {
        {"4:3", 1024, 768, 1126},  {"16:10", 1280, 800, 1266},  {"exactly 1.65", 1650, 1000, 1266},
        {"16:9", 1600, 900, 1500}, {"19.5:9", 1950, 900, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        PreMenu menu(c.width, c.height);
        ASSERT_TRUE(menu.view->background());
        EXPECT_EQ(menu.view->background()->width(), c.background);
        EXPECT_EQ(menu.view->background()->height(), 844);
        // Centring on the 1500 wide design gives x = 187 for the 1126 picture, 117 for 1266 and 0
        // for 1500; the differences are even, so the integer division loses nothing.
        EXPECT_EQ(menu.view->background()->x(), (1500 - c.background) / 2);
        EXPECT_EQ(menu.view->background()->y(), 0);
    }
    // The limits themselves belong to the narrower picture.
    EXPECT_EQ(MainPreMenuView::backgroundWidthFor(1126.0 / 844 * 1.1), 1126);
    // The lower limit is 1126 / 844 * 1.1, about 1.4675, and the upper one 1.5 * 1.1 = 1.65.
    // Adding 1e-9 is far more than the rounding error of a double here, so it reliably lands on
    // the other side.
    EXPECT_EQ(MainPreMenuView::backgroundWidthFor(1126.0 / 844 * 1.1 + 1e-9), 1266);
    EXPECT_EQ(MainPreMenuView::backgroundWidthFor(1.5 * 1.1), 1266);
    EXPECT_EQ(MainPreMenuView::backgroundWidthFor(1.5 * 1.1 + 1e-9), 1500);
}

TEST(MainPreMenuViewTest, TheButtonsStandOnTheLeftPartOfThePictureWithTheirLabels) {
    // These two shapes take the narrowest and the widest picture, so a button position that
    // ignored the picture's offset would show up in one of them.
    for (auto [width, height] : {std::pair{1024, 768}, std::pair{1950, 900}}) {
        PreMenu menu(width, height);
        const auto& bg = *menu.view->background();
        for (const auto& button : {menu.view->playButton(), menu.view->loginButton()}) {
            ASSERT_TRUE(button);
            EXPECT_EQ(button->parent(), menu.view.get());
            EXPECT_GT(button->x(), bg.x());
            // It is the button's centre that must lie left of the picture's middle, not its right
            // edge. For the 1126 picture the middle is 187 + 563 = 750.
            EXPECT_LT(button->x() + button->width() / 2, bg.x() + bg.width() / 2);
            EXPECT_GE(button->y(), bg.y());
            EXPECT_LE(button->y() + button->height(), bg.y() + bg.height());
        }
        EXPECT_EQ(menu.view->playButton()->x(), menu.view->loginButton()->x());
        // Login starts at or below the bottom edge of play, so the two cannot overlap.
        EXPECT_GE(menu.view->loginButton()->y(),
                  menu.view->playButton()->y() + menu.view->playButton()->height());
        // Without a translation service the labels show their keys.
        EXPECT_EQ(menu.view->playButton()->label(), "PreMenu_playButton");
        EXPECT_EQ(menu.view->loginButton()->label(), "PreMenu_loginButton");
        EXPECT_EQ(menu.view->buttonsToRemove().size(), 2U);
    }
}

TEST(MainPreMenuViewTest, ASessionOpenAtLaunchDrawsNothingAndChoosesTheSocialLoginAtOnce) {
    PreMenu menu(1500, 844, /*sessionOpen=*/true);
    EXPECT_EQ(menu.choices, std::vector<bool>{true});
    // The circle is a child of the overlay and not of the view, which is why the view can be empty
    // while a circle is showing.
    EXPECT_EQ(menu.view->numChildren(), 0);
    EXPECT_FALSE(menu.view->background());
    EXPECT_FALSE(menu.view->playButton());
    ASSERT_TRUE(menu.view->loadingCircle());
    EXPECT_EQ(menu.view->loadingCircle()->parent(), menu.runtime.overlay().get());
    // No buttons to stand in for: the circle is in the middle of the screen.
    const auto circle = menu.view->loadingCircle()->getBounds(nullptr);
    EXPECT_NEAR(circle.x + circle.width / 2, 750, 2);
    EXPECT_NEAR(circle.y + circle.height / 2, 422, 2);
    EXPECT_EQ(menu.view->buttonsToRemove().size(), 1U);

    // Shown again, it does not choose again.
    menu.view->removeFromParent();
    // The session flag is still true here, so the view itself has to remember that it has already
    // chosen.
    menu.parent->addChild(menu.view);
    EXPECT_EQ(menu.choices, std::vector<bool>{true});
}

TEST(MainPreMenuViewTest, AChoiceTakesTheButtonsAwayShowsTheCircleWhereTheyWereAndReportsTheFlag) {
    struct Case {
        const char* pressed;
        bool social;
    };
    for (const Case c : {Case{"play", false}, Case{"login", true}}) {
        SCOPED_TRACE(c.pressed);
        // A screen whose native pixels are not design pixels.
        PreMenu menu(1024, 768);
        // These local handles are kept because the buttons are detached by the choice, yet are
        // examined and pressed again afterwards.
        auto play = menu.view->playButton();
        auto login = menu.view->loginButton();
        // Measured before the press, while both buttons are still in place. The centre of their
        // joint box is converted from stage to native pixels because the overlay, where the circle
        // will be, is laid out in native pixels.
        const auto buttons = play->getBounds(nullptr).unionWith(login->getBounds(nullptr));
        const auto native = menu.runtime.stage()->stageToNative(
            {buttons.x + buttons.width / 2, buttons.y + buttons.height / 2});

        (c.social ? login : play)->trigger();
        EXPECT_EQ(menu.choices, std::vector<bool>{c.social});
        EXPECT_EQ(menu.bubbles, std::vector<bool>{false});
        EXPECT_FALSE(menu.reachedParent);
        EXPECT_FALSE(play->parent());
        EXPECT_FALSE(login->parent());
        EXPECT_EQ(menu.view->background()->parent(), menu.view.get());

        const auto& circle = menu.view->loadingCircle();
        ASSERT_TRUE(circle);
        EXPECT_EQ(circle->parent(), menu.runtime.overlay().get());
        // No scaling is applied to the circle, so its width and height can be used directly as
        // native pixels in the next two checks.
        EXPECT_EQ(circle->scaleX(), 1);
        EXPECT_NEAR(circle->x() + circle->width() / 2, native.x, 1);
        EXPECT_NEAR(circle->y() + circle->height() / 2, native.y, 1);
        EXPECT_TRUE(circle->isRotating());
        ASSERT_EQ(menu.view->buttonsToRemove().size(), 1U);
        // The list of things to remove has switched from the two buttons to the circle that
        // replaced them.
        EXPECT_EQ(menu.view->buttonsToRemove()[0], circle);

        // One choice only: the other button, pressed from code, changes nothing.
        (c.social ? play : login)->trigger();
        EXPECT_EQ(menu.choices, std::vector<bool>{c.social});
        // A second choice would also have added a second circle to the overlay.
        EXPECT_EQ(menu.runtime.overlay()->numChildren(), 1);
    }
}

TEST(MainPreMenuViewTest, GivingTheChoiceBackRestoresTheButtonsAndTakesTheCircleAway) {
    // The second run empties the overlay first, so giveChoiceBack() meets a circle that no longer
    // has a parent and must still stop it and restore the buttons.
    for (bool overlayClearedMeanwhile : {false, true}) {
        SCOPED_TRACE(overlayClearedMeanwhile ? "overlay already cleared" : "circle still on the overlay");
        PreMenu menu;
        menu.view->giveChoiceBack(); // no choice yet: nothing to give back
        EXPECT_EQ(menu.view->buttonsToRemove().size(), 2U);

        menu.view->loginButton()->trigger();
        // A handle of its own is needed, since the view drops its circle in giveChoiceBack() and
        // the stopped circle is inspected after that.
        auto circle = menu.view->loadingCircle();
        if (overlayClearedMeanwhile) menu.runtime.overlay()->removeChildren();
        menu.view->giveChoiceBack();
        EXPECT_FALSE(menu.view->loadingCircle());
        EXPECT_FALSE(circle->parent());
        EXPECT_FALSE(circle->isRotating());
        EXPECT_EQ(menu.runtime.overlay()->numChildren(), 0);
        EXPECT_EQ(menu.view->playButton()->parent(), menu.view.get());
        EXPECT_EQ(menu.view->loginButton()->parent(), menu.view.get());
        EXPECT_EQ(menu.view->buttonsToRemove().size(), 2U);

        // The player chooses again, the other way this time.
        menu.view->playButton()->trigger();
        // The list keeps the earlier login as well, so the exact comparison proves that giving the
        // choice back reported nothing by itself.
        EXPECT_EQ(menu.choices, (std::vector<bool>{true, false}));
        EXPECT_FALSE(menu.view->playButton()->parent());
        ASSERT_TRUE(menu.view->loadingCircle());
        EXPECT_EQ(menu.runtime.overlay()->numChildren(), 1);
    }
}

TEST(MainPreMenuViewTest, AfterASessionAtLaunchGivingTheChoiceBackDrawsTheScreen) {
    PreMenu menu(1500, 844, /*sessionOpen=*/true);
    // Nothing was drawn at launch, so this call has to create the background and buttons for the
    // first time instead of putting old ones back.
    menu.view->giveChoiceBack();
    EXPECT_EQ(menu.runtime.overlay()->numChildren(), 0);
    ASSERT_TRUE(menu.view->background());
    EXPECT_EQ(menu.view->background()->width(), 1500);
    ASSERT_TRUE(menu.view->playButton());
    EXPECT_EQ(menu.view->playButton()->parent(), menu.view.get());
    menu.view->playButton()->trigger();
    // The first entry came from the open session. The flag is still true while the screen is
    // drawn, and an automatic second login would show up as an extra true.
    EXPECT_EQ(menu.choices, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace game::core::modules::mainGame
