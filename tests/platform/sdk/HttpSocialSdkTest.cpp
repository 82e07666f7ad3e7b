// The social SDK against the local social network (in the local backend), over real TLS on
// loopback; and the backend's social login, which takes only the tokens the network issued.

#include "tests/support/LocalBackendFixture.h"
#include "tests/support/TempFolder.h"

#include "platform/backends/native/BeastWebSocket.h"
#include "platform/backends/native/CurlUrlLoader.h"
#include "platform/backends/native/OpenSslHmac.h"
#include "platform/host/Clock.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/Log.h"
#include "platform/host/Random.h"
#include "platform/sdk/BackendClient.h"
#include "platform/sdk/HttpSocialSdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using platform::Object;
using platform::sdk::GraphMethod;
using platform::sdk::HttpSocialSdk;
using platform::sdk::SessionAnswer;
using platform::sdk::SocialReply;
using namespace test_support;

namespace {

// Runs HttpSocialSdk against a running local backend with the real URL loader. A test makes an
// SDK, logs in with open(), then calls graph() or dialog(); these helpers start a request and pump
// the loader until its callback has answered. Control commands sent through social() decide how
// the network behaves next and read back what it stored. All SDKs of a test share one loader,
// clock and store, which is how a second one finds the session of the first.
class SocialSdkTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so folder_ exists by the time store_ takes
    // its path.
    SocialSdkTest() : loader_(loaderOptions()), store_(folder_.path()) {}

    static platform::backends::native::CurlUrlLoaderOptions loaderOptions() {
        platform::backends::native::CurlUrlLoaderOptions options;
        // The server's certificate is checked against the tests' own CA file.
        options.caFile = sharedCerts().caFile().string();
        return options;
    }
    [[nodiscard]] std::string endpoint() const {
        // The port is known only once the backend runs. Tests append paths straight to this
        // address, so the final slash has to stay.
        return "https://127.0.0.1:" + std::to_string(backend_.ports().content) + "/social/";
    }
    std::unique_ptr<HttpSocialSdk> makeSdk() {
        // Each SDK gets the same "social_session" entry of the store. Calling makeSdk() twice
        // therefore stands for two runs of the game on one device.
        auto sdk =
            std::make_unique<HttpSocialSdk>(endpoint(), loader_, clock_, store_.object("social_session"));
        sdk->init("test-app", false);
        return sdk;
    }
    Object social(Object command) {
        // The command is taken by value, so adding the key does not change the caller's object.
        command["command"] = "social";
        return backend_.control(command);
    }
    SessionAnswer open(HttpSocialSdk& sdk) {
        std::optional<SessionAnswer> answer;
        sdk.openSessionWithPublishPermissions({"publish_actions"}, platform::events::Owner::none(),
                                              [&](const SessionAnswer& a) { answer = a; });
        EXPECT_TRUE(pollUntil([&] { loader_.pump(); }, [&] { return answer.has_value(); }));
        // If the wait runs out, the EXPECT records it and the helper returns a default answer
        // instead of reading an empty optional. graph() and dialog() do the same.
        return answer.value_or(SessionAnswer{});
    }
    SocialReply graph(HttpSocialSdk& sdk, const std::string& path, GraphMethod method = GraphMethod::Get,
                      const platform::sdk::SocialParams& params = {}) {
        std::optional<SocialReply> reply;
        sdk.graphRequest(path, params, method, platform::events::Owner::none(),
                         [&](const SocialReply& r) { reply = r; });
        EXPECT_TRUE(pollUntil([&] { loader_.pump(); }, [&] { return reply.has_value(); }));
        return reply.value_or(SocialReply{});
    }
    SocialReply dialog(HttpSocialSdk& sdk, const platform::sdk::SocialParams& params) {
        std::optional<SocialReply> reply;
        sdk.dialog("apprequests", params, platform::events::Owner::none(),
                   [&](const SocialReply& r) { reply = r; });
        EXPECT_TRUE(pollUntil([&] { loader_.pump(); }, [&] { return reply.has_value(); }));
        return reply.value_or(SocialReply{});
    }
    // The backend's answer to a social login with `token`.
    Object backendLogin(const std::string& token) {
        auto socket = std::make_shared<platform::backends::native::BeastWebSocket>();
        platform::backends::native::OpenSslHmac hmac;
        platform::host::SeededRandom random(7);
        platform::sdk::BackendClient client(socket, hmac, clock_, random);
        // The shared settings supply the matching key and secret; only the endpoint differs for
        // each running backend.
        Object settings = sharedCerts().gameSettings()["backend"];
        settings["endpoint"] = backend_.backendEndpoint();
        client.init(platform::sdk::backendSettingsFromObject(settings), [](bool) {});
        std::optional<Object> reply;
        // Sent before the connection is up, so the request waits in the client's queue until the
        // handshake is done.
        client.send(
            Object{{"@class", ".FacebookConnectRequest"}, {"accessToken", token}, {"syncDisplayName", true}},
            [&](const Object& r) { reply = r; });
        EXPECT_TRUE(pollUntil(
            [&] {
                // Both calls are needed in each round: poll() brings in the socket's events, and
                // update() does the client's own pending work. clock_ stands still, so only
                // pollUntil() limits the wait.
                socket->poll();
                client.update();
            },
            [&] { return reply.has_value(); }));
        return reply.value_or(Object());
    }

