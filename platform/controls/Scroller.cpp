/*
 * Moves a view port behind a clip by finger, scroll bar, animation or direct call, and lays out
 * bars, background and chrome around it. Position changes go through applyScrollPosition(), which
 * stores them, marks the scroll state invalid and sends SCROLL; draw() then moves the view port
 * and updates the bars. layoutChildren() works out the visible size and the limits maxH_ and maxV_
 * that scrolling is clamped to. A drag runs from onTouch() to releaseDrag(), which may start an
 * animation that onEnterFrame() carries to its end.
 */
#include "platform/controls/Scroller.h"

#include "platform/controls/ScrollBar.h"
#include "platform/controls/TouchClaims.h"
#include "platform/display/EventType.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>
#include <cmath>

namespace platform::controls {

namespace {
constexpr double kElasticity = 1.0 / 3;   // how far past an edge the content follows the finger
constexpr double kSnapDuration = 0.5;     // seconds to settle on a page or spring back from an edge
constexpr double kPageTurnFraction = 0.2; // a drag this far through a page turns it

// Counts the page at position 0 plus one for each full or partial page of scroll range: a range of
// 250 with pages of 100 gives ceil(2.5) + 1 = 4. The small subtraction keeps a rounding error in
// an exact multiple from adding a page. The negated test also turns away a NaN page size.
int pageCountFor(double maxScroll, double pageSize) {
    if (maxScroll <= 0 || !(pageSize > 0)) return 1;
    return static_cast<int>(std::ceil(maxScroll / pageSize - 1e-6)) + 1;
}
} // namespace

Scroller::Scroller(std::shared_ptr<ScrollViewPort> viewPort) : clipper_(display::Sprite::create()) {
    setHitsOwnArea(true);
    addChild(clipper_);
    if (viewPort) setViewPortOnce(std::move(viewPort));
    addEventListener(display::EventType::TOUCH, this, &Scroller::onTouch);
    addEventListener(display::EventType::ENTER_FRAME, this, &Scroller::onEnterFrame);
    addEventListener(display::EventType::REMOVED_FROM_STAGE, this, &Scroller::onRemovedFromStage);
}

Scroller::~Scroller() = default;

// Takes effect once: a null or a second view port is ignored. The constructor accepts null, so a
// view port can be given later, but it must be there before the first draw(), which uses it
// unchecked.
void Scroller::setViewPortOnce(std::shared_ptr<ScrollViewPort> viewPort) {
    if (viewPort_ || !viewPort) return;
    viewPort_ = std::move(viewPort);
    clipper_->addChild(viewPort_);
    // Content that changes size on its own (items added) lays the scroller out again; sizes the
    // scroller itself gives the view port while laying out do not.
    viewPort_->addEventListener(Control::RESIZE, *this, "content", [this] {
        if (!layingOut_) invalidate(INVALIDATION_SIZE);
    });
}

// -- properties -------------------------------------------------------------------------------

void Scroller::setHorizontalScrollPolicy(ScrollPolicy p) {
    horizontalPolicy_ = p;
    invalidate(INVALIDATION_SCROLL);
}
void Scroller::setVerticalScrollPolicy(ScrollPolicy p) {
    verticalPolicy_ = p;
    invalidate(INVALIDATION_SCROLL);
}
void Scroller::setScrollBarDisplayMode(ScrollBarDisplayMode m) {
    barMode_ = m;
    invalidate(INVALIDATION_LAYOUT);
}
void Scroller::setPageWidth(double v) {
    pageWidth_ = v;
    invalidate(INVALIDATION_SCROLL);
}
void Scroller::setPageHeight(double v) {
    pageHeight_ = v;
    invalidate(INVALIDATION_SCROLL);
}
void Scroller::setPadding(const display::Padding& padding) {
    setAndInvalidate(padding_, padding, INVALIDATION_LAYOUT);
}

// Takes the old skin off at once; the new one is attached by layoutChildren(), which picks the
// skin that fits the enabled state.
void Scroller::setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin) {
    if (backgroundSkin_ == skin) return;
    if (backgroundSkin_ && backgroundSkin_->parent() == this) removeChild(backgroundSkin_.get());
    backgroundSkin_ = std::move(skin);
    invalidate(INVALIDATION_SKIN);
}

