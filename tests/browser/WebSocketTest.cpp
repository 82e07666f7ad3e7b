// The browser's WebSocket behind host::WebSocket: addresses refused before the browser sees them,
// failures reported as onError then onClose, the open timeout, the message size limit, and no
// callback after close() or after the object is gone. The connected cases run against the wss
// server the runner names in window.QM_TEST_WSS_URL (the local backend, whose certificate that
// browser profile trusts: "wss://127.0.0.1:<port>/ws/<apiKey>", the address the game connects to).
#include "WebTestSupport.h"

#include "platform/backends/web/BrowserWebSocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::backends::web::BrowserWebSocket;
using platform::events::Owner;
using platform::host::WebSocket;
using platform::host::WebSocketOptions;

// What a socket reported, in order: "open", "message:<text>", "error", "close:<code>".
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::string lastError;

    WebSocket::Callbacks callbacks() {
        return {[this] { events.push_back("open"); },
                [this](const std::string& text) {
                    events.push_back("message");
                    messages.push_back(text);
                },
                [this](const std::string& reason) {
                    events.push_back("error");
                    lastError = reason;
                },
                [this](int code, const std::string&) { events.push_back("close:" + std::to_string(code)); }};
    }
    [[nodiscard]] bool closed() const { return !events.empty() && events.back().rfind("close:", 0) == 0; }
};

// Polls for a while and tells whether anything at all was reported meanwhile.
bool quietFor(WebSocket& socket, Recorder& r, double ms) {
    const std::size_t before = r.events.size();
    webtest::waitUntil([] { return false; }, ms, [&] { socket.poll(); });
    return r.events.size() == before;
}

TEST(BrowserWebSocket, RefusesAddressesOtherThanWssAtTheNextPoll) {
    for (const char* url : {"ws://127.0.0.1:8080/", "https://127.0.0.1/", "wss://", "wss:///path",
                            "wss://user@host/", "wss://ho st/", "wss://:443/", ""}) {
        SCOPED_TRACE(url);
        BrowserWebSocket socket;
        Recorder r;
        socket.setCallbacks(Owner::none(), r.callbacks());
        socket.open(url, {});
        EXPECT_TRUE(r.events.empty()); // nothing inside open()
        EXPECT_FALSE(socket.send("x"));
        socket.poll();
        EXPECT_EQ(r.events, (std::vector<std::string>{"error", "close:1006"}));
        EXPECT_EQ(r.lastError, "not a wss:// address");
        EXPECT_EQ(socket.state(), WebSocket::State::Closed);
        EXPECT_TRUE(quietFor(socket, r, 50));
    }
    EXPECT_EQ(BrowserWebSocket::openBrowserSockets(), 0);
}

TEST(BrowserWebSocket, AnUnreachableServerGivesErrorThenClose) {
    // Port 1 is one the browser never connects to; nothing listens on the other.
    for (const char* url : {"wss://127.0.0.1:1/", "wss://127.0.0.1:65534/ws"}) {
        SCOPED_TRACE(url);
        BrowserWebSocket socket;
        Recorder r;
        socket.setCallbacks(Owner::none(), r.callbacks());
        socket.open(url, {});
        EXPECT_EQ(socket.state(), WebSocket::State::Opening);
        ASSERT_TRUE(webtest::waitUntil([&] { return r.closed(); }, 10000, [&] { socket.poll(); }));
        EXPECT_EQ(r.events, (std::vector<std::string>{"error", "close:1006"}));
        EXPECT_NE(r.lastError.find("127.0.0.1"), std::string::npos) << r.lastError;
        EXPECT_EQ(socket.state(), WebSocket::State::Closed);
        EXPECT_FALSE(socket.send("x"));
        EXPECT_FALSE(socket.ping("x"));
    }
    EXPECT_EQ(BrowserWebSocket::openBrowserSockets(), 0);
}

TEST(BrowserWebSocket, AnOpeningPastItsTimeLimitIsDroppedAndReportedOnce) {
    BrowserWebSocket socket;
    Recorder r;
    socket.setCallbacks(Owner::none(), r.callbacks());
    WebSocketOptions options;
    options.openTimeout = std::chrono::milliseconds(0);
    options.trustStoreFile = "/no/such/ca.pem"; // cannot apply in a browser; noted, not an error
    socket.open("wss://127.0.0.1:65534/", options);
    // No browser event can arrive before the first poll, so the time limit is what ends it.
    socket.poll();
    EXPECT_EQ(r.events, (std::vector<std::string>{"error", "close:1006"}));
    EXPECT_NE(r.lastError.find("timed out"), std::string::npos) << r.lastError;
    EXPECT_EQ(socket.state(), WebSocket::State::Closed);
    EXPECT_EQ(BrowserWebSocket::openBrowserSockets(), 0);
    // The dropped attempt's own failure never reaches the callbacks.
    EXPECT_TRUE(quietFor(socket, r, 500));
}

TEST(BrowserWebSocket, NoCallbackAfterCloseOrReopen) {
    BrowserWebSocket socket;
    Recorder r;
    socket.setCallbacks(Owner::none(), r.callbacks());
    socket.open("wss://127.0.0.1:65534/", {});
    socket.close();
    EXPECT_EQ(socket.state(), WebSocket::State::Closed);
    EXPECT_TRUE(quietFor(socket, r, 500));

    // A second open drops the first attempt silently: only the second one reports.
    socket.open("wss://127.0.0.1:65534/first", {});
    socket.open("ftp://second", {});
    socket.poll();
    EXPECT_EQ(r.events, (std::vector<std::string>{"error", "close:1006"}));
    EXPECT_TRUE(quietFor(socket, r, 500));
    EXPECT_EQ(BrowserWebSocket::openBrowserSockets(), 0);
}

