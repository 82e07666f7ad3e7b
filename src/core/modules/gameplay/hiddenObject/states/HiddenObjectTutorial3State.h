#pragma once

#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorialState.h"

namespace game::core::modules::gameplay {

/// The tutorial of the first hidden-object play with boosters chosen: a message, then an arrow at
/// the booster icons until a booster is used, which ends the tutorial ("Tutorial Finish" with
/// "game_play_3"). The level plays as any other. A play without a booster icon on show (none of
/// the chosen cards became a booster of the level) runs no steps: the tutorial stays to do.
class HiddenObjectTutorial3State : public HiddenObjectTutorialState {
public:
    /// The tutorial's id in the game state.
    static constexpr char TUTORIAL_ID[] = "game_play_3";
    /// Where the arrow points up when the top bar's booster icons are not on show (it points at
    /// their row's bottom edge).
    static constexpr double BOOSTERS_ARROW_X = 1125;
    static constexpr double BOOSTERS_ARROW_Y = 350;

    /// Fills the step queue and listens for its end.
    explicit HiddenObjectTutorial3State(GameplayController& controller);
    ~HiddenObjectTutorial3State() override;

    /// The play's entry, then "tutorial:gameplay3:begins", the listening to the boosters' uses and
    /// the message.
    void enter() override;

private:
    static constexpr char BOOSTER_CLICKED[] = "booster_clicked";

    void onBoosterUsed();
    void onTutorialEnd();
    void stopListening();

    bool listening_ = false;
};

} // namespace game::core::modules::gameplay
