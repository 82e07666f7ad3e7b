// A whole hidden-star play on the generated level 01_02 (the market square) as the player makes
// it, drawn headless with the game's theme: the start popup over the blurred scene, the play, the
// objects over the star dragged off it and the cover dragged away by the mouse, the star found,
// and the results with the star bonus. The pictures go to <build>/screenshots/.
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsController.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsModel.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsView.h"
#include "core/modules/gameplay/hiddenStars/states/HiddenStarsStates.h"
#include "core/modules/gameplay/hiddenStars/subviews/HiddenStarsGamePlaySubview.h"
#include "platform/display/Stage.h"
#include "platform/host/Input.h"
#include "tests/support/GameplayScreenshots.h"
#include "tests/support/HiddenStarsTestLevel.h"

#include <gtest/gtest.h>

namespace {

namespace gameplay = game::core::modules::gameplay;
namespace hs = test_support::hiddenstars;
using gameplay::HiddenStarsGamePlaySubview;
using platform::display::Point;
using Pointer = platform::host::PointerEvent;

class HiddenStarsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        ASSERT_TRUE(hs::registerEmbeddedUi(*game->assets)) << "the built-in content";
    }
    void TearDown() override {
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
    }
    HiddenStarsGamePlaySubview& area() const { return *controller->starsView()->starsArea(); }
    gameplay::HiddenStarsModel& model() const { return *controller->starsModel(); }
    // The mouse pressed at stage point `from`, moved by (dx, dy) over a few frames, and released
    // unless `release` is false.
    void drag(Point from, double dx, double dy, bool release = true) {
        const auto native = [this](Point p) { return shot.app->stage()->stageToNative(p); };
        const Point a = native(from), b = native({from.x + dx, from.y + dy});
        shot.app->inject({Pointer::Kind::Down, 0, a.x, a.y});
        shot.app->step(1);
        for (int i = 1; i <= 6; ++i) {
            shot.app->inject({Pointer::Kind::Move, 0, a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6});
            shot.app->step(1);
        }
        if (!release) return;
        shot.app->inject({Pointer::Kind::Up, 0, b.x, b.y});
        shot.app->step(1);
    }

    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<gameplay::HiddenStarsController> controller;
};

TEST_F(HiddenStarsFlowTest, Level0102FromTheStartPopupToTheResults) {
    // Four and a half stars: every object of the square is drawn.
    game->progress->model().levelsScore["01_02"] = 5000000;
    gameplay::ModeStartData data;
    data.chapter = "01";
    data.level = "02";
    data.gametype = "hstars";
    controller = gameplay::GameplayController::create<gameplay::HiddenStarsController>(data);
    game->root->addChild(controller->view);
    controller->start(test_support::generatedLevelClass("01/02", "LevelData_PLAZA"));
    shot.app->step(2);
    ASSERT_TRUE(controller->unplayableReason.empty()) << controller->unplayableReason;
    const std::string cover = model().coverName();
    ASSERT_TRUE(area().objectPicture(cover)) << cover;
    ASSERT_TRUE(area().star());
    EXPECT_EQ(area().layer(HiddenStarsGamePlaySubview::LAYER_COVER)->numChildren(), 1);
    ASSERT_TRUE(shot.save("hidden_star_start_popup.png"));

    controller->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
    shot.app->step(2);
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsPlayingState*>(controller->currentState().get()));
    shot.app->advance(3000);
    ASSERT_TRUE(shot.save("hidden_star_play.png"));

    // The objects over the star's place dragged up off it.
    const double coverTop = area().objectPicture(cover)->y();
    for (int moves = 0;; ++moves) {
        const auto over = hs::objectsOver(area(), cover);
        if (over.empty()) break;
        ASSERT_LT(moves, 40);
        const auto picture = area().objectPicture(over.front().first);
        drag(over.front().second, 0, coverTop - picture->height() - 20 - picture->y());
    }
    EXPECT_EQ(area().star()->alpha(), 0) << "nothing shows until the cover is let go";

    // The cover held and dragged aside: its place is bare, the star still unseen.
    const auto onCover = hs::reachablePoint(area(), cover);
    ASSERT_TRUE(onCover) << cover;
    const auto coverPicture = area().objectPicture(cover);
    const double x0 = coverPicture->x();
    // Towards the middle of the square, so that it stays in sight.
    const double dx = x0 > 750 ? -220 : 220, dy = -60;
    drag(*onCover, dx, dy, false);
    EXPECT_NEAR(coverPicture->x(), x0 + dx, 1);
    ASSERT_TRUE(shot.save("hidden_star_dragging.png"));
    EXPECT_FALSE(model().starFound);

    // Let go: the star shows over everything and flies away.
    const auto end = shot.app->stage()->stageToNative({onCover->x + dx, onCover->y + dy});
    shot.app->inject({Pointer::Kind::Up, 0, end.x, end.y});
    shot.app->step(1);
    ASSERT_TRUE(model().starFound);
    shot.app->step(4);
    ASSERT_TRUE(shot.save("hidden_star_found.png"));

    shot.app->advance(1200);
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsFinishState*>(controller->currentState().get()));
    controller->postCinematicEnd();
    const double bonus = gameplay::HiddenStarsFinishState::starBonusFor(model().starFoundTime);
    EXPECT_GT(bonus, 3000);
    EXPECT_EQ(controller->view->breakDown()->pointsData["itemPoints"], bonus);
    // The bar's own labels, whatever the interface language.
    EXPECT_EQ(controller->view->topBar()->scoreTranslated(), "SCORE");
    EXPECT_EQ(controller->view->topBar()->timeTranslated(), "TIME");
    // The items line counts the star bonus first; then the time, the hint and the stars.
    shot.app->advance(200);
    ASSERT_TRUE(shot.save("hidden_star_results_items.png"));
    shot.app->advance(20000);
    ASSERT_TRUE(shot.save("hidden_star_results.png"));
}

} // namespace
