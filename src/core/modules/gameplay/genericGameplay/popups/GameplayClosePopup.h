#pragma once

#include "core/view/GenericView.h"
#include "platform/display/TouchEvent.h"

#include <memory>

namespace platform::display {
class TextField;
}
namespace game::theme {
class ButtonLabelShadow;
namespace components {
class GenericPanel;
}
} // namespace game::theme

namespace game::core::modules::gameplay {

/// The popup that asks whether to leave the level, made once by the gameplay view on the first
/// request and shown again on every later one: a 400 x 200 red ("flamingo") panel titled with the
/// translation of "END_GAME", without a close button, the question (the translation of
/// "CLOSE_GAME") in its middle, and two buttons, "No" then the translation of "CLOSE".
///
/// Each button acts when a touch on it ends: "No" sends the bubbling `ViewEvent::CLOSE_POPUP`
/// (the popup service closes the popup and play goes on), the quit button sends CLOSE (not
/// bubbling) on the popup, which the view turns into GO_TO_MAP.
class GameplayClosePopup : public core::view::GenericView {
public:
    static constexpr double POPUP_WIDTH = 400;
    static constexpr double POPUP_HEIGHT = 200;
    /// The buttons' extra width.
    static constexpr int BUTTON_PADDING = 50;
    /// The question's type size.
    static constexpr double QUESTION_SIZE = 26;

    /// Draws itself when it first reaches the stage.
    GameplayClosePopup();
    ~GameplayClosePopup() override;

    /// The panel, once drawn.
    std::shared_ptr<theme::components::GenericPanel> container;
    /// "No", once drawn.
    std::shared_ptr<theme::ButtonLabelShadow> noButton;
    /// Quit, once drawn.
    std::shared_ptr<theme::ButtonLabelShadow> closeButton;
    /// The question, once drawn.
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& question() const { return question_; }

    /// Removes the buttons' and its own listeners, then the children, then the base dispose.
    void dispose() override;

private:
    void draw();
    void onNo(platform::display::TouchEvent& event);
    void onQuit(platform::display::TouchEvent& event);

    std::shared_ptr<platform::display::TextField> question_;
    bool drawn_ = false;
};

} // namespace game::core::modules::gameplay
