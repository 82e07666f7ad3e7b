// A whole play on the generated level 00_01, as the player makes it: the start popup, taps on the
// scene's items and beside them, the hint, the close popup, and the finish with its one result;
// drawn headless with the game's theme, and the start popup, the level in play and the close
// popup saved to <build>/screenshots/ for a person to look at.

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayClosePopup.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/services/analytics/Analytics.h"
#include "platform/backends/headless/RecordingAudio.h"
#include "platform/controls/Button.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/host/Input.h"
#include "tests/support/GameplayScreenshots.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace gameplay = game::core::modules::gameplay;
using platform::host::PointerEvent;
using test_support::FindController;

class GameplayFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)game::core::services::Analytics::takeHeldState();
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        game->bus->addEventListener(game::core::events::GameEvent::POINTS_EARNED, *game->bus, "results",
                                    [this](platform::events::Event& e) {
                                        results.push_back(std::any_cast<platform::Object>(e.data()));
                                    });
    }
    void TearDown() override {
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
        (void)game::core::services::Analytics::takeHeldState();
    }
    // The mode on screen with the generated level's movie, its start popup up.
    void startLevel() {
        controller = gameplay::GameplayController::create<FindController>(test_support::startRecord());
        game->root->addChild(controller->view);
        controller->start(test_support::generatedLevelClass());
        shot.app->step(2);
    }
    [[nodiscard]] bool playing() const {
        return dynamic_cast<gameplay::PlayingState*>(controller->currentState().get()) != nullptr;
    }
    // Where the centre of `object` is, if a touch there would reach it.
    [[nodiscard]] std::optional<platform::display::Point>
    reachable(const platform::display::DisplayObject& object) const {
        const auto native = shot.app->nativeCentreOf(object);
        const auto& stage = shot.app->stage();
        for (auto* hit = stage->hitTest(stage->nativeToStage(native)); hit; hit = hit->parent())
            if (hit == &object) return native;
        return std::nullopt;
    }
    void tapAt(platform::display::Point native) { shot.app->tapAt(native.x, native.y); }
    void pointer(PointerEvent::Kind kind, platform::display::Point at, int id = 0) {
        PointerEvent e;
        e.kind = kind;
        e.id = id;
        e.x = at.x;
        e.y = at.y;
        shot.app->inject(e);
    }
    // The items a tap can reach, in list order.
    std::vector<std::shared_ptr<platform::display::Image>> reachableItems() const {
        std::vector<std::shared_ptr<platform::display::Image>> items;
        for (const auto& item : controller->findView().findArea().pictures)
            if (item->parent() && reachable(*item)) items.push_back(item);
        return items;
    }
    // The sounds played so far whose names hold `part`, with their loop counts.
    [[nodiscard]] std::vector<int> played(const std::string& part) const {
        std::vector<int> loops;
        if (const auto* audio =
                dynamic_cast<platform::backends::headless::RecordingAudio*>(&shot.app->host().audio()))
            for (const auto& p : audio->plays())
                if (p.sound.find(part) != std::string::npos) loops.push_back(p.loops);
        return loops;
    }
    [[nodiscard]] static bool analytics(const std::string& id) {
        const auto& held = game::core::services::Analytics::heldEvents();
        return std::any_of(held.begin(), held.end(), [&id](const auto& e) { return e.eventId == id; });
    }

    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<FindController> controller;
    std::vector<platform::Object> results;
};

