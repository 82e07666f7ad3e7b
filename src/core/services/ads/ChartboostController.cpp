/*
 * Drives the advertising network and keeps the game's sound quiet while an ad is up. Construction
 * picks the network, starts it if the platform has usable settings, then subscribes to its events.
 * After that, requests go straight through, and the events come back to switch the silence or run
 * the stored reward callback. A network that was not started still receives the requests.
 */
#include "core/services/ads/ChartboostController.h"

#include "core/services/ads/Ads.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::services {

namespace {
constexpr char TAG[] = "ads";
}

ChartboostController::ChartboostController(std::shared_ptr<Sound> sound,
                                           std::shared_ptr<platform::sdk::AdNetwork> network)
    : sound_(std::move(sound)),
      network_(network ? std::move(network) : platform::sdk::makePlatformAdNetwork()) {
    start();
    using Net = platform::sdk::AdNetwork;
    for (const char* type : {Net::INTERSTITIAL_DISPLAYED, Net::VIDEO_WILL_DISPLAY})
        network_->addEventListener(type, *this, "silence", [this] { silence(true); });
    for (const char* type : {Net::INTERSTITIAL_CLICKED, Net::INTERSTITIAL_CLOSED, Net::INTERSTITIAL_DISMISSED,
                             Net::REWARDED_VIDEO_CLOSED, Net::REWARDED_VIDEO_DISMISSED})
        network_->addEventListener(type, *this, "sound", [this] { silence(false); });
    network_->addEventListener(Net::REWARDED_VIDEO_COMPLETED, *this, "completed",
                               [this] { onRewardedVideoCompleted(); });
}

ChartboostController::~ChartboostController() = default;

void ChartboostController::start() {
    namespace keys = settings::keys;
    // Both keys are set in each phone case and the remaining case returns, so neither is null when
    // the settings are read below.
    const char* idKey = nullptr;
    const char* signatureKey = nullptr;
    switch (network_->platform()) {
    case platform::sdk::AdPlatform::Android:
        idKey = keys::ADS_ANDROID_APP_ID;
        signatureKey = keys::ADS_ANDROID_APP_SIGNATURE;
        break;
    case platform::sdk::AdPlatform::Ios:
        idKey = keys::ADS_IOS_APP_ID;
        signatureKey = keys::ADS_IOS_APP_SIGNATURE;
        break;
    case platform::sdk::AdPlatform::Other:
        platform::host::log::info(TAG, "not a phone: the advertising network is not started");
        return;
    }
    const auto settings = settings::Settings::current();
    const std::string id = settings ? settings->getString(idKey, "") : "";
    const std::string signature = settings ? settings->getString(signatureKey, "") : "";
    if (!platform::sdk::isAdAppIdentity(id, signature)) {
        // The message names the two keys and keeps their values out of the log.
        platform::host::log::error(TAG, std::string("the settings ") + idKey + " and " + signatureKey +
                                            " are missing or malformed: no advertising");
        return;
    }
    network_->start(id, signature);
    started_ = true;
}

// Passes on a plain on/off value and keeps no count: two displays followed by one close end with
// setSilenced(false).
void ChartboostController::silence(bool on) {
    if (sound_) sound_->setSilenced(on);
}

void ChartboostController::onRewardedVideoCompleted() {
    // The callback is taken out before it runs, so it may itself request another video: the new
    // callback lands in the emptied slot and survives. Clearing the slot afterwards would erase
    // it.
    auto callback = std::exchange(videoRewardCompletedCallback_, nullptr);
    if (callback) callback();
    silence(false);
}

void ChartboostController::showInterstitial(const std::string& location) {
    network_->showInterstitial(location);
}

void ChartboostController::showMoreApps() {
    network_->showMoreApps(Ads::DEFAULT_LOCATION);
}

void ChartboostController::showRewardedVideo(const std::string& location, RewardCallback callback) {
    // Stored before the request, so a completion reported during the call already finds it.
    videoRewardCompletedCallback_ = std::move(callback);
    network_->showRewardedVideo(location);
}

void ChartboostController::cacheRewardedVideo(const std::string& location) {
    network_->cacheRewardedVideo(location);
}

bool ChartboostController::hasVideoReward(const std::string& location) const {
    return network_->hasRewardedVideo(location);
}

} // namespace game::core::services
