#pragma once
// A small game mode for the gameplay framework's tests: services in a container (bus, display,
// popups, assets, progress state, scripted promotions), a level movie class made in memory, and a
// mode controller whose states write down what reaches them.

#include "content/LevelMovie.h"
#include "core/bootstrap/Runtime.h"
#include "core/controller/Controller.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/states/GameplayState.h"
#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/popup/Popup.h"
#include "core/services/promos/PromosManager.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Object.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MoviePackageWriter.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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

/// One picture of a one-row objects atlas made in memory: `name` at (`x`, 0), `w` x `h`.
struct AtlasRegion {
    const char* name;
    int x, w, h;
};

/// The class `name` of a level package made in memory: the PNG `scene` as the background and the
/// blurred background, the `items` list, the objects `atlas` with its one-row `regions`, and the
/// hit `mask`. Null (with a test failure) when the package cannot be written or read.
inline std::shared_ptr<const platform::movie::MovieClass>
packTestLevel(const std::string& name, const std::vector<std::uint8_t>& scene, const std::string& items,
              const platform::host::Bitmap& atlas, const std::vector<AtlasRegion>& regions,
              const platform::host::Bitmap& mask) {
    std::string xml = R"(<TextureAtlas imagePath="objects.png">)";
    for (const auto& r : regions)
        xml += std::string(R"(<SubTexture name=")") + r.name + R"(" x=")" + std::to_string(r.x) +
               R"(" y="0" width=")" + std::to_string(r.w) + R"(" height=")" + std::to_string(r.h) + R"("/>)";
    xml += "</TextureAtlas>";
    platform::movie::MoviePackageWriter writer;
    EXPECT_TRUE(writer.addConstant(name, "texture_background", "img/background.png", scene));
    EXPECT_TRUE(writer.addConstant(name, "texture_backgroundBlur", "img/backgroundBlur.png", scene));
    EXPECT_TRUE(writer.addConstant(name, "json_gameObjects", "data/items.json", items));
    EXPECT_TRUE(writer.addConstant(name, "atlas_gameObjects", "img/objects.png",
                                   *platform::backends::native::encodePng(atlas)));
    EXPECT_TRUE(writer.addConstant(name, "xml_gameObjects", "img/objects.xml", xml));
    EXPECT_TRUE(writer.addConstant(name, "bitmap_gameObjects", "img/mask.png",
                                   *platform::backends::native::encodePng(mask)));
    auto bytes = writer.finish();
    EXPECT_TRUE(bytes) << bytes.error();
    auto package = platform::movie::MoviePackage::loadFromMemory(*bytes);
    EXPECT_TRUE(package) << package.error();
    return package ? package->getClass(name) : nullptr;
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
        sc->setService("event_manager", bus);
        sc->setService("display", display);
        sc->setService("popup", popup);
        sc->setService("asset_manager", assets);
        sc->setService("gameState", gameState);
        sc->setService("promos", promos);
        game::core::controller::Controller::setServiceContainer(sc);
        game::core::view::DefaultView::_assetManager = assets;
        // Made with the container in place, so that it hears the level results on the bus.
        progress = std::make_shared<game::core::modules::gameState::GameStateController>();
        progress->model().hintTime = hintTime;
        gameState->setGameStateController(progress);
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
    /// The progress state behind `gameState` (scores, server variables).
    std::shared_ptr<game::core::modules::gameState::GameStateController> progress;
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

/// Every level type plays the tests' mode while this lives; the level run's table comes back as
/// it was afterwards. `starts` gets each play's start record, `log` what the mode's states saw.
class TestModesInstalled {
public:
    /// `accepted`: the boosters each mode takes.
    explicit TestModesInstalled(const gameplay::AcceptedBoosters& accepted = {{"BOOSTER_HINT", true}})
        : saved_(gameplay::GameLevelController::GAMEPLAY_TYPES) {
        for (const char* type : {"ho", "7Diff", "hstars", "puzzle"})
            gameplay::GameLevelController::GAMEPLAY_TYPES[type] = {
                [this](const gameplay::ModeStartData& data) -> std::shared_ptr<gameplay::GameplayController> {
                    starts.push_back(data);
                    return gameplay::GameplayController::create<TestModeController>(data, log);
                },
                accepted};
    }
    ~TestModesInstalled() { gameplay::GameLevelController::GAMEPLAY_TYPES = saved_; }
    TestModesInstalled(const TestModesInstalled&) = delete;
    TestModesInstalled& operator=(const TestModesInstalled&) = delete;

