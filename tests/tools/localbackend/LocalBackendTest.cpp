// The local backend over the wire: the content server's folder confinement, the analytics sink's
// checks, the control interface being off unless asked for, the WebSocket's handshake rules, and
// connections served on several threads at once (one balance, answers in order, a clean stop).

#include "tests/support/LocalBackendFixture.h"

#include "platform/backends/native/BeastWebSocket.h"
#include "platform/backends/native/OpenSslHmac.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace test_support;
using platform::events::Owner;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

// What the tests look at in a reply. allowOrigin stays empty when the header is absent, so
// comparing it with "*" also proves that the header was sent.
struct HttpReply {
    int status = 0;
    std::string body;
    std::string allowOrigin; // Access-Control-Allow-Origin
};

// One HTTPS request with the raw target as given (no normalisation of "..").
HttpReply httpsRequest(std::uint16_t port, http::verb method, const std::string& target,
                       const std::string& body = "", const std::string& authorization = "") {
    // Every call opens a connection of its own and blocks until the reply has been read.
    // Connection, TLS and read failures come out as exceptions, which the shutdown test relies on
    // to notice that the server has gone.
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    // The server's certificate is checked against the fixture's own CA file, so the system's
    // certificate store plays no part.
    tls.load_verify_file(sharedCerts().caFile().string());
    tls.set_verify_mode(asio::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
    asio::ip::tcp::resolver resolver(io);
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(stream).connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    stream.handshake(asio::ssl::stream_base::client);
    http::request<http::string_body> request{method, target, 11};
    request.set(http::field::host, "localhost");
    if (!authorization.empty()) request.set(http::field::authorization, authorization);
    request.body() = body;
    // Sets the Content-Length from the body, so it has to come after the body is assigned and
    // before the request is written.
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.skip(method == http::verb::head); // a HEAD reply announces a body it does not send
    http::read(stream, buffer, parser);
    const auto origin = parser.get().find(http::field::access_control_allow_origin);
    return {int(parser.get().result_int()), parser.get().body(),
            origin == parser.get().end() ? std::string() : std::string(origin->value())};
}

class LocalBackendTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. outside.txt lies in the folder above the
    // served content, and the escape link inside the content leads back to that folder, so a path
    // without any ".." can also point outside. The error code keeps a link left by an earlier run
    // from throwing.
    static void SetUpTestSuite() {
        const fs::path content = sharedCerts().contentDir();
        fs::create_directories(content / "global" / "conf");
        std::ofstream(content / "global" / "conf" / "configuration.json") << R"([{"id":"00"}])";
        std::ofstream(content / "hello.txt") << "hello";
        std::ofstream(sharedCerts().dir() / "outside.txt") << "secret";
        std::error_code ignored;
        fs::create_directory_symlink(sharedCerts().dir(), content / "escape", ignored);
    }

    // The test framework builds a new fixture object for each test, so each TEST_F talks to a
    // backend instance of its own and stored batches or sessions do not carry over.
    RunningBackend backend;
};

