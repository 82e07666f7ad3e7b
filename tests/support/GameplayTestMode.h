#pragma once
// A small game mode for the gameplay framework's tests: services in a container (bus, display,
// popups, assets, progress state, scripted promotions), a level movie class made in memory, and a
// mode controller whose states write down what reaches them.

#include "core/controller/Controller.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"
#include "core/modules/gameplay/genericGameplay/states/GameplayState.h"
#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/popup/Popup.h"
#include "core/services/promos/PromosManager.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/display/Sprite.h"
#include "platform/host/Object.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MoviePackageWriter.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

namespace gameplay = game::core::modules::gameplay;

/// Promotions that answer only when the test says so.
class ScriptedPromos : public game::core::services::PromosManager {
public:
    ScriptedPromos() : PromosManager(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    void getActivePromos(PromosCallback callback) override { pending.push_back(std::move(callback)); }
    /// Hands `promos` to every waiting callback.
    void answer(const platform::Object& promos) {
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& callback : waiting)
            callback(promos);
    }
    std::vector<PromosCallback> pending;
};

/// A picture of w x h: a diagonal colour ramp with a grid every 100 pixels, so that a moved or
/// scaled copy shows where it went.
inline std::vector<std::uint8_t> scenePng(int w, int h) {
    platform::host::Bitmap b{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &b.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            const bool grid = x % 100 < 4 || y % 100 < 4;
            p[0] = grid ? 255 : std::uint8_t(60 + 150 * x / w);
            p[1] = grid ? 255 : std::uint8_t(80 + 120 * y / h);
            p[2] = grid ? 255 : std::uint8_t(200 - 120 * x / w);
            p[3] = 255;
        }
    return *platform::backends::native::encodePng(b);
}

/// A level movie class that keeps the level movie's rules: the 1500 x 844 scene (a ramp with a grid,
/// also as the blurred scene), two items ("cup" and "key") with their pictures in the objects atlas
/// and the hit mask of the atlas's size (both items solid).
inline std::shared_ptr<const platform::movie::MovieClass> levelMovieClass() {
    static const std::vector<std::uint8_t> scene = scenePng(1500, 844);
    const auto solid = [](int w, int h, std::uint8_t grey) {
        platform::host::Bitmap b{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, grey)};
        return *platform::backends::native::encodePng(b);
    };
    platform::movie::MoviePackageWriter writer;
    const std::string name = "LevelData_TEST";
    EXPECT_TRUE(writer.addConstant(name, "texture_background", "img/background.png", scene));
    EXPECT_TRUE(writer.addConstant(name, "texture_backgroundBlur", "img/backgroundBlur.png", scene));
    EXPECT_TRUE(writer.addConstant(
        name, "json_gameObjects", "data/items.json",
        std::string(R"([{"name":"cup","x":300,"y":200},{"name":"key","x":900,"y":500}])")));
    EXPECT_TRUE(writer.addConstant(name, "atlas_gameObjects", "img/objects.png", solid(64, 32, 200)));
    EXPECT_TRUE(
        writer.addConstant(name, "xml_gameObjects", "img/objects.xml",
                           std::string(R"(<TextureAtlas imagePath="objects.png">)"
                                       R"(<SubTexture name="cup" x="0" y="0" width="32" height="32"/>)"
                                       R"(<SubTexture name="key" x="32" y="0" width="32" height="32"/>)"
                                       R"(</TextureAtlas>)")));
    EXPECT_TRUE(writer.addConstant(name, "bitmap_gameObjects", "img/mask.png", solid(64, 32, 0)));
    auto bytes = writer.finish();
    EXPECT_TRUE(bytes) << bytes.error();
    auto package = platform::movie::MoviePackage::loadFromMemory(*bytes);
    EXPECT_TRUE(package) << package.error();
    return package ? package->getClass(name) : nullptr;
}

