/*
 * Keeps one WebSocket conversation with the backend going through a small state machine and pairs
 * JSON replies with their requests. Socket callbacks and update() drive it: connect() opens,
 * onOpen() starts the handshake clock, onConnectResponse() leads to becomeAvailable(), and
 * failures meet in fail(), which schedules the retry that update() starts. Requests wait in queue_
 * until a connection is available, then in pending_ for their reply. Error replies made by the
 * client pass through deferred_, so they run from update(). init() has to come first, and without
 * regular update() calls no timer fires and no deferred reply arrives.
 */
#include "platform/sdk/BackendClient.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <stdexcept>

namespace platform::sdk {

namespace {

constexpr const char* kTag = "backend";
constexpr const char* kConnectResponse = ".AuthenticatedConnectResponse";
constexpr int kMaxRedirectsInARow = 3;
constexpr std::size_t kRecentIdsKept = 4096;

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool onlyChars(const std::string& text, bool upper) {
    return std::all_of(text.begin(), text.end(), [upper](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (upper && c >= 'A' && c <= 'Z');
    });
}

// A wss:// address with a host; the host's WebSocket checks the rest when it opens.
bool isWssUrl(const std::string& url) {
    static const std::string scheme = "wss://";
    return url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0 &&
           url.find_first_of(" \t\r\n") == std::string::npos && url[scheme.size()] != '/';
}

// Goes to the same callback as a server reply and carries the id that send() returned, for example
// with {"error": {"connection": "TIMEOUT"}}.
Object errorReply(const std::string& id, const char* reason) {
    return Object{{"requestId", id}, {"error", {{"connection", reason}}}};
}

} // namespace

// Checks types only and treats a null field like an absent one. An empty text counts as present
// here; init() refuses it later by length.
BackendSettings backendSettingsFromObject(const Object& json) {
    if (!json.is_object()) throw std::invalid_argument("backend settings: not an object");
    auto text = [&](const char* key, bool required) -> std::string {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) {
            if (required) throw std::invalid_argument(std::string("backend settings: missing '") + key + "'");
            return {};
        }
        if (!it->is_string())
            throw std::invalid_argument(std::string("backend settings: '") + key + "' is not a text");
        return it->get<std::string>();
    };
    auto number = [&](const char* key, std::int64_t fallback) -> std::int64_t {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) return fallback;
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
            throw std::invalid_argument(std::string("backend settings: '") + key +
                                        "' is not a whole number >= 0");
        return it->get<std::int64_t>();
    };
    BackendSettings s;
    s.endpoint = text("endpoint", true);
    s.apiKey = text("apiKey", true);
    s.secret = text("secret", true);
    s.trustStoreFile = text("trustStore", false);
    s.openTimeoutMs = number("openTimeoutMs", s.openTimeoutMs);
    s.handshakeTimeoutMs = number("handshakeTimeoutMs", s.handshakeTimeoutMs);
    s.pingIntervalMs = number("pingIntervalMs", s.pingIntervalMs);
    s.reconnectMinMs = number("reconnectMinMs", s.reconnectMinMs);
    s.reconnectMaxMs = number("reconnectMaxMs", s.reconnectMaxMs);
    s.replyTimeoutMs = number("replyTimeoutMs", s.replyTimeoutMs);
    s.maxQueued = std::size_t(number("maxQueued", std::int64_t(s.maxQueued)));
    return s;
}

BackendClient::BackendClient(std::shared_ptr<host::WebSocket> socket, const host::Hmac& hmac,
                             const host::Clock& clock, host::Random& random)
    : socket_(std::move(socket)), hmac_(hmac), clock_(clock), random_(random) {
    if (!socket_) throw std::invalid_argument("BackendClient needs a WebSocket");
}

// Expiring the lifetime first lets reportAvailability() and update() notice that a callback
// destroyed the client. The socket is shared and may live on, so the callbacks that capture this
// are removed before close() could trigger one.
BackendClient::~BackendClient() {
    endLifetime();
    socket_->setCallbacks(events::Owner::none(), {});
    socket_->close();
}

