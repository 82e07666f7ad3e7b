// The backend client over real TLS on loopback, against the local backend started in-process.
// The client's own timers run on a manual clock (the test moves it past back-offs); the network
// runs in real time and the tests poll it with a bound.

#include "tests/support/LocalBackendFixture.h"

#include "platform/backends/native/BeastWebSocket.h"
#include "platform/backends/native/CurlUrlLoader.h"
#include "platform/backends/native/OpenSslHmac.h"
#include "platform/host/Clock.h"
#include "platform/host/Log.h"
#include "platform/host/Random.h"
#include "platform/sdk/AnalyticsClient.h"
#include "platform/sdk/BackendClient.h"

#include <gtest/gtest.h>

using platform::Object;
using platform::sdk::BackendClient;
using namespace test_support;

namespace {

// One game-side client: real socket, manual clock.
class LiveClient {
public:
    // The socket is shared: start() passes it to the client, while pump() goes on polling the same
    // one from here.
    LiveClient() : socket_(std::make_shared<platform::backends::native::BeastWebSocket>()) {}

    // The settings the development set-up wrote for the game, aimed at `endpoint`.
    static platform::sdk::BackendSettings settingsFor(const DevCerts& certs, const std::string& endpoint) {
        // Changes the endpoint alone. The other settings, the API key among them, stay as they
        // were generated, and tests may alter more of them before start().
        Object json = certs.gameSettings()["backend"];
        json["endpoint"] = endpoint;
        return platform::sdk::backendSettingsFromObject(json);
    }

    // Must come before the other calls that use the client, since client_ is null until then.
    void start(platform::sdk::BackendSettings settings) {
        client_ = std::make_unique<BackendClient>(socket_, hmac_, clock, random_);
        // Set before init(), so that a message cannot arrive while there is no handler.
        client_->setMessageHandler([this](const Object& m) { messages.push_back(m); });
        client_->init(std::move(settings), [this](bool up) { availability.push_back(up); });
    }

    // Takes in network events first, so that update() works on the newest connection state.
    void pump() {
        socket_->poll();
        client_->update();
    }

    // Pumps until the condition holds and returns false if the time limit passes first. This does
    // not move the manual clock, so a back-off or handshake timeout will not end by waiting here;
    // a test has to advance the clock itself.
    bool waitFor(const std::function<bool()>& done) {
        return pollUntil([this] { pump(); }, done);
    }
    // Looks at the present state. Just after a dropped connection it can still be true, because
    // the client has not yet noticed; wait with waitReports() first in that case.
    bool waitAvailable() {
        return waitFor([this] { return client_->isAvailable(); });
    }
    // `count` is the total since start(), not the number of new reports. After one successful
    // connection, waitReports(2) waits for the next change.
    bool waitReports(std::size_t count) {
        return waitFor([&] { return availability.size() >= count; });
    }

    // Sends and waits for the reply.
    Object call(Object request) {
        // Stays empty until the callback runs, which tells a missing reply from an empty one. On a
        // timeout the call records a failure and returns a null value.
        std::optional<Object> reply;
        client_->send(std::move(request), [&](const Object& r) { reply = r; });
        EXPECT_TRUE(waitFor([&] { return reply.has_value(); })) << "no reply";
        return reply.value_or(Object());
    }

    // Attributes go at the top level beside eventKey, not into a nested object: {"PLAYER": id}
    // becomes a PLAYER field of the request itself. An attribute with the name of a fixed field
    // would replace that field.
    Object event(const std::string& key, Object attributes = Object::object()) {
        Object request{{"@class", ".LogEventRequest"}, {"eventKey", key}};
        for (auto& [k, v] : attributes.items())
            request[k] = v;
        return call(std::move(request));
    }

