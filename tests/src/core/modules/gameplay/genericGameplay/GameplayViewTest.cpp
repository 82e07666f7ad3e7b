// The gameplay view: its layers and slots, the level's assets under their namespace, the start and
// close popups, what it passes on to the play area, and the tutorial arrow.

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayClosePopup.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/services/assets/AssetTypes.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::GameplayEvent;
using gameplay::GameplayView;
using gameplay::RenderData;

// Exercises a gameplay view on a headless stage with no mode controller, so the tests play both of
// its neighbours: they call the view as a controller would and listen for the events it sends in
// return. A set-up render or a close request makes the view send out a popup as event data, and
// the tests hand it to the popup service or dispatch on it themselves. Timed parts move only when
// frames are run, at 60 to the second. This helper builds the set-up render, writing "state" last
// so that the caller's fields cannot replace it.
RenderData setUp(platform::Object fields = platform::Object::object()) {
    RenderData r;
    r.data = std::move(fields);
    r.data["state"] = "setup";
    return r;
}

class GameplayViewTest : public ::testing::Test {
protected:
    // The view joins the stage's tree before init(), so bounds and hit tests work in stage places
    // from the start.
    void SetUp() override {
        services.root->addChild(view);
        view->init();
    }

    // Declared before the view, so the services exist when the view is constructed and outlive it
    // when the fixture goes.
    test_support::GameplayServices services;
    std::shared_ptr<GameplayView> view = std::make_shared<GameplayView>();
};

TEST_F(GameplayViewTest, InitStacksThePlayAreaUnderTheBarsAndTheResults) {
    ASSERT_EQ(view->numChildren(), 2);
    const auto gp = view->layer("layer_gp");
    const auto ui = view->layer("layer_ui");
    EXPECT_EQ(view->getChildAt(0), gp);
    EXPECT_EQ(view->getChildAt(1), ui);
    ASSERT_EQ(gp->numChildren(), 1);
    EXPECT_EQ(gp->getChildAt(0), view->playArea());
    ASSERT_EQ(ui->numChildren(), 3);
    EXPECT_EQ(ui->getChildAt(0), view->topBar());
    EXPECT_EQ(ui->getChildAt(1), view->bottomBar());
    EXPECT_EQ(ui->getChildAt(2), view->breakDown());
    // The bars' places without the gameplay atlas: 69 % wide, centred, at the top; full width at
    // the bottom. The results wait hidden.
    const auto top = view->topBar()->getBounds(view.get());
    // On the 1500-wide stage the top bar takes 0.69 * 1500 = 1035, which leaves (1500 - 1035) / 2
    // = 232.5 on each side.
    EXPECT_NEAR(top.x, 232.5, 1e-9);
    EXPECT_NEAR(top.width, 1035, 1e-9);
    EXPECT_NEAR(top.height, 50, 1e-9);
    const auto bottom = view->bottomBar()->getBounds(view.get());
    EXPECT_NEAR(bottom.y, 720, 1e-9);
    EXPECT_NEAR(bottom.width, 1500, 1e-9);
    EXPECT_FALSE(view->breakDown()->visible());
    view->init(); // only once
    EXPECT_EQ(view->numChildren(), 2);
}

TEST_F(GameplayViewTest, LevelAssetsLiveUnderTheNamespaceUntilDispose) {
    view->setAssetsNamespace("00", "01");
    EXPECT_EQ(view->getAssetsNamespace(), "level.00.01");
    const auto level = test_support::levelMovieClass();
    // The same movie is registered under two levels, so that dispose() can be seen to remove the
    // view's own namespace and leave the neighbour's. Registering a movie makes its parts
    // available under the name plus a suffix such as ".texture.background".
    services.assets->registerAsset(game::core::services::AssetTypes::SWF, "level.00.01", level);
    services.assets->registerAsset(game::core::services::AssetTypes::SWF, "level.00.04", level);
    ASSERT_NE(services.assets->getResource("level.00.01.texture.background").has_value(), false);
    ASSERT_NE(services.assets->getResource("level.00.01.json.gameObjects").has_value(), false);
    view->dispose();
    EXPECT_FALSE(services.assets->getResource("level.00.01.texture.background").has_value());
    EXPECT_FALSE(services.assets->getResource("level.00.01.json.gameObjects").has_value());
    EXPECT_TRUE(services.assets->getResource("level.00.04.texture.background").has_value());
    EXPECT_EQ(view->playArea(), nullptr);
    EXPECT_EQ(view->numChildren(), 0);
    view->dispose(); // harmless
}

