#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace game::theme {
class ButtonLabelShadow;
}

namespace game::core::modules::gameplay {

class BreakDownSubview;

/// An empty place of the results leaderboard: the place number, the picture of nobody in a photo
/// frame and a button that sends INVITE_FRIENDS (bubbling, no data) on the results screen at every
/// press. Built when first added to the stage.
class LeaderBoardInviteItem : public platform::display::Sprite {
public:
    LeaderBoardInviteItem(const std::shared_ptr<BreakDownSubview>& view, int position, double desireWidth,
                          std::string translatedText);
    ~LeaderBoardInviteItem() override;

    [[nodiscard]] int position() const { return position_; }
    [[nodiscard]] const std::shared_ptr<theme::ButtonLabelShadow>& inviteButton() const { return invite_; }

    void dispose() override;

private:
    void updateView();

    std::weak_ptr<BreakDownSubview> view_;
    int position_;
    double width_;
    std::string text_;
    bool built_ = false;
    std::shared_ptr<theme::ButtonLabelShadow> invite_;
};

} // namespace game::core::modules::gameplay