void Scroller::setBackgroundDisabledSkin(std::shared_ptr<display::DisplayObject> skin) {
    if (backgroundDisabledSkin_ == skin) return;
    if (backgroundDisabledSkin_ && backgroundDisabledSkin_->parent() == this)
        removeChild(backgroundDisabledSkin_.get());
    backgroundDisabledSkin_ = std::move(skin);
    invalidate(INVALIDATION_SKIN);
}

// On allows the axis even when the content fits, in which case a drag can only stretch past the
// edge. Auto needs content beyond the view, and any other policy refuses.
bool Scroller::axisAllowed(ScrollPolicy p, double maxScroll) const {
    return p == ScrollPolicy::On || (p == ScrollPolicy::Auto && maxScroll > 0);
}
bool Scroller::canScrollHorizontally() const {
    return axisAllowed(horizontalPolicy_, maxH_);
}
bool Scroller::canScrollVertically() const {
    return axisAllowed(verticalPolicy_, maxV_);
}

// NaN means no page size was set, so a page is as wide as the visible area and follows it when the
// scroller is resized.
double Scroller::pageWidth() const {
    return std::isnan(pageWidth_) ? visibleW_ : pageWidth_;
}
double Scroller::pageHeight() const {
    return std::isnan(pageHeight_) ? visibleH_ : pageHeight_;
}

int Scroller::pageIndexFor(double position, double pageSize, double maxScroll) const {
    const int count = pageCountFor(maxScroll, pageSize);
    if (count <= 1) return 0;
    // With a range of 230 and pages of 100 there are 4 pages, but 230 / 100 rounds to 2. Without
    // this test the last index, 3, would not be reported at the very end.
    if (position >= maxScroll - 0.5) return count - 1; // the last page may be shorter than a page
    return std::clamp(static_cast<int>(std::lround(position / pageSize)), 0, count - 1);
}

int Scroller::horizontalPageIndex() const {
    // While an animation heads for a page, that page counts as the current one. A caller that asks
    // for "current + 1" twice in quick succession thus moves on two pages.
    if (animating_ && targetPageH_) return *targetPageH_;
    return pageIndexFor(scrollH_, pageWidth(), maxH_);
}
int Scroller::verticalPageIndex() const {
    if (animating_ && targetPageV_) return *targetPageV_;
    return pageIndexFor(scrollV_, pageHeight(), maxV_);
}
int Scroller::horizontalPageCount() const {
    return pageCountFor(maxH_, pageWidth());
}
int Scroller::verticalPageCount() const {
    return pageCountFor(maxV_, pageHeight());
}

// -- scrolling --------------------------------------------------------------------------------

void Scroller::applyScrollPosition(double h, double v) {
    if (h == scrollH_ && v == scrollV_) return;
    scrollH_ = h;
    scrollV_ = v;
    invalidate(INVALIDATION_SCROLL);
    dispatchEventWith(SCROLL);
}

// Ends a running animation, which would otherwise overwrite the position on the next frame. A
// value out of range is brought back by draw() once the scroller is at rest.
void Scroller::setHorizontalScrollPosition(double v) {
    animation_.reset();
    animating_ = false;
    applyScrollPosition(v, scrollV_);
}

void Scroller::setVerticalScrollPosition(double v) {
    animation_.reset();
    animating_ = false;
    applyScrollPosition(scrollH_, v);
}