    // The device id alone decides the account: the same id logs in to the same user again, and
    // another id gives another player. The first live test compares the full request, so a field
    // changed here must change there too.
    Object guestLogin(const std::string& deviceId) {
        return call(Object{{"@class", ".DeviceAuthenticationRequest"},
                           {"deviceId", deviceId},
                           {"deviceModel", "ANDROID"},
                           {"deviceName", ""},
                           {"deviceOS", "ANDROID"},
                           {"deviceType", ""},
                           {"operatingSystem", ""}});
    }

    // Lets the back-off pass on the manual clock.
    void skipBackOff() {
        // Moves the clock exactly to the moment the reconnection is due; if that is at 1500 and
        // the clock shows 200, it advances by 1300. The next pump() can then connect. In any other
        // state no reconnection is pending, so the clock is left alone.
        if (client_->state() == BackendClient::State::WaitingToReconnect)
            clock.advance(client_->reconnectAtMs() - clock.monotonicMs());
    }

    BackendClient& client() { return *client_; }

    platform::host::ManualClock clock;
    // The reports in the order they came, true for up and false for down. Tests compare the whole
    // history, which also catches an extra or a missing report.
    std::vector<bool> availability;
    // Holds what the server pushes. Replies go to the callback given with their request instead.
    std::vector<Object> messages;

private:
    // A fixed seed, so the values drawn from it are the same on each run.
    platform::host::SeededRandom random_{5};
    platform::backends::native::OpenSslHmac hmac_;
    std::shared_ptr<platform::backends::native::BeastWebSocket> socket_;
    // The last member, so it is destroyed first, while the socket, clock and random source it was
    // given, and the lists its callbacks fill, still exist.
    std::unique_ptr<BackendClient> client_;
};

// Gives each test a backend of its own and a client that is already connected but not logged in.
class BackendClientLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.start(LiveClient::settingsFor(sharedCerts(), backend.backendEndpoint()));
        // A fatal failure here makes the test framework skip the test body, so the tests may take
        // a live connection for granted.
        ASSERT_TRUE(client.waitAvailable());
    }

    // The entries of the request log whose request has this "@class" (and eventKey).
    std::vector<Object> logged(const std::string& cls, const std::string& eventKey = "",
                               std::uint64_t since = 0) {
        std::vector<Object> found;
        // `since` is a value from logMark() and leaves out earlier entries; 0 searches the whole
        // log. An empty eventKey matches every request of the class.
        for (const auto& entry : backend.requests(since))
            if (entry["request"].value("@class", "") == cls &&
                (eventKey.empty() || entry["request"].value("eventKey", "") == eventKey))
                found.push_back(entry);
        return found;
    }

    // Declared before the client, so it starts first and outlives it.
    RunningBackend backend;
    LiveClient client;
};