TEST(BrowserWebSocket, MayBeDestroyedOrReopenedFromItsOwnCallbacks) {
    {
        auto socket = std::make_unique<BrowserWebSocket>();
        int errors = 0, closes = 0;
        socket->setCallbacks(Owner::none(), {{},
                                             {},
                                             [&](const std::string&) {
                                                 ++errors;
                                                 socket.reset();
                                             },
                                             [&](int, const std::string&) { ++closes; }});
        socket->open("http://not-wss/", {});
        BrowserWebSocket* raw = socket.get();
        raw->poll();
        EXPECT_FALSE(socket);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(closes, 0);
    }
    {
        // onClose of a failed attempt starts another one; that one reports on its own.
        BrowserWebSocket socket;
        int closes = 0;
        socket.setCallbacks(Owner::none(), {{}, {}, {}, [&](int, const std::string&) {
                                                if (++closes == 1) socket.open("wss://127.0.0.1:65534/", {});
                                            }});
        socket.open("bad", {});
        socket.poll();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(socket.state(), WebSocket::State::Opening);
        ASSERT_TRUE(webtest::waitUntil([&] { return closes == 2; }, 10000, [&] { socket.poll(); }));
        EXPECT_EQ(socket.state(), WebSocket::State::Closed);
    }
    EXPECT_EQ(BrowserWebSocket::openBrowserSockets(), 0);
}

class ConnectedWebSocket : public ::testing::Test {
protected:
    void SetUp() override {
        url = webtest::pageGlobal("QM_TEST_WSS_URL");
        if (url.empty()) GTEST_SKIP() << "the page names no wss server (window.QM_TEST_WSS_URL)";
    }
    // Opens and waits for onOpen and for the server's first message (the local backend greets
    // every connection).
    void openAndGreet(BrowserWebSocket& socket, Recorder& r, WebSocketOptions options = {}) {
        socket.setCallbacks(Owner::none(), r.callbacks());
        socket.open(url, options);
        ASSERT_TRUE(webtest::waitUntil([&] { return !r.messages.empty() || r.closed(); }, 10000,
                                       [&] { socket.poll(); }))
            << "no greeting from " << url;
        ASSERT_EQ(r.events, (std::vector<std::string>{"open", "message"}))
            << r.lastError << " (" << url << ": the local backend answers only at /ws/<apiKey>)";
    }
    std::string url;
};

TEST_F(ConnectedWebSocket, OpensReceivesSendsAndClosesQuietly) {
    BrowserWebSocket socket;
    Recorder r;
    ASSERT_NO_FATAL_FAILURE(openAndGreet(socket, r));
    EXPECT_EQ(socket.state(), WebSocket::State::Open);
    EXPECT_NE(r.messages[0].find("{"), std::string::npos) << r.messages[0];
    EXPECT_TRUE(socket.ping("keep-alive")); // nothing to send in a browser, but the connection is open
    EXPECT_TRUE(socket.send("{\"@class\":\"not a handshake\"}"));
    socket.close();
    EXPECT_EQ(socket.state(), WebSocket::State::Closed);
    EXPECT_FALSE(socket.send("late"));
    EXPECT_TRUE(quietFor(socket, r, 500));
    EXPECT_EQ(BrowserWebSocket::openBrowserSockets(), 0);
}

TEST_F(ConnectedWebSocket, ThePeerDroppingTheConnectionIsAnErrorThenClose) {
    // The local backend ends a connection whose first message is not its handshake, without a
    // close frame.
    BrowserWebSocket socket;
    Recorder r;
    ASSERT_NO_FATAL_FAILURE(openAndGreet(socket, r));
    ASSERT_TRUE(socket.send("{}"));
    ASSERT_TRUE(webtest::waitUntil([&] { return r.closed(); }, 10000, [&] { socket.poll(); }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "message", "error", "close:1006"}));
    EXPECT_EQ(socket.state(), WebSocket::State::Closed);
    EXPECT_TRUE(quietFor(socket, r, 200));
}

TEST_F(ConnectedWebSocket, AMessageOverTheLimitEndsTheConnection) {
    BrowserWebSocket socket;
    Recorder r;
    socket.setCallbacks(Owner::none(), r.callbacks());
    WebSocketOptions options;
    options.maxMessageBytes = 8; // every greeting is longer
    socket.open(url, options);
    ASSERT_TRUE(webtest::waitUntil([&] { return r.closed(); }, 10000, [&] { socket.poll(); }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "error", "close:1006"}));
    EXPECT_NE(r.lastError.find("limit"), std::string::npos) << r.lastError;
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(quietFor(socket, r, 200));
    EXPECT_EQ(BrowserWebSocket::openBrowserSockets(), 0);
}

TEST_F(ConnectedWebSocket, OpensAgainAfterAConnectionEnded) {
    BrowserWebSocket socket;
    Recorder first;
    ASSERT_NO_FATAL_FAILURE(openAndGreet(socket, first));
    socket.close();
    Recorder second;
    ASSERT_NO_FATAL_FAILURE(openAndGreet(socket, second));
    EXPECT_NE(first.messages[0], second.messages[0]); // a new connection, a new greeting
    socket.close();
}

} // namespace
