/*
 * Shows one record as a text label over an optional skin and turns a tap into a selection change.
 * Setters only store and invalidate; draw() then picks the skin, fills and measures the label, and
 * sizes the row around it. onTouch follows one touch at a time from its start to its end, using
 * touchId_, where -1 means none.
 */
#include "platform/controls/DefaultListItemRenderer.h"

#include "platform/controls/ItemLabel.h"
#include "platform/controls/List.h"
#include "platform/controls/TouchClaims.h"
#include "platform/display/EventType.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

namespace platform::controls {

DefaultListItemRenderer::DefaultListItemRenderer() {
    setHitsOwnArea(true);
    addEventListener(display::EventType::TOUCH, this, &DefaultListItemRenderer::onTouch);
}

void DefaultListItemRenderer::setLabelFunction(LabelFunction f) {
    labelFunction_ = std::move(f);
    invalidate(INVALIDATION_DATA);
}

void DefaultListItemRenderer::setDefaultSkin(std::shared_ptr<display::DisplayObject> skin) {
    defaultSkin_ = std::move(skin);
    invalidate(INVALIDATION_SKIN);
}

void DefaultListItemRenderer::setSelectedSkin(std::shared_ptr<display::DisplayObject> skin) {
    selectedSkin_ = std::move(skin);
    invalidate(INVALIDATION_SKIN);
}

void DefaultListItemRenderer::setPadding(double v) {
    padding_ = v;
    invalidate(INVALIDATION_LAYOUT);
}

std::string DefaultListItemRenderer::labelText() const {
    return label_ ? label_->text() : std::string();
}

void DefaultListItemRenderer::initialize() {
    label_ = createTextRenderer(labelFactory_);
    // Keeps the label from being a touch target, so that the row itself receives the touch.
    label_->setTouchable(false);
    addChild(label_);
}

void DefaultListItemRenderer::draw() {
    // A selected row without a selected skin keeps the default one.
    auto skin = isSelected() && selectedSkin_ ? selectedSkin_ : defaultSkin_;
    if (skin != currentSkin_) {
        if (currentSkin_ && currentSkin_->parent() == this) removeChild(currentSkin_.get());
        currentSkin_ = skin;
        if (currentSkin_) {
            // Index 0 puts the skin behind the label.
            currentSkin_->setTouchable(false);
            addChildAt(currentSkin_, 0);
        }
    }
    label_->setText(labelFunction_ ? labelFunction_(data()) : defaultItemLabel(data()));
    // Clears any explicit width so that validate() measures the new text, which the next lines
    // rely on.
    label_->setWidth(kNaN);
    label_->validate();
    // The row's size must be settled before the skin is stretched to it. A 40 x 20 label with
    // padding 10 measures 60 x 40.
    saveMeasurements(label_->width() + 2 * padding_, label_->height() + 2 * padding_);
    if (currentSkin_) {
        currentSkin_->setPosition(0, 0);
        setObjectSize(*currentSkin_, actualWidth(), actualHeight());
    }
    // Centres the label vertically on a whole pixel: a row 51 high with a label 20 high gives
    // 15.5, rounded to 16.
    label_->setPosition(padding_, std::round((actualHeight() - label_->height()) / 2));
}

void DefaultListItemRenderer::onTouch(display::TouchEvent& e) {
    if (!isEnabled()) return;
    if (touchId_ < 0) {
        if (auto* t = e.getTouch(this, display::TouchPhase::Began)) touchId_ = t->id();
        return;
    }
    auto* t = e.getTouch(this, display::TouchPhase::Ended, touchId_);
    if (t == nullptr) return;
    const int id = touchId_;
    // The touch is forgotten before the checks below, so that each early return leaves the row
    // ready for the next one.
    touchId_ = -1;
    auto* stage = this->stage();
    if (stage == nullptr || TouchClaims::of(*stage).isClaimedByOther(id, this)) return; // scrolled: no tap
    // The touch may have ended elsewhere, so it counts only if the object now under it is within
    // this row.
    const display::DisplayObject* under = stage ? stage->hitTest({t->globalX(), t->globalY()}) : nullptr;
    if (under == nullptr || !contains(under)) return;
    const bool multiple = owner() != nullptr && owner()->allowMultipleSelection();
    // With single selection, tapping a selected row leaves it selected.
    setIsSelected(multiple ? !isSelected() : true);
}

void DefaultListItemRenderer::dispose() {
    if (isDisposed()) return;
    for (auto* s : {&defaultSkin_, &selectedSkin_}) {
        // A skin that is not a child at the moment is disposed here; one still attached is left to
        // Control::dispose().
        if (*s && (*s)->parent() != this) (*s)->dispose();
        s->reset();
    }
    currentSkin_.reset();
    Control::dispose();
}

} // namespace platform::controls
