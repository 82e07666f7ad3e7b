#pragma once

#include "core/view/GenericView.h"

namespace game::core::modules::gameplay {

/// The popup that asks whether to leave the level, made once by the gameplay view on the first
/// request and shown again on every later one. Its quit button sends CLOSE on it, which the view
/// turns into GO_TO_MAP. Here it is the popup's box only (empty): its texts and buttons come with
/// the popup's own work.
class GameplayClosePopup : public core::view::GenericView {
public:
    static constexpr double POPUP_WIDTH = 500;
    static constexpr double POPUP_HEIGHT = 300;

    GameplayClosePopup();

    /// Removes and disposes the children, then the base dispose.
    void dispose() override;
};

} // namespace game::core::modules::gameplay
