#pragma once

#include "core/modules/gameplay/genericGameplay/states/GameplayState.h"

#include <memory>
#include <vector>

namespace platform::movie {
class MovieClass;
}

namespace game::core::modules::gameplay {

struct RenderData;
class GameplayBooster;

/// The first state of every game mode: prepares the view, makes the level movie's assets
/// reachable under the level namespace ("level.<chapter>.<level>"), renders the set-up and brings
/// up the start popup in the "gameplay_queue" (in tutorial mode play begins at once instead).
///
/// A chosen card whose short code the mode has no booster for is skipped (no icon, the card is
/// not used up); the level goes on.
class SetUpState : public GameplayState {
public:
    /// Keeps the controller; does no work.
    explicit SetUpState(GameplayController& controller) : GameplayState(controller) {}

    /// The music faded out, the view's `init`, its namespace, the booster objects, the level's
    /// assets, the set-up render.
    void init() override;
    /// The play begins: a `PlayingState` becomes current; modes make their own playing state.
    void startPlaying() override;
    /// Tutorial mode: `startPlaying` at once, nothing shown. Otherwise the popup service's current
    /// popup is closed and `view` queued, centred, without animation, in "gameplay_queue".
    void showStartPopup(const std::shared_ptr<platform::display::DisplayObject>& view) override;

protected:
    /// Registers the level class as a movie under the view's namespace.
    virtual void setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass);
    /// Builds the set-up record and renders it.
    virtual void updateView();
    /// One booster object per chosen short code, in order, from the controller's definitions.
    virtual std::vector<std::shared_ptr<GameplayBooster>> initializeBoosters();
    /// The icons of the model's booster objects, in order.
    [[nodiscard]] std::vector<std::shared_ptr<platform::display::DisplayObject>>
    generateBoosterViewArray() const;
};

} // namespace game::core::modules::gameplay
