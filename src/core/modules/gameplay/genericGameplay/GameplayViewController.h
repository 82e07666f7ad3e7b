#pragma once

#include "core/controller/Controller.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::core::modules::gameplay {

class GameplayController;
class GameplayView;

/// Turns the events of a game mode's view, and two broadcasts of the player module, into calls on
/// the mode controller (which forwards them to its current state). It holds no game rules.
///
/// Heard on the view (dispatched on it or bubbling up from its children): START_GAME (once per
/// view: the popup service's current popup is closed, then `startGame`), SHOW_START_POPUP,
/// SHOW_CLOSE_POPUP, REPLAY, GO_TO_MAP, SHARE_SCENE_ENDED, SHARE_CHALLENGE_SCENE_ENDED, "Enter Full
/// Screen", "Set Full Screen", SHOW_HINT, COMBO_MULTIPLIER_ENDED, TIME_ATTACK_ENDED,
/// TIME_ATTACK_LAST_SECONDS, "Toggle Music on" (sent on to the bus), MAP_SHOW_SHOP (sent on to the
/// bus as the shop's opener, same data), INVITE_FRIENDS, SEND_ENERGY, RESTART_TIMER,
/// GOTO_FINISH_STATE. Heard on the bus, from construction until `dispose`: the leaderboard
/// (`showLeaderboard`) and the currency update (`breakDownOnUpdatedPlayerData`).
///
/// Lifetimes: made by the mode controller after the view, disposed first by it. A call it makes
/// may dispose and release the mode controller and this object (the way back to the map): each
/// listener keeps this object alive until it returns, and nothing is touched after the call.
class GameplayViewController : public controller::Controller {
public:
    /// The results screen's shop opener, bubbling from its top bar: {tab, popupQueue}.
    static constexpr char MAP_SHOW_SHOP[] = "modules.map.events.show_shop";

    /// Keeps `controller` and subscribes (`setUpListeners`). A mode's subclass runs
    /// `setUpListeners` of its own from its constructor body when it needs more than the base.
    explicit GameplayViewController(GameplayController& controller);
    ~GameplayViewController() override;

    /// Removes every listener `setUpListeners` added (on the view and on the bus), forgets the
    /// controller and ends with `Controller::dispose`. A subclass removes its own listeners first.
    void dispose() override;

protected:
    /// Subscribes to the events listed above. A mode's override calls this one first.
    virtual void setUpListeners();
    /// Calls the mode controller's `badClick()`; modes subscribe it to their wrong-tap events.
    void badClick();
    /// Adds a listener on the view that runs `call` on the mode controller while there is one.
    void listenOnView(const std::string& type,
                      std::function<void(GameplayController&, platform::events::Event&)> call);

    /// The mode controller; null after `dispose`.
    GameplayController* myController;

private:
    void onStartGame();

    std::weak_ptr<GameplayView> view_;
    std::weak_ptr<platform::events::EventDispatcher> bus_;
    std::vector<std::string> viewTypes_;
};

} // namespace game::core::modules::gameplay
