#pragma once
// Our interface to an advertising network: interstitials, rewarded videos and a more-apps page at
// named locations, and the delegate events the network reports back.
//
// The game's adapter (`ChartboostController`) alone talks to it. A network is started with an
// application id (24 hex digits) and an application signature (40 hex digits) that prove to the
// network the requests are the game's; both are settings, never logged. Only phone builds carry a
// real network: on the desktop and in the browser `makePlatformAdNetwork()` answers one that says
// it runs on neither phone platform, so the adapter never starts it and every request is logged
// and dropped.
//
// Delegate events are dispatched on the network, not bubbling, each with its data an Object
// {location} ({location, reward} for a completed rewarded video), between frames.

#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace platform::sdk {

/// The phone platform a network runs on; `Other` on the desktop and in the browser.
enum class AdPlatform { Android, Ios, Other };

class AdNetwork : public events::EventDispatcher {
public:
    /// Delegate events.
    static constexpr char INTERSTITIAL_DISPLAYED[] = "ads.interstitial_displayed";
    static constexpr char INTERSTITIAL_CLICKED[] = "ads.interstitial_clicked";
    static constexpr char INTERSTITIAL_CLOSED[] = "ads.interstitial_closed";
    static constexpr char INTERSTITIAL_DISMISSED[] = "ads.interstitial_dismissed";
    static constexpr char VIDEO_WILL_DISPLAY[] = "ads.video_will_display";
    static constexpr char REWARDED_VIDEO_CLOSED[] = "ads.rewarded_video_closed";
    static constexpr char REWARDED_VIDEO_DISMISSED[] = "ads.rewarded_video_dismissed";
    static constexpr char REWARDED_VIDEO_COMPLETED[] = "ads.rewarded_video_completed";

    ~AdNetwork() override = default;

    /// The platform this network serves.
    [[nodiscard]] virtual AdPlatform platform() const = 0;
    /// Starts the network with the application id and signature of its platform.
    virtual void start(const std::string& appId, const std::string& appSignature) = 0;
    /// Shows an interstitial, a rewarded video or the more-apps page at `location`.
    virtual void showInterstitial(const std::string& location) = 0;
    virtual void showRewardedVideo(const std::string& location) = 0;
    virtual void showMoreApps(const std::string& location) = 0;
    /// Asks for a rewarded video at `location` to be preloaded.
    virtual void cacheRewardedVideo(const std::string& location) = 0;
    /// Whether a rewarded video is ready at `location`.
    [[nodiscard]] virtual bool hasRewardedVideo(const std::string& location) const = 0;
};

/// The network of this build: on the desktop and in the browser one of platform `Other` that
/// shows nothing (each request logged), never reports an event and has no video ready.
[[nodiscard]] std::shared_ptr<AdNetwork> makePlatformAdNetwork();

/// An application id (24 hex digits) and signature (40 hex digits) of the right form.
[[nodiscard]] bool isAdAppIdentity(const std::string& appId, const std::string& appSignature);

} // namespace platform::sdk