TEST_F(BackendClientLiveTest, HandshakeGuestLoginAndAccountDetails) {
    EXPECT_EQ(client.availability, std::vector<bool>{true});
    EXPECT_FALSE(client.client().sessionId().empty());
    const auto handshakes = logged(".AuthenticatedConnectRequest");
    ASSERT_EQ(handshakes.size(), 1u);
    const Object& proof = handshakes[0]["request"];
    EXPECT_EQ(proof["hmac"].get<std::string>().size(), 44u); // Base64 of 32 bytes
    // Nobody has logged in on this client yet, so there is no token to send. The reconnection test
    // checks the opposite case.
    EXPECT_FALSE(proof.contains("authToken"));

    const Object login = client.guestLogin("device-live-1");
    ASSERT_FALSE(login.contains("error")) << login.dump();
    EXPECT_TRUE(login["authToken"].is_string());
    const std::string userId = login["userId"];
    const auto logins = logged(".DeviceAuthenticationRequest");
    ASSERT_EQ(logins.size(), 1u);
    // The client adds requestId itself, so its value is taken from the log. The other fields must
    // match exactly, and one field too many fails the comparison as well.
    Object expected{{"@class", ".DeviceAuthenticationRequest"},
                    {"deviceId", "device-live-1"},
                    {"deviceModel", "ANDROID"},
                    {"deviceName", ""},
                    {"deviceOS", "ANDROID"},
                    {"deviceType", ""},
                    {"operatingSystem", ""},
                    {"requestId", logins[0]["request"]["requestId"]}};
    EXPECT_EQ(logins[0]["request"], expected);

    const Object account = client.call(Object{{"@class", ".AccountDetailsRequest"}});
    EXPECT_EQ(account["userId"], userId);
    for (const char* currency : {"currency1", "currency2", "currency3", "currency4", "currency5"})
        EXPECT_TRUE(account[currency].is_number()) << currency;
    EXPECT_TRUE(account["virtualGoods"].is_object());
    EXPECT_TRUE(account["location"].is_object());
    const Object& script = account["scriptData"];
    for (const char* map : {"levelsScore", "sharedLevels", "tutorials", "specialObjectsFound"})
        EXPECT_TRUE(script["gameState"][map].is_object()) << map;
    // These two fields carry JSON as text within a string, unlike the maps above, so they have to
    // be parsed a second time. Bad JSON makes parse() throw and fails the test.
    ASSERT_TRUE(script["energysent"].is_string());
    EXPECT_TRUE(Object::parse(script["energysent"].get<std::string>()).is_object());
    ASSERT_TRUE(script["challengeResults"].is_string());
    EXPECT_TRUE(Object::parse(script["challengeResults"].get<std::string>()).is_object());
    EXPECT_FALSE(script.contains("lastChallengeTime")) << "never challenged";
    EXPECT_TRUE(script["segments"].is_object());

    // The same device logs in to the same account.
    EXPECT_EQ(client.guestLogin("device-live-1")["userId"], userId);
}

TEST_F(BackendClientLiveTest, SendsEachRequestFamilyExactlyAsGiven) {
    ASSERT_FALSE(client.guestLogin("device-families")["authToken"].is_null());
    // One request and the places its reply must contain. An empty list asks merely for a reply
    // without an error.
    struct Case {
        Object request;
        std::vector<std::string> replyPaths; // JSON pointers the client reads
    };
    // A case that lists "/error" first expects to be refused. Fields given as null, as in the
    // leaderboard request, must arrive as null: the comparison with the log fails if one is
    // dropped.
    const Case cases[] = {
        {Object{{"@class", ".ListVirtualGoodsRequest"}}, {"/virtualGoods", "/scriptData/translations"}},
        {Object{{"@class", ".LogEventRequest"}, {"eventKey", "GET_GAMEVARIABLES"}},
         {"/scriptData/variables/challenges/reward", "/scriptData/variables/timeAttackDuration",
          "/scriptData/variables/hintTime"}},
        {Object{{"@class", ".LogEventRequest"},
                {"eventKey", "ADD_SCORE"},
                {"SCORE", 250000},
                {"LEVEL", "00_01"},
                {"EXTRA",
                 {{"coins", 12},
                  {"vGoods", Object::array({Object{{"VirtualGoodShortCode", "BOOSTER_GLOW_1"}}})}}},
                {"FB_PICTURE", "../global/ui/img/anon.gif"}},
         {"/scriptData/score", "/scriptData/experience", "/scriptData/level"}},
        {Object{{"@class", ".LeaderboardDataRequest"},
                {"challengeInstanceId", nullptr},
                {"entryCount", 10},
                {"friendIds", nullptr},
                {"leaderboardShortCode", "00_01"},
                {"offset", 0},
                {"social", false}},
         {"/data", "/scriptData/blockedFriends"}},
        {Object{{"@class", ".LogChallengeEventRequest"},
                {"eventKey", "TAKETURN"},
                {"challengeInstanceId", "000000000000000000000000"},
                {"SCORE", 10}},
         {"/error"}},
        {Object{{"@class", ".AnalyticsRequest"}, {"key", "inittime"}, {"start", true}}, {}},
    };
    for (const auto& c : cases) {
        // Taken before the call, so the entries after it belong to this case alone and the size
        // check also catches unwanted extra requests.
        const std::uint64_t mark = backend.logMark();
        const Object reply = client.call(c.request);
        const auto entries = backend.requests(mark);
        ASSERT_EQ(entries.size(), 1u) << c.request.dump();
        Object expected = c.request;
        // The client chose the id and the reply repeats it, which lets the logged request be
        // compared whole.
        expected["requestId"] = reply["requestId"];
        EXPECT_EQ(entries[0]["request"], expected);
        for (const auto& path : c.replyPaths)
            EXPECT_TRUE(reply.contains(Object::json_pointer(path))) << path << " in " << reply.dump();
        // The empty check has to come first, because the list's first element is read right after
        // it.
        if (c.replyPaths.empty() || c.replyPaths[0] != "/error") {
            EXPECT_FALSE(reply.contains("error")) << reply.dump();
        }
    }
}