TEST_F(LocalBackendTest, ServesTheContentFolderAndNothingOutsideIt) {
    struct Case {
        http::verb method;
        std::string target;
        int status;
        std::string body;
    };
    // Paths that lead out of the folder, plainly, percent-encoded, with a backslash or through the
    // link, get 403, and so do a zero byte and a broken escape. A missing file and a folder get
    // 404. A query string is ignored, and doubled slashes and "." steps are tolerated.
    const Case cases[] = {
        {http::verb::get, "/hello.txt", 200, "hello"},
        {http::verb::get, "/global/conf/configuration.json?v=3", 200, R"([{"id":"00"}])"},
        {http::verb::get, "/global//conf/./configuration.json", 200, R"([{"id":"00"}])"},
        {http::verb::head, "/hello.txt", 200, ""},
        {http::verb::get, "/missing.png", 404, ""},
        {http::verb::get, "/global", 404, ""},
        {http::verb::get, "/../outside.txt", 403, ""},
        {http::verb::get, "/global/../../outside.txt", 403, ""},
        {http::verb::get, "/%2e%2e/outside.txt", 403, ""},
        {http::verb::get, "/%2E%2E%2Foutside.txt", 403, ""},
        {http::verb::get, "/escape/outside.txt", 403, ""},
        {http::verb::get, "/hello.txt%00.png", 403, ""},
        {http::verb::get, "/%zz", 403, ""},
        {http::verb::get, "/..\\outside.txt", 403, ""},
        {http::verb::post, "/hello.txt", 405, ""},
    };
    for (const auto& c : cases) {
        const HttpReply reply = httpsRequest(backend.ports().content, c.method, c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        // Only successful replies have their body compared. For the others the status counts,
        // along with the check below that the outside file's text never appears in the body.
        if (c.status == 200) {
            EXPECT_EQ(reply.body, c.body) << c.target;
        }
        EXPECT_EQ(reply.body.find("secret"), std::string::npos) << c.target;
        EXPECT_EQ(reply.allowOrigin, "*") << c.target; // pages of the browser build read it too
    }
}

TEST_F(LocalBackendTest, TheAnalyticsSinkTakesOnlySignedWellFormedBatches) {
    const Object game = sharedCerts().gameSettings();
    platform::backends::native::OpenSslHmac hmac;
    const std::string secret = game["analytics"]["secretKey"];
    // The signature is an HMAC over the exact body text, so a single added space already makes it
    // invalid; the third case below uses this.
    auto sign = [&](const std::string& body) { return platform::host::hmacSha256Base64(hmac, secret, body); };
    const std::string good =
        R"({"gameKey":"k","events":[{"category":"design","eventId":"playinit","value":1}]})";
    std::string manyEvents = R"({"gameKey":"k","events":[)";
    // Builds 101 events, with a comma before each one but the first. The batch is correctly signed
    // and well formed, so its 413 can only come from the number or size of its events.
    for (int i = 0; i < 101; ++i)
        manyEvents += std::string(i ? "," : "") + R"({"category":"design","eventId":"e"})";
    manyEvents += "]}";
    struct Case {
        http::verb method;
        std::string body;
        std::string authorization;
        int status;
    };
    const Case cases[] = {
        {http::verb::post, good, sign(good), 200},
        {http::verb::post, good, "", 401},
        {http::verb::post, good, sign(good + " "), 401},
        {http::verb::post, "{not json", sign("{not json"), 400},
        {http::verb::post, R"({"events":"no"})", sign(R"({"events":"no"})"), 400},
        {http::verb::post, R"({"gameKey":"k","events":[]})", sign(R"({"gameKey":"k","events":[]})"), 400},
        {http::verb::post, manyEvents, sign(manyEvents), 413},
        {http::verb::get, "", "", 405},
        {http::verb::options, "", "", 204}, // a page's preflight
    };
    for (const auto& c : cases) {
        const HttpReply reply =
            httpsRequest(backend.ports().analytics, c.method, "/events", c.body, c.authorization);
        EXPECT_EQ(reply.status, c.status) << c.body;
        EXPECT_EQ(reply.allowOrigin, "*") << c.body;
    }
    // Of all the requests above only the first is accepted, so exactly one stored batch shows that
    // the refused ones left nothing behind.
    const Object batches = backend.control(Object{{"command", "analyticsBatches"}})["batches"];
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]["events"][0]["eventId"], "playinit");
}

// With a quota of 3, k1 stores 2 events; 2 more would make 4, so that post gets 429. k2 may use
// its full 3, since the count is kept per key.
TEST(LocalBackendAnalyticsTest, OneGameKeyStoresAtMostItsQuotaAMinute) {
    auto settings = sharedCerts().serverSettings();
    settings.analyticsEventsPerKeyPerMinute = 3;
    RunningBackend backend(settings);
    platform::backends::native::OpenSslHmac hmac;
    const std::string secret = sharedCerts().gameSettings()["analytics"]["secretKey"];
    auto post = [&](const std::string& key, int events) {
        std::string body = R"({"gameKey":")" + key + R"(","events":[)";
        for (int i = 0; i < events; ++i)
            body += std::string(i ? "," : "") + R"({"eventId":"e"})";
        body += "]}";
        return httpsRequest(backend.ports().analytics, http::verb::post, "/events", body,
                            platform::host::hmacSha256Base64(hmac, secret, body))
            .status;
    };
    EXPECT_EQ(post("k1", 2), 200);
    EXPECT_EQ(post("k1", 2), 429);
    EXPECT_EQ(post("k2", 3), 200) << "each key has its own quota";
    // Moves the server's clock on by a minute through the control interface, so the test need not
    // wait for the quota to renew.
    backend.control(Object{{"command", "advanceClock"}, {"ms", 60000}});
    EXPECT_EQ(post("k1", 2), 200) << "a new minute";
    // Three of the four earlier k1 and k2 posts before the clock moved, plus the one after it,
    // would differ from this count: only the accepted posts, two of k1 and one of k2, are stored.
    EXPECT_EQ(backend.control(Object{{"command", "analyticsBatches"}})["batches"].size(), 3u);
}

