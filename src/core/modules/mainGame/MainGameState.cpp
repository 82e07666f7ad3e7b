/*
 * Carries the player from the version check to the map through a chain of states. Set-up wires the
 * events, then collecting data checks the minimum version, starts the backend, offers the login
 * choice and logs in. A finished login leads to the tutorial level or straight to the main menu,
 * and the tutorial moves on to the main menu when the map is asked for. The backend and social
 * services answer by events, so flags such as the pending login and the logged-in mark decide
 * which answers still count.
 */
#include "core/modules/mainGame/MainGameState.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/mainGame/AppVersion.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainFlowMessageView.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapTutorialController.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/backend/Backend.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/player/Player.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <any>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace game::core::modules::mainGame {

namespace {

constexpr char TAG[] = "main";
constexpr char HIDE_SPLASH_EVENT[] = "Hide_splash_event";
constexpr char HIDE_SPLASH_EVENT_FROM_TUTORIAL[] = "Hide_splash_event_from_tutorial";
using platform::Object;
using preferences::Preferences;
using services::BackendServiceEvent;

// Null when there is no container; callers test the result, so a missing service skips a step
// instead of ending the flow.
template <class T> std::shared_ptr<T> service(const std::string& id) {
    return controller::Controller::sc ? controller::Controller::sc->getAs<T>(id) : nullptr;
}

std::shared_ptr<platform::display::Stage> overlay() {
    auto* runtime = bootstrap::Runtime::current();
    return runtime ? runtime->overlay() : nullptr;
}

void dispatchOnOverlay(const char* type) {
    if (auto layer = overlay()) layer->dispatchEventWith(type);
}

void pageCall(const std::string& name, const std::string& text) {
    auto* runtime = bootstrap::Runtime::current();
    // Does nothing where no page bridge is available, so callers need not ask which platform they
    // run on.
    if (runtime && runtime->host().bridge().isAvailable()) runtime->host().bridge().call(name, {text});
}

void reportError(const std::string& what, const char* severity) {
    services::Analytics::sendAnalyticsEvent(services::Analytics::EVENT_TYPE_ERROR, what, severity);
}

// The token of a social-service event: a text, "" for anything else.
std::string tokenOf(const std::any& data) {
    const auto* token = std::any_cast<std::string>(&data);
    return token ? *token : std::string();
}

// Step of every login: the account's segments become the preferences' segments, and the build's
// version is marked once.
void takeSegments(const Object& user) {
    if (!user.contains("scriptData") || !user["scriptData"].is_object()) return;
    const auto& scriptData = user["scriptData"];
    if (!scriptData.contains("segments")) return;
    const auto& segments = scriptData["segments"];
    // Missing or empty segments leave the ones already in the preferences untouched.
    if (!segments.is_object() || segments.empty()) return;
    Preferences::segments = segments;
    // The suffix test makes this repeatable: "1.2" becomes "1.2.b" at the first login and stays
    // "1.2.b" at the next.
    if (!Preferences::app_version.ends_with(".b")) Preferences::app_version += ".b";
}

// The account's four currencies into the player state; a currency the account lacks stays.
void takeCurrencies(const Object& user) {
    auto player = service<services::Player>("player");
    if (!player) return;
    auto currency = [&](const char* key, void (services::Player::*set)(std::int64_t)) {
        // A missing key gives a null Object, which is not a number, so the setter is not called.
        // The account itself must be an object, which the event wiring has already checked.
        const auto value = user.value(key, Object());
        if (value.is_number()) ((*player).*set)(value.get<std::int64_t>());
    };
    currency("currency3", &services::Player::setPlayerExperience);
    currency("currency1", &services::Player::setPlayerEnergy);
    currency("currency2", &services::Player::setPlayerDollars);
    currency("currency4", &services::Player::setPlayerCoins);
}

void sendExtraUserData(bool withLocale) {
    auto backend = service<services::Backend>("backend");
    auto facebook = service<services::Facebook>("facebook");
    if (!backend) return;
    Object data = Object::object();
    // Without the social service the texts go out empty, and the locale, when wanted, as "en_EN".
    data["email"] = facebook ? facebook->getUserEmail() : std::string();
    data["gender"] = facebook ? facebook->getUserGender() : std::string();
    if (withLocale) data["locale"] = facebook ? facebook->getLocale() : std::string("en_EN");
    backend->setFacebookUserExtraData(data);
}

void dispatchOnBus(const char* type, bool bubbles = false, std::any data = {}) {
    if (auto bus = service<services::EventManager>("event_manager"))
        bus->dispatchEventWith(type, bubbles, std::move(data));
}

} // namespace

