/*
 * Shows a friend as a challenge tile with photo, name, win and lost rows, a selection mark and a
 * cover for friends who cannot be picked. The tile builds its plain and green parts together and
 * `toogleSelect` switches between them, except for the green frame, which is made on first need.
 * `updateData` copies a record into the parts, and `updateView` must follow it to place the new
 * texts and to show or hide the cover. `ChallengeItemRenderer` puts the tile in a list row, passes
 * records and layout on to it, and reports a tap as an event instead of changing the selection
 * itself.
 */
#include "theme/components/ChallengeFriendItem.h"

#include "platform/controls/ToggleButton.h"
#include "platform/display/EventType.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/events/Event.h"
#include "theme/BaseThemeConfig.h"
#include "theme/components/FocusItem.h"
#include "theme/components/SocialEvents.h"

#include <algorithm>

namespace game::theme::components {

using platform::display::Removal;

namespace {

constexpr char kStrip[] = "Panels/sc3_itemLabelContainer";
constexpr char kGreenStrip[] = "Panels/sc3_itemLabelContainer_green";
constexpr char kCover[] = "Panels/sc9_focusItem_off";
constexpr char kRibbon[] = "Panels/sc9_focusItem_timeLeft";
constexpr unsigned kPlainStrip = 0x1C3A70, kPlainGreenStrip = 0x2E7A22;

} // namespace

ChallengeFriendItem::ChallengeFriendItem(const std::shared_ptr<platform::display::Texture>& photo,
                                         const std::string& caption) {
    const auto& box = BaseThemeConfig::CHALLENGE_CONTAINER_DIMENSIONS;
    frame_ = std::make_shared<FocusItemContainer>(box.width, box.height);
    photo_ = std::make_shared<FocusItem>(photo);
    photo_->setContainerDimensions(BaseThemeConfig::CHALLENGE_ITEM_DIMENSIONS.width,
                                   BaseThemeConfig::CHALLENGE_ITEM_DIMENSIONS.height);
    name_ = socialLabel("", caption);
    selector_ = std::make_shared<platform::controls::Radio>();
    // A toggle group per tile keeps the radios independent: checking one tile does not uncheck
    // another.
    selector_->setToggleGroup(std::make_shared<platform::controls::ToggleGroup>());
    selector_->setSize(50, 19);
    // The radio is only an indicator. Touches pass it by, and its state changes through `check`.
    selector_->setTouchable(false);
    winStrip_ = socialStrip(*this, kStrip, 10, 26, false, kPlainStrip);
    lostStrip_ = socialStrip(*this, kStrip, 10, 26, false, kPlainStrip);
    winStripGreen_ = socialStrip(*this, kGreenStrip, 10, 26, false, kPlainGreenStrip);
    lostStripGreen_ = socialStrip(*this, kGreenStrip, 10, 26, false, kPlainGreenStrip);
    winCaption_ = socialLabel("params-mini-cyan-gral", social::translate(*this, "win"));
    // Taking the text from the plain caption keeps both versions identical, so switching colour
    // does not change the wording.
    winCaptionGreen_ = socialLabel("params-mini-green-gral", winCaption_->text());
    winValue_ = socialLabel("params-small-green", "2");
    lostCaption_ = socialLabel("params-mini-cyan-gral", social::translate(*this, "lost"));
    lostCaptionGreen_ = socialLabel("params-mini-green-gral", lostCaption_->text());
    lostValue_ = socialLabel("params-small-green", "3");
    // Cover, ribbon and ribbon text share one layer, so a single visibility switch handles the
    // three of them.
    coverLayer_ = platform::display::Sprite::create();
    cover_ = socialSlice9(*this, kCover, 70, 85, 6, 6, 0x505050, 0.7);
    ribbon_ = socialSlice9(*this, kRibbon, 108, 50, 6, 6, 0x9C2A2A);
    ribbonText_ = socialLabel("", social::translate(*this, "challenged"));
    coverLayer_->addChild(cover_);
    coverLayer_->addChild(ribbon_);
    coverLayer_->addChild(ribbonText_);
    coverLayer_->setVisible(false);
    // The green parts start hidden because the tile starts with its plain look.
    for (const auto& green : std::initializer_list<std::shared_ptr<platform::display::DisplayObject>>{
             winStripGreen_, lostStripGreen_, winCaptionGreen_, lostCaptionGreen_})
        green->setVisible(false);
    // List order is depth order: the frame lies at the back and the cover layer above everything
    // else.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::display::DisplayObject>>{
             frame_, photo_, selector_, name_, winStrip_, lostStrip_, winStripGreen_, lostStripGreen_,
             winCaption_, winCaptionGreen_, winValue_, lostCaption_, lostCaptionGreen_, lostValue_,
             coverLayer_})
        addChild(part);
    updateView();
}

