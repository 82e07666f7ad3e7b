/*
 * Runs the program's start-up as thirteen private steps, called one after another from the
 * constructor. The first step fills the service container; later steps look services up in it by
 * id through require, link them to each other and subscribe them to events of the bus, the root
 * sprite or the host's lifecycle. Bus and root listeners hold their services weakly, so a
 * subscription keeps no service alive, and each has a tag under which the destructor takes it off
 * again.
 */
#include "core/bootstrap/Bootstrap.h"

#include "content/MovieScripts.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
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
#include "core/services/assets/AssetTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/facebook/SocialRequestDialog.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "core/services/player/Player.h"
#include "core/services/promos/PromosManager.h"
#include "core/services/promos/ServicePromoPopups.h"
#include "core/services/sound/Sound.h"
#include "core/view/ThemeExtensions.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MovieScript.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace game::core::bootstrap {

namespace {
constexpr char TAG[] = "bootstrap";

// Listener tags of this object.
constexpr char TOOGLE_FULL_SCREEN_TAG[] = "toogleFullScreen";
constexpr char SET_FULL_SCREEN_TAG[] = "setFullScreen";
// The promotions and the first invitation listen to the same event for the same owner, so only the
// tag tells the two listeners apart when they are removed.
constexpr char PROMOS_TAG[] = "promos";
constexpr char FIRST_INVITE_TAG[] = "firstInvite";
constexpr char TOGGLE_MUSIC_TAG[] = "toggleMusic";
constexpr char INTERSTITIAL_TAG[] = "interstitial";
constexpr char VIDEO_REWARD_TAG[] = "videoReward";
constexpr char MORE_APPS_TAG[] = "moreApps";
constexpr char DEACTIVATE_TAG[] = "mute";
constexpr char ACTIVATE_TAG[] = "unmute";

// The flag a "Set Full Screen" event carries: a bool, or a JSON flag; none for anything else.
std::optional<bool> fullScreenFlag(const platform::events::Event& event) {
    // Numbers and texts are not converted: a JSON true gives true, while a JSON 1 or "true" gives
    // none, and the handler in wireDisplay then does nothing.
    if (const auto* b = event.dataAs<bool>()) return *b;
    if (const auto* o = event.dataAs<platform::Object>(); o && o->is_boolean()) return o->get<bool>();
    return std::nullopt;
}
} // namespace

// Turns a null from getAs into an exception naming the id, so callers use the result unchecked. It
// reads sc_, so it may be called only after createContainer has set it.
template <class T> std::shared_ptr<T> Bootstrap::require(const std::string& id) {
    auto service = sc_->getAs<T>(id);
    if (!service)
        throw std::runtime_error("start-up needs the service \"" + id + "\", which this build lacks");
    return service;
}

// The object keeps none of the factories. If a step throws, the destructor below does not run,
// because the object was never completed; only the members and the Trackable base are destroyed.
Bootstrap::Bootstrap(const std::shared_ptr<platform::display::DisplayObjectContainer>& displayContainer,
                     Factories factories)
    : displayContainer_(displayContainer) {
    // The content movies name their scripts; a movie loaded from now on finds them.
    content::registerMovieScripts(platform::movie::ScriptRegistry::global());
    createContainer(factories);            // 1
    readAppVersion();                      // 2
    wireDisplay();                         // 3
    // Publishes the view references and the theme before steps 5, 6, 12 and 13 make controllers,
    // so both are in place when the controllers' constructors run.
    buildUserInterface(factories);         // 4
    createPlayerController(factories);     // 5
    createGameStateController(factories);  // 6
    wirePromotions();                      // 7
    wireSocialNetwork();                   // 8
    wireSound();                           // 9
    wireAdvertising();                     // 10
    wireBackgroundMute();                  // 11
    createLongLivedControllers(factories); // 12
    // Comes after the subscriptions of steps 7 and 8: a first-main-menu event sent while the main
    // flow starts would otherwise find no listener.
    startMainFlow(factories);              // 13
}

