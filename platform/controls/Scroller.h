#pragma once

#include "platform/animation/Transition.h"
#include "platform/controls/Control.h"
#include "platform/controls/ScrollViewPort.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform::display {
class TouchEvent;
}

namespace platform::controls {

class ScrollBar;

/// When a scroller may scroll along an axis: `Auto` when the content is larger than the view,
/// `On` always, `Off` never (neither by touch nor by scroll bar; code may still scroll it).
enum class ScrollPolicy { Auto, On, Off };
/// `Float`: scroll bars over the content, shown while scrolling. `Fixed`: beside the content,
/// always shown while the axis can scroll (the view narrows to make room). `None`: no scroll bars.
enum class ScrollBarDisplayMode { Float, Fixed, None };
/// What scrolls by touch: `Touch` drags the content; `TouchAndScrollBars` also lets the scroll
/// bars be dragged; `ScrollBars` only the scroll bars.
enum class ScrollInteractionMode { Touch, TouchAndScrollBars, ScrollBars };

/// The base of ScrollContainer and List: a clipped view onto a view port that may be larger,
/// scrolled by dragging, by scroll bars or by code, optionally snapping to pages.
///
/// - Scroll positions run from 0 to `maxHorizontalScrollPosition` (content minus view); code may
///   set any value within that range.
/// - Dragging: a touch that began on the scroller (or a child) and moves farther than
///   `minimumDragDistance` along an axis whose policy allows scrolling starts a drag on that
///   axis; the scroller then claims the touch, so the button or row under the finger no longer
///   counts it as a tap. With `hasElasticEdges`, a drag past an edge moves a third of the way
///   and springs back on release; without, it stops at the edge.
/// - Pages are the view's size (or `pageWidth`/`pageHeight`). With `snapToPages`, a released
///   drag settles on a page: the next one in the drag's direction once the drag went past a fifth
///   of a page, else the nearest.
/// - Animated scrolls (`scrollToPosition`, `scrollToPageIndex`, snapping, springing back) advance
///   on the stage's `ENTER_FRAME`, by the frame's seconds, with an ease-out curve. While one runs,
///   `horizontalPageIndex` already reports the target page.
/// - Events: `SCROLL` whenever a position changes; `SCROLL_START` when a drag or an animation
///   begins; `SCROLL_COMPLETE` when the scroller comes to rest after one (after an instant
///   `scrollToPageIndex` too, so page indicators can follow).
class Scroller : public Control {
public:
    static constexpr const char* SCROLL = "scroll";
    static constexpr const char* SCROLL_START = "scrollStart";
    static constexpr const char* SCROLL_COMPLETE = "scrollComplete";

    using ScrollBarFactory = std::function<std::shared_ptr<ScrollBar>()>;

    ~Scroller() override;

    // -- policies ---------------------------------------------------------------------------
    [[nodiscard]] ScrollPolicy horizontalScrollPolicy() const { return horizontalPolicy_; }
    void setHorizontalScrollPolicy(ScrollPolicy p);
    [[nodiscard]] ScrollPolicy verticalScrollPolicy() const { return verticalPolicy_; }
    void setVerticalScrollPolicy(ScrollPolicy p);
    [[nodiscard]] ScrollBarDisplayMode scrollBarDisplayMode() const { return barMode_; }
    void setScrollBarDisplayMode(ScrollBarDisplayMode m);
    [[nodiscard]] ScrollInteractionMode interactionMode() const { return interactionMode_; }
    void setInteractionMode(ScrollInteractionMode m) { interactionMode_ = m; }
    [[nodiscard]] bool hasElasticEdges() const { return elastic_; }
    void setHasElasticEdges(bool v) { elastic_ = v; }
    [[nodiscard]] double minimumDragDistance() const { return minimumDragDistance_; }
    void setMinimumDragDistance(double v) { minimumDragDistance_ = v; }
    /// Whether the axis can be scrolled by the user now (policy and content size).
    [[nodiscard]] bool canScrollHorizontally() const;
    [[nodiscard]] bool canScrollVertically() const;

    // -- paging -----------------------------------------------------------------------------
    [[nodiscard]] bool snapToPages() const { return snapToPages_; }
    void setSnapToPages(bool v) { snapToPages_ = v; }
    /// NaN (default): the view's width.
    [[nodiscard]] double pageWidth() const;
    void setPageWidth(double v);
    [[nodiscard]] double pageHeight() const;
    void setPageHeight(double v);
    [[nodiscard]] int horizontalPageIndex() const;
    [[nodiscard]] int verticalPageIndex() const;
    /// Pages along the axis; at least 1.
    [[nodiscard]] int horizontalPageCount() const;
    [[nodiscard]] int verticalPageCount() const;

    // -- position ---------------------------------------------------------------------------
    [[nodiscard]] double horizontalScrollPosition() const { return scrollH_; }
    [[nodiscard]] double verticalScrollPosition() const { return scrollV_; }
    /// Sets the position at once (stops an animation); clamped to the range once validated.
    void setHorizontalScrollPosition(double v);
    void setVerticalScrollPosition(double v);
    [[nodiscard]] double maxHorizontalScrollPosition() const { return maxH_; }
    [[nodiscard]] double maxVerticalScrollPosition() const { return maxV_; }
    /// Scrolls to (h, v) over `duration` seconds (0: at once). NaN keeps that axis.
    void scrollToPosition(double horizontal, double vertical, double duration = 0.5);
    /// Scrolls so that the page (h, v) shows, over `duration` seconds (0: at once); pages are
    /// clamped to the page counts.
    void scrollToPageIndex(int horizontal, int vertical, double duration = 1.0);
    /// Ends any drag or animation where it is (the position stays, snapped into range).
    void stopScrolling();
    [[nodiscard]] bool isScrolling() const { return animating_ || draggingH_ || draggingV_; }

