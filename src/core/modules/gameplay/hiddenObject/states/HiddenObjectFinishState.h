#pragma once

#include "core/modules/gameplay/genericGameplay/states/FinishState.h"

namespace game::core::modules::gameplay {

/// The hidden-object finish: the item points join the time points, and the collectables found in
/// the play ("special" items) become card rewards in the results and in "Earned Points".
class HiddenObjectFinishState : public FinishState {
public:
    /// The card of a collectable that names none.
    static constexpr char DEFAULT_REWARD[] = "BOOSTER_STOP_TIME_10_1";

    using FinishState::FinishState;

    /// The rewards: every collectable found in this play (with its card), then the star reward.
    [[nodiscard]] platform::Object specialObjectRewards();

protected:
    double getCustomPoints() override;
    void addExtraDataForView(platform::Object& pointsData) override;
    void notifyEarnedPoints() override;
};

} // namespace game::core::modules::gameplay
