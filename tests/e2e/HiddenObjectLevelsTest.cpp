// The hidden-object levels in the real game, headless, against the local backend: a new guest
// plays the first level (its tutorial play), then 00_02 and the time attack 00_03 from the main
// flow's hand-over, tapping every labelled object where the scene draws it (the point is read from
// the level movie's items and hit mask), through the story cinematics, to the results; each score
// reaches the backend. Screens of each level in play and at its results go to <build>/screenshots/.
#include "app/Game.h"
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/PopUpManager.h"
#include "platform/movie/TimelineMovie.h"
#include "tests/support/HiddenObjectTaps.h"
#include "tests/support/OnlineGame.h"
#include "tests/support/TempFolder.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::controller::Controller;
using test_support::OnlineGame;

class HiddenObjectLevelsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
        serverSettings_ = test_support::sharedCerts().serverSettings();
        serverSettings_.contentDir = std::string(QM_BINARY_DIR) + "/server";
    }

    static std::string flowState(OnlineGame& game) {
        auto* root = dynamic_cast<game::app::Game*>(game.app().stage()->getChildAt(0).get());
        auto* main = root && root->bootstrap() ? root->bootstrap()->mainController().get() : nullptr;
        return main && main->state() ? main->state()->name() : "";
    }
    // The hidden-object screen on show, or null.
    static gameplay::HiddenObjectView* levelView() {
        const auto display =
            Controller::sc ? Controller::sc->getAs<game::core::services::Display>("display") : nullptr;
        const auto container = display ? display->getDisplayContainer() : nullptr;
        for (int i = 0; container && i < container->numChildren(); ++i)
            if (auto* view = dynamic_cast<gameplay::HiddenObjectView*>(container->getChildAt(i).get());
                view && view->stage())
                return view;
        return nullptr;
    }
    // A story cinematic's movie on the overlay, waiting at a balloon: its next button moves it on.
    static void moveCinematicOn(OnlineGame& game) {
        const auto& overlay = game.app().overlay();
        for (int i = 0; i < overlay->numChildren(); ++i)
            if (auto* movie = dynamic_cast<platform::movie::TimelineMovie*>(overlay->getChildAt(i).get());
                movie && !movie->isPlaying())
                movie->click("nextButton");
    }
    static void shoot(OnlineGame& game, const std::string& name) {
        const auto dir = std::filesystem::path(QM_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(game.app().saveScreenshot(dir / (name + ".png"))) << name;
    }
    static void tapStage(OnlineGame& game, platform::display::Point at) {
        const auto native = game.app().stage()->stageToNative(at);
        game.app().tapAt(native.x, native.y);
    }

    // Plays the level on show to its results: PLAY on its start popup (none in the tutorial),
    // every labelled object tapped, the cinematics moved on. Returns the score sent.
    double playToTheResults(OnlineGame& game, test_support::RunningBackend& server, const std::string& id) {
        const auto mark = server.logMark();
        auto bus = Controller::sc->getAs<game::core::services::EventManager>("event_manager");
        double score = -1;
        bus->addEventListener(game::core::events::GameEvent::POINTS_EARNED, owner_, "score",
                              [&score](platform::events::Event& e) {
                                  if (const auto* o = e.dataAs<platform::Object>())
                                      score = o->value("score", 0.0);
                              });
        // The opening cinematic (first play only), then the start popup or, in the tutorial, play.
        gameplay::HiddenObjectView* view = nullptr;
        const bool shown = game.run(
            [&] {
                moveCinematicOn(game);
                view = levelView();
                if (!view) return false;
                if (view->startPopup && view->startPopup->playButton() &&
                    view->startPopup->playButton()->stage()) {
                    const auto& button = *view->startPopup->playButton();
                    tapStage(game, button.localToGlobal({button.width() / 2, button.height() / 2}));
                }
                return view->labels() && !view->labels()->objectLabels().empty();
            },
            std::chrono::seconds(60));
        if (!shown) shoot(game, "hidden_object_" + id + "_no_labels");
        EXPECT_TRUE(shown) << id << ": the labels never showed; the flow is " << flowState(game);
        if (!shown) return -1;
        EXPECT_EQ(view->getAssetsNamespace(), "level." + id.substr(0, 2) + "." + id.substr(3, 2));
        game.app().advance(300);
        shoot(game, "hidden_object_" + id + "_in_play");

        int finds = 0;
        for (int guard = 0; guard < 400; ++guard) {
            const auto text = view->labels()->counterText();
            const auto split = text.find(" DE ");
            if (split != std::string::npos && text.substr(0, split) == text.substr(split + 4)) break;
            const auto names = test_support::labelledNames(*view);
            if (names.empty()) {
                game.app().advance(100);
                continue;
            }
            const auto at = test_support::pointOnObject(*view, names.front());
            EXPECT_TRUE(at) << id << ": no point of " << names.front() << " a tap reaches";
            if (!at) return -1;
            tapStage(game, *at);
            ++finds;
            game.app().advance(650);
        }
        EXPECT_GT(finds, 0);
        const bool finished = game.run(
            [&] {
                moveCinematicOn(game);
                game.app().advance(50);
                return score >= 0;
            },
            std::chrono::seconds(60));
        bus->removeEventListener(game::core::events::GameEvent::POINTS_EARNED, owner_, "score");
        if (!finished) shoot(game, "hidden_object_" + id + "_no_result");
        EXPECT_TRUE(finished) << id << ": no result after " << finds << " finds";
        if (!finished) return -1;
        game.app().advance(4000);
        shoot(game, "hidden_object_" + id + "_results");
        const std::string sent = std::to_string(std::llround(score));
        EXPECT_TRUE(game.run([&] {
            const auto log = server.requests(mark).dump();
            return log.find("ADD_SCORE") != std::string::npos && log.find(sent) != std::string::npos;
        })) << id
            << ": the score " << sent << " never reached the backend";
        return score;
    }

    void loadLevel(const std::string& id) {
        auto bus = Controller::sc->getAs<game::core::services::EventManager>("event_manager");
        auto gameState = Controller::sc->getAs<game::core::services::GameState>("gameState");
        ASSERT_TRUE(gameState && gameState->getLevelData(id)) << id;
        bus->dispatchEventWith(game::core::events::GameEvent::LOAD_LEVEL, false,
                               platform::Object{{"levelData", *gameState->getLevelData(id)},
                                                {"boosters", platform::Object::array()}});
    }

    localbackend::LocalBackendSettings serverSettings_;
    test_support::TempFolder device_;
    platform::events::Trackable owner_;
};

