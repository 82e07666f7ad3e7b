#pragma once

#include "core/controller/Controller.h"
#include "core/modules/mainGame/MainEventsController.h"
#include "platform/host/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
}
namespace game::core::modules::map {
class MapController;
}

namespace game::core::modules::mainGame {

class MainGameState;

/// The pre-menu as the flow drives it: the view, which dispatches
/// `MainController::PLAY_FROM_PRE_MENU` on itself with a bool (true: social login), and the way
/// to put its two buttons back after a failed login.
struct PreMenuScreen {
    std::shared_ptr<platform::display::DisplayObject> view;
    std::function<void()> giveChoiceBack;
};

/// The screens of the main flow, made when they are needed; empty members make the game's own.
struct MainFlowScreens {
    std::function<PreMenuScreen()> preMenu;
    /// The update-required screen, for the overlay layer.
    std::function<std::shared_ptr<platform::display::DisplayObject>()> updateRequired;
};

/// The main flow: the top-level state machine that takes the program from the end of start-up
/// to the first playable screen (version check, backend, login choice, login, first level or
/// map), then hands the screen between the map and the level runs and turns messages the server
/// pushes into the other modules' openers. Start-up makes it last and calls `start` at once.
///
/// The operations go to the current state (`MainGameState`); a new state is made first and set
/// afterwards, so its constructor does its work while the old state is still current. States
/// live for the whole run once made, so their subscriptions stay in place.
///
/// Challenge messages that arrive during the login are held in `messages()` and each is shown
/// once, at the next "daily_bonus_ended" after it arrived.
class MainController : public controller::Controller {
public:
    static constexpr char PLAY_FROM_PRE_MENU[] = "play_from_pre_menu";
    /// The first level of a new player.
    static constexpr char FIRST_LEVEL_ID[] = "00_01";
    /// The tutorial that, once done, sends a returning player to the map.
    static constexpr char FIRST_LEVEL_TUTORIAL[] = "game_play_1";

    /// The game's own screens.
    MainController();
    explicit MainController(MainFlowScreens screens);
    ~MainController() override;

    /// Forwarded to the current state.
    virtual void start();
    void registerUser();
    void userLogged(const platform::Object& user);
    void loadMap();
    void loadLevel(const platform::Object& levelInfoAndBoosters);
    void messageReceived(const platform::Object& message);

    /// Makes `state` current (it was constructed first); the controller keeps it for the run.
    void setState(std::shared_ptr<MainGameState> state);
    [[nodiscard]] MainGameState* state() const { return state_.get(); }
    /// Whether `start` ran.
    [[nodiscard]] bool isStarted() const { return started_; }

    /// The held challenge messages, in arrival order (only ever appended to).
    [[nodiscard]] const std::vector<platform::Object>& messages() const { return messages_; }
    void holdMessage(platform::Object message);
    /// Shows every held message not shown before ("daily_bonus_ended").
    void showHeldMessages();

    /// The current map controller; null until the first map shows.
    [[nodiscard]] const std::shared_ptr<map::MapController>& mapController() const { return mapController_; }
    void setMapController(std::shared_ptr<map::MapController> controller) {
        mapController_ = std::move(controller);
    }
    [[nodiscard]] MainEventsController& eventsController() { return eventsController_; }
    [[nodiscard]] const MainFlowScreens& screens() const { return screens_; }

    /// Whether `message` is a challenge message (".ChallengeIssuedMessage", ".ChallengeLostMessage"
    /// or ".ChallengeWonMessage" with a `challenge`).
    [[nodiscard]] static bool isChallengeMessage(const platform::Object& message);
    /// Sends the page's loading notice with the embedded loading text `key` (web build).
    void pageNotification(const std::string& key) const;

private:
    MainFlowScreens screens_;
    MainEventsController eventsController_;
    std::shared_ptr<MainGameState> state_;
    std::vector<std::shared_ptr<MainGameState>> states_;
    std::shared_ptr<map::MapController> mapController_;
    std::vector<platform::Object> messages_;
    std::size_t messagesShown_ = 0;
    bool started_ = false;
};

} // namespace game::core::modules::mainGame
