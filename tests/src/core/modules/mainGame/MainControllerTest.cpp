// The main flow's states driven through the events that reach them, with recording stand-ins for
// the backend, the social service and the player state, and a stand-in pre-menu that the test
// "presses" by dispatching its choice.
#include "core/modules/mainGame/MainController.h"

#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
#include "core/di/ServiceContainerDependencies.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/mainGame/HandOverScreen.h"
#include "core/modules/mainGame/MainFlowMessageView.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapTutorialController.h"
#include "core/modules/map/MapView.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/backend/Backend.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/gameState/GameState.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/player/Player.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "platform/controls/Button.h"
#include "platform/display/Sprite.h"
#include "platform/host/Files.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace game::core;
using modules::mainGame::MainCollectingDataState;
using modules::mainGame::MainController;
using modules::mainGame::MainFlowMessageView;
using platform::Object;
using preferences::Preferences;
using services::BackendServiceEvent;

class FakeBackend : public services::Backend {
public:
    using Backend::Backend;
    void start() override { ++starts; }
    void initGame(const std::string& token) override { logins.push_back(token); }
    // The callback is dropped, so nothing in these tests may depend on the extra data being
    // confirmed.
    void setFacebookUserExtraData(const Object& data, Callback) override { extraData.push_back(data); }
    void rewardPromo(const std::string&) override {}
    int starts = 0;
    std::vector<std::string> logins;
    std::vector<Object> extraData;
};

// Starting the social login is just counted; a test supplies the token, or an empty one, by
// dispatching ACCESS_TOKEN_INITIALIZED.
class FakeFacebook : public services::Facebook {
public:
    void initialize() override { ++initializes; }
    int initializes = 0;
};

// Counts requests to refresh the currencies without fetching anything, which shows whether a
// pushed message was acted on or dropped.
class FakePlayer : public services::Player {
public:
    void updateCurrencies() override { ++currencyReads; }
    int currencyReads = 0;
};

// Account as the backend would deliver it. The tutorial flag decides where a first login leads:
// with it the main menu, without it the first level. When the tutorial is not done the key is left
// out, not set to false.
Object account(bool tutorialDone, Object segments = Object::object()) {
    Object tutorials = Object::object();
    if (tutorialDone) tutorials[MainController::FIRST_LEVEL_TUTORIAL] = true;
    return Object{{"userId", "player-1"},
                  {"currency1", 80},
                  {"currency2", 5},
                  {"currency3", 300},
                  {"currency4", 1200},
                  {"scriptData", {{"gameState", {{"tutorials", tutorials}}}, {"segments", segments}}}};
}

// The same id serves as challenge id and message id, so a message can be recognised later by its
// messageId alone. The kind can be changed to try the other challenge classes.
Object challengeMessage(const std::string& id, const char* kind = ".ChallengeIssuedMessage") {
    return Object{{"@class", kind}, {"challenge", {{"challengeId", id}}}, {"messageId", id}};
}

