#pragma once
// Our client of the backend service: one secure WebSocket to the backend, JSON requests matched
// to their replies, pushed messages, and a connection that looks after itself.
//
// Protocol, as the client does it:
// - The address is the endpoint setting followed by "/ws/" and the API key; only wss is used,
//   with the certificate checks of the host's WebSocket (trust store from the settings).
// - The server opens with ".AuthenticatedConnectResponse". A "connectUrl" (wss only) sends the
//   client to that address; a "sessionId" is kept; a "nonce" is answered with
//   ".AuthenticatedConnectRequest" {hmac = Base64(HMAC-SHA256(secret, nonce)), authToken and
//   sessionId when known}. A response with neither nonce nor connectUrl makes the connection
//   available; one that carries "error" is a failed attempt.
// - Any incoming object with "authToken" replaces the token re-sent at the next handshake (kept
//   in memory for the run only, never logged), so a reconnection stays bound to the player.
// - Requests get "requestId" = epoch milliseconds followed by a random 0..9999; an id is never
//   handed out twice in a run (drawn again on a clash). The reply with that id goes to the
//   request's callback. Objects whose "@class" ends in "Message" go to the message handler.
//   Anything else (garbage, unknown classes, replies to unknown ids) is logged and dropped.
// - Every 30 s (setting) a WebSocket ping with 10 random bytes is sent while available.
// - Losing the connection, or a failed attempt, reports availability false once and schedules a
//   new attempt after a capped exponential back-off (with a little jitter); availability true
//   is reported at every connection.
//
// Requests sent while the connection is not available wait in a queue (bounded) and go out at
// the next availability. Requests already sent when the connection drops, and requests that
// wait longer than the reply time limit, get an error reply {"error": {"connection": ...}}.
//
// Everything runs on the frame thread: the host polls the socket (Host::pump()), and update()
// runs the client's timers; callbacks run inside those calls. The client may be destroyed from
// inside any of its callbacks.

#include "platform/host/Clock.h"
#include "platform/host/Hmac.h"
#include "platform/host/Object.h"
#include "platform/host/Random.h"
#include "platform/host/WebSocket.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform::sdk {

struct BackendSettings {
    /// "wss://host[:port][/prefix]"; the client connects to <endpoint>/ws/<apiKey>.
    std::string endpoint;
    std::string apiKey;                ///< 12 characters [0-9a-z]
    std::string secret;                ///< 32 characters [A-Za-z0-9]; proves the application, never sent
    std::string trustStoreFile;        ///< PEM file of trusted CAs; empty: the system's store
    std::int64_t openTimeoutMs = 5000; ///< WebSocket opening
    std::int64_t handshakeTimeoutMs = 10000; ///< from open to available
    std::int64_t pingIntervalMs = 30000;
    std::int64_t reconnectMinMs = 1000;  ///< first delay after a failure; doubles each time...
    std::int64_t reconnectMaxMs = 15000; ///< ...up to this
    std::int64_t replyTimeoutMs = 60000; ///< 0: requests wait for their reply for ever
    std::size_t maxQueued = 256;         ///< requests waiting for a connection
};

/// Reads the settings object {"endpoint", "apiKey", "secret", "trustStore", and optionally the
/// timing fields by the names above}. Throws std::invalid_argument naming the bad field (never
/// its value).
[[nodiscard]] BackendSettings backendSettingsFromObject(const Object& settings);

class BackendClient : public events::Trackable {
public:
    using ReplyCallback = std::function<void(const Object& reply)>;
    using MessageHandler = std::function<void(const Object& message)>;
    using AvailabilityHandler = std::function<void(bool available)>;

    enum class State { Idle, Connecting, Authenticating, Available, WaitingToReconnect };

    /// `hmac`, `clock` and `random` are borrowed references: they must outlive the client.
    BackendClient(std::shared_ptr<host::WebSocket> socket, const host::Hmac& hmac, const host::Clock& clock,
                  host::Random& random);
    ~BackendClient() override;
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    /// Checks the settings (std::invalid_argument when unusable) and starts connecting. The
    /// handler is called with true at every connection and with false at every loss or failed
    /// attempt. A second init() is refused with std::logic_error.
    void init(BackendSettings settings, AvailabilityHandler onAvailability);

    void setMessageHandler(MessageHandler handler) { onMessage_ = std::move(handler); }

    /// Sends `request` (a JSON object with "@class") and returns the requestId given to it. The
    /// callback, when given, receives the reply, or an error reply when the connection drops,
    /// the reply does not come in time, or the request cannot be sent (not an object, queue
    /// full). Callbacks never run inside send().
    std::string send(Object request, ReplyCallback onReply = {});

    /// Runs the timers (pings, handshake and reply time limits, reconnection) and delivers
    /// deferred callbacks. Call once per frame, after the host pumped the socket.
    void update();

    [[nodiscard]] bool isAvailable() const { return state_ == State::Available; }
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] std::size_t pendingCount() const { return pending_.size(); }
    [[nodiscard]] std::size_t queuedCount() const { return queue_.size(); }
    /// Consecutive failed attempts since the last availability.
    [[nodiscard]] int failureCount() const { return failures_; }
    /// When the next attempt starts (monotonic ms), while WaitingToReconnect.
    [[nodiscard]] std::int64_t reconnectAtMs() const { return reconnectAt_; }
    [[nodiscard]] const std::string& sessionId() const { return sessionId_; }
    [[nodiscard]] bool hasAuthToken() const { return !authToken_.empty(); }

private:
    struct Pending {
        ReplyCallback callback;
        std::int64_t sentAt = 0;
    };
    struct Queued {
        std::string id;
        Object request;
        ReplyCallback callback;
        std::int64_t queuedAt = 0;
    };

    void connect();
    void onOpen();
    void onText(const std::string& text);
    void onClosed(const std::string& reason);
    void onConnectResponse(const Object& response);
    void becomeAvailable();
    bool fail(const std::string& reason); // false when the client was destroyed meanwhile
    void scheduleReconnect();
    void failPending(const char* reason);
    bool transmit(const std::string& id, Object request, ReplyCallback callback);
    void flushQueue();
    void defer(ReplyCallback callback, Object reply);
    std::string newRequestId();
    bool reportAvailability(bool available); // false when the client was destroyed meanwhile

    std::shared_ptr<host::WebSocket> socket_;
    const host::Hmac& hmac_;
    const host::Clock& clock_;
    host::Random& random_;

    BackendSettings settings_;
    AvailabilityHandler onAvailability_;
    MessageHandler onMessage_;
    State state_ = State::Idle;

    std::string baseUrl_;
    std::string redirectUrl_; // a connectUrl received, used for the next attempts
    bool onRedirect_ = false; // the current attempt goes to redirectUrl_
    int redirectsInARow_ = 0;
    std::string sessionId_;
    std::string authToken_;

    int failures_ = 0;
    std::int64_t reconnectAt_ = 0;
    std::int64_t handshakeDeadline_ = 0;
    std::int64_t nextPingAt_ = 0;

    std::map<std::string, Pending> pending_;
    std::deque<Queued> queue_;
    std::vector<std::pair<ReplyCallback, Object>> deferred_;

    // Ids handed out recently: a new id never equals one of them (nor a pending one).
    std::unordered_set<std::string> recentIds_;
    std::deque<std::string> recentOrder_;
};

} // namespace platform::sdk