    // Declared first, so it runs before the other members are built and stops after they are gone.
    RunningBackend backend_;
    platform::backends::native::CurlUrlLoader loader_;
    platform::host::ManualClock clock_;
    TempFolder folder_;
    platform::host::KeyValueStore store_;
};

TEST_F(SocialSdkTest, ALoginOpensASessionThatTheNextRunFindsOpenAndTheBackendAccepts) {
    auto sdk = makeSdk();
    EXPECT_FALSE(sdk->isSessionOpen());
    EXPECT_EQ(sdk->accessToken(), "");
    ASSERT_TRUE(open(*sdk).opened());
    ASSERT_TRUE(sdk->isSessionOpen());
    const std::string token = sdk->accessToken();
    EXPECT_FALSE(token.empty());

    // The first SDK is still alive here, so the session has to be stored at login and not when the
    // SDK is destroyed.
    auto nextRun = makeSdk();
    EXPECT_TRUE(nextRun->isSessionOpen());
    EXPECT_EQ(nextRun->accessToken(), token);

    const Object login = backendLogin(token);
    EXPECT_FALSE(login.contains("error")) << login.dump();
    EXPECT_EQ(login.value("displayName", ""), "Ada");
}

TEST_F(SocialSdkTest, RefusedAndExpiredTokensAreRefusedLogins) {
    EXPECT_EQ(backendLogin("st_made_up_token_0123456789")["error"]["accessToken"], "NOTAUTHORIZED");
    auto sdk = makeSdk();
    ASSERT_TRUE(open(*sdk).opened());
    const std::string token = sdk->accessToken();
    // Only the network changes. The SDK goes on holding its token and learns of the expiry from
    // its next graph call.
    social({{"action", "expireTokens"}});
    EXPECT_EQ(backendLogin(token)["error"]["accessToken"], "NOTAUTHORIZED");
    // The network says the session is over: the SDK closes it (and forgets it for the next run).
    EXPECT_EQ(graph(*sdk, "me").error, "token");
    EXPECT_FALSE(sdk->isSessionOpen());
    // A new SDK reads the store, which shows that the saved session was removed and not just the
    // one in memory.
    EXPECT_FALSE(makeSdk()->isSessionOpen());
}

TEST_F(SocialSdkTest, LoginOutcomes) {
    auto sdk = makeSdk();
    // Set before open(), because the network decides the outcome when the login reaches it.
    social({{"action", "loginOutcome"}, {"outcome", "cancelled"}});
    EXPECT_EQ(open(*sdk).outcome, SessionAnswer::Outcome::Cancelled);
    social({{"action", "loginOutcome"}, {"outcome", "failed"}});
    const SessionAnswer failed = open(*sdk);
    EXPECT_EQ(failed.outcome, SessionAnswer::Outcome::Failed);
    // A failed login has to bring a text with it.
    EXPECT_FALSE(failed.errorText.empty());
    EXPECT_FALSE(sdk->isSessionOpen());
}

TEST_F(SocialSdkTest, ProfileAndBothFriendsLists) {
    auto sdk = makeSdk();
    ASSERT_TRUE(open(*sdk).opened());
    const SocialReply me = graph(*sdk, "me", GraphMethod::Get, {{"fields", "name,picture,locale"}});
    ASSERT_TRUE(me.ok()) << me.error;
    EXPECT_EQ(me.data["name"], "Ada");
    EXPECT_EQ(me.data["locale"], "es_LA");
    // The picture address is built from the network's own address, so it can be loaded through the
    // same loader.
    EXPECT_EQ(me.data["picture"]["data"]["url"].get<std::string>(), endpoint() + "100001/picture/");

    const SocialReply playing = graph(*sdk, "me/friends");
    ASSERT_TRUE(playing.ok());
    std::vector<std::string> names;
    for (const auto& f : playing.data["data"])
        names.push_back(f["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Bruno", "Carla", "Dario"}));

    const SocialReply invitable = graph(*sdk, "me/invitable_friends");
    ASSERT_TRUE(invitable.ok());
    names.clear();
    for (const auto& f : invitable.data["data"]) {
        names.push_back(f["name"]);
        // Invitable friends are named by invitation tokens, not by their social ids.
        EXPECT_EQ(f["id"].get<std::string>().rfind("inv_", 0), 0U);
        // One friend in the list has no picture, and the key is then absent instead of empty.
        EXPECT_EQ(f.contains("picture"), f["name"] != "Ivo");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Elena", "Fabio", "Greta", "Hugo", "Ivo"}));
}