// Runs the real controller on a real service container, with the backend, social service and
// player swapped out. Tests call startFlow(), then backendLoaded(), choose() and logged() in that
// order, which is the path from start-up to the first level or the main menu; reachMainMenu() does
// it all for a returning guest.
class MainFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sc_ = std::make_shared<di::ServiceContainerBuilder>();
        sc_->setSettings(std::make_shared<settings::Settings>(Object::object(), nullptr));
        auto classes = di::ServiceContainerDependencies::classes();
        classes["com.Orvanta.core.services.backend.Backend"] =
            di::factoryOf<FakeBackend, services::NetworkStatus>();
        classes["com.Orvanta.core.services.facebook.Facebook"] = di::factoryOf<FakeFacebook>();
        classes["com.Orvanta.core.services.player.Player"] = di::factoryOf<FakePlayer>();
        sc_->setClasses(classes);
        sc_->init();
        // The controllers reach their services through the published container, so this has to
        // come before any controller is made.
        bootstrap::RuntimeScope::publishContainer(sc_);
        backend_ = sc_->getAs<FakeBackend>("backend");
        facebook_ = sc_->getAs<FakeFacebook>("facebook");
        player_ = sc_->getAs<FakePlayer>("player");
        bus_ = sc_->getAs<services::EventManager>("event_manager");
        runtime_.stage()->addChild(root_);
        sc_->getAs<services::Display>("display")->setDisplayContainer(root_);
        // The progress state reads every account before the flow does, as at start-up.
        gameState_ = std::make_shared<modules::gameState::GameStateController>();
        sc_->getAs<services::GameState>("gameState")->setGameStateController(gameState_);
        // Each event is recorded under its own type as label, so count() can be given the event
        // constant directly.
        for (const char* type : {events::ViewEvent::MAIN_MENU_FIRST_TIME, events::BusEvents::SHOW_SLOTS,
                                 events::GameEvent::NEW_CONTROLLER_IN_CHARGE})
            recorder_.record(*bus_, type, type);
        recorder_.record(*runtime_.overlay(), "Hide_splash_event", "Hide_splash_event");
        recorder_.record(*runtime_.overlay(), "Hide_splash_event_from_tutorial",
                         "Hide_splash_event_from_tutorial");
        // Only the messageId is kept, which is enough to check which messages were shown and in
        // what order. This listener stands in for the screen that would show them.
        bus_->addEventListener(events::BusEvents::CHALLENGES_SHOW_MESSAGE, recorder_, "shown",
                               [this](platform::events::Event&, const std::any& data) {
                                   shownMessages_.push_back(std::any_cast<Object>(data)["messageId"]);
                               });
        // These preferences are static and outlive a test, so the version is set afresh here; the
        // segments test changes it to "2.6.b".
        Preferences::app_version = "2.6";
        // A path in the temporary folder takes the place of the address, so a test controls the
        // document by writing or removing a file.
        Preferences::MIN_VERSION_JSON_URL = (folder_.path() / "minVersion.json").string();
    }

    void writeMinVersion(const std::string& text) {
        ASSERT_TRUE(platform::host::files::writeAtomically(Preferences::MIN_VERSION_JSON_URL,
                                                           std::string_view(text)));
    }

    // Makes the flow and starts it, then lets the document's load finish.
    void startFlow() {
        modules::mainGame::MainFlowScreens screens;
        // Each pre-menu made is kept in a list, so a test can tell one that was reused from one
        // that was made again. The second member is what the flow calls to give the player the
        // choice back after a failed login.
        screens.preMenu = [this] {
            auto view = platform::display::Sprite::create();
            preMenus_.push_back(view);
            return modules::mainGame::PreMenuScreen{view, [this] { ++choicesGivenBack_; }};
        };
        screens.updateRequired = [this] {
            updateView_ = platform::display::Sprite::create();
            return updateView_;
        };
        main_ = std::make_shared<MainController>(screens);
        main_->start();
        settle();
    }
    // One round may not be enough, since a finished load is handed over by the pump and what it
    // starts may need a further frame or load. Five rounds of load, pump and frame give such
    // chains time to finish.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            runtime_.host().waitForLoads();
            runtime_.host().pump();
            runtime_.runFrames(1);
        }
    }
    // Whether analytics holds a report about the minimum version.
    static bool minVersionReported() {
        // Looks for the words inside the event id, so the check does not depend on the rest of the
        // report's text.
        for (const auto& event : services::Analytics::heldEvents())
            if (event.eventId.find("minimum version") != std::string::npos) return true;
        return false;
    }
    // Plays the player's press on the newest pre-menu. The payload is true for a social login and
    // false for a guest. At least one pre-menu must exist, so backendLoaded() comes first.
    void choose(bool social) {
        preMenus_.back()->dispatchEventWith(MainController::PLAY_FROM_PRE_MENU, false, social);
    }
    void backendLoaded() { backend_->dispatchEventWith(BackendServiceEvent::BACKEND_LOADED); }
    // The same event carries the first login and each later account refresh; the flow has to tell
    // them apart by its own state.
    void logged(const Object& user) {
        backend_->dispatchEventWith(BackendServiceEvent::BACKEND_USER_LOGGED, true, user);
    }
    void push(const Object& message) {
        backend_->dispatchEventWith(BackendServiceEvent::MESSAGE_RECEIVED, true, message);
    }
    void onBus(const char* type) { bus_->dispatchEventWith(type); }

    // Straight to the main menu: a returning guest.
    void reachMainMenu() {
        // The document asks for 1.0 and the version is 2.6, so the check passes and the backend is
        // started.
        writeMinVersion(R"({"minVersion": "1.0"})");
        startFlow();
        backendLoaded();
        choose(false);
        logged(account(true));
        ASSERT_EQ(state(), "mainMenu");
    }

    [[nodiscard]] std::string state() const { return main_->state()->name(); }
    // Null once the flow has left the collecting state, so the tests use it before the login has
    // succeeded.
    [[nodiscard]] MainCollectingDataState* collecting() const {
        return dynamic_cast<MainCollectingDataState*>(main_->state());
    }
    // The caption of the screen on show: a hand-over screen's, or the map's (its controller's).
    [[nodiscard]] std::string shownScreen() const {
        // Goes from the topmost child down, so the screen the player sees wins over anything left
        // beneath it.
        for (int i = root_->numChildren() - 1; i >= 0; --i) {
            if (auto* screen = dynamic_cast<modules::mainGame::HandOverScreen*>(root_->getChildAt(i).get()))
                return screen->caption();
            // A map view counts only if it belongs to the flow's current map controller. A view
            // left behind by a replaced map would otherwise pass as the shown screen.
            if (dynamic_cast<modules::map::MapView*>(root_->getChildAt(i).get()) && main_ &&
                main_->mapController() && main_->mapController()->view.get() == root_->getChildAt(i).get())
                return main_->mapController()->caption();
        }
        return "";
    }
    [[nodiscard]] int count(const std::string& label) const {
        return int(std::count(recorder_.events.begin(), recorder_.events.end(), label));
    }

    // Members are destroyed in reverse order of declaration, so the flow is released before the
    // container, the folder and the runtime it works with.
    test_support::HeadlessRuntime runtime_;
    test_support::TempFolder folder_;
    std::shared_ptr<di::ServiceContainerBuilder> sc_;
    std::shared_ptr<platform::display::Sprite> root_ = platform::display::Sprite::create();
    std::shared_ptr<FakeBackend> backend_;
    std::shared_ptr<FakeFacebook> facebook_;
    std::shared_ptr<FakePlayer> player_;
    std::shared_ptr<services::EventManager> bus_;
    std::shared_ptr<modules::gameState::GameStateController> gameState_;
    std::shared_ptr<MainController> main_;
    std::vector<std::shared_ptr<platform::display::Sprite>> preMenus_;
    std::shared_ptr<platform::display::Sprite> updateView_;
    int choicesGivenBack_ = 0;
    test_support::EventRecorder recorder_;
    std::vector<Object> shownMessages_;
};

