#pragma once

#include "core/di/Service.h"
#include "core/services/backend/Backend.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/popup/Popup.h"

#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game::core::services {

/// Fetches and shows the active promotions.
///
/// Still minimal: `getActivePromos` asks the backend for the active promotions (null when the
/// reply has none) and serves the waiting callbacks; `showCurrentPromos` shows nothing yet. It receives
/// `Popup`, `Backend`, `EventManager`, `LocalizationService`, `GameState` in this order.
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

    /// Called with the list of active promotions (an array of `promo` records) when it comes.
    using PromosCallback = std::function<void(const platform::Object& promos)>;
    /// Queues `callback` for the next reply to the promotions request.
    /// Each call asks the backend again; each reply serves every waiting callback in order.
    virtual void getActivePromos(PromosCallback callback) {
        waiting_.push_back(std::move(callback));
        if (!backend_) return;
        backend_->getPlayerPromos([this](const platform::Object& promos) {
            auto waiting = std::move(waiting_);
            waiting_.clear();
            for (auto& served : waiting)
                if (served) served(promos);
        });
    }
    /// Shows the promotion popups; nothing happens while no list is stored. The argument is not used.
    virtual void showCurrentPromos(const platform::Object& data = {}) {}
    /// Callbacks waiting for a reply.
    [[nodiscard]] std::size_t waitingCallbackCount() const { return waiting_.size(); }

private:
    std::vector<PromosCallback> waiting_;
    std::shared_ptr<Popup> popup_;
    std::shared_ptr<Backend> backend_;
    std::shared_ptr<EventManager> eventManager_;
    std::shared_ptr<LocalizationService> localizationService_;
    std::shared_ptr<GameState> gameState_;
};

} // namespace game::core::services