TEST_F(BackendClientLiveTest, AReconnectionStaysBoundToThePlayer) {
    const std::string userId = client.guestLogin("device-reconnect")["userId"];
    // Taken after the login, so that the check for no further login does not find this one.
    const std::uint64_t mark = backend.logMark();
    EXPECT_EQ(backend.control(Object{{"command", "dropConnections"}})["dropped"], 1);
    // Waits for the report of the drop. waitAvailable() could return at once here, before the
    // client has seen that the connection is gone.
    ASSERT_TRUE(client.waitReports(2));
    EXPECT_EQ(client.availability, (std::vector<bool>{true, false}));
    // The reconnection is due on the manual clock; without this step the wait below would run into
    // its time limit.
    client.skipBackOff();
    ASSERT_TRUE(client.waitAvailable());
    EXPECT_EQ(client.availability, (std::vector<bool>{true, false, true}));

    // No new login: the token of the first one re-binds the connection.
    EXPECT_EQ(client.call(Object{{"@class", ".AccountDetailsRequest"}})["userId"], userId);
    const auto handshakes = logged(".AuthenticatedConnectRequest", "", mark);
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_TRUE(handshakes[0]["request"]["authToken"].is_string());
    EXPECT_TRUE(logged(".DeviceAuthenticationRequest", "", mark).empty());
}

TEST_F(BackendClientLiveTest, ARequestInFlightWhenTheSocketClosesGetsAnError) {
    client.guestLogin("device-midrequest");
    // The backend holds the reply back for three seconds, which leaves time to cut the connection
    // before it is sent.
    backend.control(Object{{"command", "delayReplies"}, {"ms", 3000}, {"match", ".AccountDetailsRequest"}});
    std::optional<Object> reply;
    const std::uint64_t mark = backend.logMark();
    // Uses send() directly, since call() would not return until a reply had come.
    client.client().send(Object{{"@class", ".AccountDetailsRequest"}}, [&](const Object& r) { reply = r; });
    // Goes on only when the backend has logged the request, so it is certain to be in flight when
    // the connection drops.
    ASSERT_TRUE(client.waitFor([&] { return !backend.requests(mark).empty(); }));
    backend.control(Object{{"command", "dropConnections"}});
    ASSERT_TRUE(client.waitFor([&] { return reply.has_value(); }));
    // The callback still runs, with an error in place of the reply, so callers are not left
    // waiting.
    EXPECT_EQ((*reply)["error"]["connection"], "LOST");
    backend.control(Object{{"command", "delayReplies"}, {"ms", 0}});
}

