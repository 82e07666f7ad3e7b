#pragma once

#include "core/di/Service.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::animation {
class DelayedCall;
}

namespace platform::sdk {
class AnalyticsClient;
}

namespace game::core::services {

/// Reports the game's design events and error events to the analytics service.
///
/// Sending is static (`sendAnalyticsEvent`), so any code reports an event without looking the
/// service up; only `init` goes through the service object (service id "analytics"). Events sent
/// before the client is initialised are held, in order, and replayed by the first `init`; while
/// the device is offline both operations wait in the network-status queue. The service is an
/// event dispatcher that dispatches nothing.
class Analytics : public platform::events::EventDispatcher, public di::Service {
public:
    static constexpr char EVENT_TYPE_DESIGN[] = "design";
    static constexpr char EVENT_TYPE_ERROR[] = "error";
    /// Severities of error events.
    static constexpr char SEVERITY_CRITICAL[] = "critical";
    static constexpr char SEVERITY_WARNING[] = "warning";

    /// An event waiting for the client.
    struct HeldEvent {
        HeldEvent(std::string type, std::string eventId, std::string value,
                  std::optional<std::string> currency = std::nullopt)
            : type(std::move(type)), eventId(std::move(eventId)), value(std::move(value)),
              currency(std::move(currency)) {}
        std::string type;
        std::string eventId;
        std::string value;
        std::optional<std::string> currency;
        bool operator==(const HeldEvent&) const = default;
    };

    /// The newest service made is the one the static operations report through.
    explicit Analytics(std::shared_ptr<NetworkStatus> networkStatus);
    ~Analytics() override;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    [[nodiscard]] const std::shared_ptr<NetworkStatus>& getNetworkStatus() const { return networkStatus_; }

    /// Sends one event. "design": `eventId` is a colon-joined identifier and `value` a number
    /// written as text ("3" is sent as 3; not a number, as NaN). "error": `eventId` describes the
    /// failure and `value` is its severity ("critical", "warning"); sent as "Live " + eventId.
    /// A design event's `currency` names what its value counts (e.g. "coins" spent) and is sent
    /// with it; error events ignore it. Other types are ignored. Before the client is ready the
    /// event is held (currency included); offline it waits in the network-status queue. While
    /// analytics runs without a player, an error identical to the one sent just before is dropped.
    static void sendAnalyticsEvent(const std::string& type, const std::string& eventId,
                                   const std::string& value = "1",
                                   const std::optional<std::string>& currency = std::nullopt);

    /// Initialises the client with the player `userId` (then sends "playinit"; errors are no
    /// longer de-duplicated), or without a player (the device's id stands in; a second call
    /// without one does nothing), then replays
    /// every held event in order. The keys, the endpoint and the build come from the settings and
    /// the preferences; when they are missing or unusable the failure is logged and events keep
    /// being held.
    void init(std::optional<std::string> userId = std::nullopt);

    /// Events waiting for the client, oldest first.
    [[nodiscard]] static const std::vector<HeldEvent>& heldEvents();
    /// Whether the client runs without a player.
    [[nodiscard]] static bool initializedWithoutUser();
    /// The client (null before `init` made one).
    [[nodiscard]] platform::sdk::AnalyticsClient* client() const { return client_.get(); }

    /// What the static operations keep between calls: the held events, the last error sent and
    /// whether the client runs without a player.
    struct HeldState {
        std::vector<HeldEvent> events;
        std::string previousError;
        bool initializedWithoutUser = false;
    };
    /// Takes the held state out, leaving none (the runtime scope, when a run starts or ends).
    [[nodiscard]] static HeldState takeHeldState();
    /// Puts `state` back in place of the held state (the runtime scope, when a run ends).
    static void restoreHeldState(HeldState state);

private:
    [[nodiscard]] std::unique_ptr<platform::sdk::AnalyticsClient> makeClient();
    void sendNow(const HeldEvent& event);
    void initNow(const std::optional<std::string>& userId);
    [[nodiscard]] bool clientReady() const;

    std::shared_ptr<NetworkStatus> networkStatus_;
    std::shared_ptr<platform::animation::DelayedCall> clientTimers_; // the client's per-frame update
    std::unique_ptr<platform::sdk::AnalyticsClient> client_;
};

} // namespace game::core::services
