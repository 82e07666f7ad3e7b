#pragma once
// Our client of the analytics service: design events (id, number) and error events (message,
// severity) are stored and sent in batches, every 7 s, as JSON over HTTPS POST to the endpoint of
// the settings, through the host's URL loader (which verifies certificates).
//
// Batch: {"gameKey", "build", "sentAt" (ISO UTC), "events": [
//   {"category": "design", "eventId", "value" (number, null when not a number), "userId",
//    "sessionId", "timestamp"},
//   {"category": "error", "message", "severity", "userId", "sessionId", "timestamp"} ]}
// The request carries "Authorization: <Base64 HMAC-SHA256 of the body under the secret key>",
// so the sink can tell that it comes from the game. Keys are never logged.
//
// A batch the sink does not take (no answer, 5xx) is sent again at the next flush; one it refuses
// as malformed or unsigned (4xx) is dropped with an error log. Events wait in a bounded queue; the
// oldest go first when it is full. One batch is in flight at a time.
//
// The game-level analytics service (held events, "playinit", de-duplicated errors) sits on top.

#include "platform/host/Clock.h"
#include "platform/host/Hmac.h"
#include "platform/host/Object.h"
#include "platform/host/Random.h"
#include "platform/host/UrlLoader.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace platform::sdk {

struct AnalyticsSettings {
    std::string endpoint; ///< https:// address of the collector
    std::int64_t flushIntervalMs = 7000;
    std::size_t maxBatch = 100;
    std::size_t maxQueued = 2000;
};

/// Reads {"endpoint", "flushIntervalMs"?, "maxBatch"?, "maxQueued"?}; std::invalid_argument when
/// unusable.
[[nodiscard]] AnalyticsSettings analyticsSettingsFromObject(const Object& settings);

class AnalyticsClient : public events::Trackable {
public:
    /// `loader`, `hmac`, `clock` and `random` are borrowed references: they must outlive the client.
    AnalyticsClient(AnalyticsSettings settings, host::UrlLoader& loader, const host::Hmac& hmac,
                    const host::Clock& clock, host::Random& random);
    ~AnalyticsClient() override;
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    /// Starts (or restarts, e.g. once the player is known) the client. `secretKey` is 40 hex
    /// digits and `gameKey` 32 (std::invalid_argument otherwise). Without a user id the device id
    /// stands in; without a session id a random one is made. Events stored before a restart keep
    /// the identity they were made with.
    void init(const std::string& secretKey, const std::string& gameKey, const std::string& build,
              std::optional<std::string> sessionId, std::optional<std::string> userId,
              const std::string& deviceId);

    [[nodiscard]] bool isReady() const { return ready_; }

    /// Stored for the next batch; ignored (with a warning) before init(). A design event's
    /// `currency` (what its value counts, e.g. "coins") is sent as the event's "currency" field.
    void addDesignEvent(const std::string& eventId, double value,
                        const std::optional<std::string>& currency = std::nullopt);
    void addErrorEvent(const std::string& message, const std::string& severity);

    /// Sends a batch when the flush interval has passed. Call once per frame.
    void update();
    /// Sends a batch now (when one is not already in flight).
    void flush();

    [[nodiscard]] std::size_t queuedCount() const { return queue_.size(); }
    [[nodiscard]] bool batchInFlight() const { return inFlight_ > 0; }

private:
    void enqueue(Object event);

    AnalyticsSettings settings_;
    host::UrlLoader& loader_;
    const host::Hmac& hmac_;
    const host::Clock& clock_;
    host::Random& random_;

    bool ready_ = false;
    std::string secretKey_;
    std::string gameKey_;
    std::string build_;
    std::string sessionId_;
    std::string userId_;
    std::deque<Object> queue_;
    std::size_t inFlight_ = 0; // events of the batch in flight
    std::int64_t nextFlushAt_ = 0;
    std::size_t dropped_ = 0;
};

} // namespace platform::sdk
