#pragma once

#include "core/di/Service.h"
#include "core/services/backend/Backend.h"
#include "core/services/sound/Sound.h"

#include "platform/events/Event.h"

#include <memory>
#include <string>
#include <utility>

namespace game::core::services {

/// Shows interstitials, rewarded videos and the more-apps page.
///
/// Still minimal: no advertising network is connected yet, so the three requests are logged and
/// nothing is shown (the sound stays as it is). It receives `Sound`, `Backend` in this order.
class Ads : public di::Service {
public:
    /// The events that views send, bubbling, to reach the service through the root sprite.
    static constexpr char SHOW_INTERSTITIAL[] = "ads.SHOW_INTERSTITIAL";
    static constexpr char SHOW_VIDEO_REWARD[] = "ads.SHOW_VIDEO_REWARD";
    static constexpr char SHOW_MORE_APPS[] = "ads.SHOW_MORE_APPS";
    /// The location of a request that names none.
    static constexpr char DEFAULT_LOCATION[] = "Default";

    Ads(std::shared_ptr<Sound> sound, std::shared_ptr<Backend> backend)
        : sound_(std::move(sound)), backend_(std::move(backend)) {}

    [[nodiscard]] const std::shared_ptr<Sound>& getSound() const { return sound_; }
    [[nodiscard]] const std::shared_ptr<Backend>& getBackend() const { return backend_; }

    /// An interstitial at the location in the event's data {location}; "Default" without one.
    virtual void showInterstitial(platform::events::Event& event);
    /// A rewarded video at `location`.
    virtual void showRewardedVideo(const std::string& location);
    /// The network's more-apps page.
    virtual void showMoreApps();

    /// The location an ads event carries in its data ({location}, as a plain object), or
    /// "Default".
    [[nodiscard]] static std::string locationOf(const platform::events::Event& event);

private:
    std::shared_ptr<Sound> sound_;
    std::shared_ptr<Backend> backend_;
};

} // namespace game::core::services
