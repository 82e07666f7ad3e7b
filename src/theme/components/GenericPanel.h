#pragma once

#include "core/view/GenericView.h"
#include "theme/BaseThemeConfig.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::controls {
class Button;
}
namespace platform::display {
class TextField;
}

namespace game::theme {
class ButtonLabelShadow;
}

namespace game::theme::components {

class Panel;

/// How a `GenericPanel` looks: its colour class and whether it has a header strip.
struct GenericPanelOptions {
    std::string className = BaseThemeConfig::GENERIC_PANEL_DEFAULT_CLASS;
    bool showHeader = true;
};

/// The frame of every popup: a body of the colour class, a header strip carrying the
/// upper-cased title over its shadow, a round close button on the body's top-right corner and a
/// row of action controls ("controls_panel", a layout `Panel`) along the bottom of the body.
///
/// The parts are made in the constructor and attached when the panel first reaches the stage
/// (`addChildrenFirstTime`, then `updateView`): body, strip, shadow, title, close button,
/// controls row. Add the controls after the panel is on the stage; the row lays itself out and
/// sits 20 px above the body's bottom, again at each addition. The close button dispatches the
/// bubbling `ViewEvent::CLOSE_POPUP`; the enclosing view closes its popup.
///
///     auto frame = std::make_shared<GenericPanel>(700, 430, "play", GenericPanelOptions{.className =
///     "turquoise"}); view->addChild(frame); frame->addActionButton("play");
///     frame->addCallbackToActionButton([this] { onPlay(); });
class GenericPanel : public core::view::GenericView {
public:
    static constexpr char CONTROLS_PANEL[] = "controls_panel";
    static constexpr int CONTROLS_HEIGHT = 66;
    static constexpr int CONTROLS_MARGIN = 20;
    static constexpr double TITLE_SIZE = 30;

    GenericPanel(int width, int height, const std::string& headerText,
                 const GenericPanelOptions& options = {});

    /// A new shadowed-label button (extra width 50) appended to the controls row; it becomes the
    /// action button.
    std::shared_ptr<ButtonLabelShadow> addActionButton(const std::string& text);
    /// Appends any display object to the controls row.
    void addActionControl(const std::shared_ptr<platform::display::DisplayObject>& control);
    /// Shows (subscribed, on top) or hides the close button; a subscription made before is
    /// always dropped first, so a trigger sends one close event.
    void isClosable(bool value);
    /// Runs `callback` on each trigger of the action button; nothing without one. One callback
    /// per `key` (an owner token: it runs only while the key lives).
    void addCallbackToActionButton(const platform::events::Owner& key, std::function<void()> callback);
    void removeCallbackToActionButton(const platform::events::Owner& key);
    void dispose() override;

    /// The body width given at construction.
    int backgroundWidth;

    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& body() const { return body_; }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& header() const { return header_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& title() const { return title_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& titleShadow() const { return shadow_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& closeButton() const { return close_; }
    [[nodiscard]] const std::shared_ptr<ButtonLabelShadow>& actionButton() const { return action_; }
    [[nodiscard]] const std::shared_ptr<Panel>& controlsPanel() const { return controls_; }
    /// The header strip's height (0 without a header).
    [[nodiscard]] double headerHeight() const;

protected:
    /// Once, when the panel first reaches the stage: attaches the parts, then `updateView`.
    virtual void addChildrenFirstTime();
    virtual void updateView();
    virtual void onCloseClicked();

private:
    int height_;
    bool showHeader_;
    bool attached_ = false;
    std::shared_ptr<platform::display::DisplayObject> header_, body_;
    std::shared_ptr<platform::display::TextField> title_, shadow_;
    std::shared_ptr<platform::controls::Button> close_;
    std::shared_ptr<ButtonLabelShadow> action_;
    std::shared_ptr<Panel> controls_;
};

} // namespace game::theme::components