TEST_F(LocalBackendTest, ControlAnswersOverHttpsOnLoopback) {
    const HttpReply reply =
        httpsRequest(backend.ports().control, http::verb::post, "/control", R"({"command":"sessions"})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(Object::parse(reply.body)["sessions"].is_array());
    // An unknown command and a body that is not JSON both get 400, while a GET is answered with
    // 404, unlike the 405 of the content and analytics ports.
    EXPECT_EQ(
        httpsRequest(backend.ports().control, http::verb::post, "/control", R"({"command":"nope"})").status,
        400);
    EXPECT_EQ(httpsRequest(backend.ports().control, http::verb::post, "/control", "[").status, 400);
    EXPECT_EQ(httpsRequest(backend.ports().control, http::verb::get, "/control").status, 404);
}

TEST(LocalBackendSettingsTest, ControlIsOffUnlessTheSettingsTurnItOn) {
    auto settings = sharedCerts().serverSettings();
    settings.control = false;
    RunningBackend backend(settings);
    // Port 0 stands for a control interface that is not listening. The backend port is still
    // assigned, and the fixture's control() throws instead of trying to connect.
    EXPECT_EQ(backend.ports().control, 0);
    EXPECT_NE(backend.ports().backend, 0);
    EXPECT_THROW(backend.control(Object{{"command", "sessions"}}), std::logic_error);
    // The generated development settings leave it off too.
    EXPECT_FALSE(localbackend::loadSettings((sharedCerts().dir() / "localbackend.json").string()).control);
}

TEST(LocalBackendSettingsTest, RefusesUnusableSettingsClearly) {
    struct Case {
        std::function<void(localbackend::LocalBackendSettings&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](auto& s) { s.bindAddress = "0.0.0.0"; }, "loopback"},
        {[](auto& s) { s.bindAddress = "192.168.1.1"; }, "loopback"},
        {[](auto& s) { s.apiKey = "short"; }, "API key"},
        {[](auto& s) { s.secret = "short"; }, "secret"},
        {[](auto& s) { s.certificateFile = "/nonexistent.pem"; }, "certificate"},
    };
    for (const auto& c : cases) {
        auto settings = sharedCerts().serverSettings();
        // Taken before the change, so the messages are searched for the fixture's real secret even
        // in the case that replaces it with a short one.
        const std::string secret = settings.secret;
        c.change(settings);
        try {
            // The constructor itself has to refuse the settings. Reaching the next line means they
            // were accepted, which is recorded as a failure without ending the loop.
            localbackend::LocalBackend server(settings);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const std::runtime_error& e) {
            // The message must name the setting at fault, and the next check makes sure that it
            // does not give away the secret.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos);
        }
    }
    EXPECT_THROW(localbackend::loadSettings("/nonexistent/settings.json"), std::runtime_error);
}

// A raw WebSocket to the backend port: the server's side of the handshake, without the client.
class RawSocket {
public:
    // The callbacks capture this, so the object must stay at one address while the socket lives;
    // provenSocket therefore hands it out in a unique_ptr. The waits below call poll() to let the
    // socket make progress.
    explicit RawSocket(const std::string& url) {
        platform::host::WebSocket::Callbacks callbacks;
        callbacks.onOpen = [this] { opened = true; };
        callbacks.onMessage = [this](const std::string& text) { frames.push_back(text); };
        callbacks.onClose = [this](int, const std::string&) { closed = true; };
        socket.setCallbacks(Owner::none(), callbacks);
        platform::host::WebSocketOptions options;
        options.trustStoreFile = sharedCerts().caFile().string();
        socket.open(url, options);
    }
    // A close also ends the waiting, so a lost connection does not use up the whole timeout. The
    // count is then checked again: waiting for 2 frames when the server closes after 1 gives
    // false.
    bool waitFrames(std::size_t count) {
        return pollUntil([this] { socket.poll(); }, [&] { return frames.size() >= count || closed; }) &&
               frames.size() >= count;
    }
    bool waitClosed() {
        return pollUntil([this] { socket.poll(); }, [&] { return closed; });
    }
    // Text that is not JSON gives a discarded value instead of an exception, but an index beyond
    // the received frames throws, so tests wait for the frames first.
    Object frame(std::size_t i) { return Object::parse(frames.at(i), nullptr, false); }