// --- set-up ----------------------------------------------------------------------------------

MainSetUpState::MainSetUpState(MainController& controller) : MainGameState(controller) {
    // Wired in the constructor, before start makes the next state, because that state's
    // constructor may already start the backend.
    controller_.eventsController().regiterEvents();
}

void MainSetUpState::start() {
    controller_.setState(std::make_shared<MainCollectingDataState>(controller_));
}

// --- collecting data -------------------------------------------------------------------------

MainCollectingDataState::MainCollectingDataState(MainController& controller) : MainGameState(controller) {
    controller_.pageNotification("loadingMsg1");
    auto loader = service<services::LoaderManager>("loader");
    const auto& url = Preferences::MIN_VERSION_JSON_URL;
    // The callback holds a bare this; the token tells it whether this state still exists when the
    // answer comes.
    const auto token = lifetime();
    // False without a loader, with an empty address, or when load itself returns false. Then the
    // constructor starts the backend below; otherwise onMinVersion decides. Both caches are off so
    // that a newly raised minimum is not hidden by an old copy.
    const bool loading = loader && !url.empty() &&
                         loader->load(services::LoaderManager::TEXT_BINARY_RESOURCE, url,
                                      [this, token](const services::LoaderResult& result, const std::any&) {
                                          if (token.expired()) return;
                                          if (result.isText()) {
                                              onMinVersion(&result.text());
                                          } else {
                                              // Null stands for a failed load and takes the same
                                              // path as an unreadable document.
                                              onMinVersion(nullptr);
                                          }
                                      },
                                      {.cache = false, .browserCache = false});
    auto* runtime = bootstrap::Runtime::current();
    // Without a runtime there is no random source, so the first tip is used.
    const auto tip = runtime ? runtime->host().random().nextInt(1, 10) : 1;
    auto localization = service<services::LocalizationService>("localization");
    // One of the ten tips, "loadingTip1" to "loadingTip10".
    const std::string tipKey = "loadingTip" + std::to_string(tip);
    // Without the localization service the page gets the bare key as its text.
    pageCall("showLoadingTip", localization ? localization->translateEmbed(tipKey) : tipKey);
    if (!loading) {
        // A build set up without a content server (the preferences say so already): not a fault
        // of the document, but still worth a report.
        platform::host::log::warn(TAG, "the minimum-version document has no address or no loader; going on");
        reportError("minimum version not checked", services::Analytics::SEVERITY_WARNING);
        startBackend();
    }
}

MainCollectingDataState::~MainCollectingDataState() = default;

void MainCollectingDataState::onMinVersion(const std::string* text) {
    Object document;
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
    // fails the test below.
    if (text) document = Object::parse(*text, nullptr, false);
    if (!text || !document.is_object()) {
        // The player is let in: a missing document must not lock everybody out.
        const std::string why = text ? "is not a JSON object" : "could not be loaded";
        platform::host::log::error(TAG,
                                   "the minimum-version document " + why + "; going on without a minimum");
        reportError("minimum version document " + why, services::Analytics::SEVERITY_WARNING);
        startBackend();
        return;
    }
    // A document without the field passes a null Object on to the comparison.
    const auto minVersion = document.value("minVersion", Object());
    if (AppVersion::isBelowMinimum(Preferences::app_version, minVersion)) {
        platform::host::log::info(TAG, "version " + Preferences::app_version + " is below the minimum " +
                                           minVersion.dump() + ": update required");
        // Returning without startBackend stops the flow here. The flag also makes registerUser
        // ignore a backend that reports itself loaded.
        updateRequired_ = true;
        auto view = controller_.screens().updateRequired ? controller_.screens().updateRequired() : nullptr;
        if (auto layer = overlay(); layer && view) {
            view->setPosition(0, 0);
            layer->addChild(view);
        }
        return;
    }
    startBackend();
}

