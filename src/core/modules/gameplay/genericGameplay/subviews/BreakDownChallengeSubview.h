#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownDecorator.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"

#include <memory>

namespace game::core::modules::gameplay {

class BreakDownChallengeItem;
class BreakDownSubview;

/// The main panel of a challenge's results: a golden bar with the score board of the two
/// players' wins between laurels, and under it the two players' cards (picture, result, name,
/// points), player 1 under the left header and player 2 under the right. It settles the challenge
/// into the record (`breakdown::settleChallenge`) and takes over the leave button: leaving sends
/// the challenge share ({scene, chapter, opponent, points, challengeResult}) first when the share
/// box is checked, then GO_TO_MAP on the gameplay view.
class BreakDownChallengeSubview : public BreakDownDecorator {
public:
    static constexpr double MAIN_VIEW_WIDTH = 1038.68;
    static constexpr double MAIN_VIEW_HEIGHT = 464.2;
    static constexpr double MAIN_VIEW_Y_OFFSET = 253.2;
    /// The picture query of the social network (a 110 x 110 picture).
    static constexpr char PICTURE_QUERY[] = "type=normal&width=110&height=110";

    /// Takes the results data's `challengeData` (null without one).
    explicit BreakDownChallengeSubview(const std::shared_ptr<BreakDownSubview>& mainView);

    std::weak_ptr<BreakDownSubview> mainView;

    /// Fills the panel (once) and installs the challenge leave handler.
    void setLeaderBoard() override;
    /// Nothing: a challenge has no leaderboard.
    void showLeaderboard(const platform::Object& data) override { (void)data; }

    /// What the panel shows, once filled.
    [[nodiscard]] const breakdown::ChallengeOutcome& outcome() const { return outcome_; }
    [[nodiscard]] const std::shared_ptr<BreakDownChallengeItem>& card(int player) const {
        return player == 1 ? card1_ : card2_;
    }

    void dispose() override;

private:
    void leave();
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
    pictureOf(const platform::Object& player) const;

    bool filled_ = false;
    breakdown::ChallengeOutcome outcome_;
    std::shared_ptr<BreakDownChallengeItem> card1_, card2_;
};

} // namespace game::core::modules::gameplay
