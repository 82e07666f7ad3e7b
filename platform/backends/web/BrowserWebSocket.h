#pragma once
// Secure WebSocket in the browser: the page's own WebSocket object.
//
// The browser does the I/O on its event loop; its events (open, message, error, close) are queued
// on the JavaScript side and handed to the callbacks inside poll(), in order, on the frame
// thread. Each open() makes a new browser socket; close() (or a new open()) detaches it, so none
// of its later events reaches a callback.
//
// What the browser decides, not us:
// - Verification: the browser checks the server's certificate against its own trust store and
//   the host name of the address. WebSocketOptions::trustStoreFile cannot apply in a page (a
//   script cannot hand a trust store to the browser); when one is given it is noted at debug
//   level and otherwise ignored.
// - Reasons: a failing attempt is reported by the browser without any detail (refused, no such
//   host, certificate refused and TLS failure all look the same to a script), so onError says
//   only that the attempt or the connection failed.
// - Keep-alive: the browser answers the server's pings and keeps the connection alive by itself;
//   a page cannot send a ping frame, so ping() sends nothing (and returns true while open).
//
// What we enforce on top, as natively:
// - Only "wss://" addresses; anything else is reported through onError and onClose at the next
//   poll().
// - openTimeout: an opening that has not completed when poll() finds the time up is dropped and
//   reported as timed out (onError, then onClose 1006).
// - maxMessageBytes: a text message longer than that (in UTF-8 bytes) ends the connection with
//   onError and onClose 1006; later messages are not delivered. (The browser has already received
//   the message by then; the limit keeps it from reaching the game.)
// - Binary messages are not part of our protocol: they are dropped with one warning a connection.
// - A close without a close frame from the peer (code 1006) that the browser did not report as an
//   error is reported through onError first, so that onError always tells a failure.

#include "platform/host/WebSocket.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::backends::web {

class BrowserWebSocket final : public host::WebSocket {
public:
    BrowserWebSocket();
    ~BrowserWebSocket() override;

    BrowserWebSocket(const BrowserWebSocket&) = delete;
    BrowserWebSocket& operator=(const BrowserWebSocket&) = delete;

    void open(const std::string& url, const host::WebSocketOptions& options) override;
    bool send(const std::string& text) override;
    bool ping(const std::string& payload) override;
    void close() override;
    [[nodiscard]] State state() const override { return state_; }
    void poll() override;

    /// The browser sockets of this page that are not yet released (tests: a dropped connection
    /// leaves nothing behind).
    [[nodiscard]] static int openBrowserSockets();

protected:
    void installCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }

private:
    void dropConnection();
    // Ends the current attempt or connection from our side and reports `reason` (onError, then
    // onClose 1006). False when a callback destroyed this object or started another connection.
    bool failNow(const std::string& reason);

    Callbacks callbacks_;
    State state_ = State::Closed;
    int socket_ = 0;                        // the browser socket's id; 0: none
    std::uint64_t generation_ = 0;          // counts connections; a callback may start another
    std::optional<std::string> badAddress_; // reported at the next poll()
    std::string host_;                      // for messages
    double deadlineMs_ = 0;                 // of the opening, on emscripten_get_now()'s clock
    std::chrono::milliseconds openTimeout_{0};
    bool errorReported_ = false;
    bool warnedBinary_ = false;
};

} // namespace platform::backends::web
