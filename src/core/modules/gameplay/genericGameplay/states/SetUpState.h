#pragma once

#include "core/modules/gameplay/genericGameplay/states/GameplayState.h"

#include <memory>
#include <vector>

namespace platform::movie {
class MovieClass;
}

namespace game::core::modules::gameplay {

struct RenderData;

/// The first state of every game mode: prepares the view, makes the level movie's assets
/// reachable under the level namespace ("level.<chapter>.<level>"), renders the set-up and brings
/// up the start popup in the "gameplay_queue" (in tutorial mode play begins at once instead).
///
/// Not there yet: the booster objects (none are made, so the booster row stays empty) and the
/// playing state, so `startPlaying` leaves the play in this state.
class SetUpState : public GameplayState {
public:
    /// Keeps the controller; does no work.
    explicit SetUpState(GameplayController& controller) : GameplayState(controller) {}

    /// The view's `init`, its namespace, the level's assets, the set-up render.
    void init() override;
    /// The play begins; modes make their playing state here.
    void startPlaying() override;
    /// Tutorial mode: `startPlaying` at once, nothing shown. Otherwise the popup service's current
    /// popup is closed and `view` queued, centred, without animation, in "gameplay_queue".
    void showStartPopup(const std::shared_ptr<platform::display::DisplayObject>& view) override;

protected:
    /// Registers the level class as a movie under the view's namespace.
    virtual void setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass);
    /// Builds the set-up record and renders it.
    virtual void updateView();
    /// The icons of the model's booster objects, in order.
    [[nodiscard]] std::vector<std::shared_ptr<platform::display::DisplayObject>>
    generateBoosterViewArray() const;
};

} // namespace game::core::modules::gameplay