// The checks run before a member changes, so refused settings leave the client Idle and init() can
// be called again.
void BackendClient::init(BackendSettings settings, AvailabilityHandler onAvailability) {
    if (state_ != State::Idle) throw std::logic_error("the backend client is already started");
    if (!isWssUrl(settings.endpoint))
        throw std::invalid_argument("backend settings: 'endpoint' must be a wss:// address");
    if (settings.apiKey.size() != 12 || !onlyChars(settings.apiKey, false))
        throw std::invalid_argument("backend settings: 'apiKey' must be 12 characters of [0-9a-z]");
    if (settings.secret.size() != 32 || !onlyChars(settings.secret, true))
        throw std::invalid_argument("backend settings: 'secret' must be 32 characters of [A-Za-z0-9]");
    if (settings.reconnectMinMs <= 0 || settings.reconnectMaxMs < settings.reconnectMinMs)
        throw std::invalid_argument("backend settings: reconnection delays must be > 0, min <= max");
    settings_ = std::move(settings);
    onAvailability_ = std::move(onAvailability);
    // Trailing slashes are cut so that the path is joined with exactly one: an endpoint ending in
    // "/play//" becomes "/play/ws/" plus the key.
    std::string base = settings_.endpoint;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    baseUrl_ = base + "/ws/" + settings_.apiKey;

    host::WebSocket::Callbacks callbacks;
    callbacks.onOpen = [this] { onOpen(); };
    callbacks.onMessage = [this](const std::string& text) { onText(text); };
    callbacks.onError = [](const std::string& reason) {
        platform::host::log::warn(kTag, "connection error: " + reason);
    };
    callbacks.onClose = [this](int code, const std::string& reason) {
        onClosed("closed (" + std::to_string(code) + (reason.empty() ? "" : ", " + reason) + ")");
    };
    socket_->setCallbacks(*this, std::move(callbacks));
    connect();
}

void BackendClient::connect() {
    onRedirect_ = !redirectUrl_.empty();
    state_ = State::Connecting;
    host::WebSocketOptions options;
    options.trustStoreFile = settings_.trustStoreFile;
    options.openTimeout = std::chrono::milliseconds(settings_.openTimeoutMs);
    socket_->open(onRedirect_ ? redirectUrl_ : baseUrl_, options);
}

void BackendClient::onOpen() {
    if (state_ != State::Connecting) return;
    state_ = State::Authenticating;
    // The limit covers the whole exchange up to availability, nonce included. A redirect opens
    // another connection, which gets a fresh limit here.
    handshakeDeadline_ = clock_.monotonicMs() + settings_.handshakeTimeoutMs;
}

void BackendClient::onText(const std::string& text) {
    Object incoming = Object::parse(text, nullptr, false);
    if (incoming.is_discarded() || !incoming.is_object()) {
        platform::host::log::warn(kTag, "dropped a frame that is not a JSON object (" +
                                            std::to_string(text.size()) + " bytes)");
        return;
    }
    // Taken before the object is dispatched, so a token that comes with a connect response is
    // already part of the answer to its nonce.
    if (const auto token = incoming.find("authToken"); token != incoming.end() && token->is_string())
        authToken_ = token->get<std::string>();

    const auto cls = incoming.find("@class");
    const std::string kind = cls != incoming.end() && cls->is_string() ? cls->get<std::string>() : "";
    if (kind == kConnectResponse) {
        onConnectResponse(incoming);
        return;
    }
    // Tested before requestId, so a pushed message reaches the message handler even when it
    // carries an id.
    if (endsWith(kind, "Message")) {
        if (auto handler = onMessage_) handler(incoming);
        return;
    }
    const auto id = incoming.find("requestId");
    if (id == incoming.end() || !id->is_string()) {
        platform::host::log::debug(kTag, "dropped an object without requestId (" + kind + ")");
        return;
    }
    const auto it = pending_.find(id->get<std::string>());
    if (it == pending_.end()) {
        platform::host::log::debug(kTag, "dropped a reply to an unknown request (" + kind + ")");
        return;
    }
    // The callback may send again or destroy the client. It is therefore moved out and its entry
    // erased first, and no member is used after the call.
    ReplyCallback callback = std::move(it->second.callback);
    pending_.erase(it);
    if (callback) callback(incoming);
}

