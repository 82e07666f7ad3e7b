/*
 * Queues events, stamps each with the current user, session and time, and posts them in signed
 * JSON batches. `init()` must come first, then `update()` starts a flush whenever the interval has
 * run out. A flush copies events from the front of the queue and leaves the originals there until
 * the answer arrives. `inFlight_` counts those front events; both the trimming in `enqueue()` and
 * the answer handler rely on it, so nothing else may remove or insert events at the front
 * meanwhile.
 */
#include "platform/sdk/AnalyticsClient.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace platform::sdk {

namespace {

constexpr const char* kTag = "analytics";

bool isHex(const std::string& text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Formats milliseconds since the Unix epoch as UTC: 1500 splits into 1 second and 500 ms, giving
// 1970-01-01T00:00:01.500Z.
std::string iso(std::int64_t ms) {
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    return text;
}

} // namespace

AnalyticsSettings analyticsSettingsFromObject(const Object& json) {
    if (!json.is_object()) throw std::invalid_argument("analytics settings: not an object");
    AnalyticsSettings s;
    const auto endpoint = json.find("endpoint");
    if (endpoint == json.end() || !endpoint->is_string())
        throw std::invalid_argument("analytics settings: missing 'endpoint'");
    s.endpoint = endpoint->get<std::string>();
    // An absent or null key keeps the default; zero, negative, fractional or non-numeric values
    // throw, so no limit or interval can be set to 0 here.
    auto number = [&](const char* key, std::int64_t fallback) {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) return fallback;
        if (!it->is_number_integer() || it->get<std::int64_t>() <= 0)
            throw std::invalid_argument(std::string("analytics settings: '") + key +
                                        "' must be a whole number > 0");
        return it->get<std::int64_t>();
    };
    s.flushIntervalMs = number("flushIntervalMs", s.flushIntervalMs);
    s.maxBatch = std::size_t(number("maxBatch", std::int64_t(s.maxBatch)));
    s.maxQueued = std::size_t(number("maxQueued", std::int64_t(s.maxQueued)));
    return s;
}

AnalyticsClient::AnalyticsClient(AnalyticsSettings settings, host::UrlLoader& loader, const host::Hmac& hmac,
                                 const host::Clock& clock, host::Random& random)
    : settings_(std::move(settings)), loader_(loader), hmac_(hmac), clock_(clock), random_(random) {
    // Checks the member because the parameter has already been moved from. `rfind` with position 0
    // matches only at the start, and the match is case-sensitive.
    if (settings_.endpoint.rfind("https://", 0) != 0)
        throw std::invalid_argument("analytics settings: 'endpoint' must be an https:// address");
}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::init(const std::string& secretKey, const std::string& gameKey, const std::string& build,
                           std::optional<std::string> sessionId, std::optional<std::string> userId,
                           const std::string& deviceId) {
    // Both keys are checked before any member changes, so a throw leaves an earlier identity fully
    // in place.
    if (!isHex(secretKey, 40))
        throw std::invalid_argument("analytics: the secret key must be 40 hexadecimal digits");
    if (!isHex(gameKey, 32))
        throw std::invalid_argument("analytics: the game key must be 32 hexadecimal digits");
    secretKey_ = secretKey;
    gameKey_ = gameKey;
    build_ = build;
    userId_ = userId && !userId->empty() ? *userId : deviceId;
    if (sessionId && !sessionId->empty()) {
        sessionId_ = *sessionId;
    } else {
        static const char digits[] = "0123456789abcdef";
        sessionId_.clear();
        for (int i = 0; i < 32; ++i)
            sessionId_ += digits[random_.nextInt(0, 15)];
    }
    ready_ = true;
    // The monotonic clock drives the interval, so changes to the wall clock neither delay nor
    // hasten a flush.
    nextFlushAt_ = clock_.monotonicMs() + settings_.flushIntervalMs;
}