Bootstrap::~Bootstrap() {
    // Empties the extension hook that step 4 filled; the hook is no member of this object, so it
    // does not go away with it.
    if (theme_) view::ThemeExtensions::setUse({});
    // The host's lifecycle listeners expire with this object (the host may be gone already).
    if (auto bus = bus_.lock()) {
        // Event, owner and tag repeat those of the matching addEventListener; a listener that a
        // step adds to the bus needs its own removal here.
        bus->removeEventListener(events::GameEvent::TOOGLE_FULL_SCREEN, *this, TOOGLE_FULL_SCREEN_TAG);
        bus->removeEventListener(events::GameEvent::SET_FULL_SCREEN, *this, SET_FULL_SCREEN_TAG);
        bus->removeEventListener(events::ViewEvent::MAIN_MENU_FIRST_TIME, *this, PROMOS_TAG);
        bus->removeEventListener(events::ViewEvent::MAIN_MENU_FIRST_TIME, *this, FIRST_INVITE_TAG);
        bus->removeEventListener(events::GameEvent::TOOGLE_MUSIC_ON, *this, TOGGLE_MUSIC_TAG);
    }
    if (auto root = displayContainer_.lock()) {
        root->removeEventListener(services::Ads::SHOW_INTERSTITIAL, *this, INTERSTITIAL_TAG);
        root->removeEventListener(services::Ads::SHOW_VIDEO_REWARD, *this, VIDEO_REWARD_TAG);
        root->removeEventListener(services::Ads::SHOW_MORE_APPS, *this, MORE_APPS_TAG);
    }
}

// 1. The container, handed to every controller.
void Bootstrap::createContainer(const Factories& factories) {
    // Only an empty factory falls back to the default builder. A factory that is set but returns
    // null is not replaced; the check below ends the start-up.
    sc_ = factories.container ? factories.container() : std::make_shared<di::ServiceContainerBuilder>();
    if (!sc_) throw std::runtime_error("start-up was given no service container");
    sc_->init();
    RuntimeScope::publishContainer(sc_);
    bus_ = require<services::EventManager>("event_manager");
}

// 2. The version the hosting page announces replaces the built-in one.
void Bootstrap::readAppVersion() {
    auto* runtime = Runtime::current();
    if (!runtime) {
        platform::host::log::warn(TAG,
                                  "no runtime: the version stays " + preferences::Preferences::app_version);
        return;
    }
    auto& bridge = runtime->host().bridge();
    if (!bridge.isAvailable()) return;
    // A text, or a number the page wrote without quotes; nothing (or null) keeps the built-in text.
    auto answer = bridge.call("getAppVersion");
    // A missing answer and a JSON null both keep the version silently; a bool, list or object
    // keeps it too, but with a warning.
    if (!answer) return;
    // A text is taken without its JSON quotes and a number as its JSON text, so the answers "1.5"
    // and 1.5 both give the version 1.5.
    if (answer->is_string())
        preferences::Preferences::app_version = answer->get<std::string>();
    else if (answer->is_number())
        preferences::Preferences::app_version = answer->dump();
    else if (!answer->is_null())
        platform::host::log::warn(
            TAG, "the page's version is neither a text nor a number; the built-in one stays");
    if (answer->is_string() || answer->is_number())
        platform::host::log::info(TAG, "app version " + preferences::Preferences::app_version +
                                           " (from the page)");
}

// 3. The display service gets the root (and fits the design stage); the full-screen events go
// to its operations, which change nothing.
void Bootstrap::wireDisplay() {
    auto display = require<services::Display>("display");
    display->setDisplayContainer(displayContainer_.lock());
    auto bus = require<services::EventManager>("event_manager");
    std::weak_ptr<services::Display> weak = display;
    bus->addEventListener(events::GameEvent::TOOGLE_FULL_SCREEN, *this, TOOGLE_FULL_SCREEN_TAG, [weak] {
        if (auto d = weak.lock()) d->toogleFullScreen();
    });
    bus->addEventListener(events::GameEvent::SET_FULL_SCREEN, *this, SET_FULL_SCREEN_TAG,
                          [weak](platform::events::Event& e) {
                              // The condition asks whether a flag is present, not whether it is
                              // true: an event carrying false still reaches setFullScreen(false),
                              // and only an event without a usable flag is ignored.
                              auto flag = fullScreenFlag(e);
                              if (auto d = weak.lock(); d && flag) d->setFullScreen(*flag);
                          });
}

