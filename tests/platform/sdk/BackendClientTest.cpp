// The backend client's protocol, against a WebSocket the test plays by hand, with a manual clock.

#include "tests/support/FakeWebSocket.h"

#include "platform/backends/native/OpenSslHmac.h"
#include "platform/host/Clock.h"
#include "platform/host/Log.h"
#include "platform/host/Random.h"
#include "platform/sdk/BackendClient.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

using platform::Object;
using platform::sdk::BackendClient;
using platform::sdk::BackendSettings;
using test_support::FakeWebSocket;

namespace {

// Plays both ends of the backend protocol by hand: the fake socket records what the client sends
// and feeds it the server's frames, the manual clock moves only when a test advances it, and the
// scripted random source can fix the numbers drawn. A test calls start(), which opens the first
// connection, then handshake(), and goes on with sends, closes and time steps. After moving the
// clock it calls update(), because deadlines act there. The fixture gathers up/down reports in
// availability and pushed objects in messages, and the tests check these together with the
// recorded frames.
constexpr const char* kSecret = "TestSecretKey0123456789abcdefGHI";

// Returns the queued values first, then a seeded sequence.
class ScriptedRandom final : public platform::host::Random {
public:
    // Values come out as queued, with no check against low and high, so a test has to queue
    // numbers inside the range the client asks for. next() leaves the queue alone.
    std::deque<std::int64_t> next_ints;
    double next() override { return fallback_.next(); }
    std::int64_t nextInt(std::int64_t low, std::int64_t high) override {
        if (next_ints.empty()) return fallback_.nextInt(low, high);
        const auto value = next_ints.front();
        next_ints.pop_front();
        return value;
    }

private:
    // The fixed seed keeps every run the same once the queue is empty.
    platform::host::SeededRandom fallback_{99};
};

// A valid baseline. Tests that need other limits change their own copy before start(). The
// reconnect test works out its delays from the 1000 and 15000 ms set here.
BackendSettings testSettings() {
    BackendSettings s;
    s.endpoint = "wss://backend.test:8443";
    s.apiKey = "abcdefghij12";
    s.secret = kSecret;
    s.trustStoreFile = "/path/to/ca.pem";
    s.reconnectMinMs = 1000;
    s.reconnectMaxMs = 15000;
    return s;
}

class BackendClientTest : public ::testing::Test {
protected:
    // Some tests call this again halfway to get a fresh socket and client. It leaves clock,
    // random, availability and messages as they were, so a caller that counts reports has to clear
    // them itself.
    void SetUp() override {
        socket = std::make_shared<FakeWebSocket>();
        client = std::make_unique<BackendClient>(socket, hmac, clock, random);
    }

    void start(BackendSettings settings = testSettings()) {
        // init() already opens the connection. Setting the message handler afterwards loses
        // nothing, as no frame arrives until a test plays one.
        client->init(std::move(settings), [this](bool up) { availability.push_back(up); });
        client->setMessageHandler([this](const Object& m) { messages.push_back(m); });
    }

    // Needs at least one frame sent before, since back() on an empty container is undefined.
    Object lastSent() { return Object::parse(socket->sent.back()); }

    // Plays a whole successful handshake on the current attempt.
    void handshake(const std::string& sessionId = "S1") {
        socket->serverAccepts();
        // The nonce makes the client send exactly one frame, its signed answer. Tests that count
        // or index sent frames rely on that.
        socket->serverSends(R"({"@class":".AuthenticatedConnectResponse","nonce":"n-1"})");
        // A connect response with neither nonce nor error ends the handshake and makes the client
        // available.
        socket->serverSends(
            Object{{"@class", ".AuthenticatedConnectResponse"}, {"sessionId", sessionId}}.dump());
    }

    // Lets the back-off pass and starts the next attempt.
    void waitForReconnect() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(client->state(), BackendClient::State::WaitingToReconnect);
        // Moves to the exact due time, whatever random share the back-off contains.
        clock.advance(client->reconnectAtMs() - clock.monotonicMs());
        client->update();
        ASSERT_EQ(client->state(), BackendClient::State::Connecting);
    }