TEST_F(BackendClientLiveTest, SurvivesGarbageUnknownClassesAndStrayReplies) {
    const std::string userId = client.guestLogin("device-garbage")["userId"];
    // Four kinds of bad input: text that is not JSON, JSON that is not an object, an unknown
    // class, and a reply to a request id that nobody is waiting for.
    for (const char* text : {"\x01\x02 not json", "[]", R"({"@class":".UnknownThing"})",
                             R"({"@class":".AccountDetailsResponse","requestId":"17000000000001234"})"})
        backend.control(Object{{"command", "sendRaw"}, {"playerId", userId}, {"text", text}});
    // A valid message sent last, over the same connection. Messages arrive in order, so once it is
    // here the four before it have been received, and a count of 1 shows that none of them reached
    // the handler.
    backend.control(
        Object{{"command", "push"},
               {"playerId", userId},
               {"message", {{"@class", ".ChallengeWonMessage"}, {"challenge", {{"challengeId", "c1"}}}}}});
    ASSERT_TRUE(client.waitFor([&] { return !client.messages.empty(); }));
    ASSERT_EQ(client.messages.size(), 1u);
    EXPECT_EQ(client.messages[0]["challenge"]["challengeId"], "c1");
    EXPECT_EQ(client.call(Object{{"@class", ".AccountDetailsRequest"}})["userId"], userId);
    // Still the single first report: the bad input did not cost the connection.
    EXPECT_EQ(client.availability, std::vector<bool>{true});
}

TEST_F(BackendClientLiveTest, ServerPushesReachTheRightPlayerOnly) {
    // A second player on the same backend, with a socket, clock and message list of its own.
    LiveClient other;
    other.start(LiveClient::settingsFor(sharedCerts(), backend.backendEndpoint()));
    ASSERT_TRUE(other.waitAvailable());
    const std::string me = client.guestLogin("device-push-a")["userId"];
    const std::string them = other.guestLogin("device-push-b")["userId"];
    // A challenge between two guests: the opponent gets the issued message.
    const Object reply = client.event("CHALLENGE_USER", Object{{"PLAYER", them}});
    ASSERT_FALSE(reply.contains("error")) << reply.dump();
    ASSERT_TRUE(other.waitFor([&] { return !other.messages.empty(); }));
    EXPECT_EQ(other.messages[0]["@class"], ".ChallengeIssuedMessage");
    EXPECT_EQ(other.messages[0]["challenge"]["challenger"]["id"], me);
    // Waiting on `other` does not pump this client, so anything sent to it by mistake would still
    // be unread without this call.
    client.pump();
    EXPECT_TRUE(client.messages.empty());
}

// Leaves the client unstarted, so that a test can set the backend to misbehave before the first
// connection.
class BackendClientConnectionTest : public ::testing::Test {
protected:
    RunningBackend backend;
    LiveClient client;
};

TEST_F(BackendClientConnectionTest, RefusedConnectionsBackOffThenConnect) {
    backend.control(Object{{"command", "refuseConnections"}, {"count", 3}});
    client.start(LiveClient::settingsFor(sharedCerts(), backend.backendEndpoint()));
    std::vector<std::int64_t> delays;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(client.waitReports(std::size_t(attempt))) << attempt;
        // Read before skipBackOff(), which moves the clock to the due time and would make this
        // difference 0.
        delays.push_back(client.client().reconnectAtMs() - client.clock.monotonicMs());
        client.skipBackOff();
    }
    ASSERT_TRUE(client.waitAvailable());
    // Three refusals use up the count of 3, and the fourth attempt succeeds.
    EXPECT_EQ(client.availability, (std::vector<bool>{false, false, false, true}));
    EXPECT_LT(delays[0], delays[1]);
    EXPECT_LT(delays[1], delays[2]);
}

TEST_F(BackendClientConnectionTest, AHandshakeRefusalIsNotAvailability) {
    backend.control(Object{{"command", "rejectHandshakes"}, {"count", 1}});
    client.start(LiveClient::settingsFor(sharedCerts(), backend.backendEndpoint()));
    ASSERT_TRUE(client.waitReports(1));
    // The connection itself worked, but the client must not report true before the handshake is
    // accepted, so the history starts with false.
    EXPECT_EQ(client.availability, std::vector<bool>{false});
    client.skipBackOff();
    ASSERT_TRUE(client.waitAvailable());
    EXPECT_EQ(client.availability, (std::vector<bool>{false, true}));
}