    platform::backends::native::BeastWebSocket socket;
    std::vector<std::string> frames;
    bool opened = false;
    bool closed = false;
};

TEST_F(LocalBackendTest, TheWebSocketHandshakeNeedsTheKeyedPathAndTheRightProof) {
    const Object game = sharedCerts().gameSettings()["backend"];
    const std::string base = backend.backendEndpoint() + "/ws/";
    {
        RawSocket wrongPath(base + "notthekey000");
        EXPECT_TRUE(wrongPath.waitClosed());
        // The refusal comes before the WebSocket is established: the client sees a close without
        // ever having seen an open.
        EXPECT_FALSE(wrongPath.opened);
    }
    {
        // A wrong proof ends the connection without any answer.
        RawSocket forger(base + game["apiKey"].get<std::string>());
        // The server speaks first. Its frame 0 carries the nonce that the client has to sign with
        // the shared secret.
        ASSERT_TRUE(forger.waitFrames(1));
        ASSERT_TRUE(forger.frame(0)["nonce"].is_string());
        forger.socket.send(
            Object{{"@class", ".AuthenticatedConnectRequest"}, {"hmac", "AAAA"}, {"requestId", "1"}}.dump());
        EXPECT_TRUE(forger.waitClosed());
        EXPECT_EQ(forger.frames.size(), 1u);
    }
    {
        // The right proof; then malformed and unauthorised requests are answered, and the
        // session goes on serving.
        RawSocket honest(base + game["apiKey"].get<std::string>());
        ASSERT_TRUE(honest.waitFrames(1));
        platform::backends::native::OpenSslHmac hmac;
        // The proof is the HMAC of this connection's nonce, so it has to be computed anew for each
        // connection.
        const std::string proof = platform::host::hmacSha256Base64(
            hmac, game["secret"].get<std::string>(), honest.frame(0)["nonce"].get<std::string>());
        honest.socket.send(
            Object{{"@class", ".AuthenticatedConnectRequest"}, {"hmac", proof}, {"requestId", "1"}}.dump());
        ASSERT_TRUE(honest.waitFrames(2));
        EXPECT_TRUE(honest.frame(1)["sessionId"].is_string());
        EXPECT_FALSE(honest.frame(1).contains("nonce"));
        EXPECT_FALSE(honest.frame(1).contains("error"));
        // Four messages go out without waiting, so with the two handshake frames six are expected.
        // The replies are matched by position: frame 2 answers the malformed text, which has no
        // readable requestId, and frames 3 to 5 answer requests 2 to 4.
        honest.socket.send("{not json");
        honest.socket.send(R"({"@class":".AccountDetailsRequest","requestId":"2"})");
        honest.socket.send(R"({"@class":".DeviceAuthenticationRequest","deviceId":"raw","requestId":"3"})");
        honest.socket.send(R"({"@class":".AccountDetailsRequest","requestId":"4"})");
        ASSERT_TRUE(honest.waitFrames(6));
        EXPECT_EQ(honest.frame(2)["error"]["request"], "MALFORMED");
        EXPECT_EQ(honest.frame(3)["requestId"], "2");
        // The shared secret proves the client, not the player. The same details request is refused
        // before the device login and succeeds after it, with the user id that the login returned.
        EXPECT_EQ(honest.frame(3)["error"]["authentication"], "NOT_AUTHENTICATED");
        EXPECT_EQ(honest.frame(4)["requestId"], "3");
        EXPECT_EQ(honest.frame(5)["requestId"], "4");
        EXPECT_EQ(honest.frame(5)["userId"], honest.frame(4)["userId"]);
        EXPECT_FALSE(honest.closed);
    }
}

