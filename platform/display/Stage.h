#pragma once

#include "platform/display/DisplayObjectContainer.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace platform::display {

/// The root of a display tree that is drawn and receives touches.
///
/// The stage has a logical size (`stageWidth` x `stageHeight`, the design space, e.g. 1500 x 844)
/// and a viewport: the rectangle of the screen, in native pixels, onto which that logical area is
/// stretched. The viewport may be larger than the screen or start at negative coordinates (the
/// overhang is simply cut off). The stage's own x, y, scale and rotation are not used: its space
/// is the global space of its tree.
///
/// The overlay layer is a second Stage whose logical size equals the screen's native size and
/// whose viewport is (0, 0, native width, native height): its objects are placed in native pixels,
/// and the renderer draws it after (above) the main stage.
///
/// Hit testing: a point inside the logical area that hits no child hits the stage itself; a point
/// outside the logical area hits nothing.
class Stage : public DisplayObjectContainer {
public:
    Stage(double stageWidth, double stageHeight);
    ~Stage() override;
    [[nodiscard]] static std::shared_ptr<Stage> create(double stageWidth, double stageHeight) {
        return std::make_shared<Stage>(stageWidth, stageHeight);
    }

    [[nodiscard]] double stageWidth() const { return stageWidth_; }
    [[nodiscard]] double stageHeight() const { return stageHeight_; }
    void setStageWidth(double value);
    void setStageHeight(double value);
    void setStageSize(double width, double height);

    /// The area of the screen, in native pixels, where the logical stage area is shown. Until set,
    /// (0, 0, stageWidth, stageHeight).
    [[nodiscard]] const Rectangle& viewport() const { return viewport_; }
    void setViewport(const Rectangle& nativeRect);
    /// Letterboxes the logical area in a view of `nativeWidth` x `nativeHeight` pixels: scaled
    /// evenly (the same factor across and down) as large as fits, centred; the bands beside or
    /// above it show the clear colour. Call it again on every `RESIZE`.
    void fitViewport(int nativeWidth, int nativeHeight);
    /// Native screen pixels to stage coordinates and back, through the viewport.
    [[nodiscard]] Point nativeToStage(Point native) const;
    [[nodiscard]] Point stageToNative(Point stagePoint) const;
    /// Stage coordinates to native pixels.
    [[nodiscard]] Matrix stageToNativeMatrix() const;

    /// The colour the screen is cleared to before the stage is drawn (main stage only).
    [[nodiscard]] unsigned color() const { return color_; }
    void setColor(unsigned rgb) { color_ = rgb; }

    /// Dispatches `RESIZE` (a ResizeEvent with the new native size) on the stage; hosts call it
    /// when the window or screen changes size. The stage's sizes are left to the listeners.
    void dispatchResize(int nativeWidth, int nativeHeight);
    /// Broadcasts `ENTER_FRAME` (an EnterFrameEvent) to every object of the tree.
    void advanceFrame(double passedSeconds);

    /// Calls `fn` for every object just before it receives `ADDED_TO_STAGE` (for the theme: it
    /// must style a control before the control's own listeners run). Keyed by owner: watching
    /// twice replaces the function; it stops when the owner is destroyed.
    void watchAddedToStage(const events::Owner& owner, std::function<void(DisplayObject&)> fn);
    void unwatchAddedToStage(const events::Owner& owner);
    /// Runs the watchers for `object` (called by containers).
    void notifyWatchers(DisplayObject& object);

    [[nodiscard]] DisplayObject* hitTest(Point localPoint) override;

    /// What a higher layer keeps once per stage (the controls' validation queue, pop-up manager
    /// and touch claims): made by `T`'s default constructor on first use, owned by the stage and
    /// destroyed with it, the last made first, before the stage's children go.
    template <class T> [[nodiscard]] T& attachment() {
        if (T* found = findAttachment<T>()) return *found;
        auto value = std::make_shared<T>();
        T& made = *value;
        attachments_.push_back({std::type_index(typeid(T)), std::move(value)});
        return made;
    }
    /// The stage's `T`, or null when none was made yet.
    template <class T> [[nodiscard]] T* findAttachment() const {
        for (const auto& a : attachments_)
            if (a.type == std::type_index(typeid(T))) return static_cast<T*>(a.value.get());
        return nullptr;
    }

private:
    struct Attachment {
        std::type_index type;
        std::shared_ptr<void> value;
    };
    struct Watcher {
        events::Owner owner;
        std::function<void(DisplayObject&)> fn;
    };
    double stageWidth_;
    double stageHeight_;
    Rectangle viewport_;
    bool viewportSet_ = false;
    unsigned color_ = 0x000000;
    std::vector<Watcher> watchers_;
    std::vector<Attachment> attachments_;
};

} // namespace platform::display
