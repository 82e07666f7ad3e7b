#include "core/modules/mainGame/MainFlowScreens.h"

namespace game::core::modules::mainGame {

MainFlowScreens defaultMainFlowScreens() {
    return {};
}

} // namespace game::core::modules::mainGame
