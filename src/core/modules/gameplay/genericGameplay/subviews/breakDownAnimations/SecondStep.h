#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"

#include <memory>

namespace platform::animation {
class DelayedCall;
}

namespace game::core::modules::gameplay {

/// The second step of the results: the headers move up to the main panel's top edge while the
/// panel opens from its middle; once open, the leaderboard (or the challenge) fills it as soon as
/// it is there, waiting at most 3 seconds for it.
class SecondStep : public BreakDownStep {
public:
    static constexpr double HEADER_ANIMATION_TIME = 0.8;
    static constexpr double MAIN_PANEL_ANIMATION_TIME = 1;
    /// The longest wait for the leaderboard after the panel has opened.
    static constexpr double LEADERBOARD_WAIT_TIME = 3;

    explicit SecondStep(BreakDownSubview& bdView) : BreakDownStep(bdView) {}
    ~SecondStep() override;

    void start() override;
    [[nodiscard]] bool offersLeaderboard() const override { return true; }
    /// With a reply and the panel open: the panel is filled and the step ends.
    void showLeaderboard(const platform::Object* data) override;

    [[nodiscard]] bool panelOpen() const { return open_; }
    [[nodiscard]] bool endedByLeaderboard() const { return byLeaderboard_; }

private:
    void opened();

    bool open_ = false;
    bool byLeaderboard_ = false;
    std::shared_ptr<platform::animation::DelayedCall> wait_;
};

} // namespace game::core::modules::gameplay
