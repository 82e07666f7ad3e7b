#pragma once

#include "platform/events/Event.h"
#include "platform/events/Trackable.h"
#include "platform/host/Object.h"

#include <memory>
#include <string>

namespace platform::display {
class DisplayObject;
}

namespace game::core::modules::gameplay {

class GameplayController;

/// The base of every state of a game mode. Every operation does nothing here; each state acts on
/// the few that concern it (set-up: `init`, `startPlaying`, `showStartPopup`; playing: the finish
/// request, wrong taps, hints, combo and time-attack ends, the close popup and the way back to the
/// map; finish: the cinematic, replay, map, leaderboard, sharing, friends and currency updates).
///
/// States move one way, by the controller's `setState`: the new state's constructor keeps the
/// controller and the state that replaces it does its work. A state may replace itself from inside
/// one of its own operations: the controller keeps the replaced state alive until the outermost
/// forwarded call returns, so the rest of that operation still runs on a live object (it should
/// touch the controller's new state through the controller only).
///
/// A state is Trackable: tweens and delayed calls it starts name it as their owner, and they stop
/// calling back once the state is gone.
class GameplayState : public platform::events::Trackable {
public:
    /// Keeps `controller` (which owns this state and outlives it).
    explicit GameplayState(GameplayController& controller) : myController(&controller) {}
    ~GameplayState() override = default;
    GameplayState(const GameplayState&) = delete;
    GameplayState& operator=(const GameplayState&) = delete;

    /// Starts the state's work (the set-up sequence).
    virtual void init() {}
    /// Play begins (the start popup's PLAY).
    virtual void startPlaying() {}
    /// The results screen's again button.
    virtual void replay() {}
    /// Back to the map (the close popup's quit, the results screen's back).
    virtual void goToMap() {}
    /// The level's leaderboard, after the score was recorded.
    virtual void showLeaderboard(const platform::Object& data) { (void)data; }
    /// The results screen's share request.
    virtual void shareScene(const platform::Object& data) { (void)data; }
    /// The challenge results' share request.
    virtual void shareChallengeScene(const platform::Object& data) { (void)data; }
    /// The hint button.
    virtual void showHint() {}
    /// The combo timer ran out.
    virtual void comboEnd() {}
    /// The level is complete (or given up through the play area).
    virtual void goFinishState() {}
    /// The time attack's countdown reached 0.
    virtual void timeAttackEnd() {}
    /// The time attack's last seconds began.
    virtual void showRedLights(int duration = 5) { (void)duration; }
    /// The view made its start popup.
    virtual void showStartPopup(const std::shared_ptr<platform::display::DisplayObject>& view) { (void)view; }
    /// The view asks for its close popup.
    virtual void showClosePopup(const std::shared_ptr<platform::display::DisplayObject>& view) { (void)view; }
    /// The closing cinematic ended (or there was none).
    virtual void postCinematicEnd() {}
    /// Asks the level run for the closing cinematic.
    virtual void showPostCinematic() {}
    /// A wrong tap.
    virtual void badClick() {}
    /// A leaderboard invite row.
    virtual void inviteFriends() {}
    /// A leaderboard friend row's energy gift.
    virtual void sendEnergy(const std::string& friendFBId) { (void)friendFBId; }
    /// The play clock starts again (the puzzle after its shuffle).
    virtual void reStartTimer() {}
    /// The player's currencies changed (the whole update event).
    virtual void breakDownOnUpdatedPlayerData(platform::events::Event& event) { (void)event; }

protected:
    /// The mode controller that owns this state.
    GameplayController* myController;
};

/// The two switches the playing states carry and the controller sets on behalf of the boosters
/// (`setBadClickOn`, `setPenaltyOn`); a state without them ignores those calls.
class PlayingFlags {
public:
    virtual ~PlayingFlags() = default;
    /// While true a wrong tap breaks the combo and plays the wrong-tap sound.
    bool badClickOn = true;
    /// While true the fifth counted wrong tap brings the penalty.
    bool penaltyOn = true;
};

} // namespace game::core::modules::gameplay