// A raw socket that has passed the handshake (its frames 0 and 1 are the connect responses).
std::unique_ptr<RawSocket> provenSocket(const RunningBackend& backend) {
    const Object game = sharedCerts().gameSettings()["backend"];
    auto socket =
        std::make_unique<RawSocket>(backend.backendEndpoint() + "/ws/" + game["apiKey"].get<std::string>());
    // Null means that the server closed the connection or did not answer in time; callers check
    // for it before using the socket.
    if (!socket->waitFrames(1)) return nullptr;
    platform::backends::native::OpenSslHmac hmac;
    const std::string proof = platform::host::hmacSha256Base64(hmac, game["secret"].get<std::string>(),
                                                               socket->frame(0)["nonce"].get<std::string>());
    socket->socket.send(Object{{"@class", ".AuthenticatedConnectRequest"}, {"hmac", proof}}.dump());
    if (!socket->waitFrames(2)) return nullptr;
    return socket;
}

// A blocking WebSocket client for frames the game's client never sends (binary, oversized).
class BlockingSocket {
public:
    // Connects in three layers, each of which needs the one before: TCP, then TLS, then the
    // WebSocket upgrade on the keyed path. A failure in any of them throws from the constructor.
    // The nonce is left unread for prove() or read().
    explicit BlockingSocket(std::uint16_t port) : ws_(io_, tls_) {
        tls_.load_verify_file(sharedCerts().caFile().string());
        tls_.set_verify_mode(asio::ssl::verify_peer);
        SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), "localhost");
        asio::ip::tcp::resolver resolver(io_);
        beast::get_lowest_layer(ws_).connect(resolver.resolve("127.0.0.1", std::to_string(port)));
        ws_.next_layer().handshake(asio::ssl::stream_base::client);
        const Object game = sharedCerts().gameSettings()["backend"];
        ws_.handshake("localhost", "/ws/" + game["apiKey"].get<std::string>());
        secret_ = game["secret"].get<std::string>();
    }
    // Blocks until one whole message has arrived, however many frames it was split into, and
    // throws when the connection ends instead.
    std::string read() {
        beast::flat_buffer buffer;
        ws_.read(buffer);
        return beast::buffers_to_string(buffer.data());
    }
    // Must be the first exchange on the connection, because it takes the next message to be the
    // one with the nonce. It also reads the reply, so that the caller's next read() gets the
    // answer to its own request. That reply is not inspected.
    void prove() {
        const Object hello = Object::parse(read());
        platform::backends::native::OpenSslHmac hmac;
        write(Object{
            {"@class", ".AuthenticatedConnectRequest"},
            {"hmac", platform::host::hmacSha256Base64(hmac, secret_, hello["nonce"].get<std::string>())}}
                  .dump());
        read();
    }
    // False when the server ended the connection on the way.
    bool write(const std::string& payload, bool binary = false) {
        // The mode stays set on the stream, so it is set for every message; without this, a text
        // request after a binary one would go out as binary too.
        ws_.binary(binary);
        boost::system::error_code ec;
        ws_.write(asio::buffer(payload), ec);
        return !ec;
    }

private:
    // ws_ is built from io_ and tls_ and uses them while it lives. Members are constructed in this
    // order and destroyed in reverse, so the two have to be declared before it.
    asio::io_context io_;
    asio::ssl::context tls_{asio::ssl::context::tls_client};
    boost::beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws_;
    std::string secret_;
};

