#pragma once

#include "core/services/gameState/GameState.h"
#include "core/services/popup/Popup.h"
#include "core/services/promos/PromoPopups.h"

#include <memory>

namespace game::core::services {

/// The promotions' popups in the running game: the popup service's "map_queue" with the default
/// animation, and the game progress state's shop tutorial "shop_1".
///
/// The services are held weakly (the container owns them); once one is gone its operation does
/// nothing (`isShopTutorialDone` answers false, so no popup is queued).
class ServicePromoPopups final : public PromoPopups {
public:
    ServicePromoPopups(const std::shared_ptr<Popup>& popup, const std::shared_ptr<GameState>& gameState);

    /// The shop tutorial whose end lets the promotions show.
    static constexpr char SHOP_TUTORIAL[] = "shop_1";

    void show(std::shared_ptr<platform::display::DisplayObject> view) override;
    void close(const platform::display::DisplayObject& view) override;
    [[nodiscard]] bool isShopTutorialDone() const override;

private:
    std::weak_ptr<Popup> popup_;
    std::weak_ptr<GameState> gameState_;
};

} // namespace game::core::services