void Scroller::startAnimation(double toH, double toV, double duration) {
    // Read before animating_ is set, so that SCROLL_START is sent only when this animation begins
    // from rest and not when it replaces one under way.
    const bool wasResting = !isScrolling();
    // With nothing to animate, the position is set and SCROLL_COMPLETE sent at once, without a
    // SCROLL_START. This also keeps a zero duration away from the division in onEnterFrame().
    if (duration <= 0 || (toH == scrollH_ && toV == scrollV_)) {
        animation_.reset();
        animating_ = false;
        applyScrollPosition(toH, toV);
        targetPageH_.reset();
        targetPageV_.reset();
        finishScroll();
        return;
    }
    animation_ = Animation{scrollH_, scrollV_, toH, toV, duration, 0, animation::Transition("easeOut")};
    animating_ = true;
    if (wasResting) dispatchEventWith(SCROLL_START);
}

void Scroller::scrollToPosition(double horizontal, double vertical, double duration) {
    // Limits are only known after layout, so items added just before this call would otherwise be
    // clamped against the old maxH_ and maxV_.
    validate();
    // NaN leaves the axis where it is, which lets a caller scroll one axis only.
    const double h = std::isnan(horizontal) ? scrollH_ : std::clamp(horizontal, 0.0, maxH_);
    const double v = std::isnan(vertical) ? scrollV_ : std::clamp(vertical, 0.0, maxV_);
    targetPageH_.reset();
    targetPageV_.reset();
    startAnimation(h, v, duration);
}

void Scroller::scrollToPageIndex(int horizontal, int vertical, double duration) {
    validate();
    const int h = std::clamp(horizontal, 0, horizontalPageCount() - 1);
    const int v = std::clamp(vertical, 0, verticalPageCount() - 1);
    // The last page may be short: with pages of 100 and a limit of 230, page 3 goes to 230 and not
    // to 300.
    const double toH = std::min(h * pageWidth(), maxH_);
    const double toV = std::min(v * pageHeight(), maxV_);
    // Set before the animation starts, so SCROLL_START listeners can already read where it is
    // going.
    targetPageH_ = h;
    targetPageV_ = v;
    startAnimation(toH, toV, duration);
}

void Scroller::finishScroll() {
    targetPageH_.reset();
    targetPageV_.reset();
    invalidate(INVALIDATION_SCROLL); // floating scroll bars hide
    dispatchEventWith(SCROLL_COMPLETE);
}

// Needs both the touch id and the stage, and does nothing without them. Callers must therefore
// call it before they set touchId_ to -1, or the claim would stay in place.
void Scroller::releaseTouchClaim() {
    auto* stage = this->stage();
    if (touchId_ >= 0 && stage != nullptr) TouchClaims::of(*stage).release(touchId_, *this);
}

void Scroller::stopScrolling() {
    // Remembered before the state is cleared, since SCROLL_COMPLETE is owed only if something was
    // moving. The content jumps back inside its limits here and does not spring.
    const bool was = isScrolling();
    animation_.reset();
    animating_ = false;
    targetPageH_.reset();
    targetPageV_.reset();
    releaseTouchClaim();
    touchId_ = -1;
    draggingH_ = draggingV_ = false;
    applyScrollPosition(std::clamp(scrollH_, 0.0, maxH_), std::clamp(scrollV_, 0.0, maxV_));
    if (was) dispatchEventWith(SCROLL_COMPLETE);
}

void Scroller::onEnterFrame(events::Event& e) {
    if (!animation_) return;
    auto* frame = dynamic_cast<display::EnterFrameEvent*>(&e);
    const double dt = frame ? frame->passedTime() : 0;
    auto self = sharedFromThis(); // SCROLL listeners may let go of the scroller
    Animation& a = *animation_;
    // Time is added up per frame and the position worked out afresh from the start point, so
    // uneven frames do not build up an error.
    a.elapsed += std::max(0.0, dt);
    const double t = std::min(1.0, a.elapsed / a.duration);
    const double f = a.ease(static_cast<float>(t));
    // Copied because a SCROLL listener may reset animation_ during the next call, which leaves `a`
    // dangling. For the same reason animation_ is tested again below.
    const double toH = a.toH, toV = a.toV;
    applyScrollPosition(a.fromH + (a.toH - a.fromH) * f, a.fromV + (a.toV - a.fromV) * f);
    if (t >= 1 && animation_) {
        animation_.reset();
        animating_ = false;
        // Lands on the exact target, whatever rounding the easing left in the last step.
        applyScrollPosition(toH, toV);
        finishScroll();
    }
    // ENTER_FRAME comes after the frame's validation pass: bring the view up to date before it
    // is drawn, so the rows coming into view exist in this frame already.
    validate();
}

