// The game-mode controller: what it is made with, what reaches its states, and that a state
// replaced from inside its own operation, a controller released inside its own dispatch and
// callbacks that come after dispose leave nothing dangling (the test build runs under ASan).

#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayClosePopup.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "platform/animation/Juggler.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::events::GameEvent;
using test_support::TestModeController;

game::core::services::Card card(const std::string& code) {
    game::core::services::Card c;
    c.shortCode = code;
    return c;
}

class GameplayControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<TestModeController>
    make(const gameplay::ModeStartData& data = test_support::startRecord()) {
        return gameplay::GameplayController::create<TestModeController>(data, log);
    }
    // Started, on the display list, with play begun.
    std::shared_ptr<TestModeController> playing() {
        auto c = make();
        services.root->addChild(c->view);
        c->start(test_support::levelMovieClass());
        c->startGame();
        return c;
    }

    test_support::GameplayServices services;
    std::vector<std::string> log;
};

TEST_F(GameplayControllerTest, StartRecordFillsTheModelAfterTheModeMadeItsParts) {
    struct Case {
        double hintTime;
        int expected;
    };
    for (const Case& c : {Case{2500.7, 2500}, Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{0, 0},
                          Case{-40, 0}, Case{1e12, std::numeric_limits<int>::max()}}) {
        test_support::GameplayServices own(c.hintTime);
        auto data = test_support::startRecord();
        data.boosters = {card("BOOSTER_STOP_TIME_10_1"), card("BOOSTER_HINT_1"),
                         card("BOOSTER_STOP_TIME_10_1")};
        data.tutorialMode = true;
        data.tutorialNumber = 2;
        data.challengeData = {{"player1", {{"name", "Ana"}}}};
        data.virtualGoodsRewards = {{"stars", 3}};
        auto controller = gameplay::GameplayController::create<TestModeController>(data, log);
        EXPECT_EQ(controller->TIME_HINT, c.expected) << c.hintTime;
        // While the mode made its parts, none of the record's later fields were set yet.
        EXPECT_EQ(controller->notes.timeHint, 0);
        EXPECT_FALSE(controller->notes.tutorialMode);
        EXPECT_EQ(controller->notes.boosters, 0u);
        EXPECT_FALSE(controller->notes.challengeData);
        EXPECT_EQ(
            controller->model->getBoosters(),
            (std::vector<std::string>{"BOOSTER_STOP_TIME_10_1", "BOOSTER_HINT_1", "BOOSTER_STOP_TIME_10_1"}));
        EXPECT_TRUE(controller->tutorialMode);
        EXPECT_EQ(controller->tutorialNumber, 2);
        EXPECT_EQ(controller->model->challengeData["player1"]["name"], "Ana");
        EXPECT_EQ(controller->model->virtualGoodsRewards["stars"], 3);
        controller->dispose();
    }
    // No boosters, no challenge: an empty list and nothing set.
    auto plain = make();
    EXPECT_TRUE(plain->model->getBoosters().empty());
    EXPECT_TRUE(plain->model->challengeData.is_null());
    EXPECT_EQ(plain->model->chapter, "00");
    EXPECT_EQ(plain->model->level, "01");
    EXPECT_FALSE(plain->model->isTimeAttackMode());
}

TEST_F(GameplayControllerTest, ModelClockBanksOnlyTheTimeOfAFreezeInForce) {
    gameplay::GameplayModel model("00", "01", "n", "s", "timeAttack");
    EXPECT_TRUE(model.isTimeAttackMode());
    model.startTimer();
    services.runtime.runFrames(60); // one second
    EXPECT_NEAR(model.getTime(), 1000, 20);
    // A stop-time freeze moved the start ahead of now and banked 800 ms.
    model.startedTime = gameplay::GameplayModel::now() + 3000;
    model.accumulatedTime = 800;
    EXPECT_LT(model.getTime(), 0);
    model.saveTime();
    EXPECT_DOUBLE_EQ(model.finalTime, 800);
    model.comboMultiplier = 4;
    model.MIN_COMBO_MULTIPLIER = 2;
    model.comboMultiplierClicks = 3;
    model.initializeComboVars();
    EXPECT_EQ(model.comboMultiplier, 2);
    EXPECT_EQ(model.comboMultiplierClicks, 0);
}

TEST_F(GameplayControllerTest, OperationsReachOnlyTheStatesThatActOnThemAndStatesMoveOneWay) {
    auto c = make();
    services.root->addChild(c->view);
    // Before start there is no state: everything is ignored.
    c->replay();
    c->setPenaltyOn(false);
    EXPECT_EQ(c->currentState(), nullptr);

    c->start(test_support::levelMovieClass());
    // Set-up ignores what is not its own, and has no playing flags to set.
    c->replay();
    c->showHint();
    c->badClick();
    c->setPenaltyOn(false);
    c->setBadClickOn(false);
    EXPECT_TRUE(log.empty()) << log.front();

    c->startGame();
    auto* flags = dynamic_cast<gameplay::PlayingFlags*>(c->currentState().get());
    ASSERT_NE(flags, nullptr);
    c->setPenaltyOn(false);
    c->setBadClickOn(false);
    EXPECT_FALSE(flags->penaltyOn);
    EXPECT_FALSE(flags->badClickOn);
    c->replay();             // the playing state does not replay
    c->showLeaderboard({1}); // nor show a leaderboard
    c->badClick();
    c->goFinishState();
    c->showHint(); // the finish state gives no hints
    c->badClick();
    c->replay();
    c->showLeaderboard({{"data", 1}});
    EXPECT_EQ(log, (std::vector<std::string>{"setup startPlaying", "playing badClick 1", "finish entered",
                                             "playing (replaced) finished after 1 bad clicks",
                                             "finish replay", R"(finish leaderboard {"data":1})"}));
}

