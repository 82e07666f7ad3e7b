#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/states/GameplayState.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class DelayedCall;
}

namespace game::core::modules::gameplay {

/// The play rules every game mode shares: the level clock and music, the combo multiplier, the
/// points of a find, wrong taps and their penalty, the hint cool-down, the time attack, the close
/// popup and the way back to the map. Each mode derives its playing state from it; the mode state
/// recognises its finds and calls, for each one, `resetNumBadClicks` (where finds clear the
/// wrong-tap count), `manageComboMultiplier` and then `addPoints`.
///
/// Made by the set-up state's `startPlaying` through `begin`, which makes the state current and
/// then runs its entry (`enter`: render, model clock, music, analytics), so that what the entry
/// sets off already lands on this state and a mode's `updateView` override is the one that runs.
///
/// The finish is taken once: a second request (the time attack ending during a mode's completion
/// delay) finds the state already left and does nothing.
class PlayingState : public GameplayState, public PlayingFlags {
public:
    /// Counted wrong taps that bring the penalty.
    static constexpr int PENALTY_HITS = 5;
    /// Length of the penalty, in seconds.
    static constexpr int PENALTY_SECONDS = 4;
    /// Seconds after the latest wrong tap at which the count clears.
    static constexpr double BAD_CLICKS_CLEAR_SECONDS = 4;
    /// Points of one find at multiplier 1.
    static constexpr int POINTS_PER_FIND = 5000;
    /// Volume of the level music.
    static constexpr double MUSIC_VOLUME = 0.3;

    /// Only the flags (true); `enter` does the entry work.
    explicit PlayingState(GameplayController& controller);
    ~PlayingState() override;

    /// Makes a `T` (this class or a mode's), makes it the controller's state, then runs its
    /// `enter()`; returns it.
    template <class T, class... Args>
    static std::shared_ptr<T> begin(GameplayController& controller, Args&&... args);

    /// The entry: `updateView`, the model's clock, the music copy and the music, the analytics.
    virtual void enter();

    /// Leaves for the finish state (once): the countdown sound stops, the finish state becomes
    /// current and the level run is asked for the closing cinematic.
    void goFinishState() override;
    /// A wrong tap: breaks the chain, the combo and plays the wrong-tap sound while `badClickOn`,
    /// counts towards the penalty and (re)arms the clear of the count.
    void badClick() override;
    /// A hint when none was given yet or the cool-down `TIME_HINT` has passed; else nothing.
    void showHint() override;
    /// The combo's multiplier and count back to the start.
    void comboEnd() override;
    /// The red lights off, then the finish.
    void timeAttackEnd() override;
    /// The red lights and the looping countdown sound.
    void showRedLights(int duration = 5) override;
    /// The model clock starts again, the shown clock goes back to its start without a pending
    /// pause; the red lights and their countdown sound stop.
    void reStartTimer() override;
    /// The popup on show is closed at once, then `view` is shown centred, without animation,
    /// closing on a tap outside, in "gameplay_queue".
    void showClosePopup(const std::shared_ptr<platform::display::DisplayObject>& view) override;
    /// The player's account read again, the clock stopped, "Load Map", then the analytics.
    void goToMap() override;

    /// The game sounds of a find made while the combo count (before the find) is `comboCount`, in a
    /// mode whose rising series tops out at step `topStep` (9 in hidden objects, 5 in the puzzle,
    /// 3 in seven differences): "objectFoundSound" at 0, else step min(count + 1, top)
    /// ("objectFoundSound2" ... "objectFoundSound9"), with "aplausos" when the count equals the
    /// top step and "vitores" when it equals the top step plus 2.
    [[nodiscard]] static std::vector<std::string> findSoundNames(int comboCount, int topStep);

    /// Whether the state has already left for the finish.
    [[nodiscard]] bool hasFinished() const { return finished_; }

protected:
    /// Renders the playing record {state, timeAttackMode, timeAttackDuration}.
    virtual void updateView();
    /// The finish state `goFinishState` makes; modes make their own.
    virtual std::shared_ptr<GameplayState> makeFinishState();
    /// `comboEnd`, then the view's combo display ends.
    void breakCombo();
    /// Counts a find in the combo and raises the multiplier from the second find on.
    void manageComboMultiplier();
    /// (Re)arms the clear of the wrong-tap count, 4 seconds from now.
    void manageBadClickResetCounter();
    /// The wrong-tap count back to 0 (nothing once the controller has no model).
    void resetNumBadClicks();
    /// The points of a find at `x`, `y` of `data` (stage units): 5000 times the multiplier, flown
    /// into the score.
    virtual void addPoints(const platform::Object& data);
    /// The hint button's cool-down and the hint sound; modes then show their hint.
    virtual void activateHint();
    /// Plays the sounds of a find (`findSoundNames` of the model's combo count); modes call it
    /// before they count the find.
    void playFindSound(int topStep) const;
    /// Plays a game sound by its name under the gameplay extension; returns its stop function.
    std::function<void()> playSound(const std::string& key, int loops = 0) const;

    /// The pending clear of the wrong-tap count.
    std::shared_ptr<platform::animation::DelayedCall> cleanBadClicksDC;
    /// Stops the looping countdown sound; empty until the red lights start.
    std::function<void()> stopTimeAttackSoundHandler;

private:
    void copyLevelMusic() const;
    void stopCountdownSound();

    bool finished_ = false;
};

template <class T, class... Args>
std::shared_ptr<T> PlayingState::begin(GameplayController& controller, Args&&... args) {
    auto made = std::make_shared<T>(controller, std::forward<Args>(args)...);
    controller.setState(made);
    made->enter();
    return made;
}

} // namespace game::core::modules::gameplay
