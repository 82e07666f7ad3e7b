#pragma once
// The controls toolkit's demo screen: every control of platform/controls on one 1500 x 844 screen,
// skinned by a small theme of its own (textures painted from pixels, so it needs no content files)
// registered on the stage's theme watcher the way the game's theme does it.
//
// On screen: a header (button, title, check box), a column of buttons (plain, dark, toggle, check,
// radios, disabled, with icon), a 1000-row list with a fixed scroll bar, a tab bar switching two
// screens (progress bar, image loader, colour-span text, wrapped label; a layout group of icons),
// a paged shelf (scroll container on tiled rows) with its page indicator and arrow buttons, a
// panel, and a modal alert over it all.
//
// The controls validate through their stage's `platform::controls::ValidationQueue`: the frame
// runner must call its `validateNow()` once a frame (a frame hook), or nothing is laid out.
//
//     runner.addFrameHook(owner, "controls", [&] { ValidationQueue::of(*runner.stage()).validateNow(); });
//     auto demo = std::make_unique<game::demos::ControlsDemo>(runner.stage(), runner.jugglerPtr());

#include "platform/animation/Juggler.h"
#include "platform/controls/ThemeWatcher.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Trackable.h"

#include <memory>
#include <string>

namespace platform::controls {
class Alert;
class List;
class ProgressBar;
class ScrollContainer;
class TabBar;
} // namespace platform::controls

namespace game::demos {

class ControlsDemo : public platform::events::Trackable {
public:
    /// Builds the screen on `stage` (as its top child) with its theme; `juggler` runs the progress
    /// bar's tween. The pop-up manager's root becomes the stage.
    ControlsDemo(const std::shared_ptr<platform::display::Stage>& stage,
                 std::shared_ptr<platform::animation::Juggler> juggler);
    /// Takes the screen and its alert away and stops theming.
    ~ControlsDemo() override;
    ControlsDemo(const ControlsDemo&) = delete;
    ControlsDemo& operator=(const ControlsDemo&) = delete;

    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& root() const { return root_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::List>& list() const { return list_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::ProgressBar>& progressBar() const {
        return progress_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::ScrollContainer>& shelf() const { return shelf_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::TabBar>& tabBar() const { return tabs_; }
    /// The alert shown over the screen (null once closed).
    [[nodiscard]] std::shared_ptr<platform::controls::Alert> alert() const { return alert_.lock(); }
    /// What the demo's buttons reported, last first ("PLAY triggered", "row 3 selected", ...).
    [[nodiscard]] const std::string& lastAction() const { return lastAction_; }

private:
    void installTheme();
    void buildHeader();
    void buildButtons();
    void buildList();
    void buildTabs();
    void buildShelf();
    void showAlert();

    std::weak_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    platform::controls::ThemeWatcher theme_;
    std::shared_ptr<platform::display::Sprite> root_;
    std::shared_ptr<platform::controls::List> list_;
    std::shared_ptr<platform::controls::ProgressBar> progress_;
    std::shared_ptr<platform::controls::ScrollContainer> shelf_;
    std::shared_ptr<platform::controls::TabBar> tabs_;
    std::weak_ptr<platform::controls::Alert> alert_;
    std::string lastAction_;
};

} // namespace game::demos