void MainCollectingDataState::startBackend() {
    auto backend = service<services::Backend>("backend");
    if (!backend) {
        platform::host::log::error(TAG, "no backend service: the flow cannot go on");
        return;
    }
    // Both listeners are in place before start, so a failure reported during that call is heard
    // too. They stay for the run, which is why their handlers check whether this state is still
    // current.
    backend->addEventListener(
        BackendServiceEvent::BACKEND_SERVICE_FAILED, *this, "serviceFailed",
        [this](platform::events::Event&, const std::any& data) { onServiceFailed(tokenOf(data)); });
    backend->addEventListener(BackendServiceEvent::USER_NOT_LOGGED, *this, "notLogged",
                              [this] { onLoginRefused(); });
    try {
        backend->start();
    } catch (const std::exception& e) {
        platform::host::log::error(TAG, std::string("the backend could not start: ") + e.what());
        reportError(std::string("backend start: ") + e.what(), services::Analytics::SEVERITY_CRITICAL);
        // Shown without a button, unlike the notice for a failure that arrives as an event.
        showNotice(SERVER_DOWN_TEXT, false);
    }
}

void MainCollectingDataState::registerUser() {
    if (updateRequired_) return; // the update screen stays for good
    removeNotice();
    // A wait left running would later write the server-down text and the button state over
    // whatever notice is then on show.
    if (retryWait_) retryWait_->cancel();
    // A stored pre-menu marks that the login choice was already offered, so a second load event
    // must not build another one.
    if (preMenu_) {
        // A reconnection: the pre-menu on show stays (a login under way is sent again by the backend).
        platform::host::log::info(TAG, "the backend is back; the login choice stays as it is");
        return;
    }
    controller_.pageNotification("loadingMsg2");
    dispatchOnOverlay(HIDE_SPLASH_EVENT);
    if (!controller_.screens().preMenu) {
        platform::host::log::error(TAG, "no pre-menu screen in this build: logging in as a guest");
        // An empty token means a guest login.
        login("");
        return;
    }
    // Stored before its view is tested, so even a menu without a view makes a later load event
    // return above instead of logging in again.
    preMenu_ = std::make_unique<PreMenuScreen>(controller_.screens().preMenu());
    if (!preMenu_->view) {
        platform::host::log::error(TAG, "the pre-menu could not be made: logging in as a guest");
        login("");
        return;
    }
    preMenu_->view->addEventListener(MainController::PLAY_FROM_PRE_MENU, *this, "choice",
                                     [this](platform::events::Event&, const std::any& data) {
                                         // Anything but a bool as data counts as the guest choice.
                                         const auto* social = std::any_cast<bool>(&data);
                                         onPreMenuChoice(social && *social);
                                     });
    if (auto display = service<services::Display>("display")) display->show(preMenu_->view);
}

std::shared_ptr<platform::display::DisplayObject> MainCollectingDataState::preMenuView() const {
    return preMenu_ ? preMenu_->view : nullptr;
}

void MainCollectingDataState::onPreMenuChoice(bool social) {
    // Ignores further presses while a login is under way or done, so one choice leads to one
    // login.
    if (loggedIn_ || loginPending_) return;
    removeNotice();
    if (!social) {
        login("");
        return;
    }
    auto facebook = service<services::Facebook>("facebook");
    if (!facebook) {
        giveChoiceBack(SOCIAL_LOGIN_FAILED_TEXT);
        return;
    }
    // The flag and the listener come before initialize, because the token may arrive within that
    // call. Set afterwards, the flag would stay up after the answer and block every later choice.
    loginPending_ = true;
    facebook->addEventListener(
        services::FacebookServiceEvent::ACCESS_TOKEN_INITIALIZED, *this, "token",
        [this](platform::events::Event&, const std::any& data) { onAccessToken(tokenOf(data)); });
    facebook->initialize();
}

