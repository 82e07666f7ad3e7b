#pragma once

#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"
#include "platform/host/Object.h"

#include <memory>
#include <string>

namespace game::core::modules::gameplay {

/// Set-up of a hidden-star play: the base set-up, then the level's items read and the cover
/// chosen among those the level's stars allow (`HiddenStarsModel::chooseCoverObject`), then the
/// scene under its blurred cover with the star hidden and the objects drawn.
///
/// A level whose items list does not read, or where no object can hide the star (every item
/// "notouch", an animation or harder than the level's stars), cannot be played: the controller's
/// `unplayableReason` says why and the level run refuses the level.
class HiddenStarsSetUpState : public SetUpState {
public:
    using SetUpState::SetUpState;
    /// A `HiddenStarsPlayingState` becomes current.
    void startPlaying() override;

protected:
    void setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) override;
    void updateView() override;

private:
    double actualStars_ = 0;
};

/// Play: the objects are dragged about; letting go of the cover finds the star (once), which
/// flies away, and the finish follows a second later. The hint glows every movable object.
class HiddenStarsPlayingState : public PlayingState {
public:
    /// Seconds between the find and the finish.
    static constexpr double COMPLETION_DELAY = 1;

    using PlayingState::PlayingState;

    /// An object was let go: the cover's first release while playing finds the star; any other
    /// release does nothing.
    void objectMoved(const std::string& objectName);

protected:
    /// The hint button's cool-down and sound, then every movable object glows.
    void activateHint() override;
    std::shared_ptr<GameplayState> makeFinishState() override;
};

/// The finish: the star bonus is the mode's points, and the results' items line shows it.
class HiddenStarsFinishState : public FinishState {
public:
    /// From this many seconds on the find earns no bonus.
    static constexpr double MAX_TIME_TO_FOUND = 15;
    /// The bonus scale: MAX_POINTS x seconds / MAX_TIME_TO_FOUND.
    static constexpr double MAX_POINTS = 15000;

    using FinishState::FinishState;

    /// The star bonus of a find after `foundTimeMs` milliseconds of play: 0 from 15 s on (and for
    /// a time that is not a finite number), otherwise 15000 x t / 15 rounded, halves up.
    [[nodiscard]] static double starBonusFor(double foundTimeMs);
    /// Nothing once the play is over.
    void objectMoved(const std::string& objectName) { (void)objectName; }

protected:
    /// The star bonus (0 when the star was never found); kept as the model's `itemPoints`.
    double getCustomPoints() override;
    /// `itemPoints`: the star bonus.
    void addExtraDataForView(platform::Object& pointsData) override;
};

} // namespace game::core::modules::gameplay
