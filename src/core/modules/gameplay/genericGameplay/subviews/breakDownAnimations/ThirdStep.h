#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"

#include <memory>
#include <string>

namespace platform::display {
class DisplayObject;
}

namespace game::core::modules::gameplay {

class RewardItem;

/// The third step of the results: the buttons, the share box and the currency bar fade in; after
/// a normal level the experience and coin rewards enter the right header and copies of them (and
/// a star when the level's whole stars grew) fly to their pills, after which the level pill takes
/// the new experience.
class ThirdStep : public BreakDownStep {
public:
    static constexpr double BUTTONS_ANIMATION_TIME = 1;
    static constexpr double REWARD_ENTRANCE_TIME = 0.5;
    static constexpr double REWARDS_ANIMATION_TIME = 0.6;
    /// Experience per point.
    static constexpr double EXPERIENCE_PER_POINT = 0.0001;

    /// `translationTexts`: the rewards title.
    ThirdStep(BreakDownSubview& bdView, std::string translationTexts);
    ~ThirdStep() override;

    void start() override;

    std::string translationTexts;

    /// The experience reward of `totalPoints`.
    [[nodiscard]] static long long experienceOf(double totalPoints);

private:
    void showRewards();
    void fly();
    void arrived();

    std::shared_ptr<RewardItem> item1_, item2_, copy1_, copy2_;
    std::shared_ptr<platform::display::DisplayObject> star_;
    long long experience_ = 0;
};

} // namespace game::core::modules::gameplay