// Looks for error, then connectUrl, then nonce, and becomes available when none is present. A
// handshake with a nonce passes here twice: once to send the proof, and again when the server
// answers without a nonce. Calls to fail() are followed by a return, since the client may be gone
// by then.
void BackendClient::onConnectResponse(const Object& response) {
    if (state_ != State::Authenticating) {
        platform::host::log::debug(kTag, "ignored a connect response outside the handshake");
        return;
    }
    if (response.contains("error")) {
        fail("the server refused the handshake");
        return;
    }
    if (const auto url = response.find("connectUrl"); url != response.end()) {
        if (!url->is_string() || !isWssUrl(url->get<std::string>())) {
            fail("the server redirected to an address that is not wss://");
            return;
        }
        // The third redirect in a row is still followed; the fourth makes the count 4 and fails
        // the attempt.
        if (++redirectsInARow_ > kMaxRedirectsInARow) {
            fail("too many redirections");
            return;
        }
        redirectUrl_ = url->get<std::string>();
        platform::host::log::info(kTag, "redirected by the server");
        socket_->close();
        connect();
        return;
    }
    if (const auto session = response.find("sessionId"); session != response.end() && session->is_string())
        sessionId_ = session->get<std::string>();
    if (const auto nonce = response.find("nonce"); nonce != response.end()) {
        if (!nonce->is_string()) {
            fail("malformed nonce");
            return;
        }
        Object request{{"@class", ".AuthenticatedConnectRequest"},
                       {"hmac", host::hmacSha256Base64(hmac_, settings_.secret, nonce->get<std::string>())}};
        if (!authToken_.empty()) request["authToken"] = authToken_;
        if (!sessionId_.empty()) request["sessionId"] = sessionId_;
        request["requestId"] = newRequestId();
        if (!socket_->send(request.dump())) fail("cannot send the handshake");
        return;
    }
    becomeAvailable();
}

// The state must change before flushQueue(), which sends only while Available. Clearing failures_
// lets the next back-off start from reconnectMinMs again. The handler comes last because it may
// destroy the client.
void BackendClient::becomeAvailable() {
    state_ = State::Available;
    failures_ = 0;
    redirectsInARow_ = 0;
    nextPingAt_ = clock_.monotonicMs() + settings_.pingIntervalMs;
    // What waited goes first, before anything the availability handler sends.
    flushQueue();
    reportAvailability(true);
}

void BackendClient::onClosed(const std::string& reason) {
    // fail() closes the socket itself, so a close event that arrives while the client already
    // waits to reconnect must not count as another failure.
    if (state_ == State::Idle || state_ == State::WaitingToReconnect) return;
    fail(reason);
}

// The old state is read first, because scheduleReconnect() overwrites it. Pending requests get a
// deferred "LOST" reply, while queued ones stay for the next connection. The handler runs last
// since it may destroy the client, and the result tells the caller whether members may still be
// used.
bool BackendClient::fail(const std::string& reason) {
    const bool wasAvailable = state_ == State::Available;
    platform::host::log::warn(kTag,
                              (wasAvailable ? "connection lost: " : "connection attempt failed: ") + reason);
    socket_->close();
    if (onRedirect_ && !wasAvailable)
        redirectUrl_.clear(); // a redirect target that does not answer is not tried again
    redirectsInARow_ = 0;
    ++failures_;
    scheduleReconnect();
    failPending("LOST");
    return reportAvailability(false);
}

// Doubles the delay once for each failure after the first. With the default limits of 1000 and
// 15000 ms, the third failure gives 1000 * 2 * 2 = 4000 plus up to 1000 of jitter, and the fifth
// reaches 16000 and is cut to 15000. The loop stops at the cap, so a long outage does not keep
// multiplying.
void BackendClient::scheduleReconnect() {
    state_ = State::WaitingToReconnect;
    std::int64_t delay = settings_.reconnectMinMs;
    for (int i = 1; i < failures_ && delay < settings_.reconnectMaxMs; ++i)
        delay *= 2;
    // A quarter of jitter, so that many clients do not come back in step; never above the cap.
    delay += random_.nextInt(0, delay / 4);
    delay = std::min(delay, settings_.reconnectMaxMs);
    reconnectAt_ = clock_.monotonicMs() + delay;
}

// Replies are deferred because a callback run here could send a request or destroy the client in
// the middle of the loop over pending_.
void BackendClient::failPending(const char* reason) {
    for (auto& [id, pending] : pending_)
        if (pending.callback) defer(std::move(pending.callback), errorReply(id, reason));
    pending_.clear();
}

// The handler runs from a copy and self is a local, so both outlive a client that the handler
// destroys. With no handler nothing can have destroyed it, hence true.
bool BackendClient::reportAvailability(bool available) {
    if (auto handler = onAvailability_) {
        const events::Owner self(*this);
        handler(available);
        return !self.expired();
    }
    return true;
}

// Joins wall time and random number without padding: 1700000000000 and 42 give "170000000000042".
// After 1000 clashes ms moves on by one, so the search does not stay stuck in a used-up
// millisecond. recentIds_ serves lookups and recentOrder_ tells which id to forget first, so both
// must change together.
std::string BackendClient::newRequestId() {
    std::string id;
    std::int64_t ms = clock_.wallMs();
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0 && attempt % 1000 == 0)
            ++ms; // a whole millisecond used up (never in practice): move on
        id = std::to_string(ms) + std::to_string(random_.nextInt(0, 9999));
        if (!recentIds_.count(id) && !pending_.count(id)) break;
    }
    recentIds_.insert(id);
    recentOrder_.push_back(id);
    if (recentOrder_.size() > kRecentIdsKept) {
        recentIds_.erase(recentOrder_.front());
        recentOrder_.pop_front();
    }
    return id;
}