void MainCollectingDataState::onAccessToken(const std::string& token) {
    // Listens for one answer per attempt; a new social choice subscribes again.
    if (auto facebook = service<services::Facebook>("facebook"))
        facebook->removeEventListener(services::FacebookServiceEvent::ACCESS_TOKEN_INITIALIZED, *this,
                                      "token");
    // Lowered first so that a missing token leaves the menu usable; login raises it again when
    // there is a token.
    loginPending_ = false;
    if (token.empty()) {
        platform::host::log::warn(TAG, "the social login brought no token");
        giveChoiceBack(SOCIAL_LOGIN_FAILED_TEXT);
        return;
    }
    login(token);
}

void MainCollectingDataState::login(const std::string& token) {
    controller_.pageNotification("loadingMsg3");
    // Raised before initGame, so a refusal that arrives during the call can still lower it.
    loginPending_ = true;
    if (auto backend = service<services::Backend>("backend")) backend->initGame(token);
}

void MainCollectingDataState::onLoginRefused() {
    // The listener outlives this state's turn, so a refusal after the login or under another state
    // is ignored.
    if (loggedIn_ || controller_.state() != this) return;
    loginPending_ = false;
    platform::host::log::warn(TAG, "the backend refused the login");
    giveChoiceBack(LOGIN_REFUSED_TEXT);
}

void MainCollectingDataState::giveChoiceBack(const std::string& text) {
    // The notice explains the failure while the menu's own callback puts its buttons back; without
    // a menu the notice alone is shown.
    showNotice(text, false);
    if (preMenu_ && preMenu_->giveChoiceBack) preMenu_->giveChoiceBack();
}

void MainCollectingDataState::onServiceFailed(const std::string& text) {
    platform::host::log::error(TAG, "backend failure: " + text);
    // Before the login userLogged has not yet set analytics up, so it is initialised here without
    // a user id, ahead of the report below.
    if (auto analytics = service<services::Analytics>("analytics"); analytics && !loggedIn_)
        analytics->init();
    reportError(text, services::Analytics::SEVERITY_CRITICAL);
    // Once the player is in, the backend's own reconnection and the network notice take over.
    if (loggedIn_ || controller_.state() != this) return;
    dispatchOnOverlay(HIDE_SPLASH_EVENT);
    showNotice(SERVER_DOWN_TEXT, true);
}

void MainCollectingDataState::onRetry() {
    if (!notice_) return;
    // The button is hidden while the connecting text shows. After RETRY_WAIT_SECONDS the
    // server-down text and the button return, unless registerUser cancels the wait because the
    // backend came up.
    notice_->setMessage(CONNECTING_TEXT, false);
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) return;
    // Drops an earlier wait so that two timers do not write to the same notice.
    if (retryWait_) retryWait_->cancel();
    retryWait_ = runtime->juggler().delayedCall(
        [this] {
            // The notice may have been removed in the meantime.
            if (notice_) notice_->setMessage(SERVER_DOWN_TEXT, true);
        },
        RETRY_WAIT_SECONDS, *this);
}

void MainCollectingDataState::showNotice(const std::string& text, bool withRetry) {
    // One notice at a time: the old one leaves the display before the new one is made.
    removeNotice();
    notice_ = std::make_shared<MainFlowMessageView>(text, withRetry ? RETRY_LABEL : "");
    notice_->addEventListener(MainFlowMessageView::RETRY, *this, "retry", [this] { onRetry(); });
    if (auto display = service<services::Display>("display")) display->show(notice_);
}

