#pragma once
// Loading bytes and texts from files and over HTTP(S), asynchronously.
//
// Addresses a loader accepts:
//   "https://host/path", "http://host/path"   over the network (certificates are always verified)
//   "file:///absolute/path"                    a local file
//   "app-storage:relative/path"                a file of the AppStorage (confined to its root)
//   "relative/path", "../x", "/absolute/path"  a local file; a relative path is taken against the
//                                              loader's base folder (the application folder)
//
// Threading: load() returns at once; the transfer runs in the background (natively a worker
// thread, in the browser the page's fetch). The completion ALWAYS runs later, on the frame
// thread, inside pump() — never inside load(), never on another thread. The host pumps the
// loader once a frame.
//
// Lifetime: a completion is dropped (never called) when the LoadHandle was cancelled, when the
// owner given to load() has been destroyed, or when the loader itself is destroyed first.
//
// Results: `error` tells what happened. An HTTP reply outside 200..299 is an Http error that
// still carries its status and body. Certificate and TLS failures are Security errors; a missing
// file, a refused connection, a time-out or a bad address are Io errors.

#include "platform/events/Owner.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform::host {

struct UrlRequest {
    std::string url;
    /// "GET" or "POST" (body sent as is; give a Content-Type header).
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// 0: the loader's default time limit for the whole transfer.
    std::chrono::milliseconds timeout{0};
    /// Non-zero: the transfer has no time limit as a whole (`timeout` is not used); it ends with
    /// an Io error once no byte has arrived for this long. For long streams such as music, which
    /// a limit meant for small files would cut.
    std::chrono::milliseconds stallLimit{0};
    /// Set: each part of a successful body is handed here as it arrives, on the frame thread inside
    /// pump(), before the completion (whose body is then empty). An error reply's body still comes
    /// whole with the completion. Dropped like the completion (cancelled load, owner gone); a
    /// loader never moves it to another thread.
    std::function<void(std::span<const std::uint8_t> part)> onData;

    UrlRequest() = default;
    UrlRequest(std::string address) : url(std::move(address)) {} // NOLINT: a text is a GET request
    UrlRequest(const char* address) : url(address) {}            // NOLINT
};

enum class LoadError {
    None,     ///< loaded: a file, or an HTTP status 200..299
    Http,     ///< the server answered with another status (see `status`)
    Io,       ///< missing file, bad address, refused connection, time-out, reply too large
    Security, ///< certificate not trusted, host name mismatch, TLS failure, refused path
};

[[nodiscard]] inline const char* loadErrorName(LoadError e) {
    switch (e) {
    case LoadError::None:
        return "none";
    case LoadError::Http:
        return "http";
    case LoadError::Io:
        return "io";
    case LoadError::Security:
        return "security";
    }
    return "?";
}

struct UrlResponse {
    std::string url; ///< as requested
    int status = 0;  ///< HTTP status; 200 for a file that was read; 0 when there was no reply
    LoadError error = LoadError::None;
    std::string errorText; ///< why, for logs (never holds request headers or bodies)
    std::string contentType;
    std::vector<std::uint8_t> body;

    [[nodiscard]] bool ok() const { return error == LoadError::None; }
    /// The body as a text (UTF-8 is not checked).
    [[nodiscard]] std::string text() const { return std::string(body.begin(), body.end()); }
};

/// Names one load; copies name the same load. cancel() drops its completion (and stops the
/// transfer when it can). Destroying the handle does NOT cancel.
class LoadHandle {
public:
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false}; ///< the completion ran, or was dropped
    };

    LoadHandle() = default;
    explicit LoadHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void cancel() {
        if (state_) state_->cancelled = true;
    }
    /// True until the completion has run or been dropped.
    [[nodiscard]] bool pending() const { return state_ && !state_->finished && !state_->cancelled; }
    [[nodiscard]] bool valid() const { return state_ != nullptr; }

private:
    std::shared_ptr<State> state_;
};

class UrlLoader {
public:
    using Completion = std::function<void(UrlResponse response)>;

    virtual ~UrlLoader() = default;

    /// Starts a load; `done` runs in a later pump(), unless dropped (see above): also once `owner`
    /// has expired. A load that belongs to nobody says so with `events::Owner::none()`.
    virtual LoadHandle load(UrlRequest request, const events::Owner& owner, Completion done) = 0;

    /// Runs the completions that are ready, on the calling thread. Never blocks. A completion
    /// may start new loads (they complete in a later pump).
    virtual void pump() = 0;

    /// Loads started and not yet delivered or dropped.
    [[nodiscard]] virtual std::size_t pendingCount() const = 0;
};

} // namespace platform::host
