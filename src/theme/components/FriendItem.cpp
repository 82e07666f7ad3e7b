/*
 * Shows a friend as a selectable tile and keeps its check in step with the record and the list.
 * The renderer hands each record to the tile, which first takes over the data and then lays itself
 * out from it. Taps and list selections both go through setIsSelected, which writes the record,
 * updates the check box and sends the events. A friend with a time left is refused there, and if
 * the list still holds the tile as selected, draw tells it so later.
 */
#include "theme/components/FriendItem.h"

#include "platform/controls/List.h"
#include "platform/controls/ListViewPort.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/EventType.h"
#include "platform/display/TouchEvent.h"
#include "platform/events/Event.h"
#include "theme/BaseThemeConfig.h"
#include "theme/components/FocusItem.h"
#include "theme/components/SocialEvents.h"

#include <cmath>
#include <cstdio>

namespace game::theme::components {

using platform::display::Removal;

namespace {

constexpr char kCover[] = "Panels/sc9_focusItem_off";
constexpr char kRibbon[] = "Panels/sc9_focusItem_timeLeft";

} // namespace

FriendItem::FriendItem(const std::shared_ptr<platform::display::Texture>& photo, const std::string& caption,
                       bool selected) {
    const auto& box = BaseThemeConfig::FRIEND_CONTAINER_DIMENSIONS;
    frame_ = std::make_shared<FocusItemContainer>(box.width, box.height);
    photo_ = std::make_shared<FocusItem>(photo);
    photo_->setContainerDimensions(BaseThemeConfig::FRIEND_ITEM_DIMENSIONS.width,
                                   BaseThemeConfig::FRIEND_ITEM_DIMENSIONS.height);
    name_ = socialLabel("", caption);
    checkBox_ = std::make_shared<platform::controls::Check>();
    checkBox_->setSize(20, 19);
    // The renderer toggles the tile on any tap, the box included; the box itself only shows it.
    checkBox_->setTouchable(false);
    checkBox_->setIsSelected(selected);
    // One layer holds everything that marks a blocked friend, so a single visibility flag switches
    // it. It is added last to the tile and therefore lies over the photo, name and check box.
    coverLayer_ = platform::display::Sprite::create();
    cover_ = socialSlice9(*this, kCover, 70, 85, 6, 6, 0x505050, 0.7);
    ribbon_ = socialSlice9(*this, kRibbon, 108, 50, 6, 6, 0x9C2A2A);
    ribbonCaption_ = socialLabel("", social::translate(*this, "timeLeft"));
    timeLeft_ = socialLabel("", "");
    coverLayer_->addChild(cover_);
    coverLayer_->addChild(ribbon_);
    coverLayer_->addChild(ribbonCaption_);
    coverLayer_->addChild(timeLeft_);
    coverLayer_->setVisible(false);
    coverLayer_->setTouchable(false);
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::display::DisplayObject>>{
             frame_, photo_, name_, checkBox_, coverLayer_})
        addChild(part);
    // Must come last, since the layout reads all the parts made above.
    updateView();
}

std::string FriendItem::formatTimeLeft(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Whole minutes, rounded down: 59 s gives "00:00 h". The two digits are a minimum, so 360000 s
    // is 6000 minutes and prints as "100:00 h".
    const auto total = static_cast<long long>(std::floor(seconds / 60));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld h", total / 60, total % 60);
    return buffer;
}

std::optional<double> FriendItem::timeLeftOf(const SocialItem& record) {
    if (!record) return std::nullopt;
    // Having a value is what blocks the friend, not its size: a time left of 0 still blocks.
    return social::number(record->fields, "date");
}

bool FriendItem::timeLeftOn() const {
    // The label's text is the only mark of a blocked tile. Even 0 seconds is written as "00:00 h",
    // so it counts as blocked until updateData empties the text.
    return !timeLeft_->text().empty();
}

void FriendItem::updateData(const SocialItem& record) {
    name_->setText({});
    if (!record) return;
    name_->setText(social::upper(*this, social::text(record->fields, "label").value_or("")));
    if (record->thumbnail) photo_->addPhoto(record->thumbnail);
    check(social::flag(record->fields, "selected"));
    if (auto left = timeLeftOf(record)) {
        timeLeft_->setText(formatTimeLeft(*left));
        // Overrides the "selected" flag applied above. The cover itself appears at the next
        // updateView, which looks at the text just set.
        check(false);
    } else {
        coverLayer_->setVisible(false);
        timeLeft_->setText({});
    }
}

