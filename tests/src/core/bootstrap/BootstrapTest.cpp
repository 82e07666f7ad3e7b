/*
 * Runs the real start-up on a headless runtime and checks the order of its calls, what it wires
 * together and how it ends when a step fails. Subclasses of the services, the theme and the main
 * controller write a line to the shared gLog, and where later steps need real state they go on to
 * the base class. recordingClasses puts the services into the container's class table,
 * recordingFactories wraps that table and the controllers, and constructing a Bootstrap with them
 * performs the start-up. The tests then compare gLog or look at the container, the static view
 * references and the headless host. The container and the view references are static, so a test
 * that starts up more than once clears the container in between.
 */
#include "core/bootstrap/Bootstrap.h"

#include "core/controller/Controller.h"
#include "core/di/ServiceContainerDependencies.h"
#include "core/di/ServiceContainerError.h"
#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/cardsInventory/CardsInventoryController.h"
#include "core/modules/challenges/ChallengesController.h"
#include "core/modules/dailyBonus/DailyBonusController.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/player/PlayerController.h"
#include "core/modules/shop/ShopController.h"
#include "core/preferences/Preferences.h"
#include "core/services/ads/Ads.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/display/DisplayError.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/gameState/GameState.h"
#include "core/services/player/Player.h"
#include "core/services/promos/PromosManager.h"
#include "core/services/sound/Sound.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextureAtlas.h"
#include "platform/movie/MoviePackage.h"
#include "tests/support/HeadlessRuntime.h"
#include "theme/BaseTheme.h"
#include "theme/ThemeFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace game::core;
using game::core::bootstrap::Bootstrap;
using game::core::controller::Controller;
using game::core::di::ServiceContainerBuilder;
using platform::Object;

// Every call the start-up makes on the recording services and factories, in order.
std::vector<std::string> gLog;

// The container and the theme are passed on to the base because later steps and tests read them
// back. The two full-screen calls stop at the log, since only their arrival matters here.
class RecordingDisplay : public services::Display {
public:
    // Controller::sc and app_version are read at the moment of the call, so this one line proves
    // that both were set before the display got its root.
    void setDisplayContainer(std::shared_ptr<platform::display::DisplayObjectContainer> root) override {
        // Steps 1 and 2 are done by now: the container is handed over and the version read.
        gLog.push_back("display.setDisplayContainer (container " +
                       std::string(Controller::sc ? "set" : "missing") + ", version " +
                       preferences::Preferences::app_version + ")");
        // Comes after the log line on purpose: when the base refuses the container with a
        // DisplayError, the attempt is still in gLog, and the DE-01 test counts on that entry.
        Display::setDisplayContainer(std::move(root));
    }
    void setTheme(std::shared_ptr<game::theme::BaseTheme> theme) override {
        gLog.push_back("display.setTheme");
        Display::setTheme(std::move(theme));
    }
    void toogleFullScreen() override { gLog.push_back("display.toogleFullScreen"); }
    // The flag is part of the line, so a test can tell an event that carried true from one that
    // carried false.
    void setFullScreen(bool active) override {
        gLog.push_back(std::string("display.setFullScreen ") + (active ? "true" : "false"));
    }
};

class RecordingAssets : public services::AssetsManager {
public:
    // The start-up leaves two lines here, "ui.theme" and "ui". The files inside "ui" are stored by
    // the base under their own ids without a line each.
    void registerAsset(const std::string& type, const std::string& id, std::any resource) override {
        // The suffix tells whether the views already had their theme when the asset came in.
        // Registering first and setting the view references afterwards would change the text and
        // fail the order test.
        gLog.push_back("assets.register " + type + " " + id +
                       (view::DefaultView::_theme ? " (views have the theme)" : " (views have no theme)"));
        // The base has to store the resource, because the tests look up "ui.theme" and
        // "ui.bitmap.home_bg" afterwards.
        AssetsManager::registerAsset(type, id, std::move(resource));
    }
};