TEST_F(BackendClientConnectionTest, FollowsASecureRedirect) {
    const std::string target = backend.backendEndpoint() + "/ws/" +
                               sharedCerts().gameSettings()["backend"]["apiKey"].get<std::string>();
    // Applies to one connection, so the second one, made to the same backend by its full URL, is
    // answered normally.
    backend.control(Object{{"command", "redirect"}, {"url", target}, {"count", 1}});
    client.start(LiveClient::settingsFor(sharedCerts(), backend.backendEndpoint()));
    ASSERT_TRUE(client.waitAvailable());
    // The change of connection shows neither as a failure nor as a second report.
    EXPECT_EQ(client.availability, std::vector<bool>{true});
    EXPECT_EQ(backend.requests().size(), 1u) << "one handshake, on the second connection";
}

TEST_F(BackendClientConnectionTest, GarbledHandshakeTimesOutAndRetries) {
    backend.control(Object{{"command", "garbleHandshakes"}, {"count", 1}});
    auto settings = LiveClient::settingsFor(sharedCerts(), backend.backendEndpoint());
    settings.handshakeTimeoutMs = 2000;
    client.start(settings);
    // The clock may move only once the client is waiting for the handshake; moved earlier, the
    // time would pass before there was a timeout to reach.
    ASSERT_TRUE(
        client.waitFor([&] { return client.client().state() == BackendClient::State::Authenticating; }));
    // Equals the timeout set above. Since pumping leaves the manual clock alone, this is what
    // makes the handshake expire.
    client.clock.advance(2000);
    ASSERT_TRUE(client.waitReports(1));
    EXPECT_EQ(client.availability, std::vector<bool>{false});
    client.skipBackOff();
    ASSERT_TRUE(client.waitAvailable());
}

TEST(BackendClientTrustTest, RefusesCertificatesItDoesNotTrust) {
    // Another authority, and a certificate of ours for another name.
    DevCerts otherAuthority;
    // Its certificate names a host other than the loopback address the client connects to.
    DevCerts wrongName("DNS:example.invalid");
    RunningBackend ours;
    RunningBackend misnamed(wrongName.serverSettings());
    // Each case breaks one check. In the first, the client trusts an authority that did not issue
    // the server's certificate; in the second, the authority is the right one but the name does
    // not match.
    struct Case {
        const char* what;
        std::string endpoint;
        const DevCerts* trusted;
    };
    const Case cases[] = {
        {"unknown authority", ours.backendEndpoint(), &otherAuthority},
        {"name mismatch", misnamed.backendEndpoint(), &wrongName},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a log line from the first cannot satisfy the second.
        platform::host::log::Capture logs;
        LiveClient client;
        auto settings = LiveClient::settingsFor(sharedCerts(), c.endpoint);
        // Replaces the trust store from the shared settings, which would not fit either case.
        settings.trustStoreFile = c.trusted->caFile().string();
        client.start(settings);
        ASSERT_TRUE(client.waitReports(1)) << c.what;
        EXPECT_EQ(client.availability, std::vector<bool>{false}) << c.what;
        // A refused certificate is handled like other failed connections: the client backs off to
        // try again.
        EXPECT_EQ(client.client().state(), BackendClient::State::WaitingToReconnect) << c.what;
        EXPECT_TRUE(logs.contains("certificate")) << c.what;
        // The server saw no request at all, so the client sent no handshake over a connection it
        // had refused.
        EXPECT_TRUE((c.trusted == &wrongName ? misnamed : ours).requests().empty()) << c.what;
    }
}

