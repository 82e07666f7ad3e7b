#pragma once

#include "core/modules/mainGame/MainController.h"

namespace game::core::modules::mainGame {

/// The game's own screens of the main flow: the pre-menu and the update-required screen.
[[nodiscard]] MainFlowScreens defaultMainFlowScreens();

} // namespace game::core::modules::mainGame
