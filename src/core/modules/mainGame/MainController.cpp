#include "core/modules/mainGame/MainController.h"

#include "platform/host/Log.h"

namespace game::core::modules::mainGame {

void MainController::start() {
    started_ = true;
    platform::host::log::info("main", "start-up done; the main flow is not built yet, the splash stays");
}

} // namespace game::core::modules::mainGame
