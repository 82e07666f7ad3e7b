#pragma once

#include "platform/events/Trackable.h"
#include "platform/host/Object.h"

#include <memory>
#include <string>

namespace platform::animation {
class DelayedCall;
}
namespace platform::display {
class DisplayObject;
}

namespace game::core::modules::mainGame {

class MainController;
class MainFlowMessageView;
struct PreMenuScreen;

/// One state of the main flow. Each of the six operations does nothing here: a state answers
/// only those it overrides, and every other call is ignored while it is current.
class MainGameState : public platform::events::Trackable {
public:
    explicit MainGameState(MainController& controller) : controller_(controller) {}
    virtual ~MainGameState() = default;
    MainGameState(const MainGameState&) = delete;
    MainGameState& operator=(const MainGameState&) = delete;

    virtual void start() {}
    virtual void registerUser() {}
    virtual void userLogged(const platform::Object& /*user*/) {}
    virtual void loadMap() {}
    virtual void loadLevel(const platform::Object& /*levelInfoAndBoosters*/) {}
    virtual void messageReceived(const platform::Object& /*message*/) {}

    /// The state's name, for the log and for tests ("setUp", "collectingData", "tutorial", "mainMenu").
    [[nodiscard]] virtual std::string name() const = 0;

protected:
    MainController& controller_;
};

/// The first state: wires the flow's events; `start` moves on to collecting data.
class MainSetUpState : public MainGameState {
public:
    explicit MainSetUpState(MainController& controller);
    void start() override;
    [[nodiscard]] std::string name() const override { return "setUp"; }
};

/// From the version check to the login: checks the minimum version, starts the backend, offers
/// the login choice at each "backend_loaded", logs in and moves to the tutorial or the main menu.
///
/// What the player sees when something goes wrong:
/// - the build is below the minimum version: the update-required screen, for good;
/// - the minimum-version document cannot be read: the player goes on (logged and reported);
/// - the backend cannot be reached ("backend_service_failed"): a notice with a retry button
///   above the splash; a later "backend_loaded" takes it away and the flow goes on;
/// - a refused login, or a social login that brings no token: a notice, and the pre-menu's two
///   buttons come back for another choice;
/// - a reconnection while collecting data keeps the pre-menu already on show.
class MainCollectingDataState : public MainGameState {
public:
    /// Seconds a retry waits for the backend before the notice comes back.
    static constexpr double RETRY_WAIT_SECONDS = 20;
    static constexpr char SERVER_DOWN_TEXT[] = "The game server cannot be reached.";
    static constexpr char CONNECTING_TEXT[] = "Connecting to the game server...";
    static constexpr char RETRY_LABEL[] = "Retry";
    static constexpr char LOGIN_REFUSED_TEXT[] = "The login did not succeed. Please choose again.";
    static constexpr char SOCIAL_LOGIN_FAILED_TEXT[] =
        "The social login did not complete. Please choose again.";

    explicit MainCollectingDataState(MainController& controller);
    ~MainCollectingDataState() override;

    void registerUser() override;
    void userLogged(const platform::Object& user) override;
    void messageReceived(const platform::Object& message) override;
    [[nodiscard]] std::string name() const override { return "collectingData"; }

    /// The pre-menu on show; null before the first "backend_loaded".
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> preMenuView() const;
    /// The notice on show; null when none is.
    [[nodiscard]] const std::shared_ptr<MainFlowMessageView>& notice() const { return notice_; }
    /// Whether the update-required screen stopped the flow.
    [[nodiscard]] bool updateRequired() const { return updateRequired_; }

private:
    void onMinVersion(const std::string* text);
    void startBackend();
    void onPreMenuChoice(bool social);
    void onAccessToken(const std::string& token);
    void login(const std::string& token);
    void onLoginRefused();
    void onServiceFailed(const std::string& text);
    void onRetry();
    void showNotice(const std::string& text, bool withRetry);
    void removeNotice();
    void giveChoiceBack(const std::string& text);

    std::unique_ptr<PreMenuScreen> preMenu_;
    std::shared_ptr<MainFlowMessageView> notice_;
    std::shared_ptr<platform::animation::DelayedCall> retryWait_;
    bool loggedIn_ = false;
    bool loginPending_ = false;
    bool updateRequired_ = false;
};

/// The first level, played at once for a new player: `loadMap` (the player leaves the level's
/// results) moves on to the main menu; everything else is ignored.
class MainTutorialState : public MainGameState {
public:
    explicit MainTutorialState(MainController& controller);
    void loadMap() override;
    [[nodiscard]] std::string name() const override { return "tutorial"; }
};

/// The map and the levels, until the program ends.
class MainMenuState : public MainGameState {
public:
    explicit MainMenuState(MainController& controller);
    ~MainMenuState() override;

    void userLogged(const platform::Object& user) override;
    void loadMap() override;
    void loadLevel(const platform::Object& levelInfoAndBoosters) override;
    void messageReceived(const platform::Object& message) override;
    [[nodiscard]] std::string name() const override { return "mainMenu"; }

    /// The map tutorial found due at the last map load (its name), "" for none.
    [[nodiscard]] const std::string& mapTutorialToDo() const { return mapTutorialToDo_; }
    [[nodiscard]] bool reloadGame() const { return reloadGame_; }

private:
    void startMainMenu();
    void onAskToReloadGame(const std::string& token);

    std::string mapTutorialToDo_;
    bool reloadGame_ = false;
    bool waitingForSlots_ = false;
};

} // namespace game::core::modules::mainGame