TEST(LocalBackendLimitsTest, UnprovenConnectionsAreClosedAndConnectionsCapped) {
    auto settings = sharedCerts().serverSettings();
    // A short deadline for the proof keeps the test quick: the idle socket below receives its
    // nonce, never answers and is closed.
    settings.authenticationTimeoutMs = 300;
    settings.maxConnections = 2;
    RunningBackend backend(settings);
    const std::string url = backend.backendEndpoint() + "/ws/" +
                            sharedCerts().gameSettings()["backend"]["apiKey"].get<std::string>();
    {
        RawSocket idle(url);
        ASSERT_TRUE(idle.waitFrames(1));
        EXPECT_TRUE(idle.waitClosed()) << "never proved the secret";
    }
    // The idle socket has left by now, so these two fill the cap of 2 and the third is turned away
    // before its WebSocket opens.
    auto first = provenSocket(backend);
    auto second = provenSocket(backend);
    ASSERT_TRUE(first && second);
    RawSocket third(url);
    EXPECT_TRUE(third.waitClosed());
    EXPECT_FALSE(third.opened) << "over the cap";
    // A proven connection stays past the deadline.
    EXPECT_FALSE(first->closed);
    EXPECT_EQ(backend.control(Object{{"command", "connections"}})["open"], 2);
    first.reset();
    // The server learns of the closed connection a little later, so the count is asked for
    // repeatedly until it drops from 2 to 1. Only then is there room for another.
    EXPECT_TRUE(pollUntil([] {},
                          [&] {
                              return backend.control(Object{{"command", "connections"}})["open"] == 1;
                          }));
    auto again = provenSocket(backend);
    EXPECT_TRUE(again) << "room again once one left";
}

// Accept attempts that fail at once (the control command does what running out of descriptors
// does) are retried after a wait that doubles, not at once: over half a second a handful of tries,
// where a loop that retried at once makes hundreds of thousands. Once they succeed again, the
// next connection is taken within the longest wait.
TEST(LocalBackendLimitsTest, TheAcceptLoopBacksOffAfterFailures) {
    auto settings = sharedCerts().serverSettings();
    settings.authenticationTimeoutMs = 60000; // the connections below stay for the whole test
    RunningBackend backend(settings);
    auto connections = [&] { return backend.control(Object{{"command", "connections"}}); };
    auto failures = [&] { return connections()["acceptFailures"].get<std::uint64_t>(); };
    // Plain TCP connections are enough here, since only the accepting is tested. They never start
    // TLS or send a proof.
    asio::io_context io;
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), backend.ports().backend);
    backend.control(Object{{"command", "failAccepts"}, {"count", 100000}});
    // The listener is waiting for a connection: once it has taken this one, its tries fail.
    asio::ip::tcp::socket first(io);
    first.connect(endpoint);
    ASSERT_TRUE(pollUntil([] {}, [&] { return failures() > 0; })) << "no accept attempt failed";
    // Failures so far are subtracted, so that only those within the half second count. A wait that
    // began at 10 ms and doubled would retry after 10, 30, 70, 150 and 310 ms, five tries, well
    // under the limit of 10.
    const auto before = failures();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(failures() - before, 10u) << "the accept loop spins";
    // Looks at the forced failures still left of the 100000. More than 99900 means fewer than 100
    // were used up since the command, which also covers the time before the count was taken.
    EXPECT_GT(connections()["failAccepts"].get<std::uint64_t>(), 99900u);

    backend.control(Object{{"command", "failAccepts"}, {"count", 0}});
    // Read while the first connection is still held, so the second must raise it by exactly one.
    // It is polled for, because the listener may still be in its last wait.
    const auto open = connections()["open"].get<std::uint64_t>();
    asio::ip::tcp::socket second(io);
    second.connect(endpoint);
    EXPECT_TRUE(pollUntil([] {}, [&] { return connections()["open"].get<std::uint64_t>() == open + 1; }))
        << "accepting again";
}

TEST_F(LocalBackendTest, ABystanderIsAnsweredWhileAnotherSendsAHugeFrame) {
    auto bystander = provenSocket(backend);
    ASSERT_TRUE(bystander);
    // About 900 KB of distinct keys, before the proof: refused by its size, never parsed.
    std::string huge = "{";
    // Adds keys k0, k1, k2 and so on until the text reaches 921600 bytes, which takes about 85,000
    // of them.
    for (int i = 0; huge.size() < std::size_t{900} * 1024; ++i)
        huge += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    huge += "}";
    BlockingSocket attacker(backend.ports().backend);
    // The result is ignored on purpose: the server may end the connection while the frame is still
    // being sent, or just after, and either will do.
    attacker.write(huge);
    bystander->socket.send(
        R"({"@class":".LogEventRequest","eventKey":"GET_GAMEVARIABLES","requestId":"b1"})");
    // Generous: the server answers in milliseconds; parsing that frame took it many seconds.
    EXPECT_TRUE(pollUntil([&] { bystander->socket.poll(); }, [&] { return bystander->frames.size() >= 3; },
                          std::chrono::seconds(3)));
    ASSERT_GE(bystander->frames.size(), 3u);
    EXPECT_EQ(bystander->frame(2)["requestId"], "b1");
    EXPECT_FALSE(bystander->frame(2).contains("error"));

    // After the proof the cap is larger but still there; such a frame ends that connection only.
    BlockingSocket proven(backend.ports().backend);
    proven.prove();
    proven.write(huge);
    bystander->socket.send(R"({"@class":".AccountDetailsRequest","requestId":"b2"})");
    // The bystander has not logged in as a player, so this request may well be answered with an
    // error. Only the arrival of a fourth frame matters: the connection is still served.
    EXPECT_TRUE(bystander->waitFrames(4));
    EXPECT_FALSE(bystander->closed);
}