void Scroller::onRemovedFromStage() {
    // Must come before touchId_ is cleared, as the release looks the claim up by that id.
    releaseTouchClaim();
    touchId_ = -1;
    draggingH_ = draggingV_ = false;
    if (animation_) {
        // Off the stage no frame moves it on: land where it was going.
        const double h = animation_->toH, v = animation_->toV;
        animation_.reset();
        animating_ = false;
        applyScrollPosition(h, v);
        finishScroll();
    }
}

void Scroller::onTouch(display::TouchEvent& e) {
    if (!isEnabled() || interactionMode_ == ScrollInteractionMode::ScrollBars) return;
    // One finger is followed at a time: until touchId_ is free again, a second finger that lands
    // is ignored. The press only records where finger and content are, and scrolling waits for
    // enough movement.
    if (touchId_ < 0) {
        display::Touch* t = e.getTouch(this, display::TouchPhase::Began);
        if (t == nullptr) return;
        // The scroll bars handle their own touches.
        if ((verticalBar_ && t->isTouching(verticalBar_.get())) ||
            (horizontalBar_ && t->isTouching(horizontalBar_.get())))
            return;
        if (!canScrollHorizontally() && !canScrollVertically()) return;
        touchId_ = t->id();
        touchStart_ = t->getLocation(this);
        startH_ = scrollH_;
        startV_ = scrollV_;
        if (animating_) {
            // A finger on moving content catches it.
            animation_.reset();
            animating_ = false;
            targetPageH_.reset();
            targetPageV_.reset();
        }
        return;
    }
    display::Touch* t = e.getTouch(this, std::nullopt, touchId_);
    if (t == nullptr) return;
    const display::Point p = t->getLocation(this);
    if (t->phase() == display::TouchPhase::Moved) {
        const double dx = p.x - touchStart_.x, dy = p.y - touchStart_.y;
        const bool wasDragging = draggingH_ || draggingV_;
        // Each axis starts on its own once its distance is reached, and stays on until release. A
        // mostly vertical drag thus leaves the horizontal position alone until the finger has also
        // moved far enough sideways.
        if (!draggingH_ && canScrollHorizontally() && std::abs(dx) >= minimumDragDistance_) draggingH_ = true;
        if (!draggingV_ && canScrollVertically() && std::abs(dy) >= minimumDragDistance_) draggingV_ = true;
        if (!wasDragging && (draggingH_ || draggingV_)) {
            // Claimed once, at the moment the press becomes a drag, so a plain tap never takes the
            // touch.
            if (auto* stage = this->stage()) TouchClaims::of(*stage).claim(touchId_, *this);
            dispatchEventWith(SCROLL_START);
        }
        // Works from the position at the press, not the last move, so the content returns exactly
        // when the finger does. Past an edge a third of the distance counts: a limit of 300 and a
        // raw position of 330 give 310, and -90 gives -30. Without elasticity the position stops
        // at the edge.
        auto follow = [this](double start, double delta, double max) {
            double pos = start - delta;
            if (pos < 0) pos = elastic_ ? pos * kElasticity : 0;
            if (pos > max) pos = elastic_ ? max + (pos - max) * kElasticity : max;
            return pos;
        };
        applyScrollPosition(draggingH_ ? follow(startH_, dx, maxH_) : scrollH_,
                            draggingV_ ? follow(startV_, dy, maxV_) : scrollV_);
    } else if (t->phase() == display::TouchPhase::Ended) {
        releaseTouchClaim();
        touchId_ = -1;
        if (draggingH_ || draggingV_) releaseDrag();
    }
}

