/*
 * Builds and runs a challenge row, plus the list renderer that feeds it records. The row's
 * constructor creates the parts once; updateData then copies a record into labels, photos and icon
 * without moving anything, and updateView measures and places them, so a layout pass has to follow
 * new data. The renderer joins the two through commitRecord and layoutRow. The resolved flag, set
 * from a record's resolution, is shared state: it decides which event each button sends and how
 * the reward column is laid out. Taps leave the row as bubbling events, the decline of an open
 * challenge only after its fade.
 */
#include "theme/components/ChallengeListItem.h"

#include "core/events/ViewEvent.h"
#include "core/utils/Utils.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/events/Event.h"
#include "theme/BaseThemeConfig.h"
#include "theme/components/FocusItem.h"
#include "theme/components/SocialEvents.h"

#include <algorithm>
#include <cmath>

namespace game::theme::components {

using platform::display::DisplayObject;
using platform::display::Removal;

namespace {

// The tags name the two button listeners, so dispose must pass the same tag that the constructor
// registered.
constexpr char kPlayTag[] = "challenge.play";
constexpr char kDeclineTag[] = "challenge.decline";
constexpr char kStrip[] = "Panels/sc3_itemLabelContainer";
constexpr char kCoins[] = "icons/coins";
constexpr char kEnergy[] = "icons/energy";

// Gives 0.21 * 844 = 177.24, the height asked for the body; the header gets half of it and the
// reward frame 0.6 of it.
double bodyHeight() {
    return 0.21 * ChallengeListItem::DESIGN_HEIGHT;
}

} // namespace

// Fills the labels with placeholder texts that stay until a record brings its own. Either photo
// may be null here, as updateData adds thumbnails later.
ChallengeListItem::ChallengeListItem(const std::shared_ptr<platform::display::Texture>& challengerPhoto,
                                     const std::shared_ptr<platform::display::Texture>& challengedPhoto) {
    header_ = std::make_shared<HeaderItemContainer>(WIDTH, bodyHeight() / 2);
    expiryCaption_ = socialLabel("params-medium-cyan", social::translate(*this, "expiresin"));
    expiryValue_ = socialLabel("params-base-white", " 3 days");
    body_ = std::make_shared<FocusItemContainer>(WIDTH, bodyHeight());
    const auto& photo = BaseThemeConfig::CHALLENGE_ITEM_DIMENSIONS;
    challengerPhoto_ = std::make_shared<FocusItem>(challengerPhoto);
    challengedPhoto_ = std::make_shared<FocusItem>(challengedPhoto);
    challengerPhoto_->setContainerDimensions(photo.width, photo.height);
    challengedPhoto_->setContainerDimensions(photo.width, photo.height);
    challengerName_ = socialLabel("", "Challenger");
    challengedName_ = socialLabel("", "Challenged");
    vs_ = socialLabel("params-base-cyan", "VS");
    statsHeading_ = socialLabel("params-base-cyan", social::translate(*this, "statistics"));
    // The order fixes the meaning of the index in the captions, strips and values: 0 wins, 1
    // losses, 2 score. updateData and the accessors rely on it.
    const char* keys[3] = {"win", "lost", "score"};
    for (int i = 0; i < 3; ++i) {
        strips_[i] = socialStrip(*this, kStrip, 10, 26, false, 0x1C3A70);
        captions_[i] = socialLabel("params-mini-cyan-gral", social::translate(*this, keys[i]));
        values_[i] = socialLabel("params-small-green", "0");
        separators_[i] = socialStrip(*this, "Panels/sc3_inset_vertical", 6, 6, true, 0x14264A);
    }
    rewardCaption_ = socialLabel("params-base-cyan", social::translate(*this, "reward"));
    rewardFrame_ = std::make_shared<HeaderItemContainer>(0.13 * WIDTH, 0.6 * bodyHeight());
    rewardValue_ = socialLabel("params-base-yellow", "+0");
    // Runs before any part is a child, so the icon is only stored here and is added further down,
    // between the reward frame and its value.
    setRewardIcon(kCoins);
    // Taken from the body's image rather than from WIDTH, so the body has to exist before the
    // buttons are made.
    const double buttonWidth = 0.21 * body_->image()->width();
    play_ = std::make_shared<platform::controls::Button>();
    play_->setStyleName("big-green");
    play_->setWidth(buttonWidth);
    play_->setLabel(social::translate(*this, "playGame"));
    decline_ = std::make_shared<platform::controls::Button>();
    decline_->setStyleName("big-dark");
    decline_->setWidth(buttonWidth);
    decline_->setLabel(social::translate(*this, "decline"));
    play_->addEventListener(platform::controls::Button::TRIGGERED, *this, kPlayTag, [this] { onPlay(); });
    decline_->addEventListener(platform::controls::Button::TRIGGERED, *this, kDeclineTag,
                               [this] { onDecline(); });

    // The order of adding is the drawing order: the body covers the lower part of the header, and
    // photos, names and statistics lie over the body.
    for (const auto& part : std::initializer_list<std::shared_ptr<DisplayObject>>{
             header_, expiryCaption_, expiryValue_, body_, challengerPhoto_, challengedPhoto_,
             challengerName_, challengedName_, vs_, statsHeading_})
        addChild(part);
    for (int i = 0; i < 3; ++i) {
        addChild(strips_[i]);
        addChild(captions_[i]);
        addChild(values_[i]);
        addChild(separators_[i]);
    }
    addChild(rewardCaption_);
    addChild(rewardFrame_);
    if (rewardIcon_) addChild(rewardIcon_);
    addChild(rewardValue_);
    addChild(play_);
    addChild(decline_);
    // Comes last because the layout dereferences nearly every part created above.
    updateView();
}

// Swaps the reward icon while keeping its depth and whether it is on show. Asking for the region
// already shown does nothing, so repeated records do not rebuild the icon. The new icon has no
// position or scale until the next updateView.
void ChallengeListItem::setRewardIcon(const std::string& region) {
    if (region == rewardRegion_ && rewardIcon_) return;
    rewardRegion_ = region;
    auto icon = socialIcon(*this, region);
    // Without an atlas image a coloured square stands in, blue for energy and amber otherwise, so
    // the row has an icon either way.
    if (!icon) icon = platform::display::Quad::create(48, 48, region == kEnergy ? 0x3FA7F0 : 0xE0A526);
    icon->setTouchable(false);
    const bool shown = rewardIcon_ && rewardIcon_->parent() == this;
    if (rewardIcon_) {
        // The depth has to be read before the removal. Put back at that index, the new icon stays
        // over the frame and under the value instead of covering it.
        const int depth = getChildIndex(rewardIcon_.get());
        if (shown)
            removeChild(rewardIcon_, Removal::Dispose);
        else
            rewardIcon_->dispose();
        rewardIcon_ = icon;
        // An icon that a lost challenge took off the row is replaced but not added again, so a
        // later record does not bring it back.
        if (shown) addChildAt(rewardIcon_, depth);
        return;
    }
    rewardIcon_ = icon;
}

std::optional<long long>
ChallengeListItem::minutesLeft(const std::string& endDate,
                               std::chrono::sys_time<std::chrono::milliseconds> now) {
    auto end = core::utils::Utils::dateFormatter(endDate);
    if (!end) return std::nullopt;
    const auto ms = (*end - now).count();
    // Floor, not truncation, keeps past times negative: 90 seconds after the end is -1.5 and gives
    // -2, and even one millisecond late gives -1 rather than 0.
    return static_cast<long long>(std::floor(static_cast<double>(ms) / 60000.0));
}

// Picks the largest unit that fits and drops the remainder: 2879 minutes read as 1 day, 1439 as 23
// hours. Zero and negative values fall through to minutes, and only exactly 1 takes the singular
// word.
std::string ChallengeListItem::expiryText(long long m) const {
    auto unit = [this](const char* many, const char* one, long long n) {
        return std::to_string(n) + " " + social::upper(*this, social::translate(*this, n == 1 ? one : many));
    };
    if (m >= 1440) return unit("days", "day", m / 1440);
    if (m >= 60) return unit("hours", "hour", m / 60);
    return unit("minutes", "minute", m);
}

// Fields are applied one by one, and an absent one mostly leaves what the row already shows. Names
// and id also ignore an empty text, while win and loose accept it.
void ChallengeListItem::updateData(const SocialItem& record) {
    if (!record) return;
    const auto& f = record->fields;
    if (auto v = social::text(f, "challengedLabel"); v && !v->empty()) challengedName_->setText(*v);
    if (auto v = social::text(f, "challengerLabel"); v && !v->empty()) challengerName_->setText(*v);
    if (auto v = social::text(f, "id"); v && !v->empty()) id_ = *v;
    if (record->thumbnail) challengedPhoto_->addPhoto(record->thumbnail);
    if (record->myThumbnail) challengerPhoto_->addPhoto(record->myThumbnail);
    if (auto v = social::text(f, "win")) values_[0]->setText(*v);
    if (auto v = social::text(f, "loose")) values_[1]->setText(*v);
    {
        // The score is computed from the label texts, not the record, so a record with only one of
        // the two counts is combined with the other one on show. Wins 5 and losses 3 give 2; a
        // text that yields no number counts as 0.
        platform::Object shown = {{"w", values_[0]->text()}, {"l", values_[1]->text()}};
        const double score = social::number(shown, "w").value_or(0) - social::number(shown, "l").value_or(0);
        values_[2]->setText(social::formatNumber(score));
    }
    if (auto v = social::text(f, "endDate"))
        if (auto m = minutesLeft(*v, core::utils::Utils::currentDate()))
            expiryValue_->setText(expiryText(*m));
    if (f.contains("reward") && f["reward"].is_object()) {
        const auto& reward = f["reward"];
        // Currency 1 selects energy; another value or none selects coins.
        setRewardIcon(social::number(reward, "currency").value_or(0) == 1 ? kEnergy : kCoins);
        rewardValue_->setText("+" + social::text(reward, "amount").value_or("0"));
    } else {
        setRewardIcon(kCoins);
    }
    const bool own = social::flag(f, "ownChallenge");
    // Set both ways on each record, so a reused row gets its buttons back after showing an own
    // challenge.
    play_->setVisible(!own);
    decline_->setVisible(!own);
    const int resolution = static_cast<int>(social::number(f, "resolution").value_or(0));
    // Has to follow the reward block, because a lost challenge overwrites the "+amount" text set
    // there with the score difference.
    if (resolution != 0) resolve(record, resolution);
    // A renderer reused after a decline shows its new record.
    if (!fade_.fading()) setAlpha(1);
}

// Switches the row to its resolved form; nothing here turns it back. The parent checks let it run
// again for each further resolved record. Parts are taken out without being disposed, since the
// members still hold them and the layout still uses them, which leaves dispose to free them.
void ChallengeListItem::resolve(const SocialItem& record, int resolution) {
    resolved_ = true;
    play_->setLabel(social::translate(*this, "viewresults"));
    decline_->setLabel(social::translate(*this, "CLOSE"));
    if (expiryCaption_->parent() == this) removeChild(expiryCaption_);
    if (expiryValue_->parent() == this) removeChild(expiryValue_);
    if (resolution != 2) return;
    rewardCaption_->setText(social::translate(*this, "lostScore"));
    const auto& f = record->fields;
    const double a = social::number(f, "challengedScore").value_or(0);
    const double b = social::number(f, "challengerScore").value_or(0);
    // The larger minus the smaller, so the order of the players does not matter: 300 and 450 give
    // 150 either way.
    rewardValue_->setText(social::formatNumber(std::max(a, b) - std::min(a, b)) + " " +
                          social::translate(*this, "SCORE"));
    if (rewardIcon_ && rewardIcon_->parent() == this) removeChild(rewardIcon_);
    if (rewardFrame_->parent() == this) removeChild(rewardFrame_);
}

// Works in fractions of the body image's width and height. Labels are fitted before they are
// placed, because centring and stacking read their final sizes.
void ChallengeListItem::updateView() {
    const double w = body_->image()->width(), h = body_->image()->height();
    // 0.04 * 844 = 33.76, the band of the header left free above the body; the expiry texts are
    // centred in it.
    const double bodyY = 0.04 * DESIGN_HEIGHT;
    header_->setPosition(0, 0);
    body_->setPosition(0, bodyY);
    const double stripH = header_->image()->height();
    fitLabel(*expiryCaption_, w * 0.14);
    fitLabel(*expiryValue_, w * 0.1);
    expiryCaption_->setPosition(0.75 * w, (bodyY - expiryCaption_->height()) / 2 + 2);
    expiryValue_->setPosition(expiryCaption_->x() + expiryCaption_->width(),
                              (bodyY - expiryValue_->height()) / 2 + 2);
    (void)stripH;
    // Players: the two photos with their names, the versus mark between them.
    fitLabel(*vs_, w * 0.05);
    fitLabel(*challengerName_, w * 0.13);
    fitLabel(*challengedName_, w * 0.13);
    const double photoW = challengerPhoto_->width();
    const double playersH = photoW + challengerName_->height();
    const double photoY = bodyY + (h - playersH) / 2;
    challengerPhoto_->setPosition(0.04 * w, photoY);
    // Mirrors the challenger's margin inside the first column, which ends at 0.33 w. With w = 945
    // the challenger starts at 37.8 and the challenged photo ends at 274.05, also 37.8 short of
    // the column's edge at 311.85.
    challengedPhoto_->setPosition(0.33 * w - 0.04 * w - photoW, photoY);
    vs_->setPosition((challengerPhoto_->x() + photoW + challengedPhoto_->x() - vs_->width()) / 2,
                     photoY + (photoW - vs_->height()) / 2);
    for (const auto& [label, photo] :
         {std::pair{challengerName_, challengerPhoto_}, std::pair{challengedName_, challengedPhoto_}})
        label->setPosition(photo->x() + (photoW - label->width()) / 2, photo->y() + photoW);
    // Separators.
    const double sepH = 0.75 * h;
    // These column edges frame the blocks below: statistics span 0.345 to 0.515 w, the reward
    // 0.545 to 0.695 w, and the buttons start at 0.75 w. Changing one edge means moving its
    // neighbours too.
    const double sepX[3] = {0.33 * w, 0.53 * w, 0.71 * w};
    for (int i = 0; i < 3; ++i) {
        separators_[i]->setHeight(sepH);
        separators_[i]->setPosition(sepX[i] - separators_[i]->width() / 2, bodyY + (h - sepH) / 2);
    }
    // Statistics: the heading over three strips.
    const double statsX = 0.345 * w, statsW = 0.17 * w;
    fitLabel(*statsHeading_, statsW);
    statsHeading_->setPosition(statsX + (statsW - statsHeading_->width()) / 2, bodyY + 0.08 * h);
    // Runs down the column: each strip starts 3 units below the previous one, and its caption and
    // value are centred on its height.
    double y = statsHeading_->y() + statsHeading_->height() + 2;
    for (int i = 0; i < 3; ++i) {
        strips_[i]->setWidth(statsW);
        strips_[i]->setPosition(statsX, y);
        const double sh = strips_[i]->height();
        fitLabel(*captions_[i], statsW * 0.6);
        fitLabel(*values_[i], statsW * 0.35);
        captions_[i]->setPosition(statsX + 5, y + (sh - captions_[i]->height()) / 2);
        values_[i]->setPosition(statsX + statsW - 5 - values_[i]->width(),
                                y + (sh - values_[i]->height()) / 2);
        y += sh + 3;
    }
    // Reward: the caption over its frame, the icon and the value on it.
    const double rewardX = 0.545 * w, rewardW = 0.15 * w;
    fitLabel(*rewardCaption_, rewardW);
    rewardCaption_->setPosition(rewardX + (rewardW - rewardCaption_->width()) / 2, bodyY + 0.08 * h);
    const auto& frameImage = rewardFrame_->image();
    // Positioned even when a lost challenge has removed the frame, since the value below still
    // takes its vertical centre from it.
    rewardFrame_->setPosition(rewardX + (rewardW - frameImage->width()) / 2,
                              rewardCaption_->y() + rewardCaption_->height() + 2);
    const double fx = rewardFrame_->x(), fy = rewardFrame_->y(), fw = frameImage->width(),
                 fh = frameImage->height();
    if (rewardIcon_) {
        const double side = std::min(fw * 0.5, fh * 0.5);
        const double k = std::max(rewardIcon_->width(), rewardIcon_->height());
        // Only shrinks, on the longer side: a 48 by 48 icon at scale 1 with a side of 40 gets
        // scale 0.83, while a smaller one keeps its size. The k > 0 test rules out dividing by
        // zero.
        if (k > side && k > 0) rewardIcon_->setScale(rewardIcon_->scaleX() * side / k);
        rewardIcon_->setPosition(fx + (fw - rewardIcon_->width()) / 2, fy + fh * 0.08);
    }
    // Without the frame the value is alone, so it may use the whole column width and sits in the
    // middle. Otherwise it keeps to the frame's bottom, ending at 92 percent of its height, below
    // the icon.
    if (resolved_ && rewardFrame_->parent() != this) {
        fitLabel(*rewardValue_, rewardW);
        rewardValue_->setPosition(rewardX + (rewardW - rewardValue_->width()) / 2,
                                  fy + (fh - rewardValue_->height()) / 2);
    } else {
        fitLabel(*rewardValue_, fw * 0.9);
        rewardValue_->setPosition(fx + (fw - rewardValue_->width()) / 2,
                                  fy + fh * 0.92 - rewardValue_->height());
    }
    // Buttons: play over decline.
    play_->validate();
    // Both buttons are validated before their heights are read for centring the pair.
    decline_->validate();
    const double bx = 0.75 * w, gap = 6;
    const double buttonsH = play_->height() + gap + decline_->height();
    play_->setPosition(bx, bodyY + (h - buttonsH) / 2);
    decline_->setPosition(bx, play_->y() + play_->height() + gap);
}

// The id travels as the event's data only for an open challenge; the resolved form just asks to go
// to the pending challenges.
void ChallengeListItem::onPlay() {
    if (resolved_) {
        platform::events::Event event(SocialEvents::GOTO_PENDING_CHALLENGES, true);
        dispatchEvent(event);
        return;
    }
    platform::events::Event event(SocialEvents::PENDING_CHALLENGE_ACCEPTED, true, id_);
    dispatchEvent(event);
}

void ChallengeListItem::onDecline() {
    if (resolved_) {
        core::events::ViewEvent close(core::events::ViewEvent::CLOSE_POPUP, true);
        dispatchEvent(close);
        return;
    }
    // The callback uses this row after the tap has returned, which is why dispose cancels the fade
    // before anything else.
    fade_.start(*this, FADE_SECONDS, [this] {
        platform::events::Event event(SocialEvents::DISCARD_CHALLENGE, true, id_);
        dispatchEvent(event);
    });
}

// The detached parts must be found before removeChildren runs: afterwards no part has this row as
// parent, so the check would match the ones just disposed and dispose them again.
void ChallengeListItem::dispose() {
    fade_.cancel();
    if (play_) play_->removeEventListener(platform::controls::Button::TRIGGERED, *this, kPlayTag);
    if (decline_) decline_->removeEventListener(platform::controls::Button::TRIGGERED, *this, kDeclineTag);
    // Parts that left the row in the resolved form are freed here, the rest with the children.
    for (const auto& part : std::initializer_list<std::shared_ptr<DisplayObject>>{
             expiryCaption_, expiryValue_, rewardIcon_, rewardFrame_})
        if (part && part->parent() != this) part->dispose();
    removeChildren(Removal::Dispose);
    header_.reset();
    rewardFrame_.reset();
    body_.reset();
    challengerPhoto_.reset();
    challengedPhoto_.reset();
    rewardIcon_.reset();
    play_.reset();
    decline_.reset();
    DefaultView::dispose();
}

// -- ChallengeListItemRenderer ---------------------------------------------------------------

ChallengeListItemRenderer::ChallengeListItemRenderer(std::shared_ptr<platform::animation::Juggler> juggler)
    : juggler_(std::move(juggler)) {
    // Starting as set means that a first record whose flag reads false differs and goes through
    // setIsSelected, which sends the event.
    selected_ = true;
}

// Does not compare with the old value, so each call with a record held sends the event again. The
// flag is written into the record before the dispatch, so listeners receive the record already
// updated. With no record only the flag is kept.
void ChallengeListItemRenderer::setIsSelected(bool selected) {
    selected_ = selected;
    auto held = record();
    if (!held) return;
    held->fields["selected"] = selected;
    platform::events::Event checked(SocialEvents::ITEM_CHECKED, true, held);
    dispatchEvent(checked);
    invalidate(INVALIDATION_SELECTED);
}

void ChallengeListItemRenderer::createRow() {
    row_ = std::make_shared<ChallengeListItem>();
    row_->setJuggler(juggler_);
    addChild(row_);
}

void ChallengeListItemRenderer::commitRecord(const SocialItem& record) {
    // Compares first, so a record that agrees with the current flag is shown without sending an
    // event.
    if (selected_ != social::flag(record->fields, "selected"))
        setIsSelected(social::flag(record->fields, "selected"));
    row_->updateData(record);
}

void ChallengeListItemRenderer::layoutRow() {
    // There is no row before createRow or after dispose, and then nothing is laid out.
    if (row_) row_->updateView();
}

void ChallengeListItemRenderer::dispose() {
    // The row is disposed and its pointer cleared before the base class is disposed, so rowView
    // returns null from then on.
    if (row_) row_->removeFromParent(Removal::Dispose);
    row_.reset();
    removeChildren(Removal::Dispose);
    SocialItemRenderer::dispose();
}

} // namespace game::theme::components
