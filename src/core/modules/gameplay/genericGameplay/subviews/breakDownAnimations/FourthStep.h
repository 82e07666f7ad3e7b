#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"

#include <memory>
#include <vector>

namespace platform::display {
class DisplayObject;
}

namespace game::core::modules::gameplay {

/// The last step of the results: after a normal level with special objects or star rewards, the
/// right header changes its background, the rewards move up and the pictures of what was found
/// fade in under "YOU_FOUND". Then it asks for an interstitial ("BreakDown", or
/// "BreakDownChallenge" after a challenge), except in tutorial mode.
class FourthStep : public BreakDownStep {
public:
    static constexpr double BG_ANIMATION_TIME = 0.3;
    static constexpr double MOVE_ANIMATION_TIME = 0.2;
    static constexpr double SPECIAL_OBJ_FADE_ANIMATION_TIME = 0.3;

    /// Makes the pictures of the special objects and star rewards (none for a challenge).
    explicit FourthStep(BreakDownSubview& bdView);
    ~FourthStep() override;

    void start() override;

    /// The pictures, in the order of the results data (missing ones left out).
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::DisplayObject>>& pictures() const {
        return pictures_;
    }

private:
    void moveRewards();
    void showPictures();
    void end();

    std::vector<std::shared_ptr<platform::display::DisplayObject>> pictures_;
    std::vector<std::shared_ptr<double>> cardSides_;
};

} // namespace game::core::modules::gameplay