// Chooses where the content comes to rest. Without page snapping that is the current position
// brought inside the limits, so a drag that ends within them finishes at once.
void Scroller::releaseDrag() {
    const bool h = draggingH_, v = draggingV_;
    draggingH_ = draggingV_ = false;
    double toH = std::clamp(scrollH_, 0.0, maxH_);
    double toV = std::clamp(scrollV_, 0.0, maxV_);
    if (snapToPages_) {
        auto settle = [this](double start, double now, double pageSize, double max,
                             bool dragged) -> std::optional<int> {
            if (!dragged || !(pageSize > 0)) return std::nullopt;
            const int count = pageCountFor(max, pageSize);
            const int startPage = pageIndexFor(start, pageSize, max);
            const double moved = now - start;
            int page = pageIndexFor(std::clamp(now, 0.0, max), pageSize, max);
            // A drag past a fifth of a page turns one page from where it began, however long it
            // was. With pages of 300 and a start at 0, letting go at 70 passes 60 and goes to page
            // 1, while 50 falls back to the nearest page, 0. Letting go at 700 also gives page 1.
            if (std::abs(moved) > pageSize * kPageTurnFraction) page = startPage + (moved > 0 ? 1 : -1);
            return std::clamp(page, 0, count - 1);
        };
        if (auto page = settle(startH_, scrollH_, pageWidth(), maxH_, h)) {
            toH = std::min(*page * pageWidth(), maxH_);
            targetPageH_ = *page;
        }
        if (auto page = settle(startV_, scrollV_, pageHeight(), maxV_, v)) {
            toV = std::min(*page * pageHeight(), maxV_);
            targetPageV_ = *page;
        }
    }
    if (toH != scrollH_ || toV != scrollV_) {
        // Set up directly and not through startAnimation(), because the drag has already sent its
        // SCROLL_START and this movement belongs to it.
        animation_ =
            Animation{scrollH_, scrollV_, toH, toV, kSnapDuration, 0, animation::Transition("easeOut")};
        animating_ = true;
    } else {
        finishScroll();
    }
}

void Scroller::onScrollBarChange(events::Event& e) {
    auto* bar = dynamic_cast<ScrollBar*>(e.target());
    // refreshScrollBars() sets the bars' values, which sends CHANGE too. Without this guard an
    // overshoot of -30, shown on the bar as 0, would be written back as 0 and cancel the
    // spring-back.
    if (bar == nullptr || refreshingBars_) return;
    animation_.reset();
    animating_ = false;
    if (bar == verticalBar_.get())
        applyScrollPosition(scrollH_, bar->value());
    else if (bar == horizontalBar_.get())
        applyScrollPosition(bar->value(), scrollV_);
}

// -- layout -----------------------------------------------------------------------------------

void Scroller::initialize() {
    // With mode None neither bar is made and both pointers stay null, which is why layout and
    // refresh test them. For the other modes both bars are made here, and refreshScrollBars()
    // decides which can be seen.
    if (barMode_ == ScrollBarDisplayMode::None) return;
    auto make = [this](const ScrollBarFactory& f, Direction d) {
        std::shared_ptr<ScrollBar> bar = f ? f() : nullptr;
        if (!bar) bar = std::make_shared<ScrollBar>();
        bar->setDirection(d);
        bar->addEventListener(ScrollBar::CHANGE, this, &Scroller::onScrollBarChange);
        addChild(bar);
        return bar;
    };
    horizontalBar_ = make(horizontalBarFactory_, Direction::Horizontal);
    verticalBar_ = make(verticalBarFactory_, Direction::Vertical);
}

// A change of scroll position alone skips the costly layout pass and only moves the view port. The
// order matters: limits first, then the position clamped to them, then the bars that show both.
void Scroller::draw() {
    const bool onlyScroll = !isInvalid(INVALIDATION_ALL & ~INVALIDATION_SCROLL);
    if (!onlyScroll) layoutChildren();

    // Clamped only at rest, for instance after content was removed. During a drag or spring-back
    // this would wipe out the overshoot.
    if (!isScrolling()) {
        const double h = std::clamp(scrollH_, 0.0, maxH_), v = std::clamp(scrollV_, 0.0, maxV_);
        applyScrollPosition(h, v);
    }
    viewPort_->setPosition(-scrollH_, -scrollV_);
    // Given before validate(), so that a view port that builds its content lazily builds it for
    // the new position.
    viewPort_->setScrollPosition(scrollH_, scrollV_);
    viewPort_->validate();
    refreshScrollBars();
}

