/*
 * Turns touches into button states and taps, and states into the skin and icon on display. Setters
 * store a value and invalidate; the next draw picks the skin and icon for the state, measures the
 * content, saves the size and places everything. onTouch follows one touch at a time through
 * touchId_, where -1 means none, and a tap ends in trigger. Skins and icons are held for all
 * states, but just the current ones are children, which is why dispose has to look after the rest.
 */
#include "platform/controls/Button.h"

#include "platform/controls/TouchClaims.h"
#include "platform/display/EventType.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>

namespace platform::controls {

Button::Button() {
    // Skin, icon and label are all made untouchable, so the button's own area has to take the
    // touch.
    setHitsOwnArea(true);
    addEventListener(display::EventType::TOUCH, this, &Button::onTouch);
}

Button::~Button() = default;

// -- label ------------------------------------------------------------------------------------

void Button::setLabel(std::string label) {
    setAndInvalidate(label_, std::move(label), INVALIDATION_DATA);
}

void Button::setHasLabelTextRenderer(bool v) {
    if (hasLabelTextRenderer_ == v) return;
    hasLabelTextRenderer_ = v;
    if (isInitialized()) createLabel();
    invalidate(INVALIDATION_TEXT_RENDERER);
}

void Button::setLabelFactory(TextRendererFactory factory) {
    labelFactory_ = std::move(factory);
    if (isInitialized()) createLabel();
    invalidate(INVALIDATION_TEXT_RENDERER);
}

void Button::createLabel() {
    // The old label is disposed before a new one is made, so calling this again never leaves two
    // labels. The text is not copied over here: draw sets it from label_.
    if (labelRenderer_) {
        labelRenderer_->removeFromParent(display::Removal::Dispose);
        labelRenderer_.reset();
    }
    if (!hasLabelTextRenderer_) return;
    labelRenderer_ = createTextRenderer(labelFactory_);
    labelRenderer_->setTouchable(false);
    addChild(labelRenderer_);
}

void Button::initialize() {
    createLabel();
}

// -- skins and icons --------------------------------------------------------------------------

const std::shared_ptr<display::DisplayObject>& Button::skin(ButtonState state) const {
    return skins_[slot(state)];
}
const std::shared_ptr<display::DisplayObject>& Button::icon(ButtonState state) const {
    return icons_[slot(state)];
}

void Button::setDefaultSkin(std::shared_ptr<display::DisplayObject> skin) {
    // The display does not change yet. currentSkin_ keeps the old skin alive and on show until the
    // next draw compares the two and swaps them.
    setAndInvalidate(defaultSkin_, std::move(skin), INVALIDATION_SKIN);
}

void Button::setSkin(ButtonState state, std::shared_ptr<display::DisplayObject> skin) {
    setAndInvalidate(skins_[slot(state)], std::move(skin), INVALIDATION_SKIN);
}

void Button::setDefaultIcon(std::shared_ptr<display::DisplayObject> icon) {
    setAndInvalidate(defaultIcon_, std::move(icon), INVALIDATION_SKIN);
}

void Button::setIcon(ButtonState state, std::shared_ptr<display::DisplayObject> icon) {
    setAndInvalidate(icons_[slot(state)], std::move(icon), INVALIDATION_SKIN);
}

std::shared_ptr<display::DisplayObject> Button::skinForState(ButtonState state) const {
    const auto& own = skins_[slot(state)];
    return own ? own : defaultSkin_;
}

std::shared_ptr<display::DisplayObject> Button::iconForState(ButtonState state) const {
    const auto& own = icons_[slot(state)];
    return own ? own : defaultIcon_;
}

void Button::setIconPosition(IconPosition p) {
    iconPosition_ = p;
    invalidate(INVALIDATION_LAYOUT);
}
void Button::setGap(double v) {
    gap_ = v;
    invalidate(INVALIDATION_LAYOUT);
}
void Button::setPadding(const display::Padding& padding) {
    setAndInvalidate(padding_, padding, INVALIDATION_LAYOUT);
}
void Button::setHorizontalAlign(HorizontalAlign a) {
    horizontalAlign_ = a;
    invalidate(INVALIDATION_LAYOUT);
}
void Button::setVerticalAlign(VerticalAlign a) {
    verticalAlign_ = a;
    invalidate(INVALIDATION_LAYOUT);
}

// -- state ------------------------------------------------------------------------------------

void Button::setIsEnabled(bool value) {
    if (isEnabled() == value) return;
    // The base flag has to change first, because changeState reads isEnabled() and would otherwise
    // force Disabled while enabling. Dropping the touch means a press under way no longer ends in
    // a tap.
    Control::setIsEnabled(value);
    touchId_ = -1;
    changeState(value ? ButtonState::Up : ButtonState::Disabled);
}

void Button::changeState(ButtonState state) {
    // Whatever a caller asks for, a disabled button stays Disabled.
    if (!isEnabled()) state = ButtonState::Disabled;
    setAndInvalidate(state_, state, INVALIDATION_STATE);
}

void Button::trigger() {
    if (!isEnabled()) return;
    auto self = sharedFromThis(); // a listener may drop the last reference
    // Runs before the event, so that listeners see the result of the tap, such as a toggled
    // selection.
    onTapped();
    dispatchEventWith(TRIGGERED);
}

void Button::onTouch(display::TouchEvent& e) {
    if (!isEnabled()) {
        touchId_ = -1;
        return;
    }
    auto* stage = this->stage();
    if (stage == nullptr) return;
    // While a touch is followed, other touches are ignored: a second finger can neither change the
    // state nor cause a tap. An event without the followed touch changes nothing.
    if (touchId_ >= 0) {
        const display::Touch* touch = e.getTouch(this, std::nullopt, touchId_);
        if (touch == nullptr) return;
        // A scroller took the touch over: this is a drag, not a press.
        if (TouchClaims::of(*stage).isClaimedByOther(touch->id(), this)) {
            touchId_ = -1;
            changeState(ButtonState::Up);
            return;
        }
        // The test runs on the whole stage rather than on the button alone, so an object lying
        // over the button counts as being off it.
        const display::DisplayObject* under = stage->hitTest({touch->globalX(), touch->globalY()});
        const bool over = under != nullptr && contains(under);
        if (touch->phase() == display::TouchPhase::Moved) {
            changeState(over ? ButtonState::Down : ButtonState::Up);
        } else if (touch->phase() == display::TouchPhase::Ended) {
            // The press is fully closed before trigger runs, since a listener may disable or
            // dispose the button and nothing may overwrite that state afterwards.
            touchId_ = -1;
            changeState(ButtonState::Up);
            if (over) trigger();
        }
        return;
    }
    if (const display::Touch* began = e.getTouch(this, display::TouchPhase::Began)) {
        touchId_ = began->id();
        changeState(ButtonState::Down);
        return;
    }
    // No press is under way here, so the state just follows the pointer; an event with neither a
    // began nor a hover touch on the button returns it to Up.
    if (e.getTouch(this, display::TouchPhase::Hover) != nullptr)
        changeState(ButtonState::Hover);
    else
        changeState(ButtonState::Up);
}

// -- drawing ----------------------------------------------------------------------------------

display::Rectangle Button::naturalSize(display::DisplayObject& object) {
    validateIfControl(&object);
    return {0, 0, object.width(), object.height()};
}

void Button::refreshSkinAndIcon() {
    auto skin = skinForState(state_);
    if (skin != currentSkin_) {
        // One object may serve several states, in which case nothing is swapped. The parent check
        // leaves alone a skin that has been added elsewhere meanwhile.
        if (currentSkin_ && currentSkin_->parent() == this) removeChild(currentSkin_.get());
        currentSkin_ = skin;
        if (currentSkin_) {
            // Its own size before the button first resizes it; a skin shown earlier was resized
            // to the button, which is the same answer once measured.
            skinNatural_ = naturalSize(*currentSkin_);
            currentSkin_->setTouchable(false);
            // Index 0 puts the skin behind everything. The icon goes directly above it, at 1, or
            // at 0 without a skin, and so both stay below the label.
            addChildAt(currentSkin_, 0);
        } else {
            skinNatural_ = {};
        }
    }
    auto icon = iconForState(state_);
    if (icon != currentIcon_) {
        if (currentIcon_ && currentIcon_->parent() == this) removeChild(currentIcon_.get());
        currentIcon_ = icon;
        if (currentIcon_) {
            currentIcon_->setTouchable(false);
            addChildAt(currentIcon_, currentSkin_ ? 1 : 0);
        }
    }
}

display::Rectangle Button::measureContent(double labelWidth) {
    double lw = 0, lh = 0;
    const bool hasText = labelRenderer_ && !label_.empty();
    if (hasText) {
        // NaN means no limit. The explicit width is cleared as well, so that the label reports the
        // size its text needs and not one set earlier.
        labelRenderer_->setMaxWidth(std::isnan(labelWidth) ? kInfinity : std::max(0.0, labelWidth));
        labelRenderer_->setWidth(kNaN);
        labelRenderer_->validate();
        lw = labelRenderer_->width();
        lh = labelRenderer_->height();
    }
    double iw = 0, ih = 0;
    if (currentIcon_) {
        validateIfControl(currentIcon_.get());
        iw = currentIcon_->width();
        ih = currentIcon_->height();
    }
    // The gap counts just when there are both text and icon. An icon of 20 x 20, a label of 60 x
    // 18 and a gap of 10 give 90 x 20 side by side, or 60 x 48 stacked.
    const double g = hasText && currentIcon_ ? gap_ : 0;
    if (iconPosition_ == IconPosition::Top || iconPosition_ == IconPosition::Bottom)
        return {0, 0, std::max(iw, lw), ih + g + lh};
    return {0, 0, iw + g + lw, std::max(ih, lh)};
}

void Button::draw() {
    if (labelRenderer_) {
        labelRenderer_->setText(label_);
        labelRenderer_->setVisible(!label_.empty());
    }
    refreshSkinAndIcon();

    // The label may use the width left by the paddings (and a side icon) when the width is set.
    double labelWidth = kNaN;
    // An explicit width of 200 with side paddings of 10, an icon of 24 on the left and a gap of 10
    // leaves 200 - 20 - 34 = 146 for the label. An icon above or below takes no width from it.
    if (!needsWidth()) {
        labelWidth = explicitWidth() - padding_.left - padding_.right;
        if (currentIcon_ && (iconPosition_ == IconPosition::Left || iconPosition_ == IconPosition::Right))
            labelWidth -= currentIcon_->width() + gap_;
    }
    const auto content = measureContent(labelWidth);
    // The sizes compete per axis: a 100 x 40 skin around content of 120 x 20 with paddings of 10
    // gives 140 x 40. This must come before the skin is sized and the content placed, as both read
    // the actual size.
    saveMeasurements(std::max(skinNatural_.width, content.width + padding_.left + padding_.right),
                     std::max(skinNatural_.height, content.height + padding_.top + padding_.bottom));

    if (currentSkin_) {
        currentSkin_->setPosition(0, 0);
        setObjectSize(*currentSkin_, actualWidth(), actualHeight());
    }
    layoutContent();
}

void Button::layoutContent() {
    const bool hasText = labelRenderer_ && !label_.empty();
    const double boxX = padding_.left, boxY = padding_.top;
    const double boxW = actualWidth() - padding_.left - padding_.right;
    const double boxH = actualHeight() - padding_.top - padding_.bottom;
    const double lw = hasText ? labelRenderer_->width() : 0, lh = hasText ? labelRenderer_->height() : 0;
    const double iw = currentIcon_ ? currentIcon_->width() : 0,
                 ih = currentIcon_ ? currentIcon_->height() : 0;
    const double g = hasText && currentIcon_ ? gap_ : 0;
    const bool stacked = iconPosition_ == IconPosition::Top || iconPosition_ == IconPosition::Bottom;
    // Same sums as in measureContent, so the two must change together or the content will not fit
    // the measured size.
    const double blockW = stacked ? std::max(iw, lw) : iw + g + lw;
    const double blockH = stacked ? ih + g + lh : std::max(ih, lh);
    const double hf = alignFraction(horizontalAlign_);
    const double vf = alignFraction(verticalAlign_);
    // A box 180 wide, a block of 90 and a fraction of 0.5 put the block 45 after the left padding.
    // If the block is larger than the box the difference is negative, and at 0.5 it sticks out
    // equally on both sides.
    const double bx = boxX + (boxW - blockW) * hf;
    const double by = boxY + (boxH - blockH) * vf;

    double ix = 0, iy = 0, lx = 0, ly = 0;
    switch (iconPosition_) {
    case IconPosition::Top:
        // Within the block the smaller part is aligned by the same fraction: a 20 wide icon over a
        // 60 wide label starts 20 further right at 0.5.
        ix = bx + (blockW - iw) * hf;
        iy = by;
        lx = bx + (blockW - lw) * hf;
        ly = by + ih + g;
        break;
    case IconPosition::Bottom:
        lx = bx + (blockW - lw) * hf;
        ly = by;
        ix = bx + (blockW - iw) * hf;
        iy = by + lh + g;
        break;
    case IconPosition::Left:
        ix = bx;
        iy = by + (blockH - ih) * vf;
        lx = bx + iw + g;
        ly = by + (blockH - lh) * vf;
        break;
    case IconPosition::Right:
        lx = bx;
        ly = by + (blockH - lh) * vf;
        ix = bx + lw + g;
        iy = by + (blockH - ih) * vf;
        break;
    }
    if (currentIcon_) currentIcon_->setPosition(ix, iy);
    if (hasText) labelRenderer_->setPosition(lx, ly);
}

void Button::dispose() {
    if (isDisposed()) return;
    touchId_ = -1;
    // Skins and icons not shown now are not children: dispose them here, each once.
    std::vector<display::DisplayObject*> done;
    // Parts that are children of this button are left to Control::dispose. One object may fill
    // several slots, so done remembers the addresses already handled; they are compared, not
    // dereferenced.
    auto disposeOnce = [&](std::shared_ptr<display::DisplayObject>& o) {
        if (o && o->parent() != this && std::find(done.begin(), done.end(), o.get()) == done.end()) {
            done.push_back(o.get());
            o->dispose();
        }
        o.reset();
    };
    disposeOnce(defaultSkin_);
    disposeOnce(defaultIcon_);
    for (auto& s : skins_)
        disposeOnce(s);
    for (auto& i : icons_)
        disposeOnce(i);
    // These go after the loops but before the base call; the shown parts are still held by the
    // child list until then.
    currentSkin_.reset();
    currentIcon_.reset();
    labelRenderer_.reset();
    Control::dispose();
}

} // namespace platform::controls
