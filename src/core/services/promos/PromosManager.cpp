#include "core/services/promos/PromosManager.h"

#include "core/events/BusEvents.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "platform/events/Owner.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <utility>

namespace game::core::services {

namespace {

constexpr char TAG[] = "promos";

bool isKnownType(const std::string& type) {
    for (const char* known : {PromosManager::VIRTUAL_MONEY, PromosManager::PACK, PromosManager::ENERGY,
                              PromosManager::SEASONAL, PromosManager::SPECIAL_EVENT})
        if (type == known) return true;
    return false;
}

std::string stringMember(const platform::Object& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

PromosManager::PromosManager(std::shared_ptr<Popup> popup, std::shared_ptr<Backend> backend,
                             std::shared_ptr<EventManager> eventManager,
                             std::shared_ptr<LocalizationService> localizationService,
                             std::shared_ptr<GameState> gameState)
    : popup_(std::move(popup)), backend_(std::move(backend)), eventManager_(std::move(eventManager)),
      localizationService_(std::move(localizationService)), gameState_(std::move(gameState)) {}

PromosManager::~PromosManager() = default;

void PromosManager::getActivePromos(PromosCallback callback) {
    waiting_.push_back(std::move(callback));
    if (!backend_) {
        platform::host::log::error(TAG, "no backend: the promotions cannot be asked for");
        return;
    }
    const platform::events::Owner self(*this);
    backend_->getPlayerPromos([this, self](const platform::Object& reply) {
        if (self.expired()) return;
        onGetPlayerPromos(reply);
    });
}

void PromosManager::onGetPlayerPromos(const platform::Object& reply) {
    promos_ = platform::Object();
    if (reply.is_array()) {
        promos_ = platform::Object::array();
        for (const auto& promo : reply) {
            const std::string type = promo.is_object() ? stringMember(promo, "type") : std::string();
            if (!isKnownType(type)) {
                platform::host::log::warn(TAG, "a promotion of unknown type '" + type + "' is skipped");
                continue;
            }
            promos_.push_back(promo);
        }
    } else {
        platform::host::log::warn(TAG, "the promotions reply carries no list");
    }
    auto waiting = std::exchange(waiting_, {});
    for (auto& callback : waiting)
        if (callback) callback(promos_);
}

std::optional<std::string> PromosManager::pictureUrl(const platform::Object& promo,
                                                     const std::string& locale) {
    auto urls = promo.find("urls");
    if (urls == promo.end() || !urls->is_object()) return std::nullopt;
    std::string url = stringMember(*urls, locale.c_str());
    if (url.empty()) url = stringMember(*urls, FALLBACK_LOCALE);
    if (url.rfind("https://", 0) != 0) return std::nullopt;
    return url;
}

std::string PromosManager::shopTabOf(const std::string& clickAction) {
    if (clickAction == "shop/energy") return "energyScreen";
    if (clickAction == "shop/cards") return "cardsScreen";
    if (clickAction == "shop/packs") return "packsScreen";
    return "";
}

void PromosManager::showCurrentPromos(const platform::Object&) {
    if (!promos_.is_array()) return;
    if (!popups_) {
        platform::host::log::warn(TAG, "no popup queue: the promotions are not shown");
        return;
    }
    if (!popups_->isShopTutorialDone()) return;
    for (const auto& promo : promos_) {
        auto showIt = promo.find("showPopup");
        if (showIt != promo.end() && showIt->is_boolean() && showIt->get<bool>()) showPopup(promo);
        if (stringMember(promo, "type") == ENERGY) {
            auto data = promo.find("data");
            if (data == promo.end() || !data->is_object() || !data->contains("discount") ||
                !(*data)["discount"].is_number()) {
                platform::host::log::warn(TAG, "an energy promotion without a discount is ignored");
                continue;
            }
            preferences::Preferences::energyPromoActive =
                preferences::Preferences::energyPromoFromDiscount((*data)["discount"].get<double>());
        }
    }
}

void PromosManager::showPopup(const platform::Object& promo) {
    const std::string locale = localizationService_ ? localizationService_->getLocale() : FALLBACK_LOCALE;
    const auto url = pictureUrl(promo, locale);
    if (!url) {
        platform::host::log::warn(TAG, "a " + stringMember(promo, "type") +
                                           " promotion has no https picture: no popup");
        return;
    }
    PromoPopupViewOptions options{
        .pictureUrl = *url, .clickAction = stringMember(promo, "clickAction"), .buttonLabel = {}};
    if (!options.clickAction.empty() && localizationService_)
        options.buttonLabel = localizationService_->translate("GETPROMO");
    auto view = std::make_shared<PromoPopupView>(std::move(options));
    const platform::events::Owner self(*this);
    view->onPictureTapped = [this, self](PromoPopupView& v) {
        if (!self.expired()) managePromoClick(v);
    };
    view->onClose = [this, self](PromoPopupView& v) {
        if (!self.expired()) closeView(v);
    };
    view->onPictureFailed = [this, self](PromoPopupView& v) {
        if (self.expired()) return;
        platform::host::log::warn(TAG, "the promotion picture " + v.options().pictureUrl + " did not load");
        closeView(v);
    };
    // Queued before it is built: a picture that fails at once takes it out again.
    views_.push_back(view);
    popups_->show(view);
    view->build();
}

void PromosManager::managePromoClick(PromoPopupView& view) {
    const std::string url = view.options().pictureUrl;
    Analytics::sendAnalyticsEvent("design", "promos:clicked:" + url);
    const std::string tab = shopTabOf(view.options().clickAction);
    if (tab.empty()) return;
    dropAllViews();
    if (eventManager_) {
        platform::events::Event event(events::BusEvents::SHOP_SHOW_POPUP, false,
                                      platform::Object{{"tab", tab}});
        eventManager_->dispatchEvent(event);
    }
}

void PromosManager::closeView(PromoPopupView& view) {
    auto it = std::find_if(views_.begin(), views_.end(), [&view](const auto& v) { return v.get() == &view; });
    if (it == views_.end()) return;
    auto keep = *it; // the view may be the one calling
    views_.erase(it);
    if (popups_) popups_->close(*keep);
    keep->dispose();
}

// A shop action closes every promotion popup, the one on show and those still waiting; the
// popups of other features stay queued.
void PromosManager::dropAllViews() {
    auto views = std::exchange(views_, {});
    for (auto& view : views) {
        if (popups_) popups_->close(*view);
        view->dispose();
    }
}

} // namespace game::core::services