void Scroller::layoutChildren() {
    // Background for the state.
    auto bg = !isEnabled() && backgroundDisabledSkin_ ? backgroundDisabledSkin_ : backgroundSkin_;
    for (auto* s : {&backgroundSkin_, &backgroundDisabledSkin_})
        if (*s && *s != bg && (*s)->parent() == this) removeChild(s->get());
    if (bg && bg->parent() != this) addChildAt(bg, 0);

    const Chrome chrome = measureChrome(needsWidth() ? kNaN : explicitWidth());
    const bool fixed = barMode_ == ScrollBarDisplayMode::Fixed;
    auto barSize = [](const std::shared_ptr<ScrollBar>& bar, bool vertical) {
        if (!bar) return 0.0;
        bar->validate();
        return vertical ? bar->width() : bar->height();
    };

    // A fixed scroll bar takes room from the view only when its axis scrolls, which depends on
    // the content measured in the room left: settle it in a few passes, from the last answer.
    layingOut_ = true;
    bool showV = fixed && showFixedV_, showH = fixed && showFixedH_;
    double padX = 0, padY = 0;
    // For example, content 300 high in a view of 200 with no bar turns the vertical bar on in the
    // first pass; the second lays it out in the narrower room and, if it is still too high,
    // confirms the answer. The limit of three passes ends cases where showing the bar removes the
    // need for it.
    for (int pass = 0; pass < 3; ++pass) {
        padX = padding_.left + padding_.right + (showV ? barSize(verticalBar_, true) : 0);
        padY = padding_.top + padding_.bottom + chrome.top + chrome.bottom +
               (showH ? barSize(horizontalBar_, false) : 0);
        LayoutBounds vb;
        // A scroller without a width of its own passes NaN on, so the view port sizes itself to
        // its content within the limits that follow.
        vb.explicitWidth = needsWidth() ? kNaN : std::max(0.0, explicitWidth() - padX);
        vb.explicitHeight = needsHeight() ? kNaN : std::max(0.0, explicitHeight() - padY);
        vb.minWidth = std::max(0.0, (std::isnan(minWidth()) ? 0 : minWidth()) - padX);
        vb.minHeight = std::max(0.0, (std::isnan(minHeight()) ? 0 : minHeight()) - padY);
        vb.maxWidth = std::max(0.0, maxWidth() - padX);
        vb.maxHeight = std::max(0.0, maxHeight() - padY);
        viewPort_->setVisibleBounds(vb);
        viewPort_->validate();
        const auto& r = viewPort_->layoutResult();
        // The half unit of tolerance keeps rounding in the content size from bringing up a bar.
        const bool v =
            fixed && verticalBar_ && verticalPolicy_ != ScrollPolicy::Off &&
            (verticalPolicy_ == ScrollPolicy::On || viewPort_->actualHeight() > r.viewPortHeight + 0.5);
        const bool h =
            fixed && horizontalBar_ && horizontalPolicy_ != ScrollPolicy::Off &&
            (horizontalPolicy_ == ScrollPolicy::On || viewPort_->actualWidth() > r.viewPortWidth + 0.5);
        if (v == showV && h == showH) break;
        showV = v;
        showH = h;
    }
    const auto& r = viewPort_->layoutResult();
    // Chrome wider than the content widens the scroller. The visible size is then taken from
    // actualWidth() and actualHeight(), so this call has to come first.
    saveMeasurements(std::max(r.viewPortWidth + padX, chrome.width), r.viewPortHeight + padY);
    visibleW_ = std::max(0.0, actualWidth() - padX);
    visibleH_ = std::max(0.0, actualHeight() - padY);

    // The final visible area (the size may have been clamped): lay the content out in it.
    LayoutBounds finalBounds;
    finalBounds.explicitWidth = visibleW_;
    finalBounds.explicitHeight = visibleH_;
    viewPort_->setVisibleBounds(finalBounds);
    viewPort_->validate();
    // The scroll range is what does not fit: content 1000 wide in a view of 300 can move by 700,
    // and content that fits gives 0.
    maxH_ = std::max(0.0, viewPort_->actualWidth() - visibleW_);
    maxV_ = std::max(0.0, viewPort_->actualHeight() - visibleH_);
    showFixedV_ = showV;
    showFixedH_ = showH;

    // Lowered only after the last validate() above, since each of them can resize the view port
    // and so fire the RESIZE listener.
    layingOut_ = false;
    clipper_->setPosition(padding_.left, padding_.top + chrome.top);
    clipper_->setClipRect(display::Rectangle{0, 0, visibleW_, visibleH_});
    chromeTop_ = chrome.top;
    if (bg) {
        bg->setPosition(0, 0);
        setObjectSize(*bg, actualWidth(), actualHeight());
    }
    // Comes last, when the scroller's size and chromeTop_ are settled.
    layoutChrome();
}