TEST_F(HiddenObjectLevelsE2E, AGuestPlaysTheFirstThreeHiddenObjectLevelsToTheirResults) {
    test_support::RunningBackend server(serverSettings_);
    OnlineGame game(test_support::sharedCerts(), server,
                    {.dataFolder = device_.path(), .renderEveryFrame = true});
    if (!game.ok()) GTEST_SKIP() << "no offscreen GL: " << game.error();
    game.launch();
    ASSERT_TRUE(game.run([&] { return game.app().tap("playButton"); }, std::chrono::seconds(30)));
    ASSERT_TRUE(game.run([&] { return levelView() != nullptr; }, std::chrono::seconds(40)))
        << "the flow is " << flowState(game);
    EXPECT_EQ(flowState(game), "tutorial");
    EXPECT_GT(playToTheResults(game, server, "00_01"), 0);

    // The first level's tutorial is over; from the map, the next two levels.
    auto bus = Controller::sc->getAs<game::core::services::EventManager>("event_manager");
    bus->dispatchEventWith(game::core::events::GameEvent::TUTORIAL_FINISH, true,
                           std::string(game::core::modules::mainGame::MainController::FIRST_LEVEL_TUTORIAL));
    bus->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
    ASSERT_TRUE(game.run([&] { return flowState(game) == "mainMenu" && levelView() == nullptr; }));
    for (const char* id : {"00_02", "00_03"}) {
        loadLevel(id);
        EXPECT_GT(playToTheResults(game, server, id), 0) << id;
        bus->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
        ASSERT_TRUE(game.run([&] { return levelView() == nullptr; })) << id;
        // The player closes what the map shows on the return (a new level's alert) before the
        // next level.
        game.run([] { return false; }, std::chrono::milliseconds(300));
        platform::controls::PopUpManager::of(*game.app().stage())
            .removeAllPopUps(platform::display::Removal::Dispose);
    }
    game.run([] { return false; }, std::chrono::milliseconds(300));
}

} // namespace