// 4. Theme, the views' shared references, the "ui.theme" and "ui" assets, the extra UI extension.
void Bootstrap::buildUserInterface(const Factories& factories) {
    auto assets = require<services::AssetsManager>("asset_manager");
    auto loader = require<services::LoaderManager>("loader");
    auto display = require<services::Display>("display");
    auto root = displayContainer_.lock();
    std::shared_ptr<platform::display::Stage> stage;
    // The cast gives the shared pointer its Stage type back. Without a stage the pointer stays
    // null and the step goes on, so the theme factory must accept null.
    if (root && root->stage())
        stage = std::static_pointer_cast<platform::display::Stage>(root->stage()->sharedFromThis());
    else
        platform::host::log::warn(TAG, "the root is not on a stage; the theme has nothing to watch");

    if (!factories.theme) throw std::runtime_error("start-up was given no theme factory");
    auto made = factories.theme(stage, assets, loader);
    theme_ = made.theme;
    // Both theme checks come before this step publishes or registers anything, so no view can be
    // handed a null theme.
    if (!theme_) throw std::runtime_error("start-up was given no theme");

    // The localization and sound services are looked up while the argument is built, so if either
    // is missing, the exception comes before any view reference is published.
    RuntimeScope::publishViewServices(
        {.assetManager = assets,
         .localizationService = require<services::LocalizationService>("localization"),
         .theme = theme_,
         .loaderService = loader,
         .soundService = require<services::Sound>("sound")});

    if (made.atlas) assets->registerAsset(services::AssetTypes::ATLAS, "ui.theme", made.atlas);
    display->setTheme(theme_);
    // A movie class that is not found leaves "ui" unregistered and the start-up goes on, whereas a
    // missing service would end it.
    if (auto embeddedAssets =
            embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::EMBEDDED_ASSETS, "EmbeddedAssets"))
        assets->registerAsset(services::AssetTypes::SWF, "ui", embeddedAssets);
    view::ThemeExtensions::setUse(made.useExtension);
    if (made.requestExtraUiExtension) made.requestExtraUiExtension();
}

// 5.
void Bootstrap::createPlayerController(const Factories& factories) {
    // The controller is made before the player service is looked up, so its constructor runs while
    // the service has not yet been given it.
    playerController_ = factories.playerController ? factories.playerController()
                                                   : std::make_shared<modules::player::PlayerController>();
    require<services::Player>("player")->setPlayerController(playerController_);
}

// 6.
void Bootstrap::createGameStateController(const Factories& factories) {
    gameStateController_ = factories.gameStateController
                               ? factories.gameStateController()
                               : std::make_shared<modules::gameState::GameStateController>();
    require<services::GameState>("gameState")->setGameStateController(gameStateController_);
}

// 7. The promotions' popups go to the popup service's map queue once the shop tutorial is done;
// the first main menu asks for the promotions (before the social network's chain of step 8).
void Bootstrap::wirePromotions() {
    auto promos = require<services::PromosManager>("promos");
    promos->setPopups(
        std::make_shared<services::ServicePromoPopups>(promos->getPopup(), promos->getGameState()));
    std::weak_ptr<services::PromosManager> weak = promos;
    require<services::EventManager>("event_manager")
        ->addEventListener(events::ViewEvent::MAIN_MENU_FIRST_TIME, *this, PROMOS_TAG, [weak] {
            auto promos = weak.lock();
            if (!promos) return;
            // The list may arrive after this handler has returned, so the callback captures the
            // weak reference and locks it again. Capturing the local promos instead would keep the
            // manager alive for as long as the request is pending.
            promos->getActivePromos([weak](const platform::Object& list) {
                if (auto p = weak.lock()) p->showCurrentPromos(list);
            });
        });
}

// 8.
void Bootstrap::wireSocialNetwork() {
    auto facebook = require<services::Facebook>("facebook");
    facebook->setDisplayService(require<services::Display>("display"));
    facebook->setNetworkStatusService(require<services::NetworkStatus>("networkStatus"));
    // The player answers the network's request dialogs in the game's own alert.
    if (auto root = displayContainer_.lock(); root && root->stage()) {
        // Reached only when the root is on a stage, which the presenter is given; otherwise no
        // presenter is set and the rest of the step still runs.
        std::weak_ptr<services::LocalizationService> localization =
            require<services::LocalizationService>("localization");
        facebook->setDialogPresenter(services::socialRequestDialogPresenter(
            {.stage = std::static_pointer_cast<platform::display::Stage>(root->stage()->sharedFromThis()),
             .translate = [localization](const std::string& key) {
                 auto l = localization.lock();
                 return l ? l->translate(key) : key;
             }}));
    }
    std::weak_ptr<services::Facebook> weak = facebook;
    require<services::EventManager>("event_manager")
        ->addEventListener(events::ViewEvent::MAIN_MENU_FIRST_TIME, *this, FIRST_INVITE_TAG,
                           [weak](platform::events::Event& e) {
                               if (auto f = weak.lock()) f->showFirstInvitePopUp(e);
                           });
}

