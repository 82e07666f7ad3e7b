/*
 * Passes promotion popups on to the popup service and reads the shop tutorial's state, locking a
 * weak reference for each call.
 */
#include "core/services/promos/ServicePromoPopups.h"

#include <utility>

namespace game::core::services {

ServicePromoPopups::ServicePromoPopups(const std::shared_ptr<Popup>& popup,
                                       const std::shared_ptr<GameState>& gameState)
    : popup_(popup), gameState_(gameState) {}

void ServicePromoPopups::show(std::shared_ptr<platform::display::DisplayObject> view) {
    // The locked pointer keeps the service alive until the call returns, even if its owner lets go
    // meanwhile.
    if (auto popup = popup_.lock()) popup->show(std::move(view), {.queue = Popup::MAP_QUEUE});
}

void ServicePromoPopups::close(const platform::display::DisplayObject& view) {
    if (auto popup = popup_.lock()) popup->closeContent(view);
}

bool ServicePromoPopups::isShopTutorialDone() const {
    auto gameState = gameState_.lock();
    return gameState && gameState->isTutorialDone(SHOP_TUTORIAL);
}

} // namespace game::core::services