TEST_F(MainFlowTest, TheMinimumVersionDocumentDecidesWhetherTheBackendStarts) {
    struct Case {
        const char* version;
        const char* document; // null: no document at all
        bool updateRequired;
        bool reported; // an error went to analytics
    };
    // Only a readable document with a higher minimum blocks the start. A missing minVersion key is
    // accepted silently, while a document that is absent, not JSON or not an object is reported
    // and the game still starts.
    const Case cases[] = {
        {"1.10", R"({"minVersion": "1.9"})", false, false},
        {"1.10", R"({"minVersion": "2.0"})", true, false},
        {"2.6", R"({"minVersion": "2.6"})", false, false},
        {"2.6.1", R"({"minVersion": "2.6"})", false, false},
        {"2.6", R"({"other": 1})", false, false},
        {"2.6", "this is not JSON", false, true},
        {"2.6", R"(["2.6"])", false, true},
        {"2.6", nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " with " + (c.document ? c.document : "no document"));
        // Removes the previous round's document, so the case with a null document really finds
        // none.
        std::filesystem::remove(Preferences::MIN_VERSION_JSON_URL);
        if (c.document) writeMinVersion(c.document);
        Preferences::app_version = c.version;
        backend_->starts = 0;
        updateView_.reset();
        // Reports held from an earlier round or test would make minVersionReported() true for the
        // wrong case, so they are taken out until none is left.
        while (!services::Analytics::heldEvents().empty())
            (void)services::Analytics::takeHeldState();
        startFlow();
        EXPECT_EQ(backend_->starts, c.updateRequired ? 0 : 1);
        // The update screen must be on the overlay, not merely created. In the other cases
        // updateView_ stays null after the reset above.
        EXPECT_EQ(updateView_ != nullptr && updateView_->parent() == runtime_.overlay().get(),
                  c.updateRequired);
        EXPECT_EQ(minVersionReported(), c.reported);
        // Nothing leads on from the update screen, not even a backend that comes up.
        if (c.updateRequired) {
            // The check ended in the update screen, so a loaded backend must not bring up a
            // pre-menu that would let the player in.
            backendLoaded();
            EXPECT_TRUE(collecting()->preMenuView() == nullptr);
        }
        // Dropped before the next round because startFlow() builds the new flow before the
        // assignment releases the old one, and both would then listen to the same backend.
        main_.reset();
    }
}