// 9.
void Bootstrap::wireSound() {
    // The handler reads nothing from the event, whatever its name suggests about on or off: each
    // event makes one call of toogleVolume.
    std::weak_ptr<services::Sound> weak = require<services::Sound>("sound");
    require<services::EventManager>("event_manager")
        ->addEventListener(events::GameEvent::TOOGLE_MUSIC_ON, *this, TOGGLE_MUSIC_TAG, [weak] {
            if (auto s = weak.lock()) s->toogleVolume();
        });
}

// 10. Every bubbling event of every view reaches the root.
void Bootstrap::wireAdvertising() {
    auto root = displayContainer_.lock();
    if (!root) return;
    std::weak_ptr<services::Ads> weak = require<services::Ads>("ads");
    root->addEventListener(services::Ads::SHOW_INTERSTITIAL, *this, INTERSTITIAL_TAG,
                           [weak](platform::events::Event& e) {
                               if (auto a = weak.lock()) a->showInterstitial(e);
                           });
    // The rewarded video is given just the location read from the event, where the interstitial
    // gets the whole event and showMoreApps gets nothing.
    root->addEventListener(services::Ads::SHOW_VIDEO_REWARD, *this, VIDEO_REWARD_TAG,
                           [weak](platform::events::Event& e) {
                               if (auto a = weak.lock()) a->showRewardedVideo(services::Ads::locationOf(e));
                           });
    root->addEventListener(services::Ads::SHOW_MORE_APPS, *this, MORE_APPS_TAG, [weak] {
        if (auto a = weak.lock()) a->showMoreApps();
    });
}

// 11. In the background everything the program plays is silent at once.
void Bootstrap::wireBackgroundMute() {
    auto* runtime = Runtime::current();
    if (!runtime) {
        platform::host::log::warn(TAG, "no runtime: sound is not muted in the background");
        return;
    }
    // The lambdas below capture the host object itself, not this local name, so they stay usable
    // after the method returns, for as long as the host lives. They are registered with that same
    // host's lifecycle.
    auto& host = runtime->host();
    host.lifecycle().addEventListener(platform::host::Lifecycle::DEACTIVATE, *this, DEACTIVATE_TAG,
                                      [&host] { host.audio().setGlobalVolume(0); });
    // Sets a fixed 1 instead of a remembered value: a global volume of 0.5 before the switch to
    // the background comes back as 1.
    host.lifecycle().addEventListener(platform::host::Lifecycle::ACTIVATE, *this, ACTIVATE_TAG,
                                      [&host] { host.audio().setGlobalVolume(1); });
}

// 12. In this order; they live for the whole run.
void Bootstrap::createLongLivedControllers(const Factories& factories) {
    // makeDefault is a template parameter because each lambda returns a pointer to a different
    // class; the conditional converts it to a Controller pointer. Each call makes its object at
    // once, so the order of the calls below is also the order in the vector.
    auto make = [this](const std::function<std::shared_ptr<controller::Controller>()>& factory,
                       auto makeDefault) {
        longLivedControllers_.push_back(factory ? factory() : makeDefault());
    };
    make(factories.shopController, [] { return std::make_shared<modules::shop::ShopController>(); });
    make(factories.challengesController,
         [] { return std::make_shared<modules::challenges::ChallengesController>(); });
    make(factories.cardsInventoryController,
         [] { return std::make_shared<modules::cardsInventory::CardsInventoryController>(); });
    make(factories.dailyBonusController,
         [] { return std::make_shared<modules::dailyBonus::DailyBonusController>(); });
}

// 13. Last: the main flow.
void Bootstrap::startMainFlow(const Factories& factories) {
    mainController_ = factories.mainController ? factories.mainController()
                                               : std::make_shared<modules::mainGame::MainController>();
    if (!mainController_) throw std::runtime_error("start-up was given no main controller");
    mainController_->start();
}

} // namespace game::core::bootstrap
