/*
 * Wraps the page's WebSocket behind the host's socket interface by way of an event queue: the
 * JavaScript handlers only append small records to a table entry, and poll() takes them out one at
 * a time and runs the callbacks. A refused address is remembered by open() and reported by the
 * next poll(). A generation counter, raised whenever a connection is dropped, lets poll() and
 * failNow() notice that a callback has closed or replaced the connection they were working on.
 */
#include "platform/backends/web/BrowserWebSocket.h"

#include "platform/host/Log.h"

#include <emscripten.h>

namespace platform::backends::web {

namespace {

constexpr const char* kTag = "websocket";

// Event kinds, as the JavaScript side queues them.
enum Kind { kOpen = 1, kMessage = 2, kError = 3, kClose = 4, kBinary = 5 };

// Opens a browser socket; its events queue up in Module.qmSockets.all[id].events. 0 when the
// browser refused the address at once.
// clang-format off
EM_JS(int, qm_ws_open, (const char* url, double maxBytes), {
    var S = Module.qmSockets || (Module.qmSockets = {next: 1, all: {}});
    var id = S.next++;
    var e = {events: [], ws: null};
    try {
        // The constructor throws when it refuses an address. The table gets its entry only after
        // this succeeds, so a refused attempt leaves nothing to release.
        e.ws = new WebSocket(UTF8ToString(url));
    } catch (err) {
        return 0;
    }
    S.all[id] = e;
    var ws = e.ws;
    ws.binaryType = "arraybuffer";
    ws.onopen = function() { e.events.push({k: 1}); };
    ws.onmessage = function(m) {
        if (typeof m.data !== "string") {
            e.events.push({k: 5, code: m.data.byteLength | 0});
            return;
        }
        // The limit is in UTF-8 bytes, while a JavaScript string's length counts UTF-16 units: "é"
        // has length 1 but counts as 2 here.
        var n = lengthBytesUTF8(m.data);
        if (n > maxBytes) {
            // The limit ends the connection here, so that nothing after this message is queued.
            ws.onopen = ws.onmessage = ws.onerror = ws.onclose = null;
            try { ws.close(); } catch (ignored) {}
            // With the handlers detached the browser's own close event is no longer heard, so both
            // records are written by hand. The error comes first: it sets errorReported_ in
            // poll(), and the close with 1006 then does not lead to a second onError.
            var why = "a message of " + n + " bytes exceeds the limit of " + maxBytes + " bytes";
            e.events.push({k: 3, text: why});
            e.events.push({k: 4, code: 1006, text: why});
            return;
        }
        e.events.push({k: 2, text: m.data});
    };
    ws.onerror = function() { e.events.push({k: 3}); };
    ws.onclose = function(c) {
        ws.onopen = ws.onmessage = ws.onerror = ws.onclose = null;
        e.events.push({k: 4, code: c.code | 0, text: c.reason || ""});
    };
    return id;
});
// clang-format on

// The next event of socket `id`: its kind (0: none), with its code, and the UTF-8 length of its
// text; qm_ws_take then copies the text and removes the event.
// clang-format off
EM_JS(int, qm_ws_next, (int id, int* code, int* textBytes), {
    var e = Module.qmSockets && Module.qmSockets.all[id];
    if (!e || e.events.length === 0) return 0;
    var ev = e.events[0];
    HEAP32[code >> 2] = ev.code || 0;
    HEAP32[textBytes >> 2] = lengthBytesUTF8(ev.text || "");
    return ev.k;
});
// clang-format on

// clang-format off
EM_JS(void, qm_ws_take, (int id, char* text, int capacity), {
    var e = Module.qmSockets && Module.qmSockets.all[id];
    if (!e || e.events.length === 0) return;
    var ev = e.events.shift();
    if (capacity > 0) stringToUTF8(ev.text || "", text, capacity);
});
// clang-format on

// clang-format off
EM_JS(int, qm_ws_send, (int id, const char* text, int bytes), {
    var e = Module.qmSockets && Module.qmSockets.all[id];
    if (!e || e.ws.readyState !== 1) return 0;
    e.ws.send(UTF8ToString(text, bytes));
    return 1;
});
// clang-format on

// Detaches and closes socket `id`; none of its events is queued any more.
// clang-format off
EM_JS(void, qm_ws_release, (int id), {
    var e = Module.qmSockets && Module.qmSockets.all[id];
    if (!e) return;
    delete Module.qmSockets.all[id];
    var ws = e.ws;
    ws.onopen = ws.onmessage = ws.onerror = ws.onclose = null;
    if (ws.readyState <= 1) {
        try { ws.close(1000); } catch (ignored) {}
    }
});
// clang-format on

// clang-format off
EM_JS(int, qm_ws_count, (), {
    return Module.qmSockets ? Object.keys(Module.qmSockets.all).length : 0;
});
// clang-format on

// "wss://host[:port][/path]" with a host and no user info; the browser checks the rest.
bool isWssAddress(const std::string& url, std::string& host) {
    static const std::string scheme = "wss://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    const std::string authority =
        url.substr(scheme.size(), url.find_first_of("/?#", scheme.size()) - scheme.size());
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    if (url.find_first_of(" \t\r\n") != std::string::npos) return false;
    host = authority;
    return authority[0] != ':';
}

} // namespace

BrowserWebSocket::BrowserWebSocket() = default;

BrowserWebSocket::~BrowserWebSocket() {
    endLifetime();
    dropConnection();
}

int BrowserWebSocket::openBrowserSockets() {
    return qm_ws_count();
}

// Ends whatever is in progress without running a callback. The generation rises even when there is
// no socket, because poll() has already set socket_ to 0 when it reports a close, and an open()
// made from that callback must still be noticed.
void BrowserWebSocket::dropConnection() {
    ++generation_;
    if (socket_) qm_ws_release(socket_);
    socket_ = 0;
    badAddress_.reset();
    state_ = State::Closed;
}

// Both refusals return with the state still Opening and no socket; poll() turns badAddress_ into
// the callbacks, so a caller does not get them from inside open().
void BrowserWebSocket::open(const std::string& url, const host::WebSocketOptions& options) {
    dropConnection();
    state_ = State::Opening;
    errorReported_ = false;
    warnedBinary_ = false;
    host_.clear();
    if (!options.trustStoreFile.empty())
        QM_LOG_DEBUG(kTag, "the browser verifies certificates with its own trust store; "
                               << options.trustStoreFile << " is not used");
    if (!isWssAddress(url, host_)) {
        badAddress_ = "not a wss:// address";
        return;
    }
    socket_ = qm_ws_open(url.c_str(), double(options.maxMessageBytes));
    if (!socket_) {
        badAddress_ = "the browser refused the address";
        return;
    }
    openTimeout_ = options.openTimeout;
    deadlineMs_ = emscripten_get_now() + double(options.openTimeout.count());
}

bool BrowserWebSocket::send(const std::string& text) {
    // The browser may have closed the socket while its close event still waits for poll(), so
    // qm_ws_send() checks readyState too. True means that the browser took the text, not that it
    // arrived.
    return state_ == State::Open && socket_ && qm_ws_send(socket_, text.c_str(), int(text.size())) == 1;
}

bool BrowserWebSocket::ping(const std::string&) {
    return state_ == State::Open;
}

void BrowserWebSocket::close() {
    dropConnection();
}

bool BrowserWebSocket::failNow(const std::string& reason) {
    const events::Owner self(*this);
    dropConnection();
    // Read after dropConnection(), which raises the counter itself; a difference later on means
    // that a callback opened or closed a connection.
    const std::uint64_t generation = generation_;
    // The callback is copied before the call, so the function being run stays alive if it replaces
    // the callbacks or destroys this object.
    if (auto cb = callbacks_.onError) cb(reason);
    if (self.expired() || generation != generation_) return false;
    if (auto cb = callbacks_.onClose) cb(1006, reason);
    return !self.expired() && generation == generation_;
}

void BrowserWebSocket::poll() {
    const events::Owner self(*this);
    if (badAddress_) {
        // A copy, because failNow() clears badAddress_ through dropConnection() before it passes
        // the reason on.
        const std::string reason = *badAddress_;
        failNow(reason);
        return;
    }
    // A callback may close, reopen or destroy us: every step checks that this is still the
    // connection it was.
    while (socket_) {
        const int id = socket_;
        const std::uint64_t generation = generation_;
        int code = 0, bytes = 0;
        const int kind = qm_ws_next(id, &code, &bytes);
        if (kind == 0) break;
        std::string text(std::size_t(bytes), '\0');
        // The extra byte is for the terminating zero that stringToUTF8() writes, at text[size()].
        // The event leaves the queue before its callback runs, so a nested poll() would go on with
        // the next one.
        qm_ws_take(id, text.data(), bytes + 1);
        switch (kind) {
        case kOpen:
            state_ = State::Open;
            if (auto cb = callbacks_.onOpen) cb();
            break;
        case kMessage:
            if (auto cb = callbacks_.onMessage) cb(text);
            break;
        case kBinary:
            if (!warnedBinary_) {
                warnedBinary_ = true;
                QM_LOG_WARN(kTag, "binary message of " << code << " bytes from " << host_
                                                       << " ignored (the protocol is text)");
            }
            break;
        case kError:
            errorReported_ = true;
            if (text.empty())
                text = state_ == State::Open
                           ? "the connection to " + host_ + " failed"
                           : "cannot connect to " + host_ +
                                 " (refused, unreachable, or its certificate was not trusted)";
            if (auto cb = callbacks_.onError) cb(text);
            break;
        case kClose: {
            const bool wasOpen = state_ == State::Open;
            qm_ws_release(id);
            socket_ = 0;
            state_ = State::Closed;
            if (code == 1006 && !errorReported_) {
                errorReported_ = true;
                const std::string why =
                    wasOpen ? "the connection to " + host_ + " was lost" : "cannot connect to " + host_;
                if (auto cb = callbacks_.onError) cb(why);
                if (self.expired() || generation != generation_) return;
                if (text.empty()) text = why;
            }
            if (auto cb = callbacks_.onClose) cb(code, text);
            break;
        }
        default:
            break;
        }
        // expired() is tested first: once the object is gone, generation_ must not be read.
        if (self.expired() || generation != generation_) return;
    }
    // The queue has been drained by now, so an open event that was already waiting wins over a
    // deadline that has just passed.
    if (socket_ && state_ == State::Opening && emscripten_get_now() >= deadlineMs_)
        failNow("timed out: the opening did not complete within " + std::to_string(openTimeout_.count()) +
                " ms");
}

} // namespace platform::backends::web