TEST_F(MainFlowTest, AReconnectionKeepsTheOnePreMenuAndItsLoginUnderWay) {
    writeMinVersion(R"({"minVersion": "1.0"})");
    startFlow();
    backendLoaded();
    ASSERT_EQ(preMenus_.size(), 1u);
    EXPECT_EQ(preMenus_[0]->parent(), root_.get());
    EXPECT_EQ(count("Hide_splash_event"), 1);
    choose(false);
    // A guest logs in with an empty token; a social login passes the token it was given.
    EXPECT_EQ(backend_->logins, std::vector<std::string>{""});
    backendLoaded(); // the connection came back while logging in
    // The second BACKEND_LOADED finds a login under way, so it must neither build another pre-menu
    // nor send another login.
    EXPECT_EQ(preMenus_.size(), 1u);
    EXPECT_EQ(backend_->logins.size(), 1u); // the backend itself sends the cut-off login again
    logged(account(false));
    EXPECT_EQ(state(), "tutorial");
}

TEST_F(MainFlowTest, AFailedLoginGivesTheChoiceBackWithANotice) {
    writeMinVersion(R"({"minVersion": "1.0"})");
    startFlow();
    backendLoaded();

    // Refused by the backend.
    choose(false);
    // The refusal leaves the flow in the collecting state: the same pre-menu gets its choice back
    // and a notice says why.
    backend_->dispatchEventWith(BackendServiceEvent::USER_NOT_LOGGED, true, Object{{"error", "refused"}});
    EXPECT_EQ(choicesGivenBack_, 1);
    ASSERT_NE(collecting()->notice(), nullptr);
    EXPECT_EQ(collecting()->notice()->text(), MainCollectingDataState::LOGIN_REFUSED_TEXT);

    // A social login that brings no token; then one that does.
    choose(true);
    // A new choice takes the old notice away at once, before any answer arrives.
    EXPECT_EQ(collecting()->notice(), nullptr);
    EXPECT_EQ(facebook_->initializes, 1);
    // An empty token means the social login failed. It must not be passed on, since an empty token
    // would log the player in as a guest.
    facebook_->dispatchEventWith(services::FacebookServiceEvent::ACCESS_TOKEN_INITIALIZED, true,
                                 std::string());
    EXPECT_EQ(choicesGivenBack_, 2);
    ASSERT_NE(collecting()->notice(), nullptr);
    EXPECT_EQ(collecting()->notice()->text(), MainCollectingDataState::SOCIAL_LOGIN_FAILED_TEXT);
    choose(true);
    facebook_->dispatchEventWith(services::FacebookServiceEvent::ACCESS_TOKEN_INITIALIZED, true,
                                 std::string("token-1"));
    // The failed social attempt added no login: the list holds the refused guest login and the one
    // with a real token.
    EXPECT_EQ(backend_->logins, (std::vector<std::string>{"", "token-1"}));
    // Only one token listener was left: a late second answer logs in no further.
    facebook_->dispatchEventWith(services::FacebookServiceEvent::ACCESS_TOKEN_INITIALIZED, true,
                                 std::string("token-2"));
    // Two social attempts were made, so a listener left over from the first would have shown up
    // here, or above, as an extra login.
    EXPECT_EQ(backend_->logins.size(), 2u);
    logged(account(true));
    EXPECT_EQ(state(), "mainMenu");
    // One pre-menu served all three attempts; it was given back each time, not rebuilt.
    EXPECT_EQ(preMenus_.size(), 1u);
}

