/*
 * Draws one symbol per page and lets a tap pick the page whose symbol is nearest. Setters store a
 * value and invalidate; draw creates missing symbols, lists them in page order in shown_, measures
 * them and centres the run. Touch handling reads that same shown_, so a position in it is a page
 * index. CHANGE is sent for taps and code alike when the selected index changes.
 */
#include "platform/controls/PageIndicator.h"

#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>

namespace platform::controls {

PageIndicator::PageIndicator() {
    setHitsOwnArea(true);
    addEventListener(display::EventType::TOUCH, this, &PageIndicator::onTouch);
}

void PageIndicator::setPageCount(int count) {
    // At least one page always exists, which keeps the range in setSelectedIndex valid: std::clamp
    // needs its upper bound not below its lower.
    count = std::max(1, count);
    if (pageCount_ == count) return;
    pageCount_ = count;
    invalidate(INVALIDATION_DATA);
    // The selection falls back to the last page: with page 4 selected, shrinking from 5 pages to 3
    // selects page 2.
    if (selectedIndex_ >= pageCount_) {
        selectedIndex_ = pageCount_ - 1;
        dispatchEventWith(CHANGE);
    }
}

void PageIndicator::setSelectedIndex(int index) {
    index = std::clamp(index, 0, pageCount_ - 1);
    if (selectedIndex_ == index) return;
    selectedIndex_ = index;
    invalidate(INVALIDATION_SELECTED);
    dispatchEventWith(CHANGE);
}

void PageIndicator::dropSymbols() {
    for (auto& s : normals_)
        s->removeFromParent(display::Removal::Dispose);
    normals_.clear();
    if (selected_) selected_->removeFromParent(display::Removal::Dispose);
    selected_.reset();
    // Leaves taps without effect until draw has built the new symbols.
    shown_.clear();
}

void PageIndicator::setNormalSymbolFactory(SymbolFactory f) {
    normalFactory_ = std::move(f);
    dropSymbols();
    invalidate(INVALIDATION_STYLES);
}

void PageIndicator::setSelectedSymbolFactory(SymbolFactory f) {
    selectedFactory_ = std::move(f);
    dropSymbols();
    invalidate(INVALIDATION_STYLES);
}

void PageIndicator::setGap(double v) {
    gap_ = v;
    invalidate(INVALIDATION_LAYOUT);
}

void PageIndicator::setDirection(Direction d) {
    direction_ = d;
    invalidate(INVALIDATION_LAYOUT);
}

void PageIndicator::setPadding(double v) {
    padding_ = v;
    invalidate(INVALIDATION_LAYOUT);
}

void PageIndicator::draw() {
    auto make = [](const SymbolFactory& f, double alpha) {
        std::shared_ptr<display::DisplayObject> s = f ? f() : nullptr;
        if (!s) {
            s = display::Quad::create(12, 12, 0xFFFFFF);
            s->setAlpha(alpha);
        }
        s->setTouchable(false);
        return s;
    };
    if (!selected_) {
        selected_ = make(selectedFactory_, 1.0);
        addChild(selected_);
    }
    // A single selected symbol is moved from page to page, so one normal symbol fewer than there
    // are pages is enough.
    const int normalsNeeded = pageCount_ - 1;
    while (static_cast<int>(normals_.size()) < normalsNeeded) {
        normals_.push_back(make(normalFactory_, 0.5));
        addChild(normals_.back());
    }
    // With 4 pages and page 1 selected, the order is normal 0, selected, normal 1, normal 2.
    shown_.clear();
    int n = 0;
    for (int i = 0; i < pageCount_; ++i)
        shown_.push_back(i == selectedIndex_ ? selected_ : normals_[static_cast<std::size_t>(n++)]);
    // Surplus symbols from a larger page count are kept hidden for later growth.
    for (std::size_t i = static_cast<std::size_t>(normalsNeeded); i < normals_.size(); ++i)
        normals_[i]->setVisible(false);

    const bool row = direction_ == Direction::Horizontal;
    double along = 0, cross = 0;
    for (const auto& s : shown_) {
        validateIfControl(s.get());
        along += row ? s->width() : s->height();
        cross = std::max(cross, row ? s->height() : s->width());
    }
    // Three symbols 12 wide with a gap of 5 make 46. Padding of 4 gives a measured width of 54,
    // and centring in that box starts the run at 4, so padding needs no separate offset below.
    along += gap_ * (pageCount_ - 1);
    if (row)
        saveMeasurements(along + 2 * padding_, cross + 2 * padding_);
    else
        saveMeasurements(cross + 2 * padding_, along + 2 * padding_);

    // The run is centred in the indicator's box (which may be larger than measured).
    const double boxAlong = row ? actualWidth() : actualHeight();
    const double boxCross = row ? actualHeight() : actualWidth();
    double pos = (boxAlong - along) / 2;
    for (const auto& s : shown_) {
        // Shows again a symbol that was hidden while there were fewer pages.
        s->setVisible(true);
        const double sa = row ? s->width() : s->height();
        const double sc = row ? s->height() : s->width();
        if (row)
            s->setPosition(pos, (boxCross - sc) / 2);
        else
            s->setPosition((boxCross - sc) / 2, pos);
        pos += sa + gap_;
    }
}

void PageIndicator::onTouch(display::TouchEvent& e) {
    if (!isEnabled()) return;
    auto* t = e.getTouch(this, display::TouchPhase::Ended);
    if (t == nullptr || shown_.empty()) return;
    const auto p = t->getLocation(this);
    const bool row = direction_ == Direction::Horizontal;
    // The nearest symbol to the tap along the run.
    int best = 0;
    double bestDistance = kInfinity;
    for (int i = 0; i < static_cast<int>(shown_.size()); ++i) {
        const auto& s = shown_[static_cast<std::size_t>(i)];
        const double centre = row ? s->x() + s->width() / 2 : s->y() + s->height() / 2;
        const double d = std::abs((row ? p.x : p.y) - centre);
        // The strict comparison gives a tie to the earlier page: with centres at 6 and 23, a tap
        // at 14.5 picks the first.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    setSelectedIndex(best);
}

} // namespace platform::controls
