/*
 * Keeps a row or column of buttons in step with a list of records. A new collection, factory or
 * style name goes through onDataChange, while layout setters just invalidate. The next draw
 * rebuilds the buttons if needed, measures them at their natural size, lets RunLayout::arrange
 * compute the final rectangles and applies these. A press runs the record's own callback first and
 * then dispatches TRIGGERED with the record as data.
 */
#include "platform/controls/ButtonGroup.h"

#include "platform/controls/ItemLabel.h"
#include "platform/host/Object.h"

#include <algorithm>

namespace platform::controls {

std::string defaultItemLabel(const std::any& item) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, so the types can
    // be tried in turn. They must match exactly. An object whose label is missing or not a string,
    // such as a number, gives an empty text.
    if (const auto* s = std::any_cast<std::string>(&item)) return *s;
    if (const auto* c = std::any_cast<const char*>(&item)) return *c ? *c : "";
    if (const auto* b = std::any_cast<ButtonGroupItem>(&item)) return b->label;
    const Object* o = std::any_cast<Object>(&item);
    if (o == nullptr)
        if (const auto* p = std::any_cast<std::shared_ptr<Object>>(&item)) o = p->get();
    if (o != nullptr && o->is_object()) {
        auto it = o->find("label");
        if (it != o->end() && it->is_string()) return it->get<std::string>();
    }
    return {};
}

display::Rectangle RunLayout::arrange(std::vector<display::Rectangle>& items, double width,
                                      double height) const {
    const bool row = direction == Direction::Horizontal;
    const std::size_t n = items.size();
    double maxAlong = 0, sumAlong = 0, maxCross = 0;
    for (const auto& r : items) {
        // From here on sizes are "along" the run or "across" it, so one set of sums serves rows
        // and columns.
        const double a = row ? r.width : r.height, c = row ? r.height : r.width;
        maxAlong = std::max(maxAlong, a);
        sumAlong += a;
        maxCross = std::max(maxCross, c);
    }
    const double gaps = n > 1 ? gap * static_cast<double>(n - 1) : 0;
    const double padA0 = row ? padding.left : padding.top, padA1 = row ? padding.right : padding.bottom;
    const double padC0 = row ? padding.top : padding.left, padC1 = row ? padding.bottom : padding.right;
    const double knownAlong = row ? width : height, knownCross = row ? height : width;
    const double innerAlong = std::isnan(knownAlong) ? kNaN : std::max(0.0, knownAlong - padA0 - padA1);
    // With no size given across the run, the largest item sets it; stretched items then all become
    // as tall, or as wide, as that one.
    const double innerCross = std::isnan(knownCross) ? maxCross : std::max(0.0, knownCross - padC0 - padC1);
    const HorizontalAlign hA = horizontalAlign;
    const VerticalAlign vA = verticalAlign;
    const bool stretchAlong =
        distribute || (row ? hA == HorizontalAlign::Justify : vA == VerticalAlign::Justify);
    const bool stretchCross = row ? vA == VerticalAlign::Justify : hA == HorizontalAlign::Justify;
    const double alongFrac = row ? alignFraction(hA) : alignFraction(vA);
    const double crossFrac = row ? alignFraction(vA) : alignFraction(hA);

    // Stretching without a known length makes all items as long as the longest. With 320 known,
    // three items and gaps of 10, each becomes (320 - 20) / 3 = 100.
    double each = maxAlong;
    if (stretchAlong && !std::isnan(innerAlong) && n > 0) each = (innerAlong - gaps) / static_cast<double>(n);
    const double total = stretchAlong ? each * static_cast<double>(n) + gaps : sumAlong + gaps;
    double pos = padA0;
    // Spare room moves the start. Widths of 50, 80 and 30 with gaps of 10 total 180; in 320 at a
    // fraction of 0.5 the items begin at 70, 130 and 220. A run that is too long starts at the
    // padding and overflows at the far end.
    if (!std::isnan(innerAlong) && innerAlong > total) pos += (innerAlong - total) * alongFrac;
    for (auto& r : items) {
        double& a = row ? r.width : r.height;
        double& c = row ? r.height : r.width;
        double& ap = row ? r.x : r.y;
        double& cp = row ? r.y : r.x;
        // The references write into the item itself, so the stretched sizes must be set before the
        // offset and the next position are computed from them.
        if (stretchAlong) a = each;
        if (stretchCross) c = innerCross;
        ap = pos;
        cp = padC0 + (innerCross - c) * crossFrac;
        pos += a + gap;
    }
    const double boxAlong = std::isnan(knownAlong) ? total + padA0 + padA1 : knownAlong;
    const double boxCross = std::isnan(knownCross) ? maxCross + padC0 + padC1 : knownCross;
    return row ? display::Rectangle{0, 0, boxAlong, boxCross} : display::Rectangle{0, 0, boxCross, boxAlong};
}