TEST_F(GameplayViewTest, EverySetUpRenderMakesAStartPopupThatGoesWhenThePopupServiceClosesIt) {
    // Keeps a reference to each popup, so the first can still be examined after the view has gone
    // on to the second.
    std::vector<std::shared_ptr<platform::display::DisplayObject>> shown;
    view->addEventListener(GameplayEvent::SHOW_START_POPUP, platform::events::Owner::none(), "t",
                           [&shown](platform::events::Event& e) {
                               EXPECT_TRUE(e.bubbles());
                               // The payload must be stored as exactly this pointer type; with any
                               // other, dataAs would give null and the dereference would fail.
                               shown.push_back(
                                   *e.dataAs<std::shared_ptr<platform::display::DisplayObject>>());
                           });
    int started = 0;
    view->addEventListener(GameplayEvent::START_GAME, platform::events::Owner::none(), "s",
                           [&started] { ++started; });
    EXPECT_FALSE(view->isChallange);
    view->renderView(setUp({{"isChallenge", true}}));
    EXPECT_TRUE(view->isChallange);
    view->renderView(setUp());
    EXPECT_TRUE(view->isChallange); // stays on
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    // The view's own slot follows the newest popup.
    EXPECT_EQ(shown[1], view->startPopup);

    // PLAY on the popup is sent on by the view.
    shown[1]->dispatchEventWith(GameplayEvent::START_GAME);
    EXPECT_EQ(started, 1);

    // The popup service shows it and closes it: the view disposes it.
    services.popup->show(shown[1], {.animate = false, .queue = "gameplay_queue"});
    services.popup->dispatchEventWith("popup_area_loaded", true, std::string("gameplay_queue"));
    services.popup->close();
    EXPECT_TRUE(shown[1]->isDisposed());
    EXPECT_EQ(view->startPopup, nullptr);
    // Closing touches just the popup that was shown; the earlier one, already replaced in the
    // slot, is left as it was.
    EXPECT_FALSE(shown[0]->isDisposed());

    view->renderView(RenderData{{{"state", "paused"}}, {}}); // not a state: nothing
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(GameplayViewTest, ClosePopupIsMadeOnceAndItsQuitLeadsToTheMapOnce) {
    std::vector<std::shared_ptr<platform::display::DisplayObject>> shown;
    view->addEventListener(GameplayEvent::SHOW_CLOSE_POPUP, platform::events::Owner::none(), "t",
                           [&shown](platform::events::Event& e) {
                               shown.push_back(
                                   *e.dataAs<std::shared_ptr<platform::display::DisplayObject>>());
                           });
    int toMap = 0;
    view->addEventListener(GameplayEvent::GO_TO_MAP, platform::events::Owner::none(), "m",
                           [&toMap] { ++toMap; });
    // Each request sends the event again, but with the same popup, so two events carry one object.
    view->showClosePopUp();
    view->showClosePopUp();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], shown[1]);
    view->closePopup->dispatchEventWith(GameplayEvent::CLOSE);
    EXPECT_EQ(toMap, 1);
    // A copy of the pointer keeps the popup alive past the view's dispose(), so that a late CLOSE
    // can be sent from it.
    const auto popup = view->closePopup;
    view->dispose();
    EXPECT_TRUE(popup->isDisposed());
    // The view no longer listens to the popup, so the count stays at 1.
    popup->dispatchEventWith(GameplayEvent::CLOSE);
    EXPECT_EQ(toMap, 1);
}