class RecordingPlayer : public services::Player {
public:
    void setPlayerController(std::shared_ptr<modules::player::PlayerController> c) override {
        gLog.push_back("player.setPlayerController");
        // Passed on so that getPlayerController answers the controller when the wiring test asks
        // for it.
        Player::setPlayerController(std::move(c));
    }
};

class RecordingGameState : public services::GameState {
public:
    void setGameStateController(std::shared_ptr<modules::gameState::GameStateController> c) override {
        gLog.push_back("gameState.setGameStateController");
        GameState::setGameStateController(std::move(c));
    }
};

// Inherits the base constructors, so the class table can build it from the same services as the
// real one.
class RecordingPromos : public services::PromosManager {
public:
    using PromosManager::PromosManager;
    // Answers at once, as a reply would.
    void getActivePromos(PromosCallback callback) override {
        gLog.push_back("promos.getActivePromos");
        // The callback runs before this method returns, with an empty list. That is why
        // "promos.showCurrentPromos" directly follows "promos.getActivePromos" in the expected
        // log, ahead of the facebook line.
        callback(Object::array());
    }
    void showCurrentPromos(const Object&) override { gLog.push_back("promos.showCurrentPromos"); }
};

// A null service adds " (none)" to the line, so the expected lines without it also prove that the
// container had both services ready at step 8.
class RecordingFacebook : public services::Facebook {
public:
    void setDisplayService(std::shared_ptr<services::Display> d) override {
        gLog.push_back(std::string("facebook.setDisplayService") + (d ? "" : " (none)"));
        Facebook::setDisplayService(std::move(d));
    }
    void setNetworkStatusService(std::shared_ptr<services::NetworkStatus> n) override {
        gLog.push_back(std::string("facebook.setNetworkStatusService") + (n ? "" : " (none)"));
        Facebook::setNetworkStatusService(std::move(n));
    }
    // Logs the event's type and opens nothing; the type shows that the first main menu set off the
    // call.
    void showFirstInvitePopUp(platform::events::Event& e) override {
        gLog.push_back("facebook.showFirstInvitePopUp " + e.type());
    }
    void setDialogPresenter(platform::sdk::DialogPresenter p) override {
        gLog.push_back("facebook.setDialogPresenter");
        // A copy is kept before the original is moved into the base, so a test can call the
        // presenter itself and see the dialog it opens.
        presenter = p;
        Facebook::setDialogPresenter(std::move(p));
    }
    platform::sdk::DialogPresenter presenter;
};

class RecordingSound : public services::Sound {
public:
    using Sound::Sound;
    void toogleVolume() override { gLog.push_back("sound.toogleVolume"); }
};

class RecordingAds : public services::Ads {
public:
    using Ads::Ads;
    void showInterstitial(platform::events::Event& e) override {
        // An event without a location is logged as "Default", the name locationOf gives for it;
        // the bus and root test sends one of each kind.
        gLog.push_back("ads.showInterstitial " + locationOf(e));
    }
    void showRewardedVideo(const std::string& location) override {
        gLog.push_back("ads.showRewardedVideo " + location);
    }
    void showMoreApps() override { gLog.push_back("ads.showMoreApps"); }
};

class RecordingTheme : public game::theme::BaseTheme {
public:
    using BaseTheme::BaseTheme;
    bool useThemeExtension(const std::string& name, ExtensionCallback callback) override {
        gLog.push_back("theme.useThemeExtension " + name);
        // The base must see the request too, as wasExtensionRequested is checked after the
        // start-up.
        return BaseTheme::useThemeExtension(name, std::move(callback));
    }
};

// Its start sends the first main menu while the Bootstrap constructor is still running, so the
// reactions of steps 7 and 8 are in gLog by the time the constructor returns.
class RecordingMainController : public modules::mainGame::MainController {
public:
    void start() override {
        gLog.push_back("main.start");
        // The base start comes before the event, so the menu is announced by a main flow that is
        // already started.
        MainController::start();
        // The first main menu, as the flow will send it: every first-time listener is in place.
        Controller::sc->getAs<services::EventManager>("event_manager")
            ->dispatchEventWith(events::ViewEvent::MAIN_MENU_FIRST_TIME);
    }
};