    std::vector<gameplay::ModeStartData> starts;
    std::vector<std::string> log;

private:
    gameplay::GameplayTypeTable saved_;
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

/// The content generator's level movie of a level ("LevelData_MESA", the scene of 00_01), read
/// from the build's content-server folder; null (with a failed expectation) when it is missing.
inline std::shared_ptr<const platform::movie::MovieClass>
generatedLevelClass(const std::string& level = "00/01", const std::string& className = "LevelData_MESA") {
    const auto path = std::filesystem::path(QM_BINARY_DIR) / "server/qmk/assets/levels" / level / "swf" /
                      (className + ".qmv");
    auto package = platform::movie::MoviePackage::loadFromFile(path.string());
    EXPECT_TRUE(package) << path << ": " << (package ? "" : package.error());
    return package ? package->getClass(className) : nullptr;
}

/// The finding mode's play area: the level's scene with its touchable items from the level
/// namespace. A tap that ends on an item finds it (OBJECT_FOUND {name, x, y} on the view, the
/// item goes); a tap that ends anywhere else on the scene is a wrong tap (BAD_CLICK).
class FindPlayArea : public gameplay::GamePlaySubview {
public:
    using GamePlaySubview::GamePlaySubview;
    void renderSetup(const gameplay::RenderData& /*setUpData*/) override {
        if (!mainView || !mainView->assetsManager || background_) return;
        const auto& assets = *mainView->assetsManager;
        const std::string ns = mainView->getAssetsNamespace();
        background_ = assets.getImage(ns + ".texture.background");
        if (!background_) return;
        addChild(background_);
        background_->addEventListener(
            platform::display::EventType::TOUCH, *this, "miss", [this](platform::display::TouchEvent& e) {
                if (e.getTouch(background_.get(), platform::display::TouchPhase::Ended) && mainView)
                    mainView->dispatchEventWith(gameplay::GameplayEvent::BAD_CLICK);
            });
        const auto list = assets.getResourceAs<platform::Object>(ns + ".json.gameObjects");
        if (!list) return;
        const auto items = game::content::readLevelItems(*list);
        if (!items) return;
        for (const auto& item : *items) {
            if (!item.type.empty() || !item.usesObjectsAtlas()) continue;
            auto picture = assets.getImageFromAtlas(ns + ".atlas.gameObjects", item.name);
            if (!picture) continue;
            picture->setX(item.x);
            picture->setY(item.y);
            picture->setName(item.name);
            addChild(picture);
            pictures.push_back(picture);
            const std::weak_ptr<platform::display::Image> weak = picture;
            picture->addEventListener(
                platform::display::EventType::TOUCH, *this, "find " + item.name,
                [this, weak](platform::display::TouchEvent& e) {
                    const auto found = weak.lock();
                    if (!found || !e.getTouch(found.get(), platform::display::TouchPhase::Ended)) return;
                    e.stopPropagation();
                    const platform::Object data = {{"name", found->name()},
                                                   {"x", found->x() + found->width() / 2},
                                                   {"y", found->y() + found->height() / 2}};
                    found->removeFromParent();
                    if (mainView)
                        mainView->dispatchEventWith(gameplay::GameplayEvent::OBJECT_FOUND, false, data);
                });
        }
    }
    /// The items still to find, in list order.
    std::vector<std::shared_ptr<platform::display::Image>> pictures;

private:
    std::shared_ptr<platform::display::Image> background_;
};

/// The finding mode's view: its play area with the real bars and results slot.
class FindView : public gameplay::GameplayView {
public:
    using GameplayView::GameplayView;
    [[nodiscard]] FindPlayArea& findArea() const { return static_cast<FindPlayArea&>(*playArea()); }

protected:
    void initializeSubviews() override {
        setPlayArea(std::make_shared<FindPlayArea>(this));
        setTopBar(
            std::make_shared<gameplay::GamePlayTopSubview>(this, translated("SCORE"), translated("TIME")));
        setBottomBar(std::make_shared<gameplay::GamePlayBottomSubview>(this));
        setBreakDown(std::make_shared<gameplay::BreakDownSubview>(this));
    }
};

/// The finding mode's model: complete once `targets` items are found.
class FindModel : public gameplay::GameplayModel {
public:
    using GameplayModel::GameplayModel;
    [[nodiscard]] bool hasCompleted() const override { return targets > 0 && found >= targets; }
    int targets = 0;
    int found = 0;
};

/// The finding mode's finish: the points of its finds count.
class FindFinishState : public gameplay::FinishState {
public:
    using FinishState::FinishState;

protected:
    double getCustomPoints() override { return myController->model ? myController->model->itemPoints : 0; }
};

/// The finding mode's playing state: a find by the playing state's contract, and the finish
/// 1.5 seconds after the last one.
class FindPlayingState : public gameplay::PlayingState {
public:
    static constexpr double COMPLETION_DELAY = 1.5;
    /// The top step of the find chimes, as in hidden objects.
    static constexpr int TOP_FIND_SOUND = 9;
    using PlayingState::PlayingState;

protected:
    std::shared_ptr<gameplay::GameplayState> makeFinishState() override {
        return std::make_shared<FindFinishState>(*myController);
    }

public:
    void objectFound(const platform::Object& data) {
        auto* model = dynamic_cast<FindModel*>(myController->model.get());
        if (!model || hasFinished()) return;
        playFindSound(TOP_FIND_SOUND);
        ++model->found;
        model->currentChainClicks += 1;
        resetNumBadClicks();
        manageComboMultiplier();
        addPoints(data);
        if (!model->hasCompleted()) return;
        if (const auto* runtime = game::core::bootstrap::Runtime::current())
            runtime->juggler().delayedCall([c = myController] { c->goFinishState(); }, COMPLETION_DELAY,
                                           *this);
    }
};

/// The finding mode's set-up: the real one, with the items of the level to find.
class FindSetUpState : public gameplay::SetUpState {
public:
    using SetUpState::SetUpState;
    void startPlaying() override { gameplay::PlayingState::begin<FindPlayingState>(*myController); }

protected:
    void setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) override {
        SetUpState::setupModel(levelClass);
        auto* model = dynamic_cast<FindModel*>(myController->model.get());
        const auto& view = myController->view;
        if (!model || !view || !view->assetsManager) return;
        const auto list = view->assetsManager->getResourceAs<platform::Object>(view->getAssetsNamespace() +
                                                                               ".json.gameObjects");
        if (!list) return;
        const auto items = game::content::readLevelItems(*list);
        if (!items) return;
        model->targets = int(std::count_if(items->begin(), items->end(), [](const auto& i) {
            return i.type.empty() && i.usesObjectsAtlas();
        }));
    }
};

