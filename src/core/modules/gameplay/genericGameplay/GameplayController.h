#pragma once

#include "core/controller/Controller.h"
#include "core/modules/gameplay/genericGameplay/ModeStartData.h"
#include "platform/host/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform::display {
class DisplayObject;
}
namespace platform::movie {
class MovieClass;
}

namespace game::core::modules::gameplay {

class GameplayBooster;
class GameplayModel;
class GameplayState;
class GameplayView;
class GameplayViewController;

/// The game-mode controller: the base of every mode's controller. It owns the model, the view,
/// the view controller and the current state, and forwards nearly every operation to the state;
/// an operation the current state does not act on does nothing.
///
/// Construction, in this order: the booster classes (`initializeBoosterClasses`), the booster
/// definitions, `initializeMVC` (model, view, view controller), the model's boosters, the
/// challenge record, the star rewards, `TIME_HINT`, the tutorial fields. So during
/// `initializeMVC` those last fields are not set yet.
///
/// Lifetimes: the controller is owned by a shared_ptr (the level run's). Every forwarded call keeps
/// the controller and the state it started on alive until it returns, so a state may replace
/// itself (`setState`) or have the whole controller disposed and released (the way back to the
/// map does both inside one dispatch) without anything being freed under its feet. After
/// `dispose` the controller has no model, view or state and every operation does nothing.
class GameplayController : public controller::Controller {
public:
    /// Makes a booster object of one type for a card's short code and its parameters {numUses,
    /// time, multiplier}.
    using BoosterClass = std::function<std::shared_ptr<GameplayBooster>(
        GameplayController& controller, const std::string& shortCode, const platform::Object& params)>;
    /// A booster short code's type and parameters.
    /// The JSON member's constructors are not declared noexcept, though a null one allocates nothing.
    struct BoosterDefinition { // NOLINT(bugprone-exception-escape)
        std::string type;
        platform::Object params;
    };

    /// Makes a mode controller of class `T` (this one or a mode's) and runs the construction
    /// sequence above over `data`, with the overrides of `T` (a C++ constructor could not reach
    /// them). The only way to make a mode controller.
    template <class T = GameplayController, class... Args>
    [[nodiscard]] static std::shared_ptr<T> create(const ModeStartData& data, Args&&... args) {
        auto made = std::make_shared<T>(PassKey{}, std::forward<Args>(args)...);
        made->construct(data);
        return made;
    }

    /// Opens the constructors to `create` only.
    class PassKey {
        friend class GameplayController;
        PassKey() = default;
    };

    /// Base construction only; `create` runs the rest.
    explicit GameplayController(PassKey key);
    ~GameplayController() override;

    /// The model; null after `dispose`.
    std::shared_ptr<GameplayModel> model;
    /// The view the level run shows; null after `dispose`.
    std::shared_ptr<GameplayView> view;
    /// Hint cooldown in milliseconds: the backend's "hintTime" cut to whole milliseconds, 0 when it
    /// never came (no cooldown). The hint-time booster lowers it during play.
    int TIME_HINT = 0;
    /// Booster type key to booster class.
    std::map<std::string, BoosterClass> boosterClasses;
    /// Booster short code to its type and parameters.
    std::map<std::string, BoosterDefinition> boosterDefinitions;
    bool tutorialMode = false;
    /// 1, 2 or 3 in tutorial mode.
    int tutorialNumber = 0;
    /// True once the special event is active.
    bool specialEvent = false;
    /// Set by a mode's set-up when the level's content leaves nothing to play (empty: playable);
    /// the level run then refuses the level with this reason.
    std::string unplayableReason;

    /// Stores the level movie's class in the model, makes the set-up state current and runs its
    /// `init()`. Modes override it to start their own set-up state.
    virtual void start(std::shared_ptr<const platform::movie::MovieClass> assetsClass);
    /// Makes `newState` the current state; the old one gets no call (it lives on until the
    /// forwarded call that replaced it returns).
    void setState(std::shared_ptr<GameplayState> newState);
    /// The current state (null before `start` and after `dispose`).
    [[nodiscard]] const std::shared_ptr<GameplayState>& currentState() const { return state; }

    void showPostCinematic();
    /// The level run calls it after the closing cinematic, or at once when there is none.
    void postCinematicEnd();
    void startGame();
    void backToMap();
    void replay();
    void showLeaderboard(const platform::Object& data);
    void shareSceneEnded(const platform::Object& shareContent);
    void shareChallengeSceneEnded(const platform::Object& shareContent);
    /// Sends "Enter Full Screen" on the event bus.
    void toogleFullScreen();
    /// Sends "Set Full Screen" with `activeFullScreen` on the event bus.
    void playWithFullScreen(bool activeFullScreen);
    void showHint();
    void comboEnd();
    void timeAttackEnd();
    void showRedLights(int duration = 5);
    void goFinishState();
    void badClick();
    /// Sets the current state's `penaltyOn`; nothing on a state without it.
    void setPenaltyOn(bool value);
    /// Sets the current state's `badClickOn`; nothing on a state without it.
    void setBadClickOn(bool value);
    void showStartPopup(const std::shared_ptr<platform::display::DisplayObject>& popupView);
    void inviteFriends();
    void sendEnergy(const std::string& friendFBId);
    void reStartTimer();
    void showClosePopup(const std::shared_ptr<platform::display::DisplayObject>& popupView);
    void breakDownOnUpdatedPlayerData(platform::events::Event& event);
    /// Asks the promotions for the active ones; a "specialEvent" promotion whose action is
    /// "halloween" turns the special event on (once, however many such promotions there are) and
    /// calls the view's `activateSpecialEvent()`. An answer after `dispose` does nothing.
    void checkForSpecialEvent();

    /// Disposes the view controller, then the view, then every booster object, drops the model,
    /// view, view controller, state and booster classes, and ends with `Controller::dispose`.
    /// A second call does nothing more.
    void dispose() override;

protected:
    /// The construction sequence (see the class comment).
    void construct(const ModeStartData& data);
    /// Makes the model, then the view, then the view controller (which listens to the view from
    /// its constructor). Modes override it without calling this one.
    virtual void initializeMVC(const ModeStartData& data);
    /// Fills `boosterClasses` with the boosters every mode has ("stop_time", "hint", "hintTime",
    /// "ZeroTime", "slow_combo", "fixed_combo", "max_combo", "freeze_combo", "AntiPenalty",
    /// "min_combo"); modes call this one first and then add or replace keys.
    virtual void initializeBoosterClasses();
    /// The set-up state `start` makes.
    virtual std::shared_ptr<GameplayState> makeSetUpState();

    /// Runs `op` on the current state, keeping this controller and that state alive meanwhile.
    template <class Op> void forward(Op op) {
        const auto keepSelf = weak_from_this().lock();
        const auto keepState = state;
        if (keepState) op(*keepState);
    }

    std::shared_ptr<GameplayViewController> viewController;
    std::shared_ptr<GameplayState> state;

private:
    bool disposed_ = false;
};

} // namespace game::core::modules::gameplay