/// The services a play reaches, set into a container made current for the fixture's life.
class GameplayServices {
public:
    explicit GameplayServices(double hintTime = 2500.7) {
        sc->setSettings(
            std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr));
        runtime.stage()->addChild(root);
        display->setDisplayContainer(root);
        popup = std::make_shared<game::core::services::Popup>(display);
        auto progress = std::make_shared<game::core::modules::gameState::GameStateController>();
        progress->model().hintTime = hintTime;
        gameState->setGameStateController(progress);
        sc->setService("event_manager", bus);
        sc->setService("display", display);
        sc->setService("popup", popup);
        sc->setService("asset_manager", assets);
        sc->setService("gameState", gameState);
        sc->setService("promos", promos);
        game::core::controller::Controller::setServiceContainer(sc);
        game::core::view::DefaultView::_assetManager = assets;
    }
    ~GameplayServices() {
        game::core::view::DefaultView::_assetManager.reset();
        game::core::controller::Controller::setServiceContainer(nullptr);
    }
    GameplayServices(const GameplayServices&) = delete;
    GameplayServices& operator=(const GameplayServices&) = delete;

    HeadlessRuntime runtime;
    std::shared_ptr<game::core::di::ServiceContainerBuilder> sc =
        std::make_shared<game::core::di::ServiceContainerBuilder>();
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();
    std::shared_ptr<game::core::services::EventManager> bus =
        std::make_shared<game::core::services::EventManager>();
    std::shared_ptr<game::core::services::Display> display =
        std::make_shared<game::core::services::Display>();
    std::shared_ptr<game::core::services::Popup> popup;
    std::shared_ptr<game::core::services::AssetsManager> assets =
        std::make_shared<game::core::services::AssetsManager>();
    std::shared_ptr<game::core::services::GameState> gameState =
        std::make_shared<game::core::services::GameState>();
    std::shared_ptr<ScriptedPromos> promos = std::make_shared<ScriptedPromos>();
};

/// A state that writes down every operation that reaches it, by name (with its argument).
class RecordingState : public gameplay::GameplayState, public gameplay::PlayingFlags {
public:
    RecordingState(gameplay::GameplayController& c, std::vector<std::string>& log)
        : GameplayState(c), log_(log) {}
    void init() override { log_.emplace_back("init"); }
    void startPlaying() override { log_.emplace_back("startPlaying"); }
    void replay() override { log_.emplace_back("replay"); }
    void goToMap() override { log_.emplace_back("goToMap"); }
    void showLeaderboard(const platform::Object& d) override {
        log_.push_back("showLeaderboard " + d.dump());
    }
    void shareScene(const platform::Object& d) override { log_.push_back("shareScene " + d.dump()); }
    void shareChallengeScene(const platform::Object& d) override {
        log_.push_back("shareChallengeScene " + d.dump());
    }
    void showHint() override { log_.emplace_back("showHint"); }
    void comboEnd() override { log_.emplace_back("comboEnd"); }
    void goFinishState() override { log_.emplace_back("goFinishState"); }
    void timeAttackEnd() override { log_.emplace_back("timeAttackEnd"); }
    void showRedLights(int duration) override { log_.push_back("showRedLights " + std::to_string(duration)); }
    void showStartPopup(const std::shared_ptr<platform::display::DisplayObject>& v) override {
        log_.push_back(std::string("showStartPopup ") + (v ? v->name() : "null"));
    }
    void showClosePopup(const std::shared_ptr<platform::display::DisplayObject>& v) override {
        log_.push_back(std::string("showClosePopup ") + (v ? v->name() : "null"));
    }
    void postCinematicEnd() override { log_.emplace_back("postCinematicEnd"); }
    void showPostCinematic() override { log_.emplace_back("showPostCinematic"); }
    void badClick() override { log_.emplace_back("badClick"); }
    void inviteFriends() override { log_.emplace_back("inviteFriends"); }
    void sendEnergy(const std::string& id) override { log_.push_back("sendEnergy " + id); }
    void reStartTimer() override { log_.emplace_back("reStartTimer"); }
    void breakDownOnUpdatedPlayerData(platform::events::Event& e) override {
        log_.push_back("breakDownOnUpdatedPlayerData " + e.type());
    }

private:
    std::vector<std::string>& log_;
};

class TestFinishState;

