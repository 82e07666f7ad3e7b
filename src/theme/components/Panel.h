#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace platform::animation {
class Juggler;
}

namespace game::theme::components {

/// The event of a layout `Panel`: ELEMENTS_DISTRIBUTED, no data, not bubbling, after every layout.
class PanelEvent : public platform::events::Event {
public:
    static constexpr char ELEMENTS_DISTRIBUTED[] = "theme.components.events.elements_distributed";
    explicit PanelEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

/// A sprite that lays its children out in one row (`HORIZONTAL`) or one column (`VERTICAL`):
/// it spreads them evenly over the desired length (`desireWidth` of a row, `desireHeight` of a
/// column), aligns them across the axis, places itself in its container area and sends
/// `PanelEvent::ELEMENTS_DISTRIBUTED` after each layout.
///
/// Children go in and out through `addElement` / `removeElement`, which count them: a layout
/// runs only once every child has reached the stage and the panel is on it, so a panel filled
/// before it is shown lays out once, when it is shown, and again after each addition or
/// removal. Controls among the children are validated before they are measured. An animated
/// panel keeps its children hidden until `starAnimation` brings them in,
/// one after another, on the juggler given to `setJuggler`.
///
///     auto row = std::make_shared<Panel>(1129, 66);
///     row->setCustomPosition(0, Panel::BOTTOM_ALIGN);
///     row->addElement(button);
class Panel : public platform::display::Sprite {
public:
    static constexpr int HORIZONTAL = 1;
    static constexpr int VERTICAL = 0;
    static constexpr int LEFT_ALIGN = 2;
    static constexpr int CENTER_ALIGN = 4;
    static constexpr int RIGHT_ALIGN = 8;
    static constexpr int TOP_ALIGN = 16;
    static constexpr int MIDDLE_ALIGN = 32;
    static constexpr int BOTTOM_ALIGN = 64;
    static constexpr int ANIMATION_FORM_LEFT = 0;
    static constexpr int ANIMATION_FORM_RIGHT = 1;
    static constexpr int ANIMATION_FORM_TOP = 2;
    static constexpr int ANIMATION_FORM_BOTOTM = 3;
    static constexpr int ANIMATION_FADE = 4;
    static constexpr double ANIMATION_TIME = 0.15;
    static constexpr int NONE = -1;

    /// The desired length of a row, respectively of a column.
    int desireWidth;
    int desireHeight;
    /// Fixed gaps before the second and before the third child (0: the computed gap).
    int firstGap = 0;
    int secondGap = 0;

    Panel(int desireWidth, int desireHeight, bool animated = false);

    /// Adds `child` on top; it is counted when it reaches the stage (at once when the panel is on
    /// it). On an animated panel it stays hidden until its entry.
    template <class T> std::shared_ptr<T> addElement(std::shared_ptr<T> child) {
        addElementImpl(child);
        return child;
    }
    /// Takes `child` out (freed when `how` says so) and lays the rest out again.
    std::shared_ptr<platform::display::DisplayObject>
    removeElement(const std::shared_ptr<platform::display::DisplayObject>& child,
                  platform::display::Removal how = platform::display::Removal::Keep);

    /// The layout; does nothing until every child is counted and the panel is on the stage.
    void distributeElements();
    /// `HORIZONTAL` or `VERTICAL`; other values are ignored.
    void setType(int type);
    /// Across the axis: a row takes `TOP_ALIGN`, `MIDDLE_ALIGN` or `BOTTOM_ALIGN`, a column
    /// `LEFT_ALIGN`, `CENTER_ALIGN` or `RIGHT_ALIGN` (judged by the direction at the call).
    void setAlign(int align);
    /// A vertical value sets the vertical placement (the horizontal one is then ignored);
    /// otherwise a horizontal value sets the horizontal placement; false when neither applies.
    bool setPosition(int horizontal, int vertical);
    /// Each value is either a placement constant of its axis or the panel's coordinate.
    void setCustomPosition(int x, int y);
    void setContainerSize(int width, int height) {
        containerWidth_ = width;
        containerHeight_ = height;
    }
    void setMargin(int margin) { verticalMargin_ = horizontalMargin_ = margin; }
    void setVerticalMargin(int margin) { verticalMargin_ = margin; }
    void setHorizontalMargin(int margin) { horizontalMargin_ = margin; }
    /// The juggler the entry animation runs on (none: `starAnimation` only places the children).
    void setJuggler(std::shared_ptr<platform::animation::Juggler> juggler) { juggler_ = std::move(juggler); }
    /// Brings the children that have not entered yet in, one after another, each over `time`
    /// seconds from the side `type` names, then sends `ViewEvent::ANIMATION_END`.
    void starAnimation(int type = ANIMATION_FORM_RIGHT, double time = ANIMATION_TIME,
                       const std::string& transition = "easeOut");

    /// Results of the last layout.
    [[nodiscard]] int getGap() const { return gap_; }
    [[nodiscard]] int totalLength() const { return total_; }
    [[nodiscard]] int maxSize() const { return maxSize_; }
    [[nodiscard]] int type() const { return type_; }
    [[nodiscard]] int align() const { return align_; }
    [[nodiscard]] int verticalPosition() const { return verticalPosition_; }
    [[nodiscard]] int horizontalPosition() const { return horizontalPosition_; }
    [[nodiscard]] bool animated() const { return animated_; }

private:
    void addElementImpl(const std::shared_ptr<platform::display::DisplayObject>& child);
    void countWhenOnStage(const std::shared_ptr<platform::display::DisplayObject>& child);
    void enterNext();

    bool animated_;
    int type_ = HORIZONTAL;
    int align_ = MIDDLE_ALIGN;
    int verticalPosition_ = NONE;
    int horizontalPosition_ = NONE;
    int verticalMargin_ = 0;
    int horizontalMargin_ = 0;
    int containerWidth_ = 1129;
    int containerHeight_ = 844;
    int total_ = 0;
    int maxSize_ = 0;
    int gap_ = 0;
    /// The children that have reached the stage.
    std::unordered_set<const platform::display::DisplayObject*> counted_;
    bool laidOut_ = false;
    int entered_ = 0;
    bool entering_ = false;
    int animationType_ = ANIMATION_FORM_RIGHT;
    double animationTime_ = ANIMATION_TIME;
    std::string transition_ = "easeOut";
    std::shared_ptr<platform::animation::Juggler> juggler_;
};

} // namespace game::theme::components