    // -- look -------------------------------------------------------------------------------
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& backgroundSkin() const {
        return backgroundSkin_;
    }
    void setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& backgroundDisabledSkin() const {
        return backgroundDisabledSkin_;
    }
    void setBackgroundDisabledSkin(std::shared_ptr<display::DisplayObject> skin);
    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding);
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }
    /// Makes the scroll bars (before the children are created). Default: a plain ScrollBar.
    void setHorizontalScrollBarFactory(ScrollBarFactory f) { horizontalBarFactory_ = std::move(f); }
    void setVerticalScrollBarFactory(ScrollBarFactory f) { verticalBarFactory_ = std::move(f); }
    /// The scroll bars once created (null before, and with display mode None).
    [[nodiscard]] const std::shared_ptr<ScrollBar>& horizontalScrollBar() const { return horizontalBar_; }
    [[nodiscard]] const std::shared_ptr<ScrollBar>& verticalScrollBar() const { return verticalBar_; }

    /// The view's size inside the paddings (and beside fixed scroll bars).
    [[nodiscard]] double visibleWidth() const { return visibleW_; }
    [[nodiscard]] double visibleHeight() const { return visibleH_; }
    [[nodiscard]] const std::shared_ptr<ScrollViewPort>& viewPort() const { return viewPort_; }

    /// Adds a child to the scroller itself, outside the scrolled content (above it).
    template <class T> std::shared_ptr<T> addRawChild(std::shared_ptr<T> child) {
        return addChild(std::move(child));
    }

    void dispose() override;

protected:
    /// `viewPort` is the scrolled content, owned by the scroller. A subclass whose view port needs
    /// the subclass itself passes null and calls `setViewPortOnce` in its constructor.
    explicit Scroller(std::shared_ptr<ScrollViewPort> viewPort);
    void setViewPortOnce(std::shared_ptr<ScrollViewPort> viewPort);

    void initialize() override;
    void draw() override;

    /// Space taken at the top and bottom by parts of a subclass around the view (a panel's
    /// header and footer), for `width`, the scroller's width (NaN while measuring).
    struct Chrome {
        double top = 0, bottom = 0, width = 0; //!< width: the widest part, for measuring
    };
    [[nodiscard]] virtual Chrome measureChrome(double width) { return {}; }
    /// Places those parts once the scroller's size is known.
    virtual void layoutChrome() {}

private:
    struct Animation {
        double fromH, fromV, toH, toV;
        double duration, elapsed = 0;
        animation::Transition ease;
    };

    void onTouch(display::TouchEvent& e);
    void onEnterFrame(events::Event& e);
    /// Ends this scroller's claim of its touch on the stage it is on.
    void releaseTouchClaim();
    void onRemovedFromStage();
    void onScrollBarChange(events::Event& e);
    void applyScrollPosition(double h, double v);
    void startAnimation(double toH, double toV, double duration);
    void finishScroll();
    void releaseDrag();
    void refreshScrollBars();
    void layoutChildren();
    [[nodiscard]] bool axisAllowed(ScrollPolicy p, double maxScroll) const;
    [[nodiscard]] int pageIndexFor(double position, double pageSize, double maxScroll) const;

    std::shared_ptr<ScrollViewPort> viewPort_;
    std::shared_ptr<display::Sprite> clipper_;
    std::shared_ptr<display::DisplayObject> backgroundSkin_, backgroundDisabledSkin_;
    std::shared_ptr<ScrollBar> horizontalBar_, verticalBar_;
    ScrollBarFactory horizontalBarFactory_, verticalBarFactory_;

    ScrollPolicy horizontalPolicy_ = ScrollPolicy::Auto, verticalPolicy_ = ScrollPolicy::Auto;
    ScrollBarDisplayMode barMode_ = ScrollBarDisplayMode::Float;
    ScrollInteractionMode interactionMode_ = ScrollInteractionMode::Touch;
    bool elastic_ = true;
    bool snapToPages_ = false;
    double minimumDragDistance_ = 8;
    double pageWidth_ = kNaN, pageHeight_ = kNaN;
    display::Padding padding_;

    double scrollH_ = 0, scrollV_ = 0;
    double maxH_ = 0, maxV_ = 0;
    double visibleW_ = 0, visibleH_ = 0;

    std::optional<Animation> animation_;
    bool animating_ = false;
    std::optional<int> targetPageH_, targetPageV_;

    // The touch being followed.
    int touchId_ = -1;
    display::Point touchStart_;
    double startH_ = 0, startV_ = 0;
    bool draggingH_ = false, draggingV_ = false;

    bool refreshingBars_ = false;
    bool layingOut_ = false;
    bool showFixedV_ = false, showFixedH_ = false;
    double chromeTop_ = 0;
};

} // namespace platform::controls
