/*
 * Draws one friend's row on the results leaderboard and lets the player ask that friend for
 * energy. The constructor only stores its data and waits for the stage; updateView then builds the
 * row once, from left to right, and addRightControl ends it with either an ask button or a waiting
 * box. A press goes through onAsk to the results screen as an event. The screen is held weakly, so
 * a row never keeps it alive and looks it up again whenever it is needed.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardFriendItem.h"

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownRules.h"
#include "core/utils/Utils.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageLoader.h"
#include "platform/controls/Label.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "theme/ButtonLabelShadow.h"

#include <algorithm>

namespace game::core::modules::gameplay {

namespace {

using breakdown::labelHeight;
using breakdown::labelWidth;
using breakdown::makeLabel;
using platform::display::EventType;

constexpr char ATLAS[] = "ui.theme.extensiongameplay_extension";
constexpr char BUILD_TAG[] = "build";
constexpr char ASK_TAG[] = "ask";
// The frame's side; the picture inside is 46, which leaves a border of 6 all round.
constexpr double PHOTO_SIDE = 58;
constexpr double PICTURE_SIDE = 46;
constexpr double RANK_WIDTH = 62;

} // namespace

LeaderBoardFriendItem::LeaderBoardFriendItem(const std::shared_ptr<BreakDownSubview>& view, int position,
                                             double desireWidth, platform::Object friendData,
                                             platform::Object blockedFriends, std::string playerId,
                                             std::vector<std::string> translatedTexts, bool social)
    : view_(view), position_(position), width_(desireWidth), friend_(std::move(friendData)),
      blocked_(std::move(blockedFriends)), playerId_(std::move(playerId)), texts_(std::move(translatedTexts)),
      social_(social) {
    // Guarantees that both texts can be indexed later: a shorter list is filled up with empty
    // texts, and extra ones are dropped.
    texts_.resize(2);
    addEventListener(EventType::ADDED_TO_STAGE, *this, BUILD_TAG, [this] { updateView(); });
}

LeaderBoardFriendItem::~LeaderBoardFriendItem() = default;

// The empty check matters when ids are missing: two empty ids would otherwise match and turn a
// friend's row into the player's own.
bool LeaderBoardFriendItem::isOwnRow() const {
    const auto id = breakdown::textOf(friend_, "userId");
    return !id.empty() && id == playerId_;
}

void LeaderBoardFriendItem::updateView() {
    // The row may be added to the stage more than once; a second build would double its children.
    if (built_) return;
    built_ = true;
    const auto view = view_.lock();
    const auto* assets = view ? view->assetsManager.get() : nullptr;
    const bool own = isOwnRow();
    if (own) {
        // Must run before the rank mark is drawn, since it replaces the position that picks medal
        // or number. A missing rank, or one below 1, keeps the position given to the constructor.
        const double rank = breakdown::numberOf(friend_, "rank", position_);
        if (rank >= 1) position_ = int(rank);
    }

    double barHeight = ROW_HEIGHT;
    if (auto bar = breakdown::makeScale3(assets, ATLAS, own ? OWN_BAR : BAR, 35, 30, width_)) {
        bar->setHeight(ROW_HEIGHT);
        addChild(bar);
    }

    // The rank mark: a medal for the first three places, else the number over its shadow.
    const double mid = barHeight / 2;
    if (position_ >= 1 && position_ <= 3) {
        if (auto medal = breakdown::makeImage(assets, ATLAS, "icons/medal" + std::to_string(position_))) {
            const double side = position_ == 1 ? 58 : 48;
            // Scales by height to 58 for first place and 48 for the others, so a medal 96 high in
            // second place gets 0.5. The minimum of 1 avoids a division by zero. Size is read for
            // centring only after scaling; the centre lies at x = 62 / 2 + 6 = 37.
            medal->setScale(side / std::max(1.0, medal->height()));
            medal->setPosition(RANK_WIDTH / 2 + 6 - medal->width() / 2, mid - medal->height() / 2);
            medal->setName("medal");
            addChild(medal);
        }
    } else {
        auto shadow = makeLabel("params-base_big-black", std::to_string(position_));
        rank_ = makeLabel("params-base_big-cream", std::to_string(position_));
        // Added before the number so that it is drawn beneath it; it is placed later because its
        // position follows the number's.
        addChild(shadow);
        addChild(rank_);
        const double w = labelWidth(*rank_), h = labelHeight(*rank_);
        rank_->setPosition(RANK_WIDTH / 2 + 6 - w / 2, mid - h / 2);
        shadow->setPosition(rank_->x() + 1, rank_->y() + 1);
        shadow->setAlpha(0.5);
    }

    // The picture in its frame; an address that is missing or not the social network's shows
    // the empty frame.
    const double photoX = RANK_WIDTH + 12;
    if (auto frame = breakdown::makePhotoFrame(assets, PHOTO_SIDE)) {
        frame->setPosition(photoX, mid - PHOTO_SIDE / 2);
        frame->setName("friend_frame");
        addChild(frame);
    }
    picture_ = std::make_shared<platform::controls::ImageLoader>();
    picture_->setName("friend_img");
    picture_->setSize(PICTURE_SIDE, PICTURE_SIDE);
    // Centres the picture in the frame: 74 + (58 - 46) / 2 puts its left edge at 80.
    picture_->setPosition(photoX + (PHOTO_SIDE - PICTURE_SIDE) / 2, mid - PICTURE_SIDE / 2);
    picture_->setTouchable(false);
    const auto url = breakdown::textOf(friend_, "FB_PICTURE");
    if (breakdown::isTrustedPictureUrl(url, breakdown::socialEndpoint())) picture_->setSource(url);
    // Added even without a source, so picture() is not null once the row is built.
    addChild(picture_);

    // The first name, the score below it.
    const double textX = photoX + PHOTO_SIDE + 12;
    name_ = makeLabel(own ? "params-medium-white" : "params-medium-bright_blue",
                      breakdown::firstWord(breakdown::textOf(friend_, "userName")));
    auto score = makeLabel("params-small-bright_green", breakdown::textOf(friend_, "SCORE"));
    score->setName("score");
    name_->setName("name");
    addChild(name_);
    addChild(score);
    const double nameH = labelHeight(*name_), scoreH = labelHeight(*score);
    // Centres name and score as one block: with heights of 24 and 16 in a row of 70, the name
    // starts at 35 - 20 = 15 and the score at 39.
    name_->setPosition(textX, mid - (nameH + scoreH) / 2);
    score->setPosition(textX, name_->y() + nameH);

    if (social_ && !own) addRightControl(barHeight);
}

// Chooses between button and waiting box by the time of the last ask, which is looked up by user
// id, while the ask itself goes to the friend's social id. With no entry for the friend, or a time
// that cannot be read, the button is offered.
void LeaderBoardFriendItem::addRightControl(double barHeight) {
    const auto view = view_.lock();
    const auto* assets = view ? view->assetsManager.get() : nullptr;
    const auto userId = breakdown::textOf(friend_, "userId");
    std::optional<utils::Date> blockedUntil;
    if (blocked_.is_object() && !userId.empty()) {
        const auto asked = breakdown::textOf(blocked_, userId.c_str());
        if (!asked.empty())
            if (const auto at = utils::Utils::dateFormatter(asked))
                blockedUntil = utils::Utils::checkDateInterval(*at, ASK_BLOCK_HOURS);
    }
    if (!blockedUntil) {
        // Without the friend's social id there is nobody to ask.
        std::string socialId;
        if (const auto ids = friend_.find("externalIds"); ids != friend_.end())
            socialId = breakdown::textOf(*ids, "FB");
        if (socialId.empty()) return;
        ask_ = std::make_shared<theme::ButtonLabelShadow>(texts_[0], 30, "params-medium-white",
                                                          std::string("leaderboard_send_energy"));
        // The name carries the social id to onAsk, so renaming the button would send the ask to
        // the wrong id.
        ask_->setName(socialId);
        addChild(ask_);
        // Lays the button out now, because the next line needs its width to align it 14 from the
        // right edge.
        ask_->validate();
        ask_->setPosition(width_ - ask_->width() - 14, barHeight / 2 - ask_->height() / 2);
        ask_->addEventListener(platform::controls::Button::TRIGGERED, *this, ASK_TAG, [this] { onAsk(); });
        return;
    }
    // Worked out once, while building; the text does not count down while the row is shown.
    timeLeft_ = breakdown::timeLeftText(utils::Utils::timeLeft(*blockedUntil));
    waiting_ = platform::display::Sprite::create();
    waiting_->setName("waiting_box");
    // A quarter of the row: at a width of 400 the box is 100 wide and starts at 400 - 100 - 10 =
    // 290.
    const double boxWidth = width_ * RIGHT_CONTROL_WIDTH_PERCENTAGE;
    double boxHeight = barHeight - 10;
    if (auto box = breakdown::makeScale3(assets, ATLAS, "Buttons/sc3_boton_send_azul", 14, 2, boxWidth)) {
        box->setHeight(boxHeight);
        waiting_->addChild(box);
    }
    auto caption = makeLabel("params-small-bright_green", texts_[1]);
    auto left = makeLabel("params-small-white", timeLeft_);
    left->setName("time_left");
    waiting_->addChild(caption);
    waiting_->addChild(left);
    addChild(waiting_);
    const double ch = labelHeight(*caption), lh = labelHeight(*left);
    caption->setPosition(boxWidth / 2 - labelWidth(*caption) / 2, boxHeight / 2 - (ch + lh) / 2);
    left->setPosition(boxWidth / 2 - labelWidth(*left) / 2, caption->y() + ch);
    waiting_->setPosition(width_ - boxWidth - 10, barHeight / 2 - boxHeight / 2);
}

// The touchable flag doubles as the mark that the ask was sent. It is cleared before the event
// goes out, so a listener that triggers the button again cannot send a second ask. The button
// stays dimmed even if the screen is gone and nothing was sent.
void LeaderBoardFriendItem::onAsk() {
    if (!ask_ || !ask_->touchable()) return;
    const auto id = ask_->name();
    ask_->setTouchable(false);
    ask_->setAlpha(0.5);
    if (const auto view = view_.lock()) {
        GameplayEvent e(GameplayEvent::SEND_ENERGY, true, id);
        view->dispatchEvent(e);
    }
}

// Listeners come off while the button is still referenced; the members are then released before
// the children are disposed. The built flag stays set, so a disposed row is not built again.
void LeaderBoardFriendItem::dispose() {
    removeEventListener(EventType::ADDED_TO_STAGE, *this, BUILD_TAG);
    if (ask_) ask_->removeEventListener(platform::controls::Button::TRIGGERED, *this, ASK_TAG);
    if (picture_) picture_->dispose();
    picture_.reset();
    ask_.reset();
    waiting_.reset();
    name_.reset();
    rank_.reset();
    removeChildren(platform::display::Removal::Dispose);
    Sprite::dispose();
}

} // namespace game::core::modules::gameplay
