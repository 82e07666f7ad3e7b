#pragma once

#include "platform/display/Sprite.h"
#include "platform/host/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::controls {
class ImageLoader;
class Label;
} // namespace platform::controls
namespace game::theme {
class ButtonLabelShadow;
}

namespace game::core::modules::gameplay {

class BreakDownSubview;

/// A friend's place on the results leaderboard: on a bar as wide as the row, the rank mark (the
/// medals for places 1 to 3, else the number), the picture in a photo frame, the first name with
/// the score below it and, on a friends' leaderboard and not on the player's own row, a button
/// to ask that friend for energy, or the time left before the friend may be asked again (18
/// hours after the last ask). The player's own row has its own bar, a white name and shows the
/// player's real rank.
///
/// Built when first added to the stage. The ask button sends SEND_ENERGY (bubbling, the friend's
/// social id) on the results screen and stays dimmed and untouchable from then on.
class LeaderBoardFriendItem : public platform::display::Sprite {
public:
    /// The waiting box's share of the row's width.
    static constexpr double RIGHT_CONTROL_WIDTH_PERCENTAGE = 0.25;
    static constexpr double ROW_HEIGHT = 70;
    /// Hours between two energy asks to the same friend.
    static constexpr double ASK_BLOCK_HOURS = 18;
    static constexpr char BAR[] = "Controls/sc3_pastilla_azul";
    static constexpr char OWN_BAR[] = "Controls/pastilla_player";

    /// `translatedTexts`: the texts of "ASK" and "TIME_LEFT". `blockedFriends` maps user ids to
    /// the time of the last ask (null: nobody asked).
    LeaderBoardFriendItem(const std::shared_ptr<BreakDownSubview>& view, int position, double desireWidth,
                          platform::Object friendData, platform::Object blockedFriends, std::string playerId,
                          std::vector<std::string> translatedTexts, bool social = true);
    ~LeaderBoardFriendItem() override;

    [[nodiscard]] bool isOwnRow() const;
    /// The place shown (the rank on the player's own row).
    [[nodiscard]] int shownPosition() const { return position_; }
    [[nodiscard]] const std::shared_ptr<theme::ButtonLabelShadow>& askButton() const { return ask_; }
    /// The waiting box, or null.
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& waitingBox() const { return waiting_; }
    /// The time-left text of the waiting box ("" without one).
    [[nodiscard]] const std::string& timeLeft() const { return timeLeft_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::ImageLoader>& picture() const { return picture_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& nameLabel() const { return name_; }
    /// The rank's number label, or null for a medal.
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& rankLabel() const { return rank_; }

    void dispose() override;

private:
    void updateView();
    void addRightControl(double barHeight);
    void onAsk();

    std::weak_ptr<BreakDownSubview> view_;
    int position_;
    double width_;
    platform::Object friend_;
    platform::Object blocked_;
    std::string playerId_;
    std::vector<std::string> texts_;
    bool social_;
    bool built_ = false;
    std::string timeLeft_;
    std::shared_ptr<theme::ButtonLabelShadow> ask_;
    std::shared_ptr<platform::display::Sprite> waiting_;
    std::shared_ptr<platform::controls::ImageLoader> picture_;
    std::shared_ptr<platform::controls::Label> name_, rank_;
};

} // namespace game::core::modules::gameplay