// The game's classes, with the recording ones in place of those the start-up calls.
di::ServiceClassRegistry recordingClasses() {
    using namespace services;
    // Starts from the full table and overwrites single entries by class name. A key has to match
    // the name used in the services data, or the real class would be built and its calls would be
    // absent from gLog.
    auto classes = di::ServiceContainerDependencies::classes();
    classes["com.Orvanta.core.services.display.Display"] = di::factoryOf<RecordingDisplay>();
    classes["com.Orvanta.core.services.assets.AssetsManager"] = di::factoryOf<RecordingAssets>();
    classes["com.Orvanta.core.services.player.Player"] = di::factoryOf<RecordingPlayer>();
    classes["com.Orvanta.core.services.gameState.GameState"] = di::factoryOf<RecordingGameState>();
    // The types after the recording class are the services it is constructed with; they have to
    // fit a constructor inherited from PromosManager.
    classes["com.Orvanta.core.services.promos.PromosManager"] =
        di::factoryOf<RecordingPromos, Popup, Backend, EventManager, LocalizationService, GameState>();
    classes["com.Orvanta.core.services.facebook.Facebook"] = di::factoryOf<RecordingFacebook>();
    classes["com.Orvanta.core.services.sound.Sound"] = di::factoryOf<RecordingSound, LocalData>();
    classes["com.Orvanta.core.services.ads.Ads"] = di::factoryOf<RecordingAds, Sound, Backend>();
    return classes;
}

// The container is returned before init, so a caller can still replace its classes or its services
// data. The settings are built from an empty object.
std::shared_ptr<ServiceContainerBuilder> newContainer() {
    auto sc = std::make_shared<ServiceContainerBuilder>();
    sc->setSettings(std::make_shared<settings::Settings>(Object::object(), nullptr));
    return sc;
}

// Factories that record each construction and make the game's own classes.
Bootstrap::Factories recordingFactories(std::shared_ptr<ServiceContainerBuilder>& made) {
    Bootstrap::Factories f;
    // `made` is captured by reference and stays null until the start-up calls this factory. The
    // caller's variable therefore has to outlive the factories, and a test may use it only after
    // the Bootstrap is constructed.
    f.container = [&made] {
        gLog.push_back("container");
        made = newContainer();
        // Must come before the container is initialised, because init builds the services from
        // these classes.
        made->setClasses(recordingClasses());
        return made;
    };
    f.theme = [](const std::shared_ptr<platform::display::Stage>& stage,
                 std::shared_ptr<services::AssetsManager> a, std::shared_ptr<services::LoaderManager> l) {
        // Logs whether a stage was handed over at all; which stage it is gets checked through the
        // theme's root in the view references test.
        gLog.push_back(std::string("theme (on the stage: ") + (stage ? "yes" : "no") + ")");
        return game::theme::startupTheme(std::make_shared<RecordingTheme>(stage, std::move(a), std::move(l)));
    };
    f.playerController = [] {
        gLog.push_back("PlayerController");
        return std::make_shared<modules::player::PlayerController>();
    };
    f.gameStateController = [] {
        gLog.push_back("GameStateController");
        return std::make_shared<modules::gameState::GameStateController>();
    };
    f.shopController = [] {
        // Made before its line is logged, unlike the other controllers, because the line reports
        // the theme the new controller sees. "theme set" proves that step 4 was finished before
        // step 12.
        auto shop = std::make_shared<modules::shop::ShopController>();
        gLog.push_back(std::string("ShopController (theme ") + (shop->theme() ? "set" : "missing") + ")");
        return shop;
    };
    f.challengesController = [] {
        gLog.push_back("ChallengesController");
        return std::make_shared<modules::challenges::ChallengesController>();
    };
    f.cardsInventoryController = [] {
        gLog.push_back("CardsInventoryController");
        return std::make_shared<modules::cardsInventory::CardsInventoryController>();
    };
    f.dailyBonusController = [] {
        gLog.push_back("DailyBonusController");
        return std::make_shared<modules::dailyBonus::DailyBonusController>();
    };
    f.mainController = [] {
        gLog.push_back("MainController");
        // The recording subclass adds its own line for start, so construction and start appear
        // separately in the log.
        return std::make_shared<RecordingMainController>();
    };
    return f;
}