TEST_F(MainFlowTest, AnUnreachableBackendShowsARetryUntilItComesUp) {
    writeMinVersion(R"({"minVersion": "1.0"})");
    startFlow();
    backend_->dispatchEventWith(BackendServiceEvent::BACKEND_SERVICE_FAILED, true,
                                std::string(services::Backend::SERVICE_FAILED_TEXT));
    EXPECT_EQ(count("Hide_splash_event"), 1); // the notice is not hidden behind the splash
    auto notice = collecting()->notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->parent(), root_.get());
    EXPECT_EQ(notice->text(), MainCollectingDataState::SERVER_DOWN_TEXT);
    // The button is found by its published name, and the cast makes sure that it can be pressed.
    auto* retry = dynamic_cast<platform::controls::Button*>(
        notice->getChildByName(MainFlowMessageView::BUTTON_NAME).get());
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->visible());
    EXPECT_FALSE(services::Analytics::heldEvents().empty());
    // The failure is also held for analytics as the newest entry, with the service's own text as
    // id and "critical" as its value.
    EXPECT_EQ(services::Analytics::heldEvents().back().eventId, services::Backend::SERVICE_FAILED_TEXT);
    EXPECT_EQ(services::Analytics::heldEvents().back().value, "critical");

    // Pressing hides the button while the notice reports the attempt, so it cannot be pressed
    // again during the wait.
    retry->trigger();
    EXPECT_EQ(notice->text(), MainCollectingDataState::CONNECTING_TEXT);
    EXPECT_FALSE(retry->visible());
    // The wait is turned into frames at 60 a second, with two more to be past its end. With no
    // answer in that time the notice offers the retry again.
    runtime_.runFrames(int(MainCollectingDataState::RETRY_WAIT_SECONDS * 60) + 2);
    EXPECT_EQ(notice->text(), MainCollectingDataState::SERVER_DOWN_TEXT);
    EXPECT_TRUE(retry->visible());

    // The backend comes up by itself here, with no retry pressed: the notice goes and the pre-menu
    // takes its place on the screen.
    backendLoaded();
    EXPECT_EQ(collecting()->notice(), nullptr);
    EXPECT_EQ(notice->parent(), nullptr);
    ASSERT_EQ(preMenus_.size(), 1u);
    EXPECT_EQ(preMenus_[0]->parent(), root_.get());
}

TEST_F(MainFlowTest, TheFirstLoginLeadsToTheFirstLevelOrTheMap) {
    // Both kinds of player run on the same container, so the record of events is emptied first and
    // the flow is dropped at the end of each round.
    for (const bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "returning player" : "new player");
        recorder_.events.clear();
        writeMinVersion(R"({"minVersion": "1.0"})");
        startFlow();
        backendLoaded();
        choose(false);
        logged(account(tutorialDone));
        EXPECT_EQ(state(), tutorialDone ? "mainMenu" : "tutorial");
        // The first level's run leaves the screen as it was until its game shows; without a
        // configuration in this test it refuses the level (and tells the player).
        EXPECT_EQ(shownScreen(), tutorialDone ? "Map" : "");
        // The level run counts as a kept controller, whereas the map does not: the flow holds that
        // one itself, so the count is 0 with the map on show.
        EXPECT_EQ(controller::Controller::keptControllerCount(), tutorialDone ? 0u : 1u);
        // A new player's splash is hidden by the tutorial's own event. A returning player never
        // causes it, and gets the first-time event of the main menu straight away.
        EXPECT_EQ(count("Hide_splash_event_from_tutorial"), tutorialDone ? 0 : 1);
        EXPECT_EQ(count(events::ViewEvent::MAIN_MENU_FIRST_TIME), tutorialDone ? 1 : 0);
        // The extra user data, with the locale at the first login.
        ASSERT_FALSE(backend_->extraData.empty());
        EXPECT_TRUE(backend_->extraData.back().contains("locale"));
        if (!tutorialDone) {
            // Leaving the first level's results: the main menu, its map and the first-time chain.
            onBus(events::GameEvent::LOAD_MAP);
            EXPECT_EQ(state(), "mainMenu");
            EXPECT_EQ(shownScreen(), "Map");
            EXPECT_EQ(count(events::ViewEvent::MAIN_MENU_FIRST_TIME), 1);
            EXPECT_EQ(controller::Controller::keptControllerCount(), 0u); // the first level's run went
        }
        main_.reset();
    }
}

