#pragma once

#include "core/di/Service.h"
#include "core/services/backend/Backend.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/popup/Popup.h"
#include "core/services/promos/PromoPopupView.h"
#include "core/services/promos/PromoPopups.h"

#include "platform/events/Trackable.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::services {

/// Fetches the active promotions, shows their pictures as popups when the main menu is first
/// shown, sets the energy price of an energy promotion and turns a tap on a picture into the
/// opening of a shop tab (service "promos"; receives `Popup`, `Backend`, `EventManager`,
/// `LocalizationService`, `GameState` in this order).
///
/// - `getActivePromos` queues its callback and sends one GET_PLAYER_PROMOS at every call; each
///   reply replaces the stored list and serves every callback queued so far, in order.
/// - The stored list keeps only well-formed records (an object with a known type); others are
///   skipped with a log line. A reply that is not a list stores none and hands the callbacks a
///   null list.
/// - `showCurrentPromos` (once the shop tutorial is done) queues a popup for each promotion with
///   showPopup, with its picture for the current locale or "en_EN", and for each energy
///   promotion sets `Preferences::energyPromoActive` to 20 x discount (the later one wins; never
///   reset). A picture whose address is not https, or that is missing, or that fails to load,
///   leaves that promotion without a popup (logged).
/// - A tap on a picture sends the design event "promos:clicked:" + address; a shop action closes
///   this popup and drops the other promotion popups still waiting (popups of other features stay
///   queued) and dispatches "modules.shop.events.show_popup" {tab} on the event bus.
/// - The close button closes its popup, so the next queued one appears.
class PromosManager : public di::Service, public platform::events::Trackable {
public:
    static constexpr char VIRTUAL_MONEY[] = "virtualMoney";
    static constexpr char PACK[] = "pack";
    static constexpr char ENERGY[] = "energy";
    static constexpr char SEASONAL[] = "seasonal";
    static constexpr char SPECIAL_EVENT[] = "specialEvent";
    /// The locale whose picture stands in for a missing one.
    static constexpr char FALLBACK_LOCALE[] = "en_EN";

    PromosManager(std::shared_ptr<Popup> popup, std::shared_ptr<Backend> backend,
                  std::shared_ptr<EventManager> eventManager,
                  std::shared_ptr<LocalizationService> localizationService,
                  std::shared_ptr<GameState> gameState);
    ~PromosManager() override;

    [[nodiscard]] const std::shared_ptr<Popup>& getPopup() const { return popup_; }
    [[nodiscard]] const std::shared_ptr<Backend>& getBackend() const { return backend_; }
    [[nodiscard]] const std::shared_ptr<EventManager>& getEventManager() const { return eventManager_; }
    [[nodiscard]] const std::shared_ptr<LocalizationService>& getLocalizationService() const {
        return localizationService_;
    }
    [[nodiscard]] const std::shared_ptr<GameState>& getGameState() const { return gameState_; }

    /// Where the popups go and the shop tutorial's state (see `PromoPopups`); null: none.
    void setPopups(std::shared_ptr<PromoPopups> popups) { popups_ = std::move(popups); }

    /// Called with the list of active promotions (an array of `promo` records, or null) when it comes.
    using PromosCallback = std::function<void(const platform::Object& promos)>;
    /// Queues `callback` and asks the backend for the active promotions.
    virtual void getActivePromos(PromosCallback callback);
    /// The reply handler: stores the list, then serves the queued callbacks in order.
    void onGetPlayerPromos(const platform::Object& reply);
    /// Shows the promotion popups and sets the energy price. The argument is not used.
    virtual void showCurrentPromos(const platform::Object& data = {});
    /// A tap on the picture of `view`.
    void managePromoClick(PromoPopupView& view);

    /// The stored list (null before the first reply or after one without a list).
    [[nodiscard]] const platform::Object& currentPromos() const { return promos_; }
    /// Callbacks waiting for a reply.
    [[nodiscard]] std::size_t waitingCallbackCount() const { return waiting_.size(); }
    /// The promotion popups queued or on show, in the order they were queued.
    [[nodiscard]] const std::vector<std::shared_ptr<PromoPopupView>>& popupViews() const { return views_; }

    /// The picture address of `promo` for `locale` ("en_EN" as the fallback), when it is https.
    [[nodiscard]] static std::optional<std::string> pictureUrl(const platform::Object& promo,
                                                               const std::string& locale);
    /// The shop tab a click action opens ("energyScreen", "cardsScreen", "packsScreen"), or "".
    [[nodiscard]] static std::string shopTabOf(const std::string& clickAction);

private:
    void showPopup(const platform::Object& promo);
    void closeView(PromoPopupView& view);
    void dropAllViews();

    std::vector<PromosCallback> waiting_;
    platform::Object promos_;
    std::vector<std::shared_ptr<PromoPopupView>> views_;
    std::shared_ptr<PromoPopups> popups_;
    std::shared_ptr<Popup> popup_;
    std::shared_ptr<Backend> backend_;
    std::shared_ptr<EventManager> eventManager_;
    std::shared_ptr<LocalizationService> localizationService_;
    std::shared_ptr<GameState> gameState_;
};

} // namespace game::core::services
