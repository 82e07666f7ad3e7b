#pragma once

#include "core/di/Service.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"
#include "platform/events/Trackable.h"

#include <memory>

namespace game::theme {
class BaseTheme;
}

namespace game::core::services {

/// The display service (service "display"): the root of everything the GPU display list shows,
/// and the fitting of the fixed 1500 x 844 design space to any screen.
///
/// Screens and popups are put on the root through it; there is no screen stack: a screen change
/// empties the root (`cleanAndShow`) and shows the new screen. It also holds the UI theme for
/// the parts that need it.
///
/// Fitting. The stage's logical height is always 844 and its width follows the screen: for a
/// native size W x H, W is first widened to H x 1.33333 when the screen is narrower than that;
/// the viewport becomes (0, 0, W, H) in native pixels (after widening it reaches past the right
/// edge of the screen), the logical width W x 844 / H (never below 1125.33052), and the root
/// moves right by half the change of the logical width, so the 1500-wide design stays centred
/// at x = (logical width - 1500) / 2. It starts when the root reaches the stage and follows
/// every RESIZE of the stage for the whole run.
///
/// Every operation but the theme's and the three full-screen ones throws DE-02 before the root
/// is set (`DisplayError`). The root is held weakly: the stage owns it (and it owns the start-up,
/// which owns the container that owns this service).
class Display : public di::Service, public platform::events::Trackable {
public:
    static constexpr double ASSETS_STAGE_WIDTH = 1500;
    static constexpr double ASSETS_STAGE_HEIGHT = 844;
    /// The narrowest aspect ratio the fitting admits: the literal 1.33333, so a 4:3 screen is
    /// just wider than it and is not widened.
    static constexpr double MIN_ASPECT_RATIO = 1.33333;

    struct Dimensions {
        double width = 0;
        double height = 0;
    };

    /// The fitting of one native size (see the class comment).
    struct Fitting {
        /// In native pixels, from (0, 0).
        platform::display::Rectangle viewport;
        double stageWidth = 0;
        double stageHeight = ASSETS_STAGE_HEIGHT;
    };
    /// The arithmetic of the fitting for a native W x H (both above 0).
    [[nodiscard]] static Fitting fit(double nativeWidth, double nativeHeight);

    Display() = default;
    ~Display() override;

    /// Stores the root and starts the fitting: at once when the root is already on a stage, else
    /// when it is added to one. No root: DE-02; a root already set: DE-01 (the first one stays).
    virtual void setDisplayContainer(std::shared_ptr<platform::display::DisplayObjectContainer> root);
    /// The root; null before it is set (or once the stage let it go).
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObjectContainer> getDisplayContainer() const {
        return root_.lock();
    }

    /// Adds `object` on top of the root's children.
    void show(const std::shared_ptr<platform::display::DisplayObject>& object);
    /// Takes `object` off the root without disposing it; nothing happens when it is not on it.
    void remove(const std::shared_ptr<platform::display::DisplayObject>& object);
    /// Takes every child off the root; none is disposed.
    void cleanAll();
    /// `cleanAll`, then `show`: the new screen replaces everything, popups on show included.
    void cleanAndShow(const std::shared_ptr<platform::display::DisplayObject>& object);
    /// The logical stage's size (1500 x 844 until the root is on a stage).
    [[nodiscard]] Dimensions getDisplayContainerDimensions() const;

    /// The UI theme, set once at start-up; null until then.
    virtual void setTheme(std::shared_ptr<theme::BaseTheme> theme);
    [[nodiscard]] const std::shared_ptr<theme::BaseTheme>& getTheme() const { return theme_; }

    /// Return at once and change nothing: the game never changes the window's full-screen state.
    virtual void toogleFullScreen();
    virtual void setFullScreen(bool active);
    /// Whether the window covers the whole screen (false without a runtime).
    [[nodiscard]] bool isSetFullScreen() const;

private:
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObjectContainer> requireRoot() const;
    void startFitting();
    void fitTo(int nativeWidth, int nativeHeight);

    std::weak_ptr<platform::display::DisplayObjectContainer> root_;
    bool rootSet_ = false;
    bool fitting_ = false;
    std::weak_ptr<platform::display::Stage> fittedStage_;
    std::shared_ptr<theme::BaseTheme> theme_;
};

} // namespace game::core::services
