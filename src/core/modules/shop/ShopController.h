#pragma once

#include "core/controller/Controller.h"

#include <memory>

namespace game::theme {
class BaseTheme;
}

namespace game::core::modules::shop {

/// The shop's controller, made by start-up and living for the whole run. It builds its view
/// with the display service's theme, so start-up sets the theme first.
///
/// Still minimal: it takes the theme from the display service and keeps it (an error is logged
/// when there is none), and builds no view yet; "modules.shop.events.show_popup" is only logged
/// with its tab ("backend_user_logged" and the shop popup come with the shop module).
class ShopController : public controller::Controller {
public:
    ShopController();

    /// The theme its view is built with; null when the display service had none.
    [[nodiscard]] const std::shared_ptr<theme::BaseTheme>& theme() const { return theme_; }

private:
    std::shared_ptr<theme::BaseTheme> theme_;
};

} // namespace game::core::modules::shop