// Gives each test a fresh headless runtime and a root sprite on its stage. The runtime stands in
// for a 2436 x 1125 screen with a bridge to the hosting page.
class BootstrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to happen before a Bootstrap is made, as its constructor already registers the ui
        // assets.
        game::embedded::registerBuiltInFiles();
        gLog.clear();
        // The root is on the stage before the start-up, which is why the theme factory is expected
        // to receive a stage.
        runtime_.stage()->addChild(root_);
    }
    void TearDown() override { gLog.clear(); }

    // Its runtime scope puts the container, the view references and the version back.
    test_support::HeadlessRuntime runtime_{{.width = 2436, .height = 1125, .bridgeAvailable = true}};
    // Declared after runtime_, so it is made on a running runtime and released before that runtime
    // goes.
    std::shared_ptr<platform::display::Sprite> root_ = platform::display::Sprite::create();
};

// The numbers beside the expected lines are the start-up's steps. Steps 9 to 11 leave no line here
// because they only add listeners; WiresTheBusTheRootAndTheBackground sets those off.
TEST_F(BootstrapTest, RunsItsThirteenStepsInOrder) {
    // The version is asked for inside the constructor, so the answer has to be in place first.
    runtime_.host().recordingBridge().setResult("getAppVersion", "2.7.1");
    std::shared_ptr<ServiceContainerBuilder> sc;
    Bootstrap bootstrap(root_, recordingFactories(sc));

    const std::vector<std::string> expected = {
        "container",                                                  // 1
        "display.setDisplayContainer (container set, version 2.7.1)", // 1, 2, 3
        "theme (on the stage: yes)",                                  // 4
        "assets.register atlas ui.theme (views have the theme)",
        "display.setTheme",
        "assets.register swf ui (views have the theme)",
        "theme.useThemeExtension extra_ui_extension",
        "PlayerController", // 5
        "player.setPlayerController",
        "GameStateController", // 6
        "gameState.setGameStateController",
        "facebook.setDisplayService", // 8
        "facebook.setNetworkStatusService",
        "facebook.setDialogPresenter",
        "ShopController (theme set)", // 12
        "ChallengesController",
        "CardsInventoryController",
        "DailyBonusController",
        "MainController", // 13
        "main.start",
        // The first main menu, sent from inside the main flow's start: promotions (7) first,
        // then the social network's first-time chain (8).
        "promos.getActivePromos",
        "promos.showCurrentPromos",
        "facebook.showFirstInvitePopUp events.view_event.main_menu_first_time",
    };
    // Comparing the whole list catches an extra, a missing or a swapped call, not just the
    // presence of each one.
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(bootstrap.getServiceContainer(), sc);
    EXPECT_EQ(Controller::sc, sc);
    EXPECT_EQ(bootstrap.getDisplayContainer(), root_);
    // Shop, challenges, cards inventory and daily bonus. The player and game-state controllers are
    // not counted, as they are handed to their services, and the main controller is held apart.
    ASSERT_EQ(bootstrap.longLivedControllers().size(), 4u);
    ASSERT_NE(bootstrap.mainController(), nullptr);
    EXPECT_TRUE(bootstrap.mainController()->isStarted());
}