// Selection alone is not enough for the green frame, which may not have been built; the plain one
// is returned then.
std::shared_ptr<FocusItemContainer> ChallengeFriendItem::currentFrame() const {
    return green_ && greenFrame_ ? greenFrame_ : frame_;
}

void ChallengeFriendItem::updateData(const SocialItem& record) {
    // Cleared before the null check, so a tile given no record shows no name.
    name_->setText({});
    if (!record) return;
    const auto& f = record->fields;
    // A record without the "selectable" key counts as selectable; only a present key with a false
    // flag blocks the tile.
    const bool selectable = !f.contains("selectable") || social::flag(f, "selectable");
    // The touchable flag doubles as the tile's "can be picked" state: `updateView` reads it for
    // the cover and the renderer's `onTouch` before reporting a tap.
    setTouchable(selectable);
    name_->setText(social::upper(*this, social::text(f, "label").value_or("")));
    if (record->thumbnail) photo_->addPhoto(record->thumbnail);
    const bool selected = social::flag(f, "selected");
    // Two separate calls, because `check` sets only the radio and `toogleSelect` only the colours.
    check(selected);
    toogleSelect(selected);
    if (auto win = social::text(f, "win")) winValue_->setText(*win);
    // The lost count comes under the key "loose", not "lost".
    if (auto lost = social::text(f, "loose")) lostValue_->setText(*lost);
}

// Places the parts from top to bottom, since each position builds on the size of the part above.
// Measures come from the plain frame even while the green one is on show; both are built from the
// same box dimensions.
void ChallengeFriendItem::updateView() {
    const double w = frame_->image()->width(), h = frame_->image()->height();
    if (greenFrame_) greenFrame_->setPosition(0, 0);
    photo_->setPosition((w - photo_->width()) / 2, h * 0.09);
    // The radio must be validated before its width and height are read, or they may be out of
    // date.
    selector_->validate();
    // Centres the radio on the photo's top right corner: with the photo at x 10 and 60 wide, a
    // radio 50 wide goes to 10 + 60 - 25 = 45.
    selector_->setPosition(photo_->x() + photo_->width() - selector_->width() / 2,
                           photo_->y() - selector_->height() / 2);
    // Fitting comes before placing, as it can change the width used for centring and the height
    // the rows start from.
    fitLabel(*name_, w * 0.9);
    name_->setPosition((w - name_->width()) / 2, photo_->y() + photo_->height() + h * 0.02);
    // In a frame 100 wide the strips are 80 wide and start at 10, captions start at 15 and are
    // fitted to 48, and values are fitted to 24 and end at 85.
    const double stripW = w * 0.8, stripX = (w - stripW) / 2;
    double y = name_->y() + name_->height() + 2;
    struct Row {
        std::shared_ptr<platform::display::DisplayObject> strip, greenStrip;
        std::shared_ptr<platform::controls::Label> caption, greenCaption, value;
    };
    for (const auto& row : {Row{winStrip_, winStripGreen_, winCaption_, winCaptionGreen_, winValue_},
                            Row{lostStrip_, lostStripGreen_, lostCaption_, lostCaptionGreen_, lostValue_}}) {
        // Both colour versions are placed, including the hidden ones, so `toogleSelect` can switch
        // them without a new layout.
        for (const auto& strip : {row.strip, row.greenStrip}) {
            strip->setWidth(stripW);
            strip->setPosition(stripX, y);
        }
        const double sh = row.strip->height();
        for (const auto& caption : {row.caption, row.greenCaption}) {
            fitLabel(*caption, stripW * 0.6);
            caption->setPosition(stripX + 5, y + (sh - caption->height()) / 2);
        }
        fitLabel(*row.value, stripW * 0.3);
        row.value->setPosition(stripX + stripW - w * 0.05 - row.value->width(),
                               y + (sh - row.value->height()) / 2);
        // With strips 26 high, the lost row starts 30 below the win row.
        y += sh + 4;
    }
    // The cover follows the touchable flag only here, so a change of the flag shows at the next
    // layout.
    coverLayer_->setVisible(!touchable());
    if (!touchable()) {
        cover_->setPosition(0, 0);
        cover_->setWidth(w);
        cover_->setHeight(h);
        // On a frame of 100 x 120 the ribbon becomes 90 x 48 and is centred at (5, 36).
        ribbon_->setWidth(w * 0.9);
        ribbon_->setHeight(h * 0.4);
        ribbon_->setPosition((w - ribbon_->width()) / 2, (h - ribbon_->height()) / 2);
        fitLabel(*ribbonText_, ribbon_->width() * 0.9);
        ribbonText_->setPosition(ribbon_->x() + (ribbon_->width() - ribbonText_->width()) / 2,
                                 ribbon_->y() + (ribbon_->height() - ribbonText_->height()) / 2);
    }
}