TEST_F(LocalBackendTest, BinaryAndDeeplyNestedFramesAreRefused) {
    BlockingSocket client(backend.ports().backend);
    client.prove();
    const std::string request =
        R"({"@class":".LogEventRequest","eventKey":"GET_GAMEVARIABLES","requestId":"1"})";
    // The same request is sent first as binary and at the end as text. Only the second is carried
    // out, which shows that the refusal concerned the kind of frame and that the connection
    // outlived both refusals.
    ASSERT_TRUE(client.write(request, true));
    EXPECT_EQ(Object::parse(client.read())["error"]["request"], "NOT_TEXT");
    // Nested far deeper than any request: refused, and the server lives on.
    const std::string nested = R"({"@class":".AccountDetailsRequest","requestId":"2","x":)" +
                               std::string(20000, '[') + std::string(20000, ']') + "}";
    ASSERT_TRUE(client.write(nested));
    EXPECT_EQ(Object::parse(client.read())["error"]["request"], "MALFORMED");
    ASSERT_TRUE(client.write(request));
    const Object answered = Object::parse(client.read());
    EXPECT_EQ(answered["requestId"], "1");
    EXPECT_FALSE(answered.contains("error"));
}

} // namespace

namespace {

// A proven blocking connection logged in as the guest on `deviceId`; its player id in `playerId`.
std::unique_ptr<BlockingSocket> guestSocket(std::uint16_t port, const std::string& deviceId,
                                            std::string* playerId = nullptr) {
    auto socket = std::make_unique<BlockingSocket>(port);
    socket->prove();
    socket->write(Object{{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", deviceId}}.dump());
    // Reads the login's reply, so that the next read() belongs to the caller's first request. A
    // reply without a user id leaves playerId empty, which the caller can check.
    const Object login = Object::parse(socket->read());
    if (playerId) *playerId = login.value("userId", "");
    return socket;
}

} // namespace

// Connections are served on several threads, but a player's balance is one: purchases over many
// connections at once, each sending its requests without waiting, are each paid exactly once,
// and every connection gets its answers in the order it asked.
TEST_F(LocalBackendTest, PurchasesOverManyConnectionsAtOnceAreEachPaidOnceAndAnsweredInOrder) {
    constexpr int kConnections = 6;
    constexpr int kPurchases = 25;
    // Six connections buying 25 each make 150 purchases at 2, so 300 of the 1000 are spent and 700
    // remain. The balance never runs short, and a refusal would therefore be an error.
    constexpr std::int64_t kStart = 1000;
    constexpr std::int64_t kPrice = 2; // BOOSTER_GLOW_1 in currency 2
    std::string playerId;
    // This connection is dropped at once; it only serves to create the guest and learn its player
    // id. The clients below log in with the same device id and so share that account.
    guestSocket(backend.ports().backend, "many-connections", &playerId);
    ASSERT_FALSE(playerId.empty());
    ASSERT_EQ(backend.control(
                  Object{{"command", "setAccount"},
                         {"playerId", playerId},
                         {"fields", {{"currency2", kStart}, {"virtualGoods", {{"BOOSTER_GLOW_1", 0}}}}}}),
              Object({{"ok", true}}));

    // Sized before the threads start, and each thread appends only to its own entry, so no lock is
    // needed. The main thread reads the lists after the joins.
    std::vector<std::vector<std::string>> answeredIds(kConnections);
    std::vector<std::thread> clients;
    clients.reserve(kConnections);
    for (int c = 0; c < kConnections; ++c)
        clients.emplace_back([&, c] {
            auto socket = guestSocket(backend.ports().backend, "many-connections");
            // All 25 requests are written before the first reply is read, so they pile up at the
            // server and the order of its answers is put to the test.
            for (int i = 0; i < kPurchases; ++i)
                socket->write(Object{{"@class", ".BuyVirtualGoodsRequest"},
                                     {"currencyType", 2},
                                     {"quantity", 1},
                                     {"shortCode", "BOOSTER_GLOW_1"},
                                     {"requestId", std::to_string(c) + "-" + std::to_string(i)}}
                                  .dump());
            for (int i = 0; i < kPurchases; ++i) {
                const Object reply = Object::parse(socket->read());
                // A refused purchase gets a suffix on its id, so that one comparison with the
                // expected list catches refusals, lost answers and a wrong order.
                answeredIds[std::size_t(c)].push_back(reply.value("requestId", "") +
                                                      (reply.contains("error") ? " refused" : ""));
            }
        });
    for (auto& client : clients)
        client.join();

    for (int c = 0; c < kConnections; ++c) {
        std::vector<std::string> expected;
        expected.reserve(kPurchases);
        for (int i = 0; i < kPurchases; ++i)
            expected.push_back(std::to_string(c) + "-" + std::to_string(i));
        EXPECT_EQ(answeredIds[std::size_t(c)], expected) << "connection " << c;
    }
    const Object account = backend.control(Object{{"command", "account"}, {"playerId", playerId}});
    // A payment lost between threads would leave more than 700, a double one less. The goods are
    // counted as well, from the 0 set at the start.
    EXPECT_EQ(account["currency2"], kStart - kPrice * kConnections * kPurchases);
    EXPECT_EQ(account["virtualGoods"].value("BOOSTER_GLOW_1", 0), kConnections * kPurchases);
}

// Stopping the server while connections are busy (requests in flight, replies held back by the
// test control, analytics posts) ends every connection and leaves nothing running: the
// sanitizers see no callback reach the store or a session after they are gone.
TEST(LocalBackendShutdownTest, StoppingWhileConnectionsAreBusyEndsThemAll) {
    // Held by pointer so that the test can destroy the server while the clients are still running.
    // The ports are copied out first, since the threads must not reach into the backend once it is
    // gone.
    auto backend = std::make_unique<RunningBackend>();
    const auto ports = backend->ports();
    // Holds back the replies to details requests for 5 seconds, so that some are still pending
    // when the server stops.
    backend->control(Object{{"command", "delayReplies"}, {"ms", 5000}, {"match", ".AccountDetailsRequest"}});
    std::atomic<int> answered{0};
    std::atomic<bool> warm{false};
    std::vector<std::thread> clients;
    clients.reserve(5);
    for (int c = 0; c < 4; ++c)
        clients.emplace_back([&, c] {
            std::unique_ptr<BlockingSocket> socket;
            try {
                socket = guestSocket(ports.backend, "busy-" + std::to_string(c));
                // Held back, then plain requests until the connection ends.
                socket->write(R"({"@class":".AccountDetailsRequest"})");
                // Has no end of its own: it runs until a write fails or a read throws because the
                // server has closed the connection.
                while (socket->write(R"({"@class":".LogEventRequest","eventKey":"GET_GAMEVARIABLES"})")) {
                    socket->read();
                    // The counter is shared by the four clients, so the 41st answer among them
                    // marks the server as busy.
                    if (++answered > 40) warm = true;
                }
            } catch (const std::exception&) {
                // The server went away under a read: what this test waits for.
            }
        });
    clients.emplace_back([&] {
        // Posts until the clients are warm, at most 1000 times. The posts carry no signature and
        // their status is not looked at; they only keep the analytics port busy.
        for (int i = 0; i < 1000 && !warm; ++i) {
            try {
                httpsRequest(ports.analytics, http::verb::post, "/", R"({"gameKey":"busy","events":[{}]})");
            } catch (const std::exception&) {
                return;
            }
        }
    });
    ASSERT_TRUE(pollUntil([] {}, [&] { return warm.load(); }));
    // Has to come before the joins: the client loops end only when their connections do, so
    // joining first would wait forever.
    backend.reset();
    for (auto& client : clients)
        client.join();
    EXPECT_GT(answered.load(), 40);
}
