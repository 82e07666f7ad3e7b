#pragma once

#include "core/services/sound/Sound.h"
#include "platform/events/Trackable.h"
#include "platform/sdk/AdNetwork.h"

#include <functional>
#include <memory>
#include <string>

namespace game::core::services {

/// The adapter of `Ads`: the only code that talks to the advertising network.
///
/// On Android and iOS it starts the network with that platform's application id and signature
/// (settings "ads.*"; a missing or malformed pair is logged and the network is not started),
/// elsewhere it does not start it. Requests go to the network with their location either way.
///
/// Sound around an ad: when an interstitial is displayed or a video is about to display, all sound
/// is silenced (`Sound::setSilenced`); when an interstitial is clicked, closed or dismissed, or a
/// rewarded video is closed, dismissed or completed, the silence ends. The player's own sound
/// setting is never written, so after an ad the sound is as the player left it.
///
/// Rewarded video: the callback given with the video is kept (a new video replaces it) and runs
/// once at the next completion, then is forgotten; a video closed or dismissed without completion
/// runs nothing and the callback waits for a later completion.
class ChartboostController : public platform::events::Trackable {
public:
    using RewardCallback = std::function<void()>;

    /// `sound` may be null (no sound to silence). `network` null: this build's network.
    ChartboostController(std::shared_ptr<Sound> sound, std::shared_ptr<platform::sdk::AdNetwork> network);
    ~ChartboostController() override;
    ChartboostController(const ChartboostController&) = delete;
    ChartboostController& operator=(const ChartboostController&) = delete;

    /// An interstitial at `location`.
    void showInterstitial(const std::string& location);
    /// The more-apps page at "Default".
    void showMoreApps();
    /// A rewarded video at `location`; `callback` runs when the network reports it watched.
    void showRewardedVideo(const std::string& location, RewardCallback callback);
    /// Asks the network to preload a rewarded video at `location`.
    void cacheRewardedVideo(const std::string& location);
    /// Whether a rewarded video is ready at `location`.
    [[nodiscard]] bool hasVideoReward(const std::string& location) const;

    /// Whether the network was started (phones with a valid id and signature only).
    [[nodiscard]] bool isStarted() const { return started_; }
    [[nodiscard]] const std::shared_ptr<platform::sdk::AdNetwork>& network() const { return network_; }

private:
    void start();
    void silence(bool on);
    void onRewardedVideoCompleted();

    std::shared_ptr<Sound> sound_;
    std::shared_ptr<platform::sdk::AdNetwork> network_;
    RewardCallback videoRewardCompletedCallback_;
    bool started_ = false;
};

} // namespace game::core::services