void FriendItem::updateView() {
    const double w = frame_->image()->width(), h = frame_->image()->height();
    photo_->setPosition((w - photo_->width()) / 2, h * 0.15);
    // Validated first so that the size used to centre the box on the photo's top right corner is
    // current. With a 200 x 240 frame and a 120 x 120 photo, the photo is at (40, 36) and the
    // centre of the box at (160, 36).
    checkBox_->validate();
    checkBox_->setPosition(photo_->x() + photo_->width() - checkBox_->width() / 2,
                           photo_->y() - checkBox_->height() / 2);
    // Fitted before it is centred, because the position depends on the final width.
    fitLabel(*name_, w * 0.9);
    name_->setPosition((w - name_->width()) / 2, photo_->y() + photo_->height() + h * 0.05);
    const bool blocked = timeLeftOn();
    coverLayer_->setVisible(blocked);
    if (!blocked) return;
    cover_->setPosition(0, 0);
    cover_->setWidth(w);
    cover_->setHeight(h);
    // In a 200 x 240 frame the ribbon is 180 x 96 at (10, 72), its caption starts at y 81.6 and
    // the time at y 110.4.
    ribbon_->setWidth(w * 0.9);
    ribbon_->setHeight(h * 0.4);
    ribbon_->setPosition((w - ribbon_->width()) / 2, (h - ribbon_->height()) / 2);
    const double rw = ribbon_->width(), rh = ribbon_->height();
    fitLabel(*ribbonCaption_, rw * 0.9);
    fitLabel(*timeLeft_, rw * 0.9);
    ribbonCaption_->setPosition(ribbon_->x() + (rw - ribbonCaption_->width()) / 2, ribbon_->y() + rh * 0.1);
    timeLeft_->setPosition(ribbon_->x() + (rw - timeLeft_->width()) / 2, ribbon_->y() + rh * 0.4);
}

void FriendItem::check(bool checked) {
    checkBox_->setIsSelected(checked);
}

void FriendItem::dispose() {
    removeChildren(Removal::Dispose);
    frame_.reset();
    photo_.reset();
    checkBox_.reset();
    cover_.reset();
    ribbon_.reset();
    coverLayer_.reset();
    DefaultView::dispose();
}

// -- FriendItemRenderer ----------------------------------------------------------------------

FriendItemRenderer::FriendItemRenderer() {
    addEventListener(platform::display::EventType::TOUCH, this, &FriendItemRenderer::onTouch);
}

void FriendItemRenderer::setIsSelected(bool selected) {
    auto held = record();
    if (!held) {
        // Without a record only the flag is kept and no event is sent; commitRecord later brings
        // the flag in line with the record it gets.
        selected_ = selected;
        return;
    }
    if (FriendItem::timeLeftOf(held)) {
        // Asked too recently: stays unchecked, whoever asks.
        held->fields["selected"] = false;
        if (tile_) tile_->check(false);
        selected_ = false;
        if (owner_ != nullptr && owner_->isSelectedIndex(index_)) {
            // The list lets go of it too (select-all included). While the list hands out its
            // records it does not listen, so the refusal is told at the next validation.
            refusalPending_ = true;
            invalidate(INVALIDATION_SELECTED);
        }
        return;
    }
    // Record and check box are set before the early return and the events, so they are right even
    // when the flag does not change, and listeners already find the new value in the record.
    held->fields["selected"] = selected;
    if (tile_) tile_->check(selected);
    if (selected_ == selected) return;
    selected_ = selected;
    if (!selected) {
        platform::events::Event unchecked(SocialEvents::ITEM_UNCHECKED, true);
        dispatchEvent(unchecked);
    }
    invalidate(INVALIDATION_SELECTED);
    dispatchEventWith(CHANGE);
}

void FriendItemRenderer::draw() {
    SocialItemRenderer::draw();
    if (!refusalPending_) return;
    const auto* port = dynamic_cast<const platform::controls::ListViewPort*>(parent());
    // Still handing out records: the refusal stays pending and another validation is requested to
    // try again.
    if (port != nullptr && port->isAssigning()) {
        invalidate(INVALIDATION_SELECTED);
        return;
    }
    refusalPending_ = false;
    // Checked again because the selection may have changed meanwhile; CHANGE is sent only if the
    // list still has this index selected while the tile is not.
    if (owner_ != nullptr && owner_->isSelectedIndex(index_) && !selected_) dispatchEventWith(CHANGE);
}

void FriendItemRenderer::createRow() {
    tile_ = std::make_shared<FriendItem>();
    addChild(tile_);
}

void FriendItemRenderer::commitRecord(const SocialItem& record) {
    const bool wanted = social::flag(record->fields, "selected");
    // The record wins over the flag left from before. This runs ahead of updateData, so a refused
    // check is already cleared in the record when the tile reads it.
    if (wanted != selected_) setIsSelected(wanted);
    tile_->updateData(record);
}

void FriendItemRenderer::layoutRow() {
    if (tile_) tile_->updateView();
}

void FriendItemRenderer::onTouch(platform::display::TouchEvent& e) {
    if (!tapEnded(e)) return;
    auto held = record();
    // Without a record there is nothing to write the check to, and a blocked friend's tap ends
    // here without reaching the refusal in setIsSelected.
    if (!held || FriendItem::timeLeftOf(held)) return;
    setIsSelected(!selected_);
}

void FriendItemRenderer::dispose() {
    removeEventListener(platform::display::EventType::TOUCH, this, &FriendItemRenderer::onTouch);
    if (tile_) tile_->removeFromParent(Removal::Dispose);
    // layoutRow and setIsSelected test tile_, so they skip the tile from here on.
    tile_.reset();
    removeChildren(Removal::Dispose);
    SocialItemRenderer::dispose();
}

} // namespace game::theme::components