// With the game's built-in texts (the loading texts among them).
class MainFlowWithTextsTest : public MainFlowTest {
protected:
    // Runs once before the suite's first test, and so before SetUp() builds the container and its
    // localization service.
    static void SetUpTestSuite() { game::embedded::registerBuiltInFiles(); }
};

// The web page shows the login's progress: four notices, one for each step, and one of the ten
// loading tips, each in the player's language.
TEST_F(MainFlowWithTextsTest, ThePageHearsOfEachLoginStepAndGetsOneTip) {
    auto& bridge = runtime_.host().recordingBridge();
    // The recording bridge has to be switched on before the flow starts, or the first notice could
    // be missed.
    bridge.setAvailable(true);
    auto localization = sc_->getAs<services::LocalizationService>("localization");
    ASSERT_NE(localization, nullptr);
    // An empty translation means the texts are not in this build; without this skip the expected
    // lists below would be made of empty strings.
    if (localization->translateEmbed("loadingTip1").empty())
        GTEST_SKIP() << "this build carries no loading texts";
    writeMinVersion(R"({"minVersion": "1.0"})");
    startFlow();
    backendLoaded();
    choose(false);
    logged(account(false));
    ASSERT_EQ(state(), "tutorial");

    std::vector<std::string> notices;
    std::vector<std::string> tips;
    for (const auto& call : bridge.calls()) {
        // Checked first because args[0] is read right after it.
        ASSERT_EQ(call.args.size(), 1u) << call.name;
        if (call.name == "showLoadingNotification") notices.push_back(call.args[0].get<std::string>());
        if (call.name == "showLoadingTip") tips.push_back(call.args[0].get<std::string>());
    }
    std::vector<std::string> expected;
    // The order matters as well as the set: the whole lists are compared, so a step that is
    // repeated, missing or out of turn fails.
    for (const char* key : {"loadingMsg1", "loadingMsg2", "loadingMsg3", "loadingMsg4"})
        expected.push_back(localization->translateEmbed(key));
    EXPECT_EQ(notices, expected);
    ASSERT_EQ(tips.size(), 1u);
    std::vector<std::string> allTips;
    for (int i = 1; i <= 10; ++i)
        allTips.push_back(localization->translateEmbed("loadingTip" + std::to_string(i)));
    // Which tip is chosen is left open, so any of the ten passes, as long as it is a translated
    // text and not a bare key.
    EXPECT_NE(std::find(allTips.begin(), allTips.end(), tips[0]), allTips.end()) << tips[0];
}

TEST_F(MainFlowTest, ChallengeMessagesHeldDuringTheLoginAreEachShownOnce) {
    writeMinVersion(R"({"minVersion": "1.0"})");
    startFlow();
    backendLoaded();
    // The messages arrive before the player has even chosen a login, so the flow has to hold them
    // until there is a main menu to show them in.
    push(challengeMessage("a"));
    push(Object{{"@class", ".SomethingElse"}, {"messageId", "x"}});       // another kind: dropped
    push(Object{{"@class", ".ChallengeWonMessage"}, {"messageId", "y"}}); // no challenge: dropped
    push(challengeMessage("b", ".ChallengeLostMessage"));
    choose(false);
    logged(account(true));
    // Reaching the main menu is not enough to show them; they wait for the daily bonus to end, and
    // then come in the order they arrived.
    EXPECT_TRUE(shownMessages_.empty());
    onBus(events::BusEvents::DAILY_BONUS_ENDED);
    EXPECT_EQ(shownMessages_, (std::vector<Object>{"a", "b"}));
    // A second DAILY_BONUS_ENDED shows nothing new. The messages remain in the flow's list, as the
    // size of 2 below confirms, so having been shown is remembered apart from being held.
    onBus(events::BusEvents::DAILY_BONUS_ENDED);
    EXPECT_EQ(shownMessages_.size(), 2u);
    EXPECT_EQ(main_->messages().size(), 2u);
    // In the main menu a challenge message is shown at once.
    push(challengeMessage("c", ".ChallengeWonMessage"));
    EXPECT_EQ(shownMessages_.back(), "c");
}

