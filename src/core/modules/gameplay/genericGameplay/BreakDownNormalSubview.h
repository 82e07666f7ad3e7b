#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownDecorator.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
}
namespace game::theme::components {
class Panel;
}

namespace game::core::modules::gameplay {

class BreakDownSubview;

/// The main panel of a normal level's results: the level's leaderboard in ten places, two
/// columns of five under the two headers; a friend row for each entry of the latest reply (in
/// rank order) and an invitation row for each place left. The rows of the left column enter one
/// after the other, then those of the right; then the results screen hears
/// `leaderBoardAnimationEnd`.
///
/// Replies: each is kept (its entries, and its `scriptData.blockedFriends` when it has them) and
/// passed on to the running step when that step takes leaderboards. The panel is filled once:
/// when the second step asks, or, for a reply that comes after the panel has opened and the step
/// stopped waiting, when that reply arrives.
class BreakDownNormalSubview : public BreakDownDecorator {
public:
    static constexpr int TOTAL_LEADERBOARD_ITEMS = 10;
    static constexpr int ITEMS_PER_COLUMN = 5;

    /// `mainView`: the results screen (held weakly).
    explicit BreakDownNormalSubview(const std::shared_ptr<BreakDownSubview>& mainView);

    std::weak_ptr<BreakDownSubview> mainView;
    /// User id -> time of the player's last energy ask to that friend; null at first.
    platform::Object blockedFriends;
    /// The ten rows in place order, once filled.
    std::vector<std::shared_ptr<platform::display::DisplayObject>> leaderBoardItems;
    /// The texts of "ASK" and "TIME_LEFT".
    std::vector<std::string> translatedTexts;

    void showLeaderboard(const platform::Object& data) override;
    /// Fills the panel; nothing without an entries list, or when it is filled already.
    void setLeaderBoard() override;
    [[nodiscard]] bool filled() const { return filled_; }
    /// Whether the reply's list is a leaderboard of all players (no ask-for-energy controls).
    [[nodiscard]] bool social() const { return social_; }

    void dispose() override;

private:
    bool filled_ = false;
    bool social_ = true;
    std::shared_ptr<theme::components::Panel> left_, right_;
};

} // namespace game::core::modules::gameplay
