/*
 * Reads the display service's theme once, while being constructed, and then registers the bus
 * listener for requests to open the shop, so a different theme set on the display service later
 * does not replace the one kept here.
 */
#include "core/modules/shop/ShopController.h"

#include "core/events/BusEvents.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"

namespace game::core::modules::shop {

ShopController::ShopController() {
    if (auto display = getServiceAs<services::Display>("display")) theme_ = display->getTheme();
    // Covers both a missing display service and one without a theme; construction goes on either
    // way and the listener is still registered.
    if (!theme_)
        platform::host::log::error("shop", "the display service has no theme to build the shop with");
    // Until the shop popup exists, a request to open it is only written down.
    if (auto bus = getServiceAs<services::EventManager>("event_manager"))
        bus->addEventListener(
            events::BusEvents::SHOP_SHOW_POPUP, *this, "show", [](platform::events::Event& event) {
                const auto* data = event.dataAs<platform::Object>();
                // The pointer is tested first, so an event without an object as its data is logged
                // with an empty tab.
                const std::string tab = data && data->is_object() ? data->value("tab", "") : "";
                platform::host::log::info("shop", "asked to open at the tab '" + tab +
                                                      "'; the shop popup is not built yet");
            });
}

} // namespace game::core::modules::shop