TEST_F(MainFlowTest, MessagesDuringTheFirstLevelAreNeitherHeldNorShown) {
    writeMinVersion(R"({"minVersion": "1.0"})");
    startFlow();
    backendLoaded();
    choose(false);
    logged(account(false));
    // The flow is in its tutorial state here, which takes no challenge messages. They are dropped,
    // so the later DAILY_BONUS_ENDED finds nothing to show.
    push(challengeMessage("a"));
    onBus(events::BusEvents::DAILY_BONUS_ENDED);
    EXPECT_TRUE(shownMessages_.empty());
    EXPECT_TRUE(main_->messages().empty());
}

TEST_F(MainFlowTest, TheMainMenuHandsTheScreenBetweenTheMapAndTheLevels) {
    reachMainMenu();
    const auto map = main_->mapController();
    ASSERT_NE(map, nullptr);
    // The count of starts tells a map that was started again from one that was merely left on the
    // screen.
    EXPECT_EQ(map->starts(), 1);

    onBus(events::GameEvent::NEW_CONTROLLER_IN_CHARGE); // a stray hand-over leaves the map alone
    // The payload must be an object with the level's data and the boosters. The plain string sent
    // further down is ignored and leaves the run in charge.
    bus_->dispatchEventWith(events::GameEvent::LOAD_LEVEL, false,
                            Object{{"levelData", {{"id", "01_03"}}}, {"boosters", Object::array()}});
    // The run keeps the map on screen until its game shows (here it refuses: no configuration).
    EXPECT_EQ(shownScreen(), "Map");
    EXPECT_EQ(controller::Controller::keptControllerCount(), 1u);
    bus_->dispatchEventWith(events::GameEvent::LOAD_LEVEL, false, std::string("not a level")); // dropped
    EXPECT_EQ(controller::Controller::keptControllerCount(), 1u);

    // Emptied so that the counts below cover the return to the map alone, without the first-time
    // event and the stray hand-over from earlier.
    recorder_.events.clear();
    onBus(events::GameEvent::LOAD_MAP);
    EXPECT_EQ(controller::Controller::keptControllerCount(), 0u); // the level run disposed itself
    EXPECT_EQ(main_->mapController(), map);                       // the same plain map, started again
    EXPECT_EQ(map->starts(), 2);
    EXPECT_EQ(shownScreen(), "Map");
    EXPECT_EQ(count(events::ViewEvent::MAIN_MENU_FIRST_TIME), 0);
    // Going back to the map announces a new controller exactly once; that announcement is what the
    // level run hears when it gives up its place.
    EXPECT_EQ(count(events::GameEvent::NEW_CONTROLLER_IN_CHARGE), 1);
}

TEST_F(MainFlowTest, ADueMapTutorialReplacesThePlainMapAndTheFirstTimeChainWaits) {
    bool due = false;
    // This list is shared by the whole program, and the entry added here refers to the local
    // variable due, so it is cleared at the end of the test.
    auto& tutorials = modules::map::MapTutorialController::tutorials();
    tutorials.push_back({"stand-in", [&due] { return due; },
                         [] { return std::make_shared<modules::map::MapTutorialController>(); }});
    reachMainMenu();
    // Holding the first map keeps it alive, so the later comparison with a new map cannot be
    // fooled by a reused address.
    const auto plain = main_->mapController();
    due = true;
    // Whether a tutorial is due is asked each time the map is loaded: not at the first entry, when
    // due was false, but now.
    onBus(events::GameEvent::LOAD_MAP);
    auto* tutorial = dynamic_cast<modules::map::MapTutorialController*>(main_->mapController().get());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->starts(), 1);
    EXPECT_EQ(shownScreen(), "Map tutorial");
    due = false;
    onBus(events::GameEvent::LOAD_MAP);
    EXPECT_EQ(dynamic_cast<modules::map::MapTutorialController*>(main_->mapController().get()), nullptr);
    // The plain map that the tutorial replaced is not brought back; once the tutorial is no longer
    // due, a new one is made.
    EXPECT_NE(main_->mapController(), plain);
    tutorials.clear();
}