// Checks by identity that the views share the container's own services, then reads the registered
// assets back and plays through one request dialog.
TEST_F(BootstrapTest, SetsTheViewReferencesAndRegistersTheUiAssets) {
    std::shared_ptr<ServiceContainerBuilder> sc;
    Bootstrap bootstrap(root_, recordingFactories(sc));

    auto assets = sc->getAs<services::AssetsManager>("asset_manager");
    EXPECT_EQ(view::DefaultView::_assetManager, assets);
    EXPECT_EQ(view::DefaultView::_localizationService,
              sc->getAs<services::LocalizationService>("localization"));
    EXPECT_EQ(view::DefaultView::_loaderService, sc->getAs<services::LoaderManager>("loader"));
    EXPECT_EQ(view::DefaultView::_soundService, sc->getAs<services::Sound>("sound"));
    EXPECT_EQ(view::DefaultView::_theme, bootstrap.theme());
    EXPECT_EQ(sc->getAs<services::Display>("display")->getTheme(), bootstrap.theme());
    // The theme works on the stage, not on the root sprite handed to the Bootstrap.
    EXPECT_EQ(bootstrap.theme()->root(), runtime_.stage());

    // "ui.theme" is the theme's own atlas, built from the program's base-atlas picture.
    auto atlas =
        std::any_cast<std::shared_ptr<platform::display::TextureAtlas>>(assets->getResource("ui.theme"));
    // The same object and not a copy: the atlas found by id is the one the theme draws from.
    EXPECT_EQ(atlas, bootstrap.theme()->getAtlas());
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->hasTexture("icons/fb/nobody"));
    EXPECT_EQ(assets->getType("ui.theme"), "atlas");
    // "ui" is the EmbeddedAssets class: its files with a kind are stored under "ui.<kind>.<name>".
    EXPECT_FALSE(assets->getResource("ui").has_value());
    EXPECT_EQ(assets->getType("ui.bitmap.home_bg"), "bitmap");
    EXPECT_EQ(assets->getType("ui.texture.tutorial_down_arrow"), "texture");
    EXPECT_TRUE(bootstrap.theme()->wasExtensionRequested("extra_ui_extension"));

    // The services got what they are handed.
    EXPECT_NE(sc->getAs<services::Player>("player")->getPlayerController(), nullptr);
    EXPECT_NE(sc->getAs<services::GameState>("gameState")->getGameStateController(), nullptr);
    auto facebook = sc->getAs<services::Facebook>("facebook");
    EXPECT_EQ(facebook->getDisplayService(), sc->getAs<services::Display>("display"));
    EXPECT_EQ(facebook->getNetworkStatusService(), sc->getAs<services::NetworkStatus>("networkStatus"));
    // The network's request dialogs are the game's alert on the stage; its send answers yes.
    auto& presenter = std::static_pointer_cast<RecordingFacebook>(facebook)->presenter;
    ASSERT_TRUE(presenter);
    std::vector<bool> answers;
    // Called directly, as the network would for a request. The callback collects its answers in a
    // list, so a second answer would show up as well as a wrong one.
    presenter("apprequests", {{"to", "1,2"}, {"message", "come"}},
              [&answers](bool confirmed) { answers.push_back(confirmed); });
    std::shared_ptr<platform::controls::Alert> alert;
    const auto& layer = platform::controls::PopUpManager::of(*runtime_.stage()).layer();
    // The loop ends at the first Alert on the pop-up layer. If there is none, alert stays null and
    // the ASSERT below stops the test before it is used.
    for (int i = 0; i < layer->numChildren() && !alert; ++i)
        alert = std::dynamic_pointer_cast<platform::controls::Alert>(layer->getChildAt(i));
    ASSERT_TRUE(alert);
    // No frame is stepped in this test, so the pending validation is run by hand before the
    // alert's buttons are counted.
    platform::controls::ValidationQueue::of(*runtime_.stage()).validateNow();
    ASSERT_EQ(alert->buttonGroup()->buttons().size(), 2u);
    // The last of the two buttons is the one that sends; triggering it must answer true exactly
    // once.
    alert->buttonGroup()->buttons().back()->trigger();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// Sends events to the bus and the root after the start-up and checks which service call each one