TEST_F(GameplayViewTest, ResetTimerStopsTheRedLightsAndThePenaltyCoversThePlayArea) {
    view->renderView(setUp());
    view->showRedLights(10);
    EXPECT_TRUE(view->playArea()->timeAttackisOn());
    view->resetTimer();
    // Resetting has to clear both the flag and the filter; a filter left behind would keep tinting
    // the play area.
    EXPECT_FALSE(view->playArea()->timeAttackisOn());
    EXPECT_EQ(view->playArea()->filter(), nullptr);

    int hintsDone = 0;
    view->addEventListener(GameplayEvent::HINT_DONE, platform::events::Owner::none(), "h",
                           [&hintsDone] { ++hintsDone; });
    view->activateHint(3000);
    // No frame has run since the call, so HINT_DONE is sent before activateHint() returns.
    EXPECT_EQ(hintsDone, 1);

    view->showPenaltyLayerWithTimer(4);
    const auto cover = view->playArea()->penaltyLayer();
    ASSERT_NE(cover, nullptr);
    EXPECT_NEAR(cover->alpha(), 0.94, 1e-9);
    // The cover is the topmost hit over the play area, which is how it keeps taps from the scene
    // during the penalty.
    EXPECT_EQ(services.runtime.stage()->hitTest({600, 400}), cover.get());
    // Four seconds are 240 frames. After 238 the cover must still be there, and after 3 more, 241
    // in all, it must be gone; the margin allows for rounding at the edge.
    services.runtime.runFrames(60 * 4 - 2);
    EXPECT_NE(view->playArea()->penaltyLayer(), nullptr);
    services.runtime.runFrames(3);
    EXPECT_EQ(view->playArea()->penaltyLayer(), nullptr);
    EXPECT_EQ(cover->parent(), nullptr);
}

TEST_F(GameplayViewTest, TutorialArrowsPointAtTheirPlaceAndBobUntilHidden) {
    view->hideTutorialDownArrow();          // none: nothing happens
    view->showTutorialDownArrow(1180, 680); // no arrow texture registered: nothing shown
    EXPECT_EQ(view->tutorialArrow(), nullptr);

    services.assets->registerAsset(game::core::services::AssetTypes::TEXTURE, GameplayView::ARROW_TEXTURE,
                                   platform::display::Texture::fromColor(40, 60, 0xFFAA00));
    view->showTutorialDownArrow(1180, 680);
    auto arrow = view->tutorialArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->parent(), view.get());
    EXPECT_EQ(view->getChildAt(view->numChildren() - 1), arrow);
    // The arrow stands 20 to the left of its target, half the texture's width of 40, so 1180 gives
    // 1160. It starts 100 above it, so 680 gives 580.
    EXPECT_DOUBLE_EQ(arrow->x(), 1160);
    EXPECT_DOUBLE_EQ(arrow->y(), 580);
    services.runtime.runFrames(24); // 0.4 s: the bottom of the bob
    // The bob goes 40 down, from 580 to 620, in 24 frames and takes as long to return, 48 frames
    // for the whole cycle.
    EXPECT_NEAR(arrow->y(), 620, 0.5);
    services.runtime.runFrames(24); // and back
    EXPECT_NEAR(arrow->y(), 580, 0.5);

    view->showTutorialUpArrow(1125, 350); // replaces the down arrow
    EXPECT_EQ(arrow->parent(), nullptr);
    arrow = view->tutorialArrow();
    // The up arrow is the same texture turned by half a circle, in radians.
    EXPECT_NEAR(arrow->rotation(), 3.14159265, 1e-6);
    // The offsets are those of the down arrow: 1125 - 20 = 1105 and 350 - 100 = 250.
    EXPECT_DOUBLE_EQ(arrow->x(), 1105);
    EXPECT_DOUBLE_EQ(arrow->y(), 250);
    // Both arrows share one slot, so this call removes the up arrow too.
    view->hideTutorialDownArrow();
    EXPECT_EQ(view->tutorialArrow(), nullptr);
    EXPECT_EQ(arrow->parent(), nullptr);
    services.runtime.runFrames(30);
    EXPECT_DOUBLE_EQ(arrow->y(), arrow->y()); // no tween moves it any more
    // Thirty frames are not a whole 48-frame bob, so a tween still running would show as a changed
    // height.
    const double y = arrow->y();
    services.runtime.runFrames(30);
    EXPECT_DOUBLE_EQ(arrow->y(), y);
}

} // namespace