TEST_F(MainFlowTest, AFreeSpinsAchievementOpensTheSlotsAfterTheNextEnergyUpdate) {
    reachMainMenu();
    // The achievement first triggers a currency read, and the slots wait for the energy update
    // that follows, so they do not open on old values.
    push(Object{{"@class", ".AchievementEarnedMessage"}, {"achievementShortCode", "daily_freespins_3"}});
    EXPECT_EQ(player_->currencyReads, 1);
    EXPECT_EQ(count(events::BusEvents::SHOW_SLOTS), 0);
    onBus(events::BusEvents::PLAYER_UPDATED_ENERGY);
    onBus(events::BusEvents::PLAYER_UPDATED_ENERGY);
    // Two energy updates open the slots once: the first one uses up the pending request.
    EXPECT_EQ(count(events::BusEvents::SHOW_SLOTS), 1);
    push(Object{{"@class", ".AchievementEarnedMessage"}, {"achievementShortCode", "scoop_1"}}); // dropped
    // A code that is a number must be dropped as quietly as an unrelated one, without failing on
    // the conversion to text. The unchanged count of reads shows that neither was acted on.
    push(Object{{"@class", ".AchievementEarnedMessage"}, {"achievementShortCode", 42}});        // dropped
    EXPECT_EQ(player_->currencyReads, 1);
}

TEST_F(MainFlowTest, ASocialLoginFromInsideTheGameRestartsTheMainMenuAtTheNextAccount) {
    reachMainMenu();
    recorder_.events.clear();
    const auto loginsBefore = backend_->logins.size();
    // An empty token asks for no login and must leave no reload pending, or the ordinary refresh
    // below would restart the menu.
    facebook_->dispatchEventWith(services::FacebookServiceEvent::ASK_TO_RELOAD_GAME, true, std::string());
    EXPECT_EQ(backend_->logins.size(), loginsBefore); // the session was lost: nothing to reload
    logged(account(true));                            // an ordinary account refresh
    EXPECT_EQ(count(events::ViewEvent::MAIN_MENU_FIRST_TIME), 0);
    // The locale goes with the first login only; a refresh still sends extra data, but without it.
    EXPECT_FALSE(backend_->extraData.back().contains("locale"));

    // Anything on the overlay will do here; it stands for what the old session left over the game.
    auto circle = platform::display::Sprite::create();
    runtime_.overlay()->addChild(circle);
    facebook_->dispatchEventWith(services::FacebookServiceEvent::ASK_TO_RELOAD_GAME, true,
                                 std::string("token-9"));
    EXPECT_EQ(backend_->logins.back(), "token-9");
    logged(account(true));
    // The restart waits for the account that answers the new login. The first-time event is sent
    // again, the overlay is emptied and the same map controller is started a second time.
    EXPECT_EQ(count(events::ViewEvent::MAIN_MENU_FIRST_TIME), 1);
    EXPECT_EQ(circle->parent(), nullptr); // the overlay was cleared
    EXPECT_EQ(main_->mapController()->starts(), 2);
    logged(account(true)); // the reload is done: the next refresh restarts nothing
    EXPECT_EQ(count(events::ViewEvent::MAIN_MENU_FIRST_TIME), 1);
}

TEST_F(MainFlowTest, SegmentsMarkTheVersionOnceAcrossRefreshes) {
    // Static like the version, so a value left by another test is cleared before the flow reads
    // it.
    Preferences::segments = Object();
    writeMinVersion(R"({"minVersion": "1.0"})");
    startFlow();
    backendLoaded();
    choose(false);
    logged(account(true, Object::object()));
    EXPECT_EQ(Preferences::app_version, "2.6");
    // An account with an empty segments object changes nothing: the version keeps its plain form
    // and the stored segments stay null, not an empty object.
    EXPECT_TRUE(Preferences::segments.is_null());
    // The same segments come twice on purpose. The value "b" is added to the version as a further
    // part the first time, and the repeat must not turn "2.6.b" into "2.6.b.b".
    logged(account(true, Object{{"ab", "b"}}));
    logged(account(true, Object{{"ab", "b"}}));
    EXPECT_EQ(Preferences::app_version, "2.6.b");
    EXPECT_EQ(Preferences::segments, (Object{{"ab", "b"}}));
}

} // namespace