// ends in.
TEST_F(BootstrapTest, WiresTheBusTheRootAndTheBackground) {
    std::shared_ptr<ServiceContainerBuilder> sc;
    Bootstrap bootstrap(root_, recordingFactories(sc));
    auto bus = sc->getAs<services::EventManager>("event_manager");
    // Drops the start-up's own lines, so that the expected list holds only what the events below
    // cause.
    gLog.clear();

    // 3: the full-screen events go to the display service; "Set Full Screen" needs a flag.
    bus->dispatchEventWith(events::GameEvent::TOOGLE_FULL_SCREEN);
    // The flag may arrive as a plain bool, as here, or as an Object, as on the next line. The
    // third event has no data and is ignored: three events, two "display.setFullScreen" lines.
    bus->dispatchEventWith(events::GameEvent::SET_FULL_SCREEN, false, true);
    bus->dispatchEventWith(events::GameEvent::SET_FULL_SCREEN, false, Object(false));
    bus->dispatchEventWith(events::GameEvent::SET_FULL_SCREEN);
    // 9: the music toggle.
    bus->dispatchEventWith(events::GameEvent::TOOGLE_MUSIC_ON);
    // 10: bubbling ads events from deep in a view reach the root.
    auto view = platform::display::Sprite::create();
    auto button = platform::display::Sprite::create();
    view->addChild(button);
    root_->addChild(view);
    // The event climbs from button to view to root_, where the start-up listens, so a view needs
    // no reference to the ads service.
    button->dispatchEventWith(services::Ads::SHOW_INTERSTITIAL, true, Object{{"location", "BreakDown"}});
    button->dispatchEventWith(services::Ads::SHOW_INTERSTITIAL, true);
    button->dispatchEventWith(services::Ads::SHOW_VIDEO_REWARD, true, Object{{"location", "EnergyReward"}});
    button->dispatchEventWith(services::Ads::SHOW_MORE_APPS, true);
    button->dispatchEventWith(services::Ads::SHOW_MORE_APPS, false); // not bubbling: never reaches the root

    const std::vector<std::string> expected = {
        "display.toogleFullScreen",           "display.setFullScreen true",
        "display.setFullScreen false",        "sound.toogleVolume",
        "ads.showInterstitial BreakDown",     "ads.showInterstitial Default",
        "ads.showRewardedVideo EnergyReward", "ads.showMoreApps",
    };
    EXPECT_EQ(gLog, expected);

    // 11: the background silences everything at once, whatever the sound setting; coming back
    // restores it.
    auto& audio = runtime_.host().recordingAudio();
    EXPECT_DOUBLE_EQ(audio.globalVolume(), 1);
    // No frame is stepped between the change and the check, so the volume must drop to 0 within
    // this call.
    runtime_.host().setActive(false);
    EXPECT_DOUBLE_EQ(audio.globalVolume(), 0);
    runtime_.host().setActive(true);
    EXPECT_DOUBLE_EQ(audio.globalVolume(), 1);
}

// The inner scope destroys the Bootstrap, but sc keeps the container and its services alive. The
// events below therefore still have a bus to travel on, and an empty log means that the listeners
// were removed.
TEST_F(BootstrapTest, ListenersEndWithTheStartUp) {
    std::shared_ptr<ServiceContainerBuilder> sc;
    { Bootstrap bootstrap(root_, recordingFactories(sc)); }
    gLog.clear();
    sc->getAs<services::EventManager>("event_manager")->dispatchEventWith(events::GameEvent::TOOGLE_MUSIC_ON);
    root_->dispatchEventWith(services::Ads::SHOW_MORE_APPS, true);
    runtime_.host().setActive(false);
    EXPECT_TRUE(gLog.empty());
    // The host went inactive without the volume falling to 0, so the background listener is gone
    // too.
    EXPECT_DOUBLE_EQ(runtime_.host().recordingAudio().globalVolume(), 1);
}