void MainCollectingDataState::removeNotice() {
    if (!notice_) return;
    // The member is emptied first, so code that runs during the removal finds no notice; the local
    // pointer keeps the view alive until dispose has run.
    auto notice = std::exchange(notice_, nullptr);
    if (auto display = service<services::Display>("display")) display->remove(notice);
    notice->dispose();
}

void MainCollectingDataState::userLogged(const Object& user) {
    // The backend may report a login again, for instance after a reconnection; taking it twice
    // would reward the promo and change state a second time.
    if (loggedIn_) return;
    loggedIn_ = true;
    loginPending_ = false;
    removeNotice();
    takeSegments(user);
    const auto userId = user.value("userId", Object());
    // An id that is missing or not a text starts analytics without a user.
    if (auto analytics = service<services::Analytics>("analytics"))
        analytics->init(userId.is_string() ? std::optional<std::string>(userId.get<std::string>())
                                           : std::nullopt);
    controller_.pageNotification("loadingMsg4");
    takeCurrencies(user);
    sendExtraUserData(true);
    if (const auto promo = Preferences::vars.find("promo"); promo != Preferences::vars.end())
        if (auto backend = service<services::Backend>("backend")) backend->rewardPromo(promo->second);
    auto gameState = service<services::GameState>("gameState");
    // Without the game state service the tutorial counts as not done, so the player gets the first
    // level. The change of state comes last, since the new state's constructor builds on the
    // currencies and segments taken above.
    if (gameState && gameState->isTutorialDone(MainController::FIRST_LEVEL_TUTORIAL)) {
        controller_.setState(std::make_shared<MainMenuState>(controller_));
    } else {
        controller_.setState(std::make_shared<MainTutorialState>(controller_));
    }
}

void MainCollectingDataState::messageReceived(const Object& message) {
    if (MainController::isChallengeMessage(message)) {
        controller_.holdMessage(message);
    } else {
        platform::host::log::info(TAG, "a pushed message of another kind during the login: dropped");
    }
}

// --- tutorial --------------------------------------------------------------------------------

MainTutorialState::MainTutorialState(MainController& controller) : MainGameState(controller) {
    dispatchOnOverlay(HIDE_SPLASH_EVENT_FROM_TUTORIAL);
    Object levelInfo = Object::object();
    auto gameState = service<services::GameState>("gameState");
    // A missing level still starts the run, with a null Object as levelData and the error logged.
    const Object* level = gameState ? gameState->getLevelData(MainController::FIRST_LEVEL_ID) : nullptr;
    if (!level) platform::host::log::error(TAG, "the configuration has no first level");
    levelInfo["levelData"] = level ? *level : Object();
    levelInfo["boosters"] = Object::array();
    auto run = std::make_shared<gameplay::GameLevelController>(std::move(levelInfo));
    run->start();
}

void MainTutorialState::loadMap() {
    // The new state's constructor opens the map itself, so the request needs no forwarding.
    controller_.setState(std::make_shared<MainMenuState>(controller_));
}

// --- main menu -------------------------------------------------------------------------------

MainMenuState::MainMenuState(MainController& controller) : MainGameState(controller) {
    // Opens the map from the constructor, while the previous state is still current.
    startMainMenu();
    if (auto facebook = service<services::Facebook>("facebook"))
        facebook->addEventListener(
            services::FacebookServiceEvent::ASK_TO_RELOAD_GAME, *this, "reload",
            [this](platform::events::Event&, const std::any& data) { onAskToReloadGame(tokenOf(data)); });
}

MainMenuState::~MainMenuState() = default;

void MainMenuState::startMainMenu() {
    // Clears whatever start-up or an earlier session left on the overlay before the map opens.
    if (auto layer = overlay()) layer->removeChildren();
    // Must come before the test below, because it sets mapTutorialToDo_. The first-time event goes
    // out only when no map tutorial is due, and goes out again after a reload.
    loadMap();
    if (mapTutorialToDo_.empty()) {
        events::ViewEvent event(events::ViewEvent::MAIN_MENU_FIRST_TIME);
        if (auto bus = service<services::EventManager>("event_manager")) bus->dispatchEvent(event);
    }
}

