#include "core/modules/shop/ShopController.h"

#include "core/services/display/Display.h"
#include "platform/host/Log.h"

namespace game::core::modules::shop {

ShopController::ShopController() {
    if (auto display = getServiceAs<services::Display>("display")) theme_ = display->getTheme();
    if (!theme_)
        platform::host::log::error("shop", "the display service has no theme to build the shop with");
}

} // namespace game::core::modules::shop
