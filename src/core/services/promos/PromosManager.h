#pragma once

#include "core/di/Service.h"
#include "core/services/backend/Backend.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/popup/Popup.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Fetches and shows the active promotions.
///
/// So far only its construction by the container exists (service id "promos"). It receives `Popup`,
/// `Backend`, `EventManager`, `LocalizationService`, `GameState` in this order. Its operations come with the
/// service's own implementation.
class PromosManager : public di::Service {
public:
    PromosManager(std::shared_ptr<Popup> popup, std::shared_ptr<Backend> backend,
                  std::shared_ptr<EventManager> eventManager,
                  std::shared_ptr<LocalizationService> localizationService,
                  std::shared_ptr<GameState> gameState)
        : popup_(std::move(popup)), backend_(std::move(backend)), eventManager_(std::move(eventManager)),
          localizationService_(std::move(localizationService)), gameState_(std::move(gameState)) {}

    [[nodiscard]] const std::shared_ptr<Popup>& getPopup() const { return popup_; }
    [[nodiscard]] const std::shared_ptr<Backend>& getBackend() const { return backend_; }
    [[nodiscard]] const std::shared_ptr<EventManager>& getEventManager() const { return eventManager_; }
    [[nodiscard]] const std::shared_ptr<LocalizationService>& getLocalizationService() const {
        return localizationService_;
    }
    [[nodiscard]] const std::shared_ptr<GameState>& getGameState() const { return gameState_; }

private:
    std::shared_ptr<Popup> popup_;
    std::shared_ptr<Backend> backend_;
    std::shared_ptr<EventManager> eventManager_;
    std::shared_ptr<LocalizationService> localizationService_;
    std::shared_ptr<GameState> gameState_;
};

} // namespace game::core::services