TEST_F(GameplayFlowTest, FromTheStartPopupThroughPlayToTheFinish) {
    startLevel();
    const auto popup = controller->view->startPopup;
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->stage(), nullptr) << "the start popup is up";
    ASSERT_TRUE(shot.save("gameplay_start_popup.png"));

    // The scene under the popup's dimmer takes no taps.
    const auto first = controller->findView().findArea().pictures.front();
    tapAt(shot.app->nativeCentreOf(*first));
    EXPECT_EQ(controller->findModel().found, 0);
    EXPECT_EQ(controller->model->numConsecutiveBadClicks, 0);

    // Two presses on PLAY before the release start one play, on the release.
    const auto play = reachable(*popup->playButton());
    ASSERT_TRUE(play) << "the PLAY button can be pressed";
    pointer(PointerEvent::Kind::Down, *play);
    pointer(PointerEvent::Kind::Down, *play, 1);
    shot.app->step(1);
    EXPECT_FALSE(playing()) << "not on the press";
    pointer(PointerEvent::Kind::Up, *play, 1);
    pointer(PointerEvent::Kind::Up, *play);
    shot.app->step(2);
    ASSERT_TRUE(playing());
    EXPECT_EQ(popup->stage(), nullptr) << "the popup went";
    EXPECT_TRUE(analytics("level:begins:00:01"));
    EXPECT_EQ(played("levels/00/01/sound/bg_loop.mp3").size(), 1u) << "the level's music";

    auto items = reachableItems();
    ASSERT_GE(items.size(), 4u) << "the generated level has items a tap reaches";
    controller->findModel().targets = int(items.size());

    // Two fingers on two items at once: two finds, each counted once.
    const auto a = *reachable(*items[0]), b = *reachable(*items[1]);
    pointer(PointerEvent::Kind::Down, a);
    pointer(PointerEvent::Kind::Down, b, 1);
    shot.app->step(1);
    pointer(PointerEvent::Kind::Up, a);
    pointer(PointerEvent::Kind::Up, b, 1);
    shot.app->step(1);
    EXPECT_EQ(controller->findModel().found, 2);
    EXPECT_EQ(controller->model->itemPoints, 5000 + 10000);
    EXPECT_EQ(played("objectFoundSound").size(), 2u) << "a chime for each find";
    EXPECT_EQ(played("objectFoundSound2").size(), 1u) << "the second one step up";

    // The window loses focus in the middle of a tap: the touch ends where it was, one find; a
    // second tap there finds nothing more (the item has gone) and is a wrong tap.
    const auto c = *reachable(*items[2]);
    pointer(PointerEvent::Kind::Down, c);
    shot.app->step(1);
    pointer(PointerEvent::Kind::Cancel, c);
    shot.app->step(1);
    EXPECT_EQ(controller->findModel().found, 3);
    EXPECT_EQ(controller->model->itemPoints, 5000 + 10000 + 15000);
    tapAt(c);
    EXPECT_EQ(controller->findModel().found, 3);
    EXPECT_EQ(controller->model->numConsecutiveBadClicks, 1);

    // A tap beside the items is a wrong tap; the hint button gives a hint.
    tapAt(shot.app->stage()->stageToNative({20, 400}));
    EXPECT_EQ(controller->model->numConsecutiveBadClicks, 2);
    EXPECT_EQ(played("objeto_malo").size(), 2u) << "each wrong tap";
    const auto hint = reachable(*controller->view->bottomBar()->hintButton());
    ASSERT_TRUE(hint);
    tapAt(*hint);
    EXPECT_NE(controller->model->lastHintTime, 0);
    EXPECT_EQ(played("magia").size(), 1u) << "the hint's sound";
    EXPECT_EQ(controller->findModel().found, 3);
    shot.app->advance(2000); // the points have flown into the score
    EXPECT_EQ(controller->view->topBar()->scoreText()->text(), "30000");
    controller->view->showSpeechBuble("Look closer: it is near the lamp.", 10);
    shot.app->step(1);
    ASSERT_TRUE(shot.save("gameplay_level_in_play.png"));

    // Every other item, quickly: the finish comes 1.5 s after the last.
    std::vector<std::string> asked;
    controller->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *game->bus, "cinematic",
                                 [&asked] { asked.emplace_back("closing cinematic"); });
    for (std::size_t i = 3; i < items.size(); ++i)
        tapAt(*reachable(*items[i]));
    EXPECT_TRUE(controller->findModel().hasCompleted());
    shot.app->advance(1600);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_NE(dynamic_cast<gameplay::FinishState*>(controller->currentState().get()), nullptr);
    controller->postCinematicEnd(); // what the level run does after the closing cinematic
    ASSERT_EQ(results.size(), 1u);
    const auto& m = *controller->model;
    EXPECT_EQ(m.finalPoints, m.timePoints + m.itemPoints) << "a hint was used: no bonus";
    // Three finds (X1 to X3), the combo broken by the wrong tap, then a new combo up to X5.
    double expected = 5000 + 10000 + 15000;
    for (std::size_t i = 0; i + 3 < items.size(); ++i)
        expected += 5000.0 * double(std::min<std::size_t>(i + 1, 5));
    EXPECT_EQ(m.itemPoints, expected);
    EXPECT_EQ(results[0]["score"], m.finalPoints);
    EXPECT_FALSE(controller->view->topBar()->isTimerRunning());
    EXPECT_TRUE(analytics("level:ends:00:01"));
    EXPECT_EQ(played("loop_bg_breakdown").size(), 1u) << "the results music";
}

TEST_F(GameplayFlowTest, TheClosePopupGoesBackToPlayOrToTheMap) {
    startLevel();
    controller->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
    shot.app->step(2);
    ASSERT_TRUE(playing());
    const auto close = reachable(*controller->view->topBar()->closeButton());
    ASSERT_TRUE(close) << "the top bar's close button";
    tapAt(*close);
    shot.app->step(1);
    const auto popup = controller->view->closePopup;
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->stage(), nullptr) << "the close popup is up";
    EXPECT_FALSE(reachable(*controller->findView().findArea().pictures.front())) << "the scene is covered";
    ASSERT_TRUE(shot.save("gameplay_close_popup.png"));

    // "No": the popup goes and play goes on, the clock still running.
    const auto no = reachable(*popup->noButton);
    ASSERT_TRUE(no);
    tapAt(*no);
    tapAt(*no); // again while it slides out: still one close
    shot.app->advance(500);
    EXPECT_EQ(popup->stage(), nullptr);
    EXPECT_EQ(game->popup->activePopUp(), nullptr);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(controller->view->topBar()->isTimerRunning());

    // Again, then Quit: "Load Map"; the hand-over ends the play inside that dispatch.
    int maps = 0;
    game->bus->addEventListener(game::core::events::GameEvent::LOAD_MAP, *game->bus, "map", [this, &maps] {
        ++maps;
        controller->dispose();
    });
    tapAt(*close);
    shot.app->step(1);
    ASSERT_NE(popup->stage(), nullptr) << "the same popup, shown again";
    const auto quit = reachable(*popup->closeButton);
    ASSERT_TRUE(quit);
    tapAt(*quit);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(controller->model, nullptr) << "disposed";
    EXPECT_TRUE(analytics("level:userClose"));
    EXPECT_TRUE(results.empty()) << "leaving a level reports no result";
    shot.app->step(2);
}

} // namespace