class FindController;

/// The finding mode's view controller: the generic events and the mode's find and wrong tap.
class FindViewController : public gameplay::GameplayViewController {
public:
    explicit FindViewController(gameplay::GameplayController& controller);
};

/// A small game mode on the real states, bars and popups: find every item of the level.
class FindController : public gameplay::GameplayController {
public:
    using GameplayController::GameplayController;
    void objectFound(const platform::Object& data) {
        forward([&data](gameplay::GameplayState& s) {
            if (auto* playing = dynamic_cast<FindPlayingState*>(&s)) playing->objectFound(data);
        });
    }
    [[nodiscard]] FindView& findView() const { return static_cast<FindView&>(*view); }
    [[nodiscard]] FindModel& findModel() const { return static_cast<FindModel&>(*model); }

protected:
    void initializeMVC(const gameplay::ModeStartData& data) override {
        model = std::make_shared<FindModel>(data.chapter, data.level, data.levelName, data.levelScreenshot,
                                            data.gametype, data.isChallenge);
        view = std::make_shared<FindView>(data.isChallenge);
        viewController = std::make_shared<FindViewController>(*this);
    }
    std::shared_ptr<gameplay::GameplayState> makeSetUpState() override {
        return std::make_shared<FindSetUpState>(*this);
    }
};

inline FindViewController::FindViewController(gameplay::GameplayController& controller)
    : GameplayViewController(controller) {
    listenOnView(gameplay::GameplayEvent::OBJECT_FOUND,
                 [](gameplay::GameplayController& c, platform::events::Event& e) {
                     const auto* data = std::any_cast<platform::Object>(&e.data());
                     static_cast<FindController&>(c).objectFound(data ? *data : platform::Object());
                 });
    listenOnView(gameplay::GameplayEvent::BAD_CLICK,
                 [](gameplay::GameplayController& c, platform::events::Event&) { c.badClick(); });
}

} // namespace test_support