/// Playing: acts on the finish request (replacing itself, then still writing on its own
/// members), a wrong tap and the way back to the map ("Load Map" on the bus, as the real one).
class TestPlayingState : public gameplay::GameplayState, public gameplay::PlayingFlags {
public:
    TestPlayingState(gameplay::GameplayController& c, std::vector<std::string>& log)
        : GameplayState(c), log_(log) {}
    void goFinishState() override;
    void badClick() override {
        ++badClicks_;
        log_.push_back("playing badClick " + std::to_string(badClicks_));
    }
    void goToMap() override {
        log_.emplace_back("playing goToMap");
        if (auto bus = myController->getServiceAs<game::core::services::EventManager>("event_manager"))
            bus->dispatchEventWith(game::core::events::GameEvent::LOAD_MAP);
        log_.push_back("playing after Load Map, bad clicks " + std::to_string(badClicks_));
    }

private:
    std::vector<std::string>& log_;
    int badClicks_ = 0;
    std::string name_ = "playing";
};

/// Finish: acts on replay and the leaderboard.
class TestFinishState : public gameplay::GameplayState {
public:
    TestFinishState(gameplay::GameplayController& c, std::vector<std::string>& log)
        : GameplayState(c), log_(log) {
        log_.emplace_back("finish entered");
    }
    void replay() override { log_.emplace_back("finish replay"); }
    void showLeaderboard(const platform::Object& d) override {
        log_.push_back("finish leaderboard " + d.dump());
    }

private:
    std::vector<std::string>& log_;
};

inline void TestPlayingState::goFinishState() {
    myController->setState(std::make_shared<TestFinishState>(*myController, log_));
    // Still this state's own members, after it was replaced.
    name_ += " (replaced)";
    log_.push_back(name_ + " finished after " + std::to_string(badClicks_) + " bad clicks");
}

/// Set-up: the real one, with play handed to the test's playing state.
class TestSetUpState : public gameplay::SetUpState {
public:
    TestSetUpState(gameplay::GameplayController& c, std::vector<std::string>& log)
        : SetUpState(c), log_(log) {}
    void startPlaying() override {
        log_.emplace_back("setup startPlaying");
        myController->setState(std::make_shared<TestPlayingState>(*myController, log_));
    }

private:
    std::vector<std::string>& log_;
};

/// A view that counts the special event's activations.
class CountingView : public gameplay::GameplayView {
public:
    using GameplayView::GameplayView;
    void activateSpecialEvent() override { ++specialEvents; }
    int specialEvents = 0;
};

/// What the test mode saw while it was being made.
struct ConstructionNotes {
    int timeHint = -1;
    bool tutorialMode = true;
    std::size_t boosters = 99;
    bool challengeData = true;
};

/// The test mode: the generic controller with the test's states and a counting view.
class TestModeController : public gameplay::GameplayController {
public:
    TestModeController(PassKey key, std::vector<std::string>& log) : GameplayController(key), log_(log) {}
    ConstructionNotes notes;
    [[nodiscard]] CountingView& countingView() const { return static_cast<CountingView&>(*view); }
    [[nodiscard]] gameplay::GameplayViewController* viewControllerForTest() const {
        return viewController.get();
    }

protected:
    void initializeMVC(const gameplay::ModeStartData& data) override {
        notes = {TIME_HINT, tutorialMode, 0, false};
        model = std::make_shared<gameplay::GameplayModel>(
            data.chapter, data.level, data.levelName, data.levelScreenshot, data.gametype, data.isChallenge);
        notes.boosters = model->getBoosters().size();
        notes.challengeData = !model->challengeData.is_null();
        view = std::make_shared<CountingView>(data.isChallenge);
        viewController = std::make_shared<gameplay::GameplayViewController>(*this);
    }
    std::shared_ptr<gameplay::GameplayState> makeSetUpState() override {
        return std::make_shared<TestSetUpState>(*this, log_);
    }

private:
    std::vector<std::string>& log_;
};

/// A start record for chapter "00", level "01".
inline gameplay::ModeStartData startRecord() {
    gameplay::ModeStartData d;
    d.chapter = "00";
    d.level = "01";
    d.levelName = "The Newsroom";
    d.levelScreenshot = "levels/00/01/shot.jpg";
    d.gametype = "ho";
    return d;
}

} // namespace test_support
