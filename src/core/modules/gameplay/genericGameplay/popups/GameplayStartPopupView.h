#pragma once

#include "core/view/GenericView.h"

namespace game::core::modules::gameplay {

/// The start popup of a play, made by every set-up render of the gameplay view. It sends
/// START_GAME (not bubbling) on itself when the player starts; the view passes it on. Here it is
/// the popup's box only (400 x 200, empty): its panel and PLAY button come with the popup's own
/// work.
class GameplayStartPopupView : public core::view::GenericView {
public:
    static constexpr double POPUP_WIDTH = 400;
    static constexpr double POPUP_HEIGHT = 200;

    /// Keeps the flag (the popup offers no full-screen choice of its own).
    explicit GameplayStartPopupView(bool alreadyFullScreen);

    /// Whether the game already runs full screen.
    bool alreadyFullScreen;

    /// Removes and disposes the children, then the base dispose.
    void dispose() override;
};

} // namespace game::core::modules::gameplay