void ChallengeFriendItem::toogleSelect(bool select) {
    // A repeated call with the same state leaves the children untouched.
    if (select == green_) return;
    if (select) {
        if (!greenFrame_) {
            const auto& box = BaseThemeConfig::CHALLENGE_CONTAINER_DIMENSIONS;
            greenFrame_ = std::make_shared<FocusItemContainer>(box.width, box.height, true);
        }
        // The new frame takes the old one's index. Added at the end instead, it would cover the
        // photo and the texts.
        const int depth = getChildIndex(frame_.get());
        if (depth >= 0) {
            // Removed without disposal, because the plain frame returns when the tile is
            // deselected.
            removeChild(frame_);
            addChildAt(greenFrame_, depth);
        }
    } else if (greenFrame_) {
        const int depth = getChildIndex(greenFrame_.get());
        if (depth >= 0) {
            removeChild(greenFrame_);
            addChildAt(frame_, depth);
        }
    }
    green_ = select;
    photo_->toogleSelect(select);
    winStrip_->setVisible(!select);
    lostStrip_->setVisible(!select);
    winCaption_->setVisible(!select);
    lostCaption_->setVisible(!select);
    winStripGreen_->setVisible(select);
    lostStripGreen_->setVisible(select);
    winCaptionGreen_->setVisible(select);
    lostCaptionGreen_->setVisible(select);
}

void ChallengeFriendItem::check(bool checked) {
    selector_->setIsSelected(checked);
}

// `updateView` uses the frame and the photo without a null check, so it must not be called once
// this has run.
void ChallengeFriendItem::dispose() {
    // The frame not on show is off the tile: it is freed here, the rest with the children.
    if (green_ && frame_) frame_->dispose();
    if (!green_ && greenFrame_) greenFrame_->dispose();
    removeChildren(Removal::Dispose);
    frame_.reset();
    greenFrame_.reset();
    photo_.reset();
    selector_.reset();
    cover_.reset();
    ribbon_.reset();
    coverLayer_.reset();
    DefaultView::dispose();
}

// -- ChallengeItemRenderer -------------------------------------------------------------------

ChallengeItemRenderer::ChallengeItemRenderer() {
    // The row counts as selected from the start, and the empty `setIsSelected` keeps the list from
    // changing that. What the user sees as selected comes from the record's "selected" field.
    selected_ = true;
    addEventListener(platform::display::EventType::TOUCH, this, &ChallengeItemRenderer::onTouch);
}

void ChallengeItemRenderer::setIsSelected(bool /*selected*/) {}

void ChallengeItemRenderer::createRow() {
    tile_ = std::make_shared<ChallengeFriendItem>();
    addChild(tile_);
}

void ChallengeItemRenderer::commitRecord(const SocialItem& record) {
    // Needs the tile, so `createRow` has to run first; a null record is handled by the tile.
    tile_->updateData(record);
}

void ChallengeItemRenderer::layoutRow() {
    if (tile_) tile_->updateView();
}

void ChallengeItemRenderer::onTouch(platform::display::TouchEvent& e) {
    if (!tapEnded(e)) return;
    auto held = record();
    if (!held || !tile_ || !tile_->touchable()) return;
    // A record without an index is reported as -1, so listeners must be ready for that value.
    const int index = static_cast<int>(social::number(held->fields, "index").value_or(-1));
    // The event bubbles, so a parent such as the list can listen once for its rows. The tile
    // changes only when an updated record comes back through `commitRecord`.
    platform::events::Event event(SocialEvents::ITEM_CHECKED, true, index);
    dispatchEvent(event);
}

void ChallengeItemRenderer::dispose() {
    removeEventListener(platform::display::EventType::TOUCH, this, &ChallengeItemRenderer::onTouch);
    // The tile is disposed of and its pointer cleared before the base class cleanup; a later
    // `layoutRow` then finds no tile and does nothing.
    if (tile_) tile_->removeFromParent(Removal::Dispose);
    tile_.reset();
    removeChildren(Removal::Dispose);
    SocialItemRenderer::dispose();
}

} // namespace game::theme::components