TEST_F(BootstrapTest, KeepsTheBuiltInVersionWithoutAnAnswer) {
    // Set by hand so that the value to be kept is known, whatever the program was built with.
    preferences::Preferences::app_version = "1.0And";
    auto& bridge = runtime_.host().recordingBridge();
    std::shared_ptr<ServiceContainerBuilder> sc;
    {
        // In a scope of its own, so this start-up's listeners are gone before the second one
        // begins.
        Bootstrap bootstrap(root_, recordingFactories(sc)); // the page answers nothing
    }
    EXPECT_EQ(preferences::Preferences::app_version, "1.0And");
    // Asked once, first; the page's loading notices of the main flow follow.
    ASSERT_GE(bridge.calls().size(), 1u);
    EXPECT_EQ(bridge.calls()[0].name, "getAppVersion");
    // Counts over all the calls, since the main flow's notices are in the same list and its size
    // alone would not show a second question.
    EXPECT_EQ(std::count_if(bridge.calls().begin(), bridge.calls().end(),
                            [](const auto& call) { return call.name == "getAppVersion"; }),
              1);

    // No bridge at all (phones): not even asked.
    Controller::setServiceContainer(nullptr);
    bridge.clearCalls();
    bridge.setAvailable(false);
    // An answer is ready although the bridge is switched off. If the start-up asked after all, the
    // version would become "9.9" and the check below would fail.
    bridge.setResult("getAppVersion", "9.9");
    auto root = platform::display::Sprite::create();
    runtime_.stage()->addChild(root);
    Bootstrap again(root, recordingFactories(sc));
    EXPECT_EQ(preferences::Preferences::app_version, "1.0And");
    EXPECT_TRUE(bridge.calls().empty());
}

TEST_F(BootstrapTest, TakesAVersionTheHostingPageWroteAsANumber) {
    struct Case {
        Object answer;
        std::string version;
    };
    // A number is written without needless decimals, so 3 gives "3" and not "3.0". Null and an
    // array are no version and leave "1.0And" in place.
    for (const Case& c : {Case{Object(2.6), "2.6"}, Case{Object(3), "3"}, Case{Object(nullptr), "1.0And"},
                          Case{Object::array({1}), "1.0And"}}) {
        // Reset on every round, because the version is static: without this the null case would
        // still find the "3" of the round before it.
        preferences::Preferences::app_version = "1.0And";
        runtime_.host().recordingBridge().setResult("getAppVersion", c.answer);
        std::shared_ptr<ServiceContainerBuilder> sc;
        auto root = platform::display::Sprite::create();
        runtime_.stage()->addChild(root);
        Bootstrap bootstrap(root, recordingFactories(sc));
        EXPECT_EQ(preferences::Preferences::app_version, c.version) << c.answer.dump();
        Controller::setServiceContainer(nullptr);
    }
}

// Two services that need each other can't be built, so the container fails with SC-06 and the
// constructor throws before the display step.
TEST_F(BootstrapTest, AContainerErrorEndsTheStartUpBeforeAnythingElse) {
    std::shared_ptr<ServiceContainerBuilder> unused;
    Bootstrap::Factories f = recordingFactories(unused);
    // Replaces the recording container factory, so `unused` stays null and no "container" line is
    // logged.
    f.container = [] {
        auto sc = newContainer();
        sc->setClasses(recordingClasses());
        // "display" takes "popup", which takes "display".
        sc->setServicesData(
            Object::array({{{"id", "display"},
                            {"className", "com.Orvanta.core.services.display.Display"},
                            {"unique", true},
                            {"autoload", true},
                            {"arguments", Object::array({{{"type", "service"}, {"value", "popup"}}})}},
                           {{"id", "popup"},
                            {"className", "com.Orvanta.core.services.popup.Popup"},
                            {"unique", true},
                            {"autoload", true},
                            {"arguments", Object::array({{{"type", "service"}, {"value", "display"}}})}}}));
        return sc;
    };
    try {
        Bootstrap bootstrap(root_, f);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "the start-up did not fail";
    } catch (const di::ServiceContainerError& e) {
        EXPECT_EQ(e.code(), "SC-06");
    }
    EXPECT_TRUE(gLog.empty()); // no later step ran: no display, theme or controller
    EXPECT_EQ(view::DefaultView::_theme, nullptr);
}