TEST_F(GameplayControllerTest, FullScreenRequestsGoToTheBus) {
    auto c = make();
    std::vector<std::string> heard;
    for (const char* type : {GameEvent::TOOGLE_FULL_SCREEN, GameEvent::SET_FULL_SCREEN})
        services.bus->addEventListener(type, platform::events::Owner::none(), "t",
                                       [&heard](platform::events::Event& e) {
                                           const auto* flag = e.dataAs<bool>();
                                           heard.push_back(e.type() + (flag ? (*flag ? " on" : " off") : ""));
                                       });
    c->toogleFullScreen();
    c->playWithFullScreen(true);
    c->playWithFullScreen(false);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Enter Full Screen", "Set Full Screen on", "Set Full Screen off"}));
}

TEST_F(GameplayControllerTest, SpecialEventComesOnceFromAHalloweenPromotionAndNotAfterDispose) {
    const auto promo = [](const char* type, const char* action) {
        return platform::Object{{"type", type}, {"data", {{"action", action}}}};
    };
    struct Case {
        const char* what;
        platform::Object promos;
        bool on;
    };
    const Case cases[] = {
        {"halloween", platform::Object::array({promo("specialEvent", "halloween")}), true},
        {"two of them",
         platform::Object::array({promo("specialEvent", "halloween"), promo("specialEvent", "halloween")}),
         true},
        {"another action", platform::Object::array({promo("specialEvent", "christmas")}), false},
        {"another type", platform::Object::array({promo("energy", "halloween")}), false},
        {"no list", platform::Object(), false},
        {"broken records", platform::Object::array({1, "x", {{"type", "specialEvent"}, {"data", 3}}}), false},
    };
    for (const auto& k : cases) {
        auto c = make();
        c->checkForSpecialEvent();
        services.promos->answer(k.promos);
        EXPECT_EQ(c->specialEvent, k.on) << k.what;
        EXPECT_EQ(c->countingView().specialEvents, k.on ? 1 : 0) << k.what;
        c->dispose();
    }
    // The answer arrives after the play was disposed and released.
    auto late = make();
    const std::weak_ptr<TestModeController> watch = late;
    late->checkForSpecialEvent();
    late->dispose();
    late.reset();
    EXPECT_TRUE(watch.expired());
    services.promos->answer(platform::Object::array({promo("specialEvent", "halloween")}));
}

TEST_F(GameplayControllerTest, ControllerReleasedInsideItsOwnDispatchFinishesCleanly) {
    // The level run in miniature: it keeps the controller and lets it go on "Load Map".
    std::shared_ptr<TestModeController> run = playing();
    const std::weak_ptr<TestModeController> watch = run;
    const std::weak_ptr<gameplay::GameplayView> view = run->view;
    services.bus->addEventListener(GameEvent::LOAD_MAP, platform::events::Owner::none(), "run", [&run, this] {
        log.emplace_back("run disposes the play");
        run->dispose();
        run->view.reset();
        run.reset();
    });
    run->badClick();
    // The close popup's quit: CLOSE -> the view's GO_TO_MAP -> the view controller -> the playing
    // state -> "Load Map" -> the run disposes and drops everything, all inside one dispatch.
    run->view->showClosePopUp();
    ASSERT_TRUE(view.lock()->closePopup);
    view.lock()->closePopup->dispatchEventWith(gameplay::GameplayEvent::CLOSE);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log,
              (std::vector<std::string>{"setup startPlaying", "playing badClick 1", "playing goToMap",
                                        "run disposes the play", "playing after Load Map, bad clicks 1"}));
    // The bus no longer reaches the play.
    EXPECT_FALSE(services.bus->hasEventListener(game::core::events::BusEvents::PLAYER_LEADERBOARD));
    EXPECT_FALSE(services.bus->hasEventListener(game::core::events::BusEvents::PLAYER_UPDATED_ENERGY));
    services.bus->dispatchEventWith(game::core::events::BusEvents::PLAYER_LEADERBOARD, false,
                                    platform::Object{1});
}

TEST_F(GameplayControllerTest, LateTweensAndDelayedCallsAfterDisposeDoNothing) {
    auto c = playing();
    auto area = c->view->playArea();
    ASSERT_NE(area, nullptr);
    area->showRedLights(10);
    area->activateFilter();
    area->showPenaltyLayerWithTimer(4);
    c->view->showTutorialDownArrow(
        100, 300, platform::display::Image::create(platform::display::Texture::fromColor(20, 30, 0xFF0000)));
    services.runtime.runFrames(30);
    EXPECT_GT(services.runtime.juggler().size(), 0u);
    c->dispose();
    c.reset();
    area.reset();
    // Every pending leg, flash, removal and bob comes due now, with nothing left to act on.
    services.runtime.runFrames(60 * 15);
    EXPECT_EQ(services.runtime.juggler().size(), 0u);
    // A second dispose of a disposed play is harmless.
    auto again = make();
    again->dispose();
    again->dispose();
    again->startGame();
    EXPECT_EQ(again->model, nullptr);
    EXPECT_EQ(again->currentState(), nullptr);
}

} // namespace