TEST(AnalyticsClientLiveTest, BatchesReachTheSinkSignedAndUnsignedOnesAreRefused) {
    RunningBackend backend;
    const Object game = sharedCerts().gameSettings();
    platform::backends::native::CurlUrlLoaderOptions options;
    options.caFile = sharedCerts().caFile().string();
    platform::backends::native::CurlUrlLoader loader(options);
    platform::backends::native::OpenSslHmac hmac;
    platform::host::ManualClock clock;
    platform::host::SeededRandom random(3);
    Object analytics = game["analytics"];
    // Points at the port this backend's analytics sink listens on; the other settings are kept.
    analytics["endpoint"] = "https://127.0.0.1:" + std::to_string(backend.ports().analytics) + "/events";
    platform::sdk::AnalyticsClient client(platform::sdk::analyticsSettingsFromObject(analytics), loader, hmac,
                                          clock, random);

    // Added before init(), so it must be dropped: the batch below holds four events and starts
    // with playinit.
    client.addDesignEvent("ignored:before:init", 1);
    client.init(game["analytics"]["secretKey"], game["analytics"]["gameKey"], "1.0.b", std::nullopt,
                std::string("player-1"), "device-1");
    client.addDesignEvent("playinit", 1);
    client.addDesignEvent("facebook:invite", 2);
    // JSON has no NaN, so the value must arrive as null and the event must still be sent.
    client.addDesignEvent("level:ends:00:01", std::nan(""));
    client.addErrorEvent("Live Backend not initialized", "critical");
    client.update();
    EXPECT_FALSE(client.batchInFlight()) << "not before 7 s";
    // Advances by exactly the interval; without a further update() the batch would not go out.
    clock.advance(7000);
    client.update();
    EXPECT_TRUE(client.batchInFlight());
    // Pumping the loader is enough to finish the batch; the client needs no update() for it.
    ASSERT_TRUE(pollUntil([&] { loader.pump(); }, [&] { return !client.batchInFlight(); }));
    EXPECT_EQ(client.queuedCount(), 0u);

    const Object batches = backend.control(Object{{"command", "analyticsBatches"}})["batches"];
    ASSERT_EQ(batches.size(), 1u);
    const Object& batch = batches[0];
    EXPECT_EQ(batch["gameKey"], game["analytics"]["gameKey"]);
    EXPECT_EQ(batch["build"], "1.0.b");
    ASSERT_EQ(batch["events"].size(), 4u);
    EXPECT_EQ(batch["events"][0]["eventId"], "playinit");
    // JSON numbers compare by value, so this holds whether the sink stored 2 or 2.0.
    EXPECT_EQ(batch["events"][1]["value"], 2.0);
    EXPECT_TRUE(batch["events"][2]["value"].is_null());
    EXPECT_EQ(batch["events"][3]["category"], "error");
    EXPECT_EQ(batch["events"][3]["severity"], "critical");
    EXPECT_EQ(batch["events"][0]["userId"], "player-1");

    // Signed with another secret: the sink refuses and the client drops the batch.
    platform::host::log::Capture logs;
    // A second init() on the same client changes the secret but keeps the game key, so the sink
    // knows the game and finds the signature wrong.
    client.init(std::string(40, 'a'), game["analytics"]["gameKey"], "1.0", std::nullopt, std::nullopt,
                "device-1");
    client.addDesignEvent("forged", 1);
    // Sends at once instead of waiting for the next interval on the clock.
    client.flush();
    ASSERT_TRUE(pollUntil([&] { loader.pump(); }, [&] { return !client.batchInFlight(); }));
    // An empty queue after the refusal shows that the batch was not put back for another try.
    EXPECT_EQ(client.queuedCount(), 0u);
    EXPECT_TRUE(logs.contains("status 401"));
    // The sink still holds the first batch alone.
    EXPECT_EQ(backend.control(Object{{"command", "analyticsBatches"}})["batches"].size(), 1u);
    EXPECT_FALSE(logs.contains(game["analytics"]["secretKey"].get<std::string>()));
}

} // namespace