void MainMenuState::loadMap() {
    // Sent before a controller is disposed or made, so listeners hear of the change while the old
    // one still stands.
    dispatchOnBus(events::GameEvent::NEW_CONTROLLER_IN_CHARGE);
    map::MapTutorialController::initTutorials();
    const auto* tutorial = map::MapTutorialController::checkTutorial();
    mapTutorialToDo_ = tutorial ? tutorial->name : std::string();
    auto current = controller_.mapController();
    // Tells a tutorial's map controller from the ordinary one, which can be kept. With no tutorial
    // due, an ordinary controller is started again as it is, while a missing or tutorial one is
    // replaced. With a tutorial due the controller is always remade.
    const bool isTutorial = dynamic_cast<map::MapTutorialController*>(current.get()) != nullptr;
    if (!tutorial) {
        if (!current || isTutorial) {
            if (current) current->dispose();
            current = std::make_shared<map::MapController>();
        }
    } else {
        if (current) current->dispose();
        current = tutorial->make();
    }
    // Set before start, so code that runs during start already finds the new controller.
    controller_.setMapController(current);
    if (current) current->start();
}

void MainMenuState::loadLevel(const Object& levelInfoAndBoosters) {
    dispatchOnBus(events::GameEvent::NEW_CONTROLLER_IN_CHARGE);
    // A level from the map takes its energy when it starts.
    auto run = std::make_shared<gameplay::GameLevelController>(
        levelInfoAndBoosters, gameplay::GameLevelController::Options{.chargesFirstPlay = true});
    run->start();
}

void MainMenuState::userLogged(const Object& user) {
    takeSegments(user);
    takeCurrencies(user);
    sendExtraUserData(false);
    // Reads and clears the flag in one step, so only the login that follows a reload request
    // rebuilds the menu; other repeated logins just refresh the account's data.
    const bool reload = std::exchange(reloadGame_, false);
    if (reload) startMainMenu();
}

void MainMenuState::onAskToReloadGame(const std::string& token) {
    if (token.empty()) {
        platform::host::log::info(TAG, "a social session without a token: nothing to reload");
        return;
    }
    // Raised before initGame, so a login reported during that call is already seen as a reload.
    reloadGame_ = true;
    if (auto backend = service<services::Backend>("backend")) backend->initGame(token);
}

void MainMenuState::messageReceived(const Object& message) {
    if (MainController::isChallengeMessage(message)) {
        // Sent at once and bubbling, since the map is up; the login state holds such messages
        // instead.
        dispatchOnBus(events::BusEvents::CHALLENGES_SHOW_MESSAGE, true, message);
        return;
    }
    const auto code = message.is_object() ? message.value("achievementShortCode", Object()) : Object();
    // Matches the word anywhere in the code, so "bonus_freespins_3" counts too. The string test
    // must come first, as get_ref needs a string.
    if (code.is_string() && code.get_ref<const std::string&>().find("freespins") != std::string::npos) {
        auto player = service<services::Player>("player");
        auto bus = service<services::EventManager>("event_manager");
        if (!player || !bus) return;
        player->updateCurrencies();
        waitingForSlots_ = true;
        // The slots open only after the energy update has arrived. The handler unsubscribes itself
        // and takes the flag down, so one wait sends SHOW_SLOTS once and later energy changes do
        // not open them again.
        bus->addEventListener(events::BusEvents::PLAYER_UPDATED_ENERGY, *this, "slots", [this] {
            if (auto b = service<services::EventManager>("event_manager"))
                b->removeEventListener(events::BusEvents::PLAYER_UPDATED_ENERGY, *this, "slots");
            if (!std::exchange(waitingForSlots_, false)) return;
            dispatchOnBus(events::BusEvents::SHOW_SLOTS);
        });
        return;
    }
    platform::host::log::info(TAG, "a pushed message of another kind: dropped");
}

} // namespace game::core::modules::mainGame
