// The native secure WebSocket on its own: failed openings report an error then a close, at
// poll() and never inside open(); a peer that never finishes the opening is cut at the limit.

#include "tests/support/LocalBackendFixture.h"

#include "platform/backends/native/BeastWebSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace test_support;
using platform::events::Owner;

namespace {

// A loopback port that accepts TCP connections (the kernel's backlog) and never says a word.
class SilentListener {
public:
    // The zeroed address leaves the port at 0, which makes the kernel choose a free one.
    // getsockname then writes the chosen port back into the same structure, so it has to come
    // after bind. Nothing here calls accept: the kernel completes TCP connections by itself while
    // they wait in the backlog.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    [[nodiscard]] int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// What the callbacks of one attempt saw. The defaults mean "not called": an empty error, and a
// close code of 0, which differs from the 1006 the test expects.
struct Outcome {
    bool opened = false;
    std::string error;
    int closeCode = 0;
    bool closed = false;
};

// Makes one opening that is expected to fail and polls until its close arrives. The checks shared
// by the failures are in here: nothing is delivered inside open(), the state goes from Opening to
// Closed, and the error precedes the close. The caller compares the reason and the code.
Outcome attempt(const std::string& url, std::chrono::milliseconds openTimeout) {
    platform::backends::native::BeastWebSocket socket;
    Outcome outcome;
    platform::host::WebSocket::Callbacks callbacks;
    callbacks.onOpen = [&] { outcome.opened = true; };
    callbacks.onError = [&](const std::string& reason) { outcome.error = reason; };
    callbacks.onClose = [&](int code, const std::string&) {
        EXPECT_FALSE(outcome.error.empty()) << "the error comes first";
        outcome.closeCode = code;
        outcome.closed = true;
    };
    socket.setCallbacks(Owner::none(), callbacks);
    platform::host::WebSocketOptions options;
    options.trustStoreFile = sharedCerts().caFile().string();
    options.openTimeout = openTimeout;
    socket.open(url, options);
    EXPECT_FALSE(outcome.closed) << "nothing is delivered inside open()";
    // Even an address that can be refused at once leaves the socket in Opening, because the
    // failure is held back until poll().
    EXPECT_EQ(socket.state(), platform::host::WebSocket::State::Opening);
    EXPECT_FALSE(socket.send("too early"));
    EXPECT_TRUE(pollUntil([&] { socket.poll(); }, [&] { return outcome.closed; }));
    EXPECT_EQ(socket.state(), platform::host::WebSocket::State::Closed);
    return outcome;
}

TEST(BeastWebSocketTest, FailedOpeningsReportWhyThenClose) {
    SilentListener silent;
    struct Case {
        std::string url;
        std::string reason;
    };
    // The first five are turned down for the address itself: wrong scheme (twice), no host, a port
    // above 65535, and a user name. The last one gets its TCP connection but no answer to the TLS
    // handshake, so only the time limit can end it.
    const Case cases[] = {
        {"ws://127.0.0.1:1/ws/x", "not a wss://"},
        {"https://127.0.0.1/ws/x", "not a wss://"},
        {"wss://", "not a wss://"},
        {"wss://127.0.0.1:99999/", "not a wss://"},
        {"wss://user@127.0.0.1/", "not a wss://"},
        {"wss://127.0.0.1:" + std::to_string(silent.port()) + "/ws/x", "did not complete within 300 ms"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = attempt(c.url, std::chrono::milliseconds(300));
        EXPECT_FALSE(outcome.opened) << c.url;
        EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << c.url << ": " << outcome.error;
        // 1006 is the WebSocket code for a connection that ended without a close frame, which fits
        // an opening that never succeeded.
        EXPECT_EQ(outcome.closeCode, 1006) << c.url;
    }
    // A closed port is refused by the peer.
    int freePort = 0;
    {
        // The probe is used to learn a port number and is closed at the end of this block, so the
        // attempt below meets a port without a listener. Its limit of five seconds leaves room for
        // the refusal to arrive before the timeout would.
        SilentListener probe;
        freePort = probe.port();
    }
    const Outcome refused =
        attempt("wss://127.0.0.1:" + std::to_string(freePort) + "/", std::chrono::seconds(5));
    EXPECT_NE(refused.error.find("cannot connect"), std::string::npos) << refused.error;
}

TEST(BeastWebSocketTest, OpensSendsAndClosesQuietlyOnRequest) {
    RunningBackend backend;
    platform::backends::native::BeastWebSocket socket;
    std::vector<std::string> frames;
    bool closed = false;
    platform::host::WebSocket::Callbacks callbacks;
    callbacks.onMessage = [&](const std::string& text) { frames.push_back(text); };
    callbacks.onClose = [&](int, const std::string&) { closed = true; };
    socket.setCallbacks(Owner::none(), callbacks);
    platform::host::WebSocketOptions options;
    options.trustStoreFile = sharedCerts().caFile().string();
    const std::string key = sharedCerts().gameSettings()["backend"]["apiKey"];
    // By name too: the certificate carries "localhost".
    socket.open("wss://localhost:" + std::to_string(backend.ports().backend) + "/ws/" + key, options);
    // The backend speaks first: its frame with the nonce comes without the test having sent
    // anything. No onOpen is set, so this frame is also the sign that the opening succeeded.
    ASSERT_TRUE(pollUntil([&] { socket.poll(); }, [&] { return !frames.empty(); }));
    EXPECT_EQ(socket.state(), platform::host::WebSocket::State::Open);
    EXPECT_TRUE(Object::parse(frames[0])["nonce"].is_string());
    EXPECT_TRUE(socket.ping("0123456789"));
    EXPECT_TRUE(socket.send("{}"));
    // A close asked for by the user of the socket takes effect at once and does not call onClose,
    // unlike the failed openings above. The polls that follow give late frames or a close notice
    // the chance to show up wrongly.
    socket.close();
    EXPECT_EQ(socket.state(), platform::host::WebSocket::State::Closed);
    EXPECT_FALSE(socket.send("{}"));
    // Nothing of the closed connection arrives any more.
    for (int i = 0; i < 50; ++i)
        socket.poll();
    EXPECT_FALSE(closed);
    EXPECT_EQ(frames.size(), 1u);
}

} // namespace
