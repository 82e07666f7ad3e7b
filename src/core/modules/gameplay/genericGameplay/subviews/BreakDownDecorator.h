#pragma once

#include "core/view/GenericView.h"
#include "platform/host/Object.h"

namespace game::core::modules::gameplay {

/// What the results screen asks of the object that fills its main panel: the leaderboard after
/// a normal level (`BreakDownNormalSubview`) or the outcome of a challenge
/// (`BreakDownChallengeSubview`). A decorator is never shown itself: it draws into the screen's
/// main panel.
class BreakDownDecorator : public core::view::GenericView {
public:
    /// The entries list of the latest leaderboard reply, or the challenge record; null until there is one.
    platform::Object leaderBoardData;

    /// Fills the main panel.
    virtual void setLeaderBoard() = 0;
    /// A leaderboard reply of the player module.
    virtual void showLeaderboard(const platform::Object& data) = 0;
};

} // namespace game::core::modules::gameplay
