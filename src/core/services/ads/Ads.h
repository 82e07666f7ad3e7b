#pragma once

#include "core/di/Service.h"
#include "core/services/ads/ChartboostController.h"
#include "core/services/backend/Backend.h"
#include "core/services/sound/Sound.h"

#include "platform/events/Event.h"
#include "platform/sdk/AdNetwork.h"

#include <memory>
#include <string>

namespace game::core::services {

/// Shows the advertising network's interstitials, rewarded videos and more-apps page at named
/// locations (service "ads"; receives `Sound`, `Backend` in this order).
///
/// It works through its adapter `ChartboostController`, made at construction with the sound
/// service; the adapter silences the sound while an ad is on screen (without changing the
/// player's setting) and starts the network only on phones, so on the desktop and in the
/// browser every request is logged and nothing shows. A rewarded video watched to the end sends
/// the backend's VIDEO_REWARD (`Backend::addVideoReward`). Ads that are not ready or fail report
/// nothing to the game.
///
/// Locations: "Default", "EnergyReward" (the map's no-energy alert), "BreakDown" and
/// "BreakDownChallenge" (after the results of a normal or a challenge level).
class Ads : public di::Service {
public:
    /// The events that views send, bubbling, to reach the service through the root sprite.
    static constexpr char SHOW_INTERSTITIAL[] = "ads.SHOW_INTERSTITIAL";
    static constexpr char SHOW_VIDEO_REWARD[] = "ads.SHOW_VIDEO_REWARD";
    static constexpr char SHOW_MORE_APPS[] = "ads.SHOW_MORE_APPS";
    /// The location of a request that names none.
    static constexpr char DEFAULT_LOCATION[] = "Default";
    /// The other locations.
    static constexpr char ENERGY_REWARD_LOCATION[] = "EnergyReward";
    static constexpr char BREAK_DOWN_LOCATION[] = "BreakDown";
    static constexpr char BREAK_DOWN_CHALLENGE_LOCATION[] = "BreakDownChallenge";

    /// With this build's advertising network.
    Ads(std::shared_ptr<Sound> sound, std::shared_ptr<Backend> backend);
    /// With `network` (a test's); null: this build's.
    Ads(std::shared_ptr<Sound> sound, std::shared_ptr<Backend> backend,
        std::shared_ptr<platform::sdk::AdNetwork> network);

    [[nodiscard]] const std::shared_ptr<Sound>& getSound() const { return sound_; }
    [[nodiscard]] const std::shared_ptr<Backend>& getBackend() const { return backend_; }
    [[nodiscard]] ChartboostController& adapter() { return adapter_; }

    /// Handler of "ads.SHOW_INTERSTITIAL": an interstitial at the location in the event's data
    /// {location}; "Default" without one.
    virtual void showInterstitial(platform::events::Event& event);
    /// A rewarded video at `location`; watched to the end, the backend's `addVideoReward`.
    virtual void showRewardedVideo(const std::string& location);
    /// Asks the network to preload a rewarded video at `location`.
    virtual void cacheVideoReward(const std::string& location);
    /// Whether a rewarded video is ready at `location`.
    [[nodiscard]] virtual bool hasVideoReward(const std::string& location);
    /// The network's more-apps page at "Default".
    virtual void showMoreApps();

    /// The location an ads event carries in its data ({location}, as a plain object), or
    /// "Default".
    [[nodiscard]] static std::string locationOf(const platform::events::Event& event);

private:
    std::shared_ptr<Sound> sound_;
    std::shared_ptr<Backend> backend_;
    ChartboostController adapter_;
};

} // namespace game::core::services