void Scroller::refreshScrollBars() {
    // Held up for the whole method, as the range setters as well as setValue() may change a bar's
    // value.
    refreshingBars_ = true;
    const bool barsTouchable = interactionMode_ != ScrollInteractionMode::Touch;
    if (verticalBar_) {
        // A fixed bar follows the answer found in layoutChildren(); a floating one shows only
        // while its axis can scroll and the content is moving.
        const bool shown = barMode_ == ScrollBarDisplayMode::Fixed   ? showFixedV_
                           : barMode_ == ScrollBarDisplayMode::Float ? canScrollVertically() && isScrolling()
                                                                     : false;
        verticalBar_->setVisible(shown);
        verticalBar_->setTouchable(barsTouchable);
        verticalBar_->setMinimum(0);
        verticalBar_->setMaximum(maxV_);
        verticalBar_->setPage(visibleH_);
        verticalBar_->setStep(visibleH_ / 10);
        // Follows the minimum and maximum, because the bar clamps its value to the range it has at
        // that moment. The thumb stops at the end of its track while the content overshoots.
        verticalBar_->setValue(std::clamp(scrollV_, 0.0, maxV_));
        verticalBar_->setHeight(visibleH_);
        // The bar's width is needed to place it against the right edge, and it is current only
        // after this.
        verticalBar_->validate();
        verticalBar_->setPosition(actualWidth() - verticalBar_->width(), padding_.top + chromeTop_);
    }
    if (horizontalBar_) {
        const bool shown = barMode_ == ScrollBarDisplayMode::Fixed ? showFixedH_
                           : barMode_ == ScrollBarDisplayMode::Float
                               ? canScrollHorizontally() && isScrolling()
                               : false;
        horizontalBar_->setVisible(shown);
        horizontalBar_->setTouchable(barsTouchable);
        horizontalBar_->setMinimum(0);
        horizontalBar_->setMaximum(maxH_);
        horizontalBar_->setPage(visibleW_);
        horizontalBar_->setStep(visibleW_ / 10);
        horizontalBar_->setValue(std::clamp(scrollH_, 0.0, maxH_));
        horizontalBar_->setWidth(visibleW_);
        horizontalBar_->validate();
        // Sits on the bottom edge, so its height must be known from the validate() just above.
        horizontalBar_->setPosition(padding_.left, actualHeight() - horizontalBar_->height());
    }
    refreshingBars_ = false;
}

void Scroller::dispose() {
    if (isDisposed()) return;
    releaseTouchClaim();
    touchId_ = -1;
    animation_.reset();
    for (auto* s : {&backgroundSkin_, &backgroundDisabledSkin_}) {
        // A skin that is not attached is not among the children, so it is disposed here; an
        // attached one is left to Control::dispose().
        if (*s && (*s)->parent() != this) (*s)->dispose();
        s->reset();
    }
    Control::dispose();
}

} // namespace platform::controls