    // Collects log lines from before the client exists, so the checks for leaked secrets cover its
    // whole life.
    platform::host::log::Capture logs;
    platform::host::ManualClock clock;
    ScriptedRandom random;
    platform::backends::native::OpenSslHmac hmac;
    std::shared_ptr<FakeWebSocket> socket;
    // Declared after hmac, clock and random, which its constructor receives, so it is destroyed
    // before them.
    std::unique_ptr<BackendClient> client;
    std::vector<bool> availability;
    std::vector<Object> messages;
};

TEST(HmacTest, MatchesTheProtocolVectorsAndBase64) {
    platform::backends::native::OpenSslHmac hmac;
    // A SHA-256 digest has 32 bytes, which makes 44 Base64 characters with one '=' at the end. The
    // second nonce holds a two-byte UTF-8 character, which pins the HMAC to the raw bytes.
    EXPECT_EQ(platform::host::hmacSha256Base64(hmac, kSecret, "nonce-1234567890"),
              "MHn89l7dzUXJ2aFc1nzMVRGN7eM5rM9CL18A87y2bw0=");
    EXPECT_EQ(platform::host::hmacSha256Base64(hmac, kSecret, "\xc3\xb1once"),
              "K6wTS6aBAHlKSxOU2iMgLzTg22zcbTgnDI4RL9w54Ks=");
    // RFC 4648 section 10.
    const std::pair<const char*, const char*> base64[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    // The inputs grow by one byte to cover each padding case: one byte left over gives "==", two
    // give "=", none gives no padding.
    for (const auto& [in, out] : base64)
        EXPECT_EQ(platform::host::base64Encode(in), out) << in;
    // The explicit length keeps the final zero byte, where a plain C string would end. The bits of
    // FF FE 00 split into 63, 63, 56 and 0, which are '/', '/', '4' and 'A'.
    EXPECT_EQ(platform::host::base64Encode(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST_F(BackendClientTest, ConnectsToTheKeyedPathWithTheTrustStore) {
    start();
    ASSERT_EQ(socket->opened.size(), 1u);
    // The address is the endpoint, then "/ws/", then the API key.
    EXPECT_EQ(socket->opened[0], "wss://backend.test:8443/ws/abcdefghij12");
    EXPECT_EQ(socket->lastOptions.trustStoreFile, "/path/to/ca.pem");
    EXPECT_EQ(socket->lastOptions.openTimeout.count(), 5000);
}

TEST_F(BackendClientTest, AnswersEachNonceWithTheHmacOfTheSecret) {
    const std::pair<const char*, const char*> vectors[] = {
        {"nonce-1234567890", "MHn89l7dzUXJ2aFc1nzMVRGN7eM5rM9CL18A87y2bw0="},
        {"\xc3\xb1once", "K6wTS6aBAHlKSxOU2iMgLzTg22zcbTgnDI4RL9w54Ks="},
    };
    start();
    socket->serverAccepts();
    // Both nonces arrive on one connection without a final response in between, so the client has
    // to answer every nonce it gets and not just the first.
    for (const auto& [nonce, expected] : vectors) {
        socket->serverSends(Object{{"@class", ".AuthenticatedConnectResponse"}, {"nonce", nonce}}.dump());
        const Object request = lastSent();
        EXPECT_EQ(request["@class"], ".AuthenticatedConnectRequest");
        EXPECT_EQ(request["hmac"], expected);
        // On a first connection the client has neither value yet, and leaves the keys out instead
        // of sending them empty.
        EXPECT_FALSE(request.contains("authToken"));
        EXPECT_FALSE(request.contains("sessionId"));
        EXPECT_TRUE(request["requestId"].is_string());
    }
    // Answering a nonce is not yet success: no report goes out, up or down, until the server ends
    // the handshake.
    EXPECT_TRUE(availability.empty());
    // The secret itself never leaves the client, nor reaches the log.
    for (const auto& frame : socket->sent)
        EXPECT_EQ(frame.find(kSecret), std::string::npos);
    EXPECT_FALSE(logs.contains(kSecret));
}

TEST_F(BackendClientTest, ResendsSessionIdAndTheLatestAuthTokenAtTheNextHandshake) {
    start();
    socket->serverAccepts();
    // One response carries both a session id and a nonce. The id has to be stored before the
    // answer is built, because that answer already contains it.
    socket->serverSends(R"({"@class":".AuthenticatedConnectResponse","sessionId":"S1","nonce":"a"})");
    EXPECT_EQ(lastSent()["sessionId"], "S1");
    // No session id this time: the client still becomes available and keeps S1, as the next
    // handshake shows.
    socket->serverSends(R"({"@class":".AuthenticatedConnectResponse"})");
    ASSERT_EQ(availability, std::vector<bool>{true});
    EXPECT_TRUE(client->isAvailable());

    // Any incoming object may carry a token; the last one counts.
    client->send(Object{{"@class", ".DeviceAuthenticationRequest"}}, [](const Object&) {});
    const std::string id = lastSent()["requestId"];
    // T1 arrives in the reply to a request and T2 in a push that answers nothing. Both are taken,
    // and T2 replaces T1.
    socket->serverSends(Object{{"requestId", id}, {"authToken", "T1"}}.dump());
    socket->serverSends(R"({"@class":".SomethingMessage","authToken":"T2"})");
    EXPECT_TRUE(client->hasAuthToken());

    socket->serverCloses();
    waitForReconnect();
    socket->serverAccepts();
    socket->serverSends(R"({"@class":".AuthenticatedConnectResponse","nonce":"b"})");
    // Token and session id both outlive the lost connection, while the HMAC is worked out again
    // for the new nonce.
    const Object again = lastSent();
    EXPECT_EQ(again["authToken"], "T2");
    EXPECT_EQ(again["sessionId"], "S1");
    EXPECT_EQ(again["hmac"], platform::host::hmacSha256Base64(hmac, kSecret, "b"));
    EXPECT_FALSE(logs.contains("T2"));
}

TEST_F(BackendClientTest, AConnectResponseWithAnErrorIsAFailedAttempt) {
    start();
    socket->serverAccepts();
    socket->serverSends(R"({"@class":".AuthenticatedConnectResponse","error":{"hmac":"WRONG"}})");
    EXPECT_EQ(availability, std::vector<bool>{false});
    EXPECT_FALSE(client->isAvailable());
    EXPECT_EQ(client->state(), BackendClient::State::WaitingToReconnect);
    // The server closed nothing here, so this one close is the client's own.
    EXPECT_EQ(socket->closes, 1);
}

TEST_F(BackendClientTest, RedirectsOnlyToSecureAddresses) {
    struct Case {
        // Held as an Object and not as a string, so that a value of the wrong type, such as 42,
        // can be tried too.
        Object connectUrl;
        bool followed;
    };
    const Case cases[] = {
        {"wss://other.test:9443/ws/abcdefghij12", true},
        {"ws://other.test/ws/abcdefghij12", false},
        {"https://other.test/ws/abcdefghij12", false},
        {"wss:///nohost", false},
        {42, false},
    };
    for (const auto& c : cases) {
        // A fresh socket per case lets opened count from zero. availability survives SetUp() and
        // is cleared by hand.
        SetUp();
        availability.clear();
        start();
        socket->serverAccepts();
        socket->serverSends(
            Object{{"@class", ".AuthenticatedConnectResponse"}, {"connectUrl", c.connectUrl}}.dump());
        if (c.followed) {
            ASSERT_EQ(socket->opened.size(), 2u);
            // The redirect address is used as it stands, with no key path added to it.
            EXPECT_EQ(socket->opened[1], c.connectUrl.get<std::string>());
            EXPECT_TRUE(availability.empty()) << "a redirect is not a failure";
            // When the redirect target fails, the next attempt goes back to the endpoint.
            socket->serverCloses();
            // Exactly one report for the whole detour: the redirect itself gave none, and the
            // failed target gives the false.
            EXPECT_EQ(availability, std::vector<bool>{false});
            waitForReconnect();
            EXPECT_EQ(socket->opened.back(), "wss://backend.test:8443/ws/abcdefghij12");
        } else {
            // A refused redirect opens nothing and counts as a failed attempt.
            EXPECT_EQ(socket->opened.size(), 1u) << c.connectUrl.dump();
            EXPECT_EQ(availability, std::vector<bool>{false}) << c.connectUrl.dump();
        }
    }
}

TEST_F(BackendClientTest, RequestIdsAreTimeAndRandomAndNeverRepeat) {
    start();
    handshake();
    // Set after the handshake, so that the handshake cannot use up any of these. The first id
    // takes 42. The second draws 42 and 42, both used, then takes 7. The third draws 42 and 7,
    // both used, then takes 9999. The fourth finds the queue empty and gets a seeded number.
    random.next_ints = {42, 42, 42, 7, 42, 7, 9999};
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(client->send(Object{{"@class", ".AccountDetailsRequest"}}, [](const Object&) {}));
    // The clock stands still during the four sends, so all ids share this prefix and only the
    // random part can tell them apart.
    const std::string ms = std::to_string(clock.wallMs());
    // Same millisecond, same random draw: drawn again until the id is new.
    EXPECT_EQ(ids[0], ms + "42");
    EXPECT_EQ(ids[1], ms + "7");
    EXPECT_EQ(ids[2], ms + "9999");
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 4u);
    for (const auto& id : ids) {
        EXPECT_EQ(id.rfind(ms, 0), 0u);
        const std::string suffix = id.substr(ms.size());
        // Stops here on an empty suffix, since std::stoll would throw on it.
        ASSERT_FALSE(suffix.empty());
        EXPECT_EQ(suffix.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_LE(std::stoll(suffix), 9999);
    }
    // The frames carry the same ids.
    std::set<std::string> framed;
    // With the connection up, each send() writes one frame at once, so the last four frames belong
    // to these ids.
    for (std::size_t i = socket->sent.size() - 4; i < socket->sent.size(); ++i)
        framed.insert(Object::parse(socket->sent[i])["requestId"].get<std::string>());
    EXPECT_EQ(framed, std::set<std::string>(ids.begin(), ids.end()));
}

TEST_F(BackendClientTest, RoutesRepliesByIdAndPushesByClass) {
    start();
    handshake();
    std::vector<Object> first, second;
    const std::string a =
        client->send(Object{{"@class", ".A"}}, [&](const Object& r) { first.push_back(r); });
    const std::string b =
        client->send(Object{{"@class", ".B"}}, [&](const Object& r) { second.push_back(r); });
    client->send(Object{{"@class", ".C"}}); // no callback: its reply is dropped
    const std::string c = lastSent()["requestId"];

    // Broken JSON, valid JSON that is not an object, a class that is no push, an unknown request
    // id and an id that is not a string. The client has to drop each of them and keep the
    // connection, which the last two checks of this test confirm.
    const char* noise[] = {"not json",
                           "{",
                           "[1,2]",
                           "\"text\"",
                           "",
                           R"({"@class":".Foo"})",
                           R"({"@class":".Foo","requestId":"123"})",
                           R"({"requestId":7})"};
    for (const char* frame : noise)
        socket->serverSends(frame);
    // The second request is answered first, so replies have to be matched by id and not by order.
    socket->serverSends(Object{{"requestId", b}, {"order", 1}}.dump());
    socket->serverSends(Object{{"requestId", c}}.dump());
    socket->serverSends(R"({"@class":".ChallengeIssuedMessage","challenge":{"challengeId":"x"}})");
    // An unknown request id does not stop a push. Both classes delivered here end in "Message";
    // the .Foo frames above do not and are dropped.
    socket->serverSends(R"({"@class":".AchievementEarnedMessage","requestId":"nobody"})");
    socket->serverSends(Object{{"requestId", a}, {"order", 2}}.dump());
    socket->serverSends(Object{{"requestId", a}, {"order", 3}}.dump()); // a second reply: dropped

    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["order"], 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["order"], 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["challenge"]["challengeId"], "x");
    EXPECT_EQ(messages[1]["@class"], ".AchievementEarnedMessage");
    // The request without a callback was tracked as well, and its reply cleared it.
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_TRUE(client->isAvailable());
    EXPECT_EQ(availability, std::vector<bool>{true});
}

TEST_F(BackendClientTest, ReconnectsAfterACappedExponentialBackOff) {
    start();
    std::int64_t expected = 1000;
    for (int failure = 1; failure <= 8; ++failure) {
        socket->serverCloses(); // the attempt fails
        EXPECT_EQ(client->failureCount(), failure);
        const std::int64_t delay = client->reconnectAtMs() - clock.monotonicMs();
        // The delay doubles per failure and may grow by up to a quarter, with the cap applied
        // last. The fourth failure gives 8000 to 10000 ms. From the fifth on, 16000 is over the
        // cap and both bounds are 15000.
        EXPECT_GE(delay, std::min<std::int64_t>(expected, 15000)) << "failure " << failure;
        EXPECT_LE(delay, std::min<std::int64_t>(expected + expected / 4, 15000)) << "failure " << failure;
        // Not a moment before.
        clock.advance(delay - 1);
        client->update();
        EXPECT_EQ(client->state(), BackendClient::State::WaitingToReconnect);
        clock.advance(1);
        client->update();
        EXPECT_EQ(client->state(), BackendClient::State::Connecting);
        expected *= 2;
    }
    EXPECT_EQ(availability, std::vector<bool>(8, false)) << "one report per failed attempt";
    // The first attempt plus one for each of the eight failures.
    EXPECT_EQ(socket->opened.size(), 9u);

    // A success resets the back-off.
    handshake();
    EXPECT_EQ(client->failureCount(), 0);
    socket->serverCloses();
    // Back to the first step: 1000 ms plus at most a quarter.
    EXPECT_LE(client->reconnectAtMs() - clock.monotonicMs(), 1250);
    EXPECT_EQ(availability.back(), false);
    EXPECT_EQ(std::count(availability.begin(), availability.end(), true), 1);
}

TEST_F(BackendClientTest, PingsEveryThirtySecondsWithTenRandomBytes) {
    start();
    handshake();
    // The clock has not moved since the handshake, so this is one millisecond short of the
    // interval.
    clock.advance(29999);
    client->update();
    EXPECT_TRUE(socket->pings.empty());
    clock.advance(1);
    client->update();
    ASSERT_EQ(socket->pings.size(), 1u);
    EXPECT_EQ(socket->pings[0].size(), 10u);
    clock.advance(30000);
    client->update();
    ASSERT_EQ(socket->pings.size(), 2u);
    // Each ping draws new bytes instead of repeating the first payload.
    EXPECT_NE(socket->pings[0], socket->pings[1]);
}

TEST_F(BackendClientTest, ALossFailsTheRequestsInFlightAndQueuesTheNextOnes) {
    start();
    handshake();
    std::vector<Object> lost, later;
    client->send(Object{{"@class", ".AccountDetailsRequest"}}, [&](const Object& r) { lost.push_back(r); });
    socket->serverCloses();
    EXPECT_TRUE(lost.empty()) << "callbacks never run inside the socket's close";
    // The close only marks the request as lost; its callback runs from update(), where the caller
    // expects callbacks.
    client->update();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0]["error"]["connection"], "LOST");

    const std::size_t sentBefore = socket->sent.size();
    // send() returns the id even while the connection is down, and the frame written later carries
    // the same one.
    const std::string id = client->send(Object{{"@class", ".ListVirtualGoodsRequest"}},
                                        [&](const Object& r) { later.push_back(r); });
    EXPECT_EQ(client->queuedCount(), 1u);
    waitForReconnect();
    handshake();
    // The handshake, then the queued request.
    ASSERT_EQ(socket->sent.size(), sentBefore + 2);
    EXPECT_EQ(lastSent()["requestId"], id);
    socket->serverSends(Object{{"requestId", id}, {"virtualGoods", Object::array()}}.dump());
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(later[0].contains("virtualGoods"));
    EXPECT_EQ(availability, (std::vector<bool>{true, false, true}));
}

TEST_F(BackendClientTest, WaitingRequestsGoBeforeThoseOfTheAvailabilityHandler) {
    // Calls init() directly, because the handler from start() only records and this one has to
    // send from inside the report.
    client->init(testSettings(), [this](bool up) {
        if (up) client->send(Object{{"@class", ".FromTheHandler"}});
    });
    client->send(Object{{"@class", ".Waiting"}});
    handshake();
    ASSERT_GE(socket->sent.size(), 3u);
    // Frame 0 is the handshake answer. The queue has to be emptied before the handler is told, or
    // its request would overtake the older one.
    EXPECT_EQ(Object::parse(socket->sent[1])["@class"], ".Waiting");
    EXPECT_EQ(Object::parse(socket->sent[2])["@class"], ".FromTheHandler");
}

TEST_F(BackendClientTest, TimeLimitsOnRepliesQueueAndHandshake) {
    BackendSettings settings = testSettings();
    settings.replyTimeoutMs = 5000;
    settings.handshakeTimeoutMs = 3000;
    start(settings);
    std::vector<Object> replies;
    client->send(Object{{"@class", ".Queued"}}, [&](const Object& r) { replies.push_back(r); });
    socket->serverAccepts();
    // At 3000 ms the handshake limit is reached. The queued request is just as old but has 2000 ms
    // left, so it gets no reply yet.
    clock.advance(3000);
    client->update();
    EXPECT_EQ(availability, std::vector<bool>{false}) << "no connect response in time";

    // Now at 5000 ms the queued request has waited the full replyTimeoutMs without being sent,
    // hence UNAVAILABLE and not TIMEOUT.
    clock.advance(2000);
    client->update();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["error"]["connection"], "UNAVAILABLE");

    // That update also started the next attempt (its back-off had passed).
    ASSERT_EQ(client->state(), BackendClient::State::Connecting);
    handshake();
    client->send(Object{{"@class", ".Slow"}}, [&](const Object& r) { replies.push_back(r); });
    const std::string id = lastSent()["requestId"];
    // This request did go out, at 5000 ms, so at 10000 ms it ends with TIMEOUT.
    clock.advance(5000);
    client->update();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1]["error"]["connection"], "TIMEOUT");
    socket->serverSends(Object{{"requestId", id}}.dump()); // too late: dropped
    EXPECT_EQ(replies.size(), 2u);
}

