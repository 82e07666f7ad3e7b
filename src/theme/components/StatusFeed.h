#pragma once

#include "platform/events/Trackable.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::events {
class Event;
class EventDispatcher;
} // namespace platform::events

namespace game::core::services {
class Player;
}

namespace game::theme::components {

class Status;
class StatusBasic;

/// The pills a `StatusFeed` keeps up to date; any may be missing.
struct StatusPills {
    std::shared_ptr<Status> energy = nullptr;
    std::shared_ptr<Status> level = nullptr;
    std::shared_ptr<StatusBasic> stars = nullptr;
    std::shared_ptr<StatusBasic> coins = nullptr;
    std::shared_ptr<StatusBasic> dollars = nullptr;
};

/// What a `StatusFeed` reads from besides the currency updates.
struct StatusFeedSources {
    /// The player's balances at the start (null: the pills keep their values until the first
    /// update).
    std::shared_ptr<core::services::Player> player = nullptr;
    /// The player's star count, asked at the start and at each update (empty: no star pill text).
    std::function<long long()> stars = {};
};

/// Keeps the top-bar pills on the player's balances: the values at the start from the player
/// service, then every currency update ("modules.player.events.updated_energy" on `bus`) moves
/// the pills it names: the energy bar and its "value / maximum" text (animated, with the burst of
/// a rise), the level pill from the total experience (animated; "levelup" on a level gained),
/// the coins and dollars texts; the stars are asked again each time.
///
/// A total that is missing, not a number or not finite leaves its pill alone; a negative total
/// shows the placeholder "-" (the bars take it as 0). The feed listens while it lives.
class StatusFeed : public platform::events::Trackable {
public:
    /// The text a pill shows for a balance.
    static constexpr char PLACEHOLDER[] = "-";

    StatusFeed(const std::shared_ptr<platform::events::EventDispatcher>& bus, StatusPills pills,
               StatusFeedSources sources = {});
    ~StatusFeed() override;
    StatusFeed(const StatusFeed&) = delete;
    StatusFeed& operator=(const StatusFeed&) = delete;

    [[nodiscard]] const StatusPills& pills() const { return pills_; }
    /// A balance as a pill writes it ("-" below 0).
    [[nodiscard]] static std::string balanceText(long long value);

private:
    void onUpdate(platform::events::Event& event);
    void showEnergy(long long total, bool animated);
    void showExperience(long long total, bool animated);
    void showStars();

    std::weak_ptr<platform::events::EventDispatcher> bus_;
    StatusPills pills_;
    StatusFeedSources sources_;
};

} // namespace game::theme::components