TEST_F(SocialSdkTest, PicturesAreServedFromTheContentFolder) {
    const auto file = sharedCerts().contentDir() / "social" / "100002.png";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is requested.
    std::ofstream(file) << "picture bytes";
    std::optional<platform::host::UrlResponse> picture, missing;
    // Both loads run at the same time and the wait below ends when both have answered. The query
    // after the path does not change which file is served.
    loader_.load(endpoint() + "100002/picture/?type=normal", platform::events::Owner::none(),
                 [&](platform::host::UrlResponse r) { picture = std::move(r); });
    loader_.load(endpoint() + "100009/picture/", platform::events::Owner::none(),
                 [&](platform::host::UrlResponse r) { missing = std::move(r); });
    ASSERT_TRUE(pollUntil([&] { loader_.pump(); }, [&] { return picture && missing; }));
    EXPECT_EQ(picture->text(), "picture bytes");
    // A missing picture arrives as an ordinary response with a status, through the same callback.
    EXPECT_EQ(missing->status, 404);
}

TEST_F(SocialSdkTest, DialogsSendCancelOrFailAsTheNetworkOrThePlayerSays) {
    auto sdk = makeSdk();
    ASSERT_TRUE(open(*sdk).opened());
    const SocialReply sent = dialog(*sdk, {{"to", "100002,100003"}, {"message", "hi"}});
    ASSERT_TRUE(sent.ok()) << sent.error;
    // The comma-separated "to" comes back as an array with one entry per player.
    EXPECT_EQ(sent.data["to"], Object::array({"100002", "100003"}));
    // The network stores one request per recipient, two for this single dialog.
    EXPECT_EQ(social({{"action", "requests"}})["requests"].size(), 2U);

    social({{"action", "dialogOutcome"}, {"outcome", "cancelled"}});
    EXPECT_EQ(dialog(*sdk, {{"to", "100002"}}).error, "cancelled");
    social({{"action", "dialogOutcome"}, {"outcome", "failed"}});
    EXPECT_FALSE(dialog(*sdk, {{"to", "100002"}}).ok());
    // Back to "sent", so that the cancelled dialog below can only be the player's doing.
    social({{"action", "dialogOutcome"}, {"outcome", "sent"}});

    // The player's own answer comes first: a dialog they cancel never reaches the network.
    bool confirm = false;
    // The presenter reads confirm by reference, so changing the variable later changes its answer
    // without setting it again.
    sdk->setDialogPresenter([&](const std::string& name, const platform::sdk::SocialParams&,
                                const std::function<void(bool)>& answer) {
        EXPECT_EQ(name, "apprequests");
        answer(confirm);
    });
    EXPECT_EQ(dialog(*sdk, {{"to", "100004"}}).error, "cancelled");
    confirm = true;
    EXPECT_TRUE(dialog(*sdk, {{"to", "100004"}}).ok());
    // Two from the first dialog and one from the last. The cancelled, failed and declined ones
    // added nothing.
    EXPECT_EQ(social({{"action", "requests"}})["requests"].size(), 3U);
}

TEST_F(SocialSdkTest, APermissionNeededReportReachesTheListenersBeforeTheReply) {
    auto sdk = makeSdk();
    ASSERT_TRUE(open(*sdk).opened());
    social({{"action", "permissionNeeded"}, {"missing", {"publish_actions", "user_friends"}}});
    std::vector<std::vector<std::string>> reports;
    // Added after the login, so the one report counted below comes from the refused post.
    const auto id = sdk->addPermissionListener(
        [&](const std::vector<std::string>& missing) { reports.push_back(missing); });
    const SocialReply refused = graph(*sdk, "me/feed", GraphMethod::Post, {{"link", "x"}});
    EXPECT_EQ(refused.error, "permission");
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0], (std::vector<std::string>{"publish_actions", "user_friends"}));

    std::optional<SessionAnswer> granted;
    // Asks again on the session that is already open; the same post then goes through.
    sdk->reauthorizeWithPublishPermissions({"publish_actions"}, platform::events::Owner::none(),
                                           [&](const SessionAnswer& a) { granted = a; });
    ASSERT_TRUE(pollUntil([&] { loader_.pump(); }, [&] { return granted.has_value(); }));
    EXPECT_TRUE(granted->opened());
    EXPECT_TRUE(graph(*sdk, "me/feed", GraphMethod::Post, {{"link", "x"}}).ok());
    // Only the second post was stored; the refused one left nothing behind.
    EXPECT_EQ(social({{"action", "posts"}})["posts"].size(), 1U);
    // The listener refers to reports, which is destroyed before sdk, so it has to be removed
    // first.
    sdk->removePermissionListener(id);
}

TEST_F(SocialSdkTest, ABrokenGraphReplyIsAFailureWithALogLineAndNoToken) {
    auto sdk = makeSdk();
    ASSERT_TRUE(open(*sdk).opened());
    const std::string token = sdk->accessToken();
    // Switched on after the login, so that the session opens normally and only the graph reply is
    // broken.
    social({{"action", "garbleGraph"}});
    platform::host::log::Capture capture;
    const SocialReply reply = graph(*sdk, "me");
    EXPECT_FALSE(reply.ok());
    // No part of a broken reply reaches the caller: data stays null.
    EXPECT_TRUE(reply.data.is_null());
    EXPECT_TRUE(capture.contains("not a JSON document"));
    // The log tells that the reply could not be read, but must not show the access token.
    EXPECT_FALSE(capture.contains(token));
}

} // namespace