TEST_F(BackendClientTest, RefusesMalformedRequestsAndAFullQueue) {
    BackendSettings settings = testSettings();
    // There is no handshake in this test, so every valid request has to wait, and one place is
    // enough to show the limit.
    settings.maxQueued = 1;
    start(settings);
    std::vector<Object> replies;
    auto keep = [&](const Object& r) { replies.push_back(r); };
    client->send(Object{{"no", "class"}}, keep);
    client->send(Object::array(), keep);
    client->send(Object{{"@class", ".First"}}, keep);
    client->send(Object{{"@class", ".Second"}}, keep);
    // Refusals do not call back from inside send(). They are kept and delivered by update(), in
    // the order they were made.
    EXPECT_TRUE(replies.empty());
    client->update();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]["error"]["request"], "MALFORMED");
    EXPECT_EQ(replies[1]["error"]["request"], "MALFORMED");
    EXPECT_EQ(replies[2]["error"]["connection"], "QUEUE_FULL");
    // .First still holds the only place; the malformed requests took none.
    EXPECT_EQ(client->queuedCount(), 1u);
}

TEST_F(BackendClientTest, SettingsAreCheckedWithoutPrintingThem) {
    struct Case {
        const char* field;
        std::string value;
    };
    // Each case spoils one field and leaves the others valid: a scheme that is not wss, a key that
    // is too short or in capitals, a secret one character short, and one of full length with a
    // dash in it.
    const Case cases[] = {
        {"endpoint", "ws://backend.test"},
        {"endpoint", "https://backend.test"},
        {"apiKey", "abcdefghij1"},
        {"apiKey", "ABCDEFGHIJ12"},
        {"secret", "TestSecretKey0123456789abcdefGH"},
        {"secret", "TestSecretKey0123456789abcdef-HI"},
    };
    for (const auto& c : cases) {
        Object json{{"endpoint", "wss://backend.test"}, {"apiKey", "abcdefghij12"}, {"secret", kSecret}};
        json[c.field] = c.value;
        SetUp();
        try {
            // Parsing and init() share the try block, so either of them may be the one that
            // refuses.
            client->init(platform::sdk::backendSettingsFromObject(json), {});
            ADD_FAILURE() << c.field << " " << c.value << " accepted";
        } catch (const std::invalid_argument& e) {
            // The error has to name the field so the user can find it, but must not repeat the
            // value, which may be the secret.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(c.value), std::string::npos) << e.what();
        }
    }
    // Here the parser alone has to throw, for missing fields and then for a negative interval.
    EXPECT_THROW((void)platform::sdk::backendSettingsFromObject(Object{{"endpoint", "wss://x"}}),
                 std::invalid_argument);
    EXPECT_THROW((void)platform::sdk::backendSettingsFromObject(Object{{"endpoint", "wss://x"},
                                                                       {"apiKey", "abcdefghij12"},
                                                                       {"secret", kSecret},
                                                                       {"pingIntervalMs", -1}}),
                 std::invalid_argument);
    const auto parsed = platform::sdk::backendSettingsFromObject(Object{{"endpoint", "wss://x"},
                                                                        {"apiKey", "abcdefghij12"},
                                                                        {"secret", kSecret},
                                                                        {"trustStore", "ca.pem"},
                                                                        {"pingIntervalMs", 100}});
    EXPECT_EQ(parsed.trustStoreFile, "ca.pem");
    EXPECT_EQ(parsed.pingIntervalMs, 100);
}

TEST_F(BackendClientTest, MayBeDestroyedInsideItsOwnCallbacks) {
    start();
    handshake();
    // The callback frees the client while the client is still handling the frame, so nothing of it
    // may be touched once the callback returns.
    client->send(Object{{"@class", ".A"}}, [&](const Object&) { client.reset(); });
    socket->serverSends(Object{{"requestId", Object::parse(socket->sent.back())["requestId"]}}.dump());
    EXPECT_EQ(client, nullptr);
    // The fixture still holds the socket, so a late frame can arrive after the client is gone and
    // has to reach no handler.
    socket->serverSends(R"({"@class":".LateMessage"})"); // nobody listens any more
    EXPECT_TRUE(messages.empty());

    SetUp();
    // The same from the availability report, this time during the socket's close.
    client->init(testSettings(), [&](bool) { client.reset(); });
    socket->serverCloses();
    EXPECT_EQ(client, nullptr);

    // The handshake's time limit runs out inside update(), which must not go on with a freed client.
    SetUp();
    client->init(testSettings(), [&](bool) { client.reset(); });
    socket->serverAccepts();
    clock.advance(testSettings().handshakeTimeoutMs);
    client->update();
    EXPECT_EQ(client, nullptr);
}

} // namespace
