/*
 * Shows one inbox message as a row and lets the user discard it, with a list renderer that drives
 * the row. The renderer creates the row, passes it records and asks it to lay itself out; the row
 * turns record fields into label texts and remembers the message id. A click on the discard button
 * starts a fade, and the discard event carrying that id is sent only when the fade ends. Taking a
 * new record or disposing the row cancels the fade, so no event follows.
 */
#include "theme/components/MessageItem.h"

#include "platform/controls/Button.h"
#include "platform/events/Event.h"
#include "theme/BaseThemeConfig.h"
#include "theme/components/FocusItem.h"
#include "theme/components/SocialEvents.h"

#include <cmath>

namespace game::theme::components {

using platform::display::DisplayObject;
using platform::display::Removal;

namespace {

constexpr char kTriggerTag[] = "inbox.discard";

} // namespace

MessageItem::MessageItem(double listWidth, const std::shared_ptr<platform::display::Texture>& photo,
                         const std::string& text, const std::string& sender, const std::string& amount) {
    // A negative list width counts as zero, and the result is cut to whole pixels: 655 gives
    // 589.5, hence 589.
    frame_ = std::make_shared<FocusItemContainer>(std::trunc(0.9 * std::max(listWidth, 0.0)),
                                                  BaseThemeConfig::INBOX_CONTAINER_HEIGHT);
    photo_ = std::make_shared<FocusItem>(photo);
    photo_->setContainerDimensions(BaseThemeConfig::INBOX_ITEM_DIMENSIONS.width,
                                   BaseThemeConfig::INBOX_ITEM_DIMENSIONS.height);
    icon_ = socialIcon(*this, "icons/energy");
    amount_ = socialLabel("params-big-yellow", amount);
    sender_ = socialLabel("params-base-cyan", sender);
    text_ = socialLabel("params-small-white-gral", text);
    discard_ = std::make_shared<platform::controls::Button>();
    discard_->setStyleName("big-dark");
    discard_->setLabel(social::upper(*this, social::translate(*this, "MessagesDiscardButton")));
    discard_->addEventListener(platform::controls::Button::TRIGGERED, *this, kTriggerTag,
                               [this] { onDiscard(); });
    for (auto& separator : separators_)
        separator = socialStrip(*this, "Panels/sc3_inset_vertical", 6, 6, true, 0x14264A);
    // The frame is added first so that the other parts lie over it.
    addChild(frame_);
    addChild(photo_);
    // The icon may be null, so it is tested here and again in the layout.
    if (icon_) addChild(icon_);
    for (const auto& part : std::initializer_list<std::shared_ptr<DisplayObject>>{
             amount_, sender_, text_, discard_, separators_[0], separators_[1], separators_[2]})
        addChild(part);
}

void MessageItem::updateData(const SocialItem& record) {
    text_->setText({});
    if (!record) return;
    const auto& f = record->fields;
    // A missing field gives an empty label, so nothing from an earlier record remains in it.
    text_->setText(social::upper(*this, social::text(f, "text").value_or("")));
    sender_->setText(social::upper(*this, social::text(f, "who").value_or("")));
    amount_->setText("+" + social::upper(*this, social::text(f, "quantity").value_or("")));
    if (record->thumbnail) photo_->addPhoto(record->thumbnail);
    // The fade's callback reads this id when it ends. A fade still running must therefore be
    // cancelled below, or it would send the new record's id.
    messageId_ = social::text(f, "messageId").value_or("");
    // A renderer reused after a discard shows its new record.
    fade_.cancel();
    discarded_ = false;
    setAlpha(1);
}

// Positions build on one another from the frame's size, so the order matters: the amount follows
// the icon, the text's room depends on the discard button, and the separators come last. With w at
// 600, margin is 18, the icon starts at 72 and the text at 138.
void MessageItem::updateView() {
    const double w = frame_->image()->width(), h = frame_->image()->height();
    const double margin = 0.03 * w;
    photo_->setPosition(margin, (h - photo_->height()) / 2);
    const double sepH = photo_->height();
    // Without an icon the amount is placed from the column where the icon would have started.
    double iconRight = 0.12 * w;
    if (icon_) {
        icon_->setPosition(0.12 * w, (h - icon_->height()) / 2);
        iconRight = icon_->x() + icon_->width();
    }
    fitLabel(*amount_, 0.08 * w);
    amount_->setPosition(iconRight - 15, (h - amount_->height()) / 2);
    // The button is validated first because its width and height are read on the next line.
    discard_->validate();
    discard_->setPosition(w - margin - discard_->width(), (h - discard_->height()) / 2);
    // For w at 600 and a button 100 wide, the button starts at 482 and the text gets 482 - 18 -
    // 138 - 8 = 318.
    const double textX = 0.23 * w, textRoom = discard_->x() - margin - textX - 8;
    fitLabel(*sender_, textRoom);
    fitLabel(*text_, textRoom);
    sender_->setPosition(textX, margin);
    text_->setPosition(textX, sender_->y() + sender_->height());
    // These are the centre lines of the separators: midway between photo and icon column, midway
    // between amount and text, and one margin left of the button. A photo ending at 68 with the
    // icon column at 72 puts the first at 70.
    const double xs[3] = {(photo_->x() + photo_->width() + 0.12 * w) / 2,
                          (amount_->x() + amount_->width() + textX) / 2, discard_->x() - margin};
    for (int i = 0; i < 3; ++i) {
        separators_[i]->setHeight(sepH);
        separators_[i]->setPosition(xs[i] - separators_[i]->width() / 2, (h - sepH) / 2);
    }
}

void MessageItem::onDiscard() {
    if (discarded_) return;
    // The flag takes the result of start, so clicks during a running fade are ignored, while a
    // fade that did not start leaves the button usable.
    discarded_ = fade_.start(*this, FADE_SECONDS, [this] {
        platform::events::Event discarded(SocialEvents::DISCARD_MESSAGE, true, messageId_);
        dispatchEvent(discarded);
    });
}

void MessageItem::dispose() {
    // Cancelled first, so that the callback cannot run on a row being taken apart.
    fade_.cancel();
    if (discard_) discard_->removeEventListener(platform::controls::Button::TRIGGERED, *this, kTriggerTag);
    removeChildren(Removal::Dispose);
    frame_.reset();
    photo_.reset();
    icon_.reset();
    discard_.reset();
    for (auto& separator : separators_)
        separator.reset();
    DefaultView::dispose();
}

// -- MessageItemRenderer ---------------------------------------------------------------------

MessageItemRenderer::MessageItemRenderer(std::function<double()> listWidth,
                                         std::shared_ptr<platform::animation::Juggler> juggler)
    : listWidth_(std::move(listWidth)), juggler_(std::move(juggler)) {}

void MessageItemRenderer::setIsSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    // The record is updated before CHANGE is dispatched, so a listener reading it finds the new
    // value. Setting the same value again returns above and sends nothing.
    if (auto held = record()) held->fields["selected"] = selected;
    invalidate(INVALIDATION_SELECTED);
    dispatchEventWith(CHANGE);
}

void MessageItemRenderer::createRow() {
    // The width is asked for once, at this moment; without a function it is 0, which gives a frame
    // of no width.
    row_ = std::make_shared<MessageItem>(listWidth_ ? listWidth_() : 0);
    row_->setJuggler(juggler_);
    addChild(row_);
}

void MessageItemRenderer::commitRecord(const SocialItem& record) {
    // Relies on createRow having run, since the row is used without a test.
    row_->updateData(record);
}

void MessageItemRenderer::layoutRow() {
    if (row_) row_->updateView();
}

void MessageItemRenderer::dispose() {
    // The row is detached and disposed before the reference is dropped; after that rowView returns
    // null and layoutRow does nothing.
    if (row_) row_->removeFromParent(Removal::Dispose);
    row_.reset();
    removeChildren(Removal::Dispose);
    SocialItemRenderer::dispose();
}

} // namespace game::theme::components
