#pragma once

#include "core/view/GenericView.h"

#include <string>

namespace platform::display {
class TextField;
}
namespace platform::controls {
class Button;
}

namespace game::core::modules::mainGame {

/// A notice of the main flow over whatever is on show: a dark band across the design with one
/// line of text and, when asked for, one button under it. The button dispatches RETRY on the
/// view (not bubbling); the flow decides what it does. The texts are fixed English: the notice is
/// shown exactly when the translations may not have arrived.
class MainFlowMessageView : public view::GenericView {
public:
    static constexpr char NAME[] = "mainFlowMessage";
    static constexpr char TEXT_NAME[] = "mainFlowMessageText";
    static constexpr char BUTTON_NAME[] = "mainFlowMessageButton";
    static constexpr char RETRY[] = "main_flow_retry";

    /// The notice with `text`; with a non-empty `buttonLabel` the button too.
    explicit MainFlowMessageView(const std::string& text, const std::string& buttonLabel = {});

    /// The text shown now.
    [[nodiscard]] std::string text() const;
    /// Changes the text; `showButton` shows or hides the button (when there is one).
    void setMessage(const std::string& text, bool showButton);

private:
    std::shared_ptr<platform::display::TextField> text_;
    std::shared_ptr<platform::controls::Button> button_;
};

} // namespace game::core::modules::mainGame