// An id is returned even for a refused request, so the caller can match it with the deferred error
// reply. A malformed request reports under error.request, the client's other errors under
// error.connection.
std::string BackendClient::send(Object request, ReplyCallback onReply) {
    const std::string id = newRequestId();
    if (!request.is_object() || !request.contains("@class") || !request["@class"].is_string()) {
        platform::host::log::error(kTag, "refused to send a request without \"@class\"");
        if (onReply)
            defer(std::move(onReply), Object{{"requestId", id}, {"error", {{"request", "MALFORMED"}}}});
        return id;
    }
    request["requestId"] = id;
    if (state_ == State::Available) {
        transmit(id, std::move(request), std::move(onReply));
        return id;
    }
    if (queue_.size() >= settings_.maxQueued) {
        platform::host::log::warn(kTag, "request queue full; refused a request");
        if (onReply) defer(std::move(onReply), errorReply(id, "QUEUE_FULL"));
        return id;
    }
    queue_.push_back({id, std::move(request), std::move(onReply), clock_.monotonicMs()});
    return id;
}

// When the socket does not take the text, the request returns to the front of the queue, ahead of
// those behind it, and its waiting time starts anew.
bool BackendClient::transmit(const std::string& id, Object request, ReplyCallback callback) {
    if (!socket_->send(request.dump())) {
        // The socket went down and has not told us yet: the request waits for the next
        // connection, which its close event is about to start.
        queue_.push_front({id, std::move(request), std::move(callback), clock_.monotonicMs()});
        return false;
    }
    pending_[id] = Pending{std::move(callback), clock_.monotonicMs()};
    return true;
}

void BackendClient::flushQueue() {
    // The loop must break when transmit() fails: the request is at the front again and would be
    // tried without end.
    while (!queue_.empty() && state_ == State::Available) {
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        if (!transmit(next.id, std::move(next.request), std::move(next.callback))) break;
    }
}

void BackendClient::defer(ReplyCallback callback, Object reply) {
    deferred_.emplace_back(std::move(callback), std::move(reply));
}

// Connection timers run first, then the time limits, then the deferred callbacks, so an error
// reply created in this call is also delivered by it.
void BackendClient::update() {
    const std::int64_t now = clock_.monotonicMs();
    switch (state_) {
    case State::Available:
        if (now >= nextPingAt_) {
            std::string payload(10, '\0');
            for (char& c : payload)
                c = char(random_.nextInt(0, 255));
            socket_->ping(payload);
            // Counted from now, not from the missed time, so a long pause between frames causes
            // one ping and not a burst.
            nextPingAt_ = now + settings_.pingIntervalMs;
        }
        break;
    case State::Authenticating:
        // The availability handler may destroy the client: nothing of it is touched after that.
        if (now >= handshakeDeadline_ &&
            !fail("no handshake within " + std::to_string(settings_.handshakeTimeoutMs) + " ms"))
            return;
        break;
    case State::WaitingToReconnect:
        if (now >= reconnectAt_) connect();
        break;
    default:
        break;
    }

    // A limit of 0 turns off both expiries below. With 60000, a request sent at 5000 expires in
    // the first update() at 65000 or later.
    if (settings_.replyTimeoutMs > 0) {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (now - it->second.sentAt >= settings_.replyTimeoutMs) {
                if (it->second.callback)
                    defer(std::move(it->second.callback), errorReply(it->first, "TIMEOUT"));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        while (!queue_.empty() && now - queue_.front().queuedAt >= settings_.replyTimeoutMs) {
            Queued stale = std::move(queue_.front());
            queue_.pop_front();
            if (stale.callback) defer(std::move(stale.callback), errorReply(stale.id, "UNAVAILABLE"));
        }
    }

    if (deferred_.empty()) return;
    // Callbacks may call send() and so add to deferred_; moving the list to a local keeps the loop
    // valid and leaves such additions for the next update(). If a callback destroys the client,
    // the remaining replies are dropped.
    auto ready = std::move(deferred_);
    deferred_.clear();
    const events::Owner self(*this); // a callback may destroy the client
    for (auto& [callback, reply] : ready) {
        callback(reply);
        if (self.expired()) return;
    }
}

} // namespace platform::sdk
