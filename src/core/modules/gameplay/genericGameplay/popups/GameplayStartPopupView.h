#pragma once

#include "core/view/GenericView.h"
#include "platform/display/TouchEvent.h"

#include <memory>

namespace game::theme {
class ButtonLabelShadow;
namespace components {
class GenericPanel;
}
} // namespace game::theme

namespace game::core::modules::gameplay {

/// The start popup of a play, made by every set-up render of the gameplay view: a 400 x 200
/// turquoise panel titled with the translation of "START_PLAYING", without a close button, and
/// one PLAY button (the translation of "PLAY").
///
/// Play starts on the release, never on the press: a touch that begins on the popup makes the
/// popup wait for the next release of the pointer anywhere on the screen (the stage's
/// `NATIVE_POINTER_UP`), which sends START_GAME (not bubbling) on the popup. Further presses
/// before that release change nothing, so one release starts one play.
class GameplayStartPopupView : public core::view::GenericView {
public:
    static constexpr double POPUP_WIDTH = 400;
    static constexpr double POPUP_HEIGHT = 200;
    /// The PLAY button's extra width.
    static constexpr int BUTTON_PADDING = 50;

    /// Keeps the flag; the popup draws itself when it first reaches the stage.
    explicit GameplayStartPopupView(bool alreadyFullScreen);
    ~GameplayStartPopupView() override;

    /// Whether the game already runs full screen (the popup offers no choice of its own).
    bool alreadyFullScreen;
    /// The panel, once drawn.
    std::shared_ptr<theme::components::GenericPanel> container;
    /// The PLAY button, once drawn.
    [[nodiscard]] const std::shared_ptr<theme::ButtonLabelShadow>& playButton() const { return play_; }

    /// Stops listening, then removes and disposes the children and runs the base dispose.
    void dispose() override;

private:
    void draw();
    void onTouch(platform::display::TouchEvent& event);
    void onRelease();

    std::shared_ptr<theme::ButtonLabelShadow> play_;
    std::weak_ptr<platform::events::EventDispatcher> waitingOn_;
    bool drawn_ = false;
    bool waiting_ = false;
};

} // namespace game::core::modules::gameplay