void AnalyticsClient::enqueue(Object event) {
    if (!ready_) {
        platform::host::log::warn(kTag, "event before init() ignored");
        return;
    }
    event["userId"] = userId_;
    event["sessionId"] = sessionId_;
    // Stamped when the event is queued, so a resent event keeps its original time.
    event["timestamp"] = iso(clock_.wallMs());
    queue_.push_back(std::move(event));
    // Never drop what is in flight: it is at the front and may still come back.
    while (queue_.size() > settings_.maxQueued && queue_.size() > inFlight_) {
        // Removes the oldest event still waiting. With 100 in flight and a limit of 2000, the
        // 2001st event pushes out the one at index 100.
        queue_.erase(queue_.begin() + std::ptrdiff_t(inFlight_));
        ++dropped_;
    }
}

void AnalyticsClient::addDesignEvent(const std::string& eventId, double value,
                                     const std::optional<std::string>& currency) {
    Object event{{"category", "design"}, {"eventId", eventId}};
    // JSON has no NaN or infinity, so such values become null.
    event["value"] = std::isfinite(value) ? Object(value) : Object();
    if (currency) event["currency"] = *currency;
    enqueue(std::move(event));
}

void AnalyticsClient::addErrorEvent(const std::string& message, const std::string& severity) {
    enqueue(Object{{"category", "error"}, {"message", message}, {"severity", severity}});
}

void AnalyticsClient::update() {
    if (ready_ && clock_.monotonicMs() >= nextFlushAt_) flush();
}

void AnalyticsClient::flush() {
    if (!ready_) return;
    // Moved forward before the early return, so `update()` waits a full interval even when nothing
    // can be sent, and a failed batch is not retried every frame.
    nextFlushAt_ = clock_.monotonicMs() + settings_.flushIntervalMs;
    if (inFlight_ > 0 || queue_.empty()) return;
    if (dropped_ > 0) {
        platform::host::log::warn(kTag, std::to_string(dropped_) + " events dropped (queue full)");
        dropped_ = 0;
    }
    const std::size_t count = std::min(queue_.size(), settings_.maxBatch);
    // The game key and build are read now, not when events were queued, so after a restart older
    // events travel under the new ones while keeping their own user and session.
    Object batch{{"gameKey", gameKey_}, {"build", build_}, {"sentAt", iso(clock_.wallMs())}};
    batch["events"] = Object::array();
    for (std::size_t i = 0; i < count; ++i)
        batch["events"].push_back(queue_[i]);
    host::UrlRequest request(settings_.endpoint);
    request.method = "POST";
    request.body = batch.dump();
    // The signature covers the exact bytes of the body, so the body must be final before this
    // point.
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", host::hmacSha256Base64(hmac_, secretKey_, request.body)}};
    // Set before the load starts, so the handler finds the right count however soon it runs.
    // Events queued later join at the back and are not part of this count.
    inFlight_ = count;
    loader_.load(std::move(request), *this, [this](const host::UrlResponse& response) {
        const std::size_t sent = inFlight_;
        inFlight_ = 0;
        if (response.ok()) {
            queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(std::min(sent, queue_.size())));
            return;
        }
        // A refused batch is removed because it would otherwise stay at the front and hold up all
        // later events.
        if (response.error == host::LoadError::Http && response.status >= 400 && response.status < 500) {
            platform::host::log::error(kTag, "the collector refused a batch of " + std::to_string(sent) +
                                                 " events (status " + std::to_string(response.status) + ")");
            queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(std::min(sent, queue_.size())));
            return;
        }
        // Nothing is erased here: with `inFlight_` back at 0, the events are ordinary queue
        // entries again and may be trimmed if the queue overflows before the next flush.
        platform::host::log::warn(kTag, "batch not delivered (" +
                                            std::string(host::loadErrorName(response.error)) +
                                            "); it goes again at the next flush");
    });
}

} // namespace platform::sdk
