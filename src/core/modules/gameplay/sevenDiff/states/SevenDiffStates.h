#pragma once

#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"
#include "platform/host/Object.h"

#include <memory>

namespace game::core::modules::gameplay {

class SevenDiffModel;

/// Set-up of a seven-differences play: the difficulty entry from the player's score of the
/// level, the base set-up, the scene's items filtered to the window and the differences picked,
/// then the two pictures under a dark cover with the counter at 0 of the total.
///
/// A level whose window holds nothing to find (no items list, no objects atlas, or no item the
/// picking can use) cannot be played: the controller's `unplayableReason` says why and the level
/// run refuses the level.
class SevenDiffSetUpState : public SetUpState {
public:
    using SetUpState::SetUpState;
    /// The difficulty entry, then the base set-up.
    void init() override;
    /// A `SevenDiffPlayingState` becomes current.
    void startPlaying() override;

protected:
    void setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) override;
    void updateView() override;
};

/// Play: taps evaluated against the difference sets, the hint reveals the first difference not
/// found, the finish 1.5 seconds after the last find.
class SevenDiffPlayingState : public PlayingState {
public:
    /// Seconds between the last find and the finish.
    static constexpr double COMPLETION_DELAY = 1.5;
    /// The top step of the mode's rising find sounds.
    static constexpr int TOP_FIND_SOUND = 3;

    using PlayingState::PlayingState;

    /// A tap's candidates: the first that is a difference not found yet is found (sounds,
    /// counter, combo, points, its item vanishes); none is a wrong tap. Ignored once finished.
    void objectFound(const platform::Object& candidates);

protected:
    void updateView() override;
    void activateHint() override;
    std::shared_ptr<GameplayState> makeFinishState() override;
};

/// The finish: the finds' points are the mode's points, and the results record carries them.
class SevenDiffFinishState : public FinishState {
public:
    using FinishState::FinishState;

protected:
    double getCustomPoints() override;
    void addExtraDataForView(platform::Object& pointsData) override;
};

} // namespace game::core::modules::gameplay
