#include "core/services/ads/Ads.h"

#include "platform/host/Log.h"
#include "platform/host/Object.h"

namespace game::core::services {

namespace {
constexpr char TAG[] = "ads";
}

std::string Ads::locationOf(const platform::events::Event& event) {
    if (const auto* data = event.dataAs<platform::Object>()) {
        if (data->is_object()) {
            auto it = data->find("location");
            if (it != data->end() && it->is_string()) return it->get<std::string>();
        }
    }
    return DEFAULT_LOCATION;
}

void Ads::showInterstitial(platform::events::Event& event) {
    QM_LOG_INFO(TAG, "no advertising network: interstitial at " << locationOf(event) << " not shown");
}

void Ads::showRewardedVideo(const std::string& location) {
    QM_LOG_INFO(TAG, "no advertising network: rewarded video at " << location << " not shown");
}

void Ads::showMoreApps() {
    QM_LOG_INFO(TAG, "no advertising network: more-apps page not shown");
}

} // namespace game::core::services