void ButtonGroup::setDataProvider(std::shared_ptr<ListCollection> data) {
    // Listeners leave the old collection first, so it can no longer cause rebuilds, and setting
    // the same collection again does not register them twice. Null is allowed and empties the
    // group.
    if (data_)
        for (const char* t :
             {ListCollection::CHANGE, ListCollection::UPDATE_ITEM, ListCollection::UPDATE_ALL})
            data_->removeEventListener(t, this, &ButtonGroup::onDataChange);
    data_ = std::move(data);
    if (data_)
        for (const char* t :
             {ListCollection::CHANGE, ListCollection::UPDATE_ITEM, ListCollection::UPDATE_ALL})
            data_->addEventListener(t, this, &ButtonGroup::onDataChange);
    onDataChange();
}

void ButtonGroup::setButtonFactory(ButtonFactory f) {
    factory_ = std::move(f);
    onDataChange();
}
void ButtonGroup::setFirstButtonFactory(ButtonFactory f) {
    firstFactory_ = std::move(f);
    onDataChange();
}
void ButtonGroup::setLastButtonFactory(ButtonFactory f) {
    lastFactory_ = std::move(f);
    onDataChange();
}
void ButtonGroup::setCustomButtonStyleName(std::string name) {
    customStyleName_ = std::move(name);
    onDataChange();
}
void ButtonGroup::setDirection(Direction d) {
    direction_ = d;
    invalidate(INVALIDATION_LAYOUT);
}
void ButtonGroup::setGap(double v) {
    gap_ = v;
    invalidate(INVALIDATION_LAYOUT);
}
void ButtonGroup::setDistributeButtonSizes(bool v) {
    distribute_ = v;
    invalidate(INVALIDATION_LAYOUT);
}
void ButtonGroup::setHorizontalAlign(HorizontalAlign a) {
    horizontalAlign_ = a;
    invalidate(INVALIDATION_LAYOUT);
}
void ButtonGroup::setVerticalAlign(VerticalAlign a) {
    verticalAlign_ = a;
    invalidate(INVALIDATION_LAYOUT);
}
void ButtonGroup::setPadding(const display::Padding& padding) {
    setAndInvalidate(padding_, padding, INVALIDATION_LAYOUT);
}

void ButtonGroup::rebuild() {
    for (auto& b : buttons_)
        b->removeFromParent(display::Removal::Dispose);
    buttons_.clear();
    const std::size_t n = data_ ? data_->length() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A single button counts as the first, not the last. If the chosen factory returns null,
        // the general one is tried and then a plain Button.
        const ButtonFactory* f = &factory_;
        if (i == 0 && firstFactory_) f = &firstFactory_;
        if (i + 1 == n && n > 1 && lastFactory_) f = &lastFactory_;
        std::shared_ptr<Button> b = *f ? (*f)() : nullptr;
        if (!b && factory_) b = factory_();
        if (!b) b = std::make_shared<Button>();
        if (!customStyleName_.empty()) b->styleNameList().add(customStyleName_);
        const std::any& item = data_->getItemAt(i);
        b->setLabel(defaultItemLabel(item));
        if (const auto* bi = std::any_cast<ButtonGroupItem>(&item)) b->setIsEnabled(bi->isEnabled);
        b->addEventListener(Button::TRIGGERED, *this, "press", [this, i] {
            // The button remembers an index, not a record, and the list may have shrunk since the
            // last rebuild; a press past its end is ignored.
            if (!data_ || i >= data_->length()) return;
            auto self = sharedFromThis(); // the handler may close what holds this group
            // A copy, because the callback may change the list before the event carries the record
            // on.
            const std::any item = data_->getItemAt(i);
            if (const auto* bi = std::any_cast<ButtonGroupItem>(&item))
                if (bi->triggered) bi->triggered();
            dispatchEventWith(TRIGGERED, false, item);
        });
        buttons_.push_back(b);
        addChild(b);
    }
}

void ButtonGroup::draw() {
    if (rebuildNeeded_) {
        // Cleared before rebuilding, so a request made during the rebuild is kept for the next
        // draw.
        rebuildNeeded_ = false;
        rebuild();
    }
    std::vector<display::Rectangle> sizes;
    for (auto& b : buttons_) {
        // Drops the size given by the previous pass; otherwise a stretched button would report
        // that as its natural size.
        b->setSize(kNaN, kNaN);
        b->validate();
        sizes.push_back({0, 0, b->width(), b->height()});
    }
    RunLayout run{direction_, gap_, distribute_, horizontalAlign_, verticalAlign_, padding_};
    const auto box =
        run.arrange(sizes, needsWidth() ? kNaN : explicitWidth(), needsHeight() ? kNaN : explicitHeight());
    saveMeasurements(box.width, box.height);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setSize(sizes[i].width, sizes[i].height);
        // Lets the button lay out its label and icon again at the final size.
        buttons_[i]->validate();
        buttons_[i]->setPosition(sizes[i].x, sizes[i].y);
    }
}

void ButtonGroup::dispose() {
    if (isDisposed()) return;
    // Takes the listeners off the collection, which others may share and keep longer than this
    // group. The buttons are still children, so clearing the vector just gives up the extra
    // references.
    setDataProvider(nullptr);
    buttons_.clear();
    Control::dispose();
}

} // namespace platform::controls
