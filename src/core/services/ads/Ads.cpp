/*
 * Turns ad requests into calls on the adapter, which holds the network and silences the sound
 * around an ad. An event is first reduced to a location string, while plain calls pass theirs on
 * unchanged. A finished video comes back through a callback that reaches the backend.
 */
#include "core/services/ads/Ads.h"

#include "platform/host/Object.h"

#include <utility>

namespace game::core::services {

Ads::Ads(std::shared_ptr<Sound> sound, std::shared_ptr<Backend> backend)
    : Ads(std::move(sound), std::move(backend), nullptr) {}

// The adapter is built from the member sound_, because the parameter has been moved from by then;
// sound_ must stay declared before adapter_.
Ads::Ads(std::shared_ptr<Sound> sound, std::shared_ptr<Backend> backend,
         std::shared_ptr<platform::sdk::AdNetwork> network)
    : sound_(std::move(sound)), backend_(std::move(backend)), adapter_(sound_, std::move(network)) {}

std::string Ads::locationOf(const platform::events::Event& event) {
    if (const auto* data = event.dataAs<platform::Object>()) {
        if (data->is_object()) {
            auto it = data->find("location");
            if (it != data->end() && it->is_string()) return it->get<std::string>();
        }
    }
    // Also reached when the location is not a string: {location: 5} gives "Default".
    return DEFAULT_LOCATION;
}

void Ads::showInterstitial(platform::events::Event& event) {
    adapter_.showInterstitial(locationOf(event));
}

void Ads::showRewardedVideo(const std::string& location) {
    // The backend is reached through a weak reference: the reward may come after shutdown began.
    std::weak_ptr<Backend> backend = backend_;
    adapter_.showRewardedVideo(location, [backend] {
        if (auto b = backend.lock()) b->addVideoReward();
    });
}

void Ads::cacheVideoReward(const std::string& location) {
    adapter_.cacheRewardedVideo(location);
}

bool Ads::hasVideoReward(const std::string& location) {
    return adapter_.hasVideoReward(location);
}

void Ads::showMoreApps() {
    adapter_.showMoreApps();
}

} // namespace game::core::services