TEST_F(BootstrapTest, ADisplayErrorEndsTheStartUpAtTheDisplayStep) {
    std::shared_ptr<ServiceContainerBuilder> sc;
    Bootstrap::Factories f = recordingFactories(sc);
    // The original factory is copied out before f.container is overwritten, and the new one
    // captures that copy by value. Calling f.container inside the lambda instead would call itself
    // without end.
    auto makeContainer = f.container;
    f.container = [makeContainer] {
        auto made = makeContainer();
        // The display service has to exist before it can be given a root, so the container is
        // initialised ahead of the start-up.
        made->init();
        // Someone else already gave the display service a root.
        made->getAs<services::Display>("display")->setDisplayContainer(platform::display::Sprite::create());
        // Removes the "container" line and the line of the first hand-over, so the refused one
        // from the start-up is the only entry left.
        gLog.clear();
        return made;
    };
    try {
        Bootstrap bootstrap(root_, f);
        FAIL() << "the start-up did not fail";
    } catch (const services::DisplayError& e) {
        EXPECT_EQ(e.code(), "DE-01");
    }
    ASSERT_EQ(gLog.size(), 1u); // only the refused hand-over
    // rfind with position 0 tests how the line starts; the rest of it holds the version, which
    // this test does not fix.
    EXPECT_EQ(gLog[0].rfind("display.setDisplayContainer", 0), 0u);
    EXPECT_EQ(view::DefaultView::_theme, nullptr);
}

// With default factories the container and the display step need nothing from outside, but the
// theme does, so the constructor throws there. The asset manager reference being null shows that
// the views got nothing before that.
TEST_F(BootstrapTest, WithoutAThemeFactoryTheStartUpEndsAtTheUserInterface) {
    Bootstrap::Factories f; // the core has no theme of its own: the root Game hands it one
    EXPECT_THROW(Bootstrap bootstrap(root_, f), std::runtime_error);
    EXPECT_EQ(view::DefaultView::_theme, nullptr);
    EXPECT_EQ(view::DefaultView::_assetManager, nullptr);
}

// The theme comes from the theme's own library, as the root Game hands it to the start-up.
TEST_F(BootstrapTest, TheGamesOwnClassesStartWithoutFactories) {
    auto settings = std::make_shared<settings::Settings>(Object::object(), nullptr);
    // There is no container factory here to hand over settings, so they are made the current ones
    // before the start-up.
    settings::Settings::setCurrent(settings);
    Bootstrap::Factories factories;
    factories.theme = game::theme::baseThemeFactory();
    Bootstrap bootstrap(root_, factories);
    // All 16 services of the real definitions must be active after the start-up, not merely
    // defined.
    EXPECT_EQ(bootstrap.getServiceContainer()->getDefinitionIds().size(), 16u);
    for (const auto& id : bootstrap.getServiceContainer()->getDefinitionIds())
        EXPECT_TRUE(bootstrap.getServiceContainer()->isActive(id)) << id;
    ASSERT_EQ(bootstrap.longLivedControllers().size(), 4u);
    // The casts by index fix the order as well as the types: shop, challenges, cards inventory,
    // daily bonus, the same order as in the log of the first test.
    EXPECT_NE(std::dynamic_pointer_cast<modules::shop::ShopController>(bootstrap.longLivedControllers()[0]),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<modules::challenges::ChallengesController>(
                  bootstrap.longLivedControllers()[1]),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<modules::cardsInventory::CardsInventoryController>(
                  bootstrap.longLivedControllers()[2]),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<modules::dailyBonus::DailyBonusController>(
                  bootstrap.longLivedControllers()[3]),
              nullptr);
    EXPECT_TRUE(bootstrap.mainController()->isStarted());
    // The design stage is fitted to the 2436 x 1125 screen.
    EXPECT_NEAR(runtime_.stage()->stageWidth(), 1827.541, 1e-3);
    // The values agree with a 1500 x 844 design whose height is kept: the width becomes 844 * 2436
    // / 1125 = 1827.541, and the root is centred in it at (1827.541 - 1500) / 2 = 163.771.
    EXPECT_NEAR(root_->x(), 163.771, 1e-3);
}

} // namespace
