#pragma once
// Secure WebSocket, as the host gives it to the backend client (platform/sdk).
//
// One object carries at most one connection at a time and can open again after that connection
// ended. Nothing is delivered from another thread: the implementation does its I/O in the
// background of the host's event loop and runs the callbacks inside poll(), which the frame loop
// calls once per frame (natively an Asio io_context polled each frame; in the browser the page's
// own WebSocket events, queued until poll()).
//
// Only "wss://" addresses are accepted. The server's certificate chain is checked against the
// trust store of the options (or the system's when none is given) and its name against the host
// of the address; there is deliberately no way to accept a certificate that fails either check.

#include "platform/events/Owner.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace platform::host {

struct WebSocketOptions {
    /// PEM file of the certificate authorities to trust. Empty: the system's default store.
    std::string trustStoreFile;
    /// The whole opening (name lookup, TCP, TLS and WebSocket handshakes) must end within this
    /// time, or the attempt fails with an error.
    std::chrono::milliseconds openTimeout{5000};
    /// Frames larger than this are refused and end the connection.
    std::size_t maxMessageBytes = 4 * 1024 * 1024;
};

/// A WebSocket is `Trackable`: it watches its own token across a callback, which may destroy it.
class WebSocket : public events::Trackable {
public:
    enum class State { Closed, Opening, Open };

    struct Callbacks {
        /// The opening handshake completed; send() may be used from now on.
        std::function<void()> onOpen;
        /// One complete text frame.
        std::function<void(const std::string& text)> onMessage;
        /// Why the attempt or the connection failed (refused, timed out, certificate refused,
        /// reset...). Always followed by onClose.
        std::function<void(const std::string& reason)> onError;
        /// The connection (or the attempt) is over; state() is Closed. `code` is the peer's
        /// WebSocket close code, or 1006 when the connection ended without one.
        std::function<void(int code, const std::string& reason)> onClose;
    };

    ~WebSocket() override = default;

    /// Replaces the callbacks; they run only while `owner` lives. May be called at any time, also
    /// from inside a callback.
    void setCallbacks(const events::Owner& owner, Callbacks callbacks) {
        installCallbacks(owner.isNone() ? std::move(callbacks) : guarded(owner, std::move(callbacks)));
    }

    /// Starts connecting to `url` ("wss://host[:port]/path"). A connection that is still open or
    /// opening is dropped first, silently. A malformed or non-wss address is reported through
    /// onError and onClose at the next poll().
    virtual void open(const std::string& url, const WebSocketOptions& options) = 0;

    /// Queues one text frame. Returns false (and sends nothing) unless the state is Open.
    virtual bool send(const std::string& text) = 0;

    /// Queues a WebSocket ping frame carrying `payload` (at most 125 bytes). Returns false unless
    /// Open. Where the platform keeps the connection alive by itself this may do nothing and
    /// return true.
    virtual bool ping(const std::string& payload) = 0;

    /// Ends the current connection or attempt. No callback of that connection runs afterwards.
    virtual void close() = 0;

    [[nodiscard]] virtual State state() const = 0;

    /// Runs the I/O that is ready and delivers its callbacks, on the calling thread. Never blocks.
    /// The WebSocket may be destroyed from inside one of its callbacks.
    virtual void poll() = 0;

protected:
    /// Stores the callbacks that `poll()` runs (already checked against their owner).
    virtual void installCallbacks(Callbacks callbacks) = 0;

private:
    template <class... A>
    static std::function<void(A...)> guarded(const events::Owner& owner, std::function<void(A...)> fn) {
        if (!fn) return {};
        return [owner, fn = std::move(fn)](A... args) {
            if (!owner.expired()) fn(args...);
        };
    }
    static Callbacks guarded(const events::Owner& owner, Callbacks c) {
        return {guarded(owner, std::move(c.onOpen)), guarded(owner, std::move(c.onMessage)),
                guarded(owner, std::move(c.onError)), guarded(owner, std::move(c.onClose))};
    }
};

} // namespace platform::host
