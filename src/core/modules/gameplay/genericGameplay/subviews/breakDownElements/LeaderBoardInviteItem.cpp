/*
 * Draws an unfilled leaderboard place with a button for inviting friends. Construction only stores
 * the values and registers for the stage; updateView then builds the row once and connects the
 * button, whose presses go as events to the weakly held results screen. Height and bar come from
 * LeaderBoardFriendItem, so both kinds of row line up in one list.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardInviteItem.h"

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardFriendItem.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "theme/ButtonLabelShadow.h"

#include <algorithm>

namespace game::core::modules::gameplay {

namespace {
using platform::display::EventType;
constexpr char ATLAS[] = "ui.theme.extensiongameplay_extension";
constexpr char BUILD_TAG[] = "build";
constexpr char INVITE_TAG[] = "invite";
// This and the rank width equal the friend row's own constants; change them together or the
// columns no longer align.
constexpr double PHOTO_SIDE = 58;
constexpr double RANK_WIDTH = 62;
} // namespace

LeaderBoardInviteItem::LeaderBoardInviteItem(const std::shared_ptr<BreakDownSubview>& view, int position,
                                             double desireWidth, std::string translatedText)
    : view_(view), position_(position), width_(desireWidth), text_(std::move(translatedText)) {
    addEventListener(EventType::ADDED_TO_STAGE, *this, BUILD_TAG, [this] { updateView(); });
}

LeaderBoardInviteItem::~LeaderBoardInviteItem() = default;

void LeaderBoardInviteItem::updateView() {
    // Being added to the stage again must not add a second set of children and another press
    // listener.
    if (built_) return;
    built_ = true;
    const auto view = view_.lock();
    const auto* assets = view ? view->assetsManager.get() : nullptr;
    const double h = LeaderBoardFriendItem::ROW_HEIGHT, mid = h / 2;
    if (auto bar = breakdown::makeScale3(assets, ATLAS, LeaderBoardFriendItem::BAR, 35, 30, width_)) {
        bar->setHeight(h);
        addChild(bar);
    }
    auto number = breakdown::makeLabel("params-giant-cream", std::to_string(position_));
    number->setName("position_label");
    addChild(number);
    const double nh = breakdown::labelHeight(*number);
    // Centres the number on x = 62 / 2 + 6 = 37, the same axis as the friend row's rank mark.
    number->setPosition(RANK_WIDTH / 2 + 6 - breakdown::labelWidth(*number) / 2, mid - nh / 2);

    const double photoX = RANK_WIDTH + 12;
    if (auto frame = breakdown::makePhotoFrame(assets, PHOTO_SIDE)) {
        frame->setPosition(photoX, mid - PHOTO_SIDE / 2);
        frame->setName("friend_frame");
        addChild(frame);
    }
    if (auto nobody = breakdown::makeImage(assets, "ui.theme", "icons/fb/nobody")) {
        const double side = PHOTO_SIDE - 12;
        // Fits the longer side to 46: a picture of 92 x 60 is scaled by 0.5 to 46 x 30. The
        // minimum of 1 guards against dividing by zero. If the picture is not found, the frame
        // stays empty.
        nobody->setScale(side / std::max(1.0, std::max(nobody->width(), nobody->height())));
        nobody->setPosition(photoX + (PHOTO_SIDE - nobody->width()) / 2, mid - nobody->height() / 2);
        nobody->setName("friend_img");
        nobody->setTouchable(false);
        addChild(nobody);
    }

    invite_ = std::make_shared<theme::ButtonLabelShadow>(text_, 30, "params-medium-white",
                                                         std::string("leaderboard_invite"));
    invite_->setName("invite_button");
    addChild(invite_);
    // The button's width is needed for right alignment, so it is laid out before being placed.
    invite_->validate();
    invite_->setPosition(width_ - invite_->width() - 14, mid - invite_->height() / 2);
    invite_->addEventListener(platform::controls::Button::TRIGGERED, *this, INVITE_TAG, [this] {
        // The screen is looked up at each press, and a press after it has gone does nothing.
        if (const auto screen = view_.lock()) {
            GameplayEvent e(GameplayEvent::INVITE_FRIENDS, true);
            screen->dispatchEvent(e);
        }
    });
}

// Removes the press listener before letting go of the button, then disposes the children, the
// button among them.
void LeaderBoardInviteItem::dispose() {
    removeEventListener(EventType::ADDED_TO_STAGE, *this, BUILD_TAG);
    if (invite_) invite_->removeEventListener(platform::controls::Button::TRIGGERED, *this, INVITE_TAG);
    invite_.reset();
    removeChildren(platform::display::Removal::Dispose);
    Sprite::dispose();
}

} // namespace game::core::modules::gameplay
