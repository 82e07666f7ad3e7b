#pragma once

#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorialState.h"

namespace game::core::modules::gameplay {

/// The second hidden-object play's tutorial: one message at the start; closing it ends the
/// tutorial ("Tutorial Finish" with "game_play_2"). The level plays as any other.
class HiddenObjectTutorial2State : public HiddenObjectTutorialState {
public:
    /// The tutorial's id in the game state.
    static constexpr char TUTORIAL_ID[] = "game_play_2";

    /// Fills the step queue and listens for its end.
    explicit HiddenObjectTutorial2State(GameplayController& controller);

    /// The play's entry, then "tutorial:gameplay2:begins" and the message.
    void enter() override;

private:
    void onTutorialEnd();
};

} // namespace game::core::modules::gameplay
