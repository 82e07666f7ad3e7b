// The social service of the browser build: the page's social functions (web/social.js, on this
// page as on the game's) against the local social network, reached through the page bridge by
// the page's SDK. The runner answers the page's dialogs with "send" and sets the network's
// switches (window.qmSocialControl).
#include "WebTestSupport.h"

#include "core/bootstrap/RuntimeScope.h"
#include "core/services/facebook/Facebook.h"
#include "platform/backends/web/JsInterop.h"
#include "platform/backends/web/WebPageBridge.h"
#include "platform/backends/web/WebSocialSdk.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <emscripten.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::core::services::Facebook;
using game::core::services::FacebookMobile;
using game::core::services::FacebookOptions;
using platform::Object;
using platform::backends::web::WebPageBridge;
using platform::backends::web::WebSocialSdk;
using platform::sdk::GraphMethod;
using platform::sdk::SessionAnswer;
using platform::sdk::SocialReply;

// clang-format off
EM_JS(void, qm_social_control_start, (const char* command), {
    window.qmSocialControlReply = undefined;
    window.qmSocialControl(UTF8ToString(command)).then(function (r) { window.qmSocialControlReply = r; },
                                                      function (e) { window.qmSocialControlReply = JSON.stringify({ error: String(e) }); });
});
// clang-format on
// clang-format off
EM_JS(char*, qm_social_control_reply, (), {
    var r = window.qmSocialControlReply;
    if (r === undefined) return 0;
    var n = lengthBytesUTF8(r) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(r, p, n);
    return p;
});
// clang-format on
// clang-format off
EM_JS(void, qm_social_reset_page, (), {
    window.localStorage.removeItem("quillmark.social_session");
    window.qmSocial.calls.length = 0;
    window.qmSocial.dialogMinMs = 10;
});
// clang-format on
// clang-format off
EM_JS(void, qm_social_keep_session, (const char* json), {
    window.localStorage.setItem("quillmark.social_session", UTF8ToString(json));
});
// clang-format on
// clang-format off
EM_JS(int, qm_social_dialogs_shown, (), { return window.qmSocial.dialogsShown; });
// clang-format on
// clang-format off
EM_JS(char*, qm_social_calls, (const char* name), {
    var wanted = UTF8ToString(name);
    var s = JSON.stringify(window.qmSocial.calls.filter(function (c) { return c.name === wanted; }).map(function (c) { return c.args; }));
    var n = lengthBytesUTF8(s) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on
// clang-format off
EM_JS(void, qm_social_token_seen, (const char* token), {
    (window.qmSocialTokensSeen = window.qmSocialTokensSeen || []).push(UTF8ToString(token));
});
// clang-format on

// A command to the local backend's control interface; its reply.
Object control(const Object& command) {
    // The page's answer comes through a promise, so this only starts the command. The text is
    // copied on the JavaScript side before the call returns, so the temporary string may end here.
    qm_social_control_start(command.dump().c_str());
    std::string reply;
    const bool answered = webtest::waitUntil([&] {
        // Null means the promise has not settled yet. A reply comes as a freshly allocated buffer,
        // which takeJsString turns into a string; a rejected promise also ends the wait, with an
        // "error" object.
        char* raw = qm_social_control_reply();
        if (raw == nullptr) return false;
        reply = platform::backends::web::takeJsString(raw);
        return true;
    });
    EXPECT_TRUE(answered) << "the control interface did not answer";
    // With exceptions off, a missing or broken reply parses to a discarded value, and the caller
    // gets a null Object instead of a throw.
    Object parsed = Object::parse(reply, nullptr, false);
    return parsed.is_discarded() ? Object() : parsed;
}

// Takes its argument by value to add the key that addresses the social network: {"action":"posts"}
// goes out with "command":"social" beside it.
Object social(Object command) {
    command["command"] = "social";
    return control(command);
}

// The page's calls of one of its functions: the list of their argument lists.
Object pageCalls(const char* name) {
    // The outer index is the call, the inner one the argument: pageCalls("share")[0][0] is the
    // first argument of the first share. The record starts anew at qm_social_reset_page.
    return Object::parse(platform::backends::web::takeJsString(qm_social_calls(name)));
}

// Each test gets its own bridge, runtime scope and event list, but the page, the local network and
// the statics of FacebookMobile live on between tests, so the constructor puts those back. Answers
// from the page arrive only while bridge_ is pumped, which the waiting helpers below do.
class WebSocialSdkTest : public ::testing::Test {
protected:
    // Clears the kept session and the recorded calls first; a session left by an earlier test
    // could otherwise stand in for a sign-in.
    WebSocialSdkTest() {
        qm_social_reset_page();
        FacebookMobile::hasOpenSesion = false;
        FacebookMobile::token.clear();
        // The network's switches, each with its neutral value. They stay as the last test set
        // them, so all are sent again, even those a test never touches.
        const std::vector<std::pair<std::string, Object>> defaults = {
            {"loginOutcome", Object{{"outcome", "success"}}},
            {"dialogOutcome", Object{{"outcome", "success"}}},
            {"garbleGraph", Object{{"on", false}}},
            {"loginAs", Object{{"fbId", "100001"}}},
            {"permissionNeeded", Object{{"missing", Object::array()}, {"count", 0}}}};
        // Each pair becomes one command: "loginOutcome" with {"outcome":"success"} is sent as both
        // keys in one object.
        for (const auto& [action, value] : defaults) {
            Object command = value;
            command["action"] = action;
            social(command);
        }
    }
    // Runs even when a test stopped at a failed ASSERT, so the tokens gathered until then are
    // still handed over.
    ~WebSocialSdkTest() override {
        // This test's sessions, for the runner's look at the console.
        for (const auto& token : tokens_)
            qm_social_token_seen(token.c_str());
    }

    std::unique_ptr<WebSocialSdk> makeSdk() {
        auto sdk = std::make_unique<WebSocialSdk>(bridge_, webtest::pageGlobal("QM_TEST_SOCIAL"), "energy");
        sdk->init("quillmark-dev", false);
        return sdk;
    }
    // Pumps the bridge while waiting, since without that no callback would ever make the condition
    // true. Gives false when the time runs out.
    bool pumpUntil(const std::function<bool()>& done, double ms = 8000) {
        return webtest::waitUntil(done, ms, [this] { bridge_.pump(); });
    }
    // Lets the page and the network answer whatever they still would.
    void pumpFor(double ms) {
        // The condition never holds, so the whole time passes; used to show that something does
        // not happen.
        webtest::waitUntil([] { return false; }, ms, [this] { bridge_.pump(); });
    }
    // Turns the asynchronous sign-in into a plain call. On a timeout the test is marked as failed
    // and a default answer comes back, so callers need no check for an empty one.
    SessionAnswer open(WebSocialSdk& sdk) {
        std::optional<SessionAnswer> answer;
        sdk.openSessionWithPublishPermissions({"publish_actions"}, platform::events::Owner::none(),
                                              [&](const SessionAnswer& a) { answer = a; });
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); })) << "the page never answered the sign-in";
        // A refused or failed sign-in has no token to remember.
        if (sdk.isSessionOpen()) tokens_.push_back(sdk.accessToken());
        return answer.value_or(SessionAnswer{});
    }
    // A GET on the graph, waited for in the same way as open().
    SocialReply graph(WebSocialSdk& sdk, const std::string& path) {
        std::optional<SocialReply> reply;
        sdk.graphRequest(path, {}, GraphMethod::Get, platform::events::Owner::none(),
                         [&](const SocialReply& r) { reply = r; });
        EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); })) << "no answer to " << path;
        return reply.value_or(SocialReply{});
    }

    // The social service on the page's SDK, its events written down as (type, data).
    std::shared_ptr<Facebook> makeService() {
        FacebookOptions options;
        // The service shares ownership of the SDK, so the unique pointer gives it up here.
        options.sdk = std::shared_ptr<WebSocialSdk>(makeSdk().release());
        options.appId = "quillmark-dev";
        options.energyObjectId = "energy";
        options.graphUrl = webtest::pageGlobal("QM_TEST_SOCIAL");
        auto facebook = std::make_shared<Facebook>(options);
        for (const char* type :
             {"fb_access_token_initialized", "fb_user_info_loaded", "fb_friends_info_loaded",
              "fb_appfriends_info_loaded", "fb_friends_energy_success"})
            facebook->addEventListener(type, *facebook, "test",
                                       [this, type](platform::events::Event&, const std::any& data) {
                                           // The pointer form of any_cast gives null instead of
                                           // throwing, so an event whose data is not a string is
                                           // written down with empty text.
                                           const auto* text = std::any_cast<std::string>(&data);
                                           events_.emplace_back(type, text ? *text : "");
                                       });
        return facebook;
    }
    // How often an event of this type arrived since the test began; the list is never cleared, so
    // later checks count on from earlier ones.
    std::size_t count(const std::string& type) const {
        std::size_t n = 0;
        for (const auto& event : events_)
            n += event.first == type;
        return n;
    }
    // Waits for exactly one profile event, so it works once per test and before anything else
    // loads the profile.
    void signIn(Facebook& facebook) {
        facebook.initialize();
        ASSERT_TRUE(pumpUntil([&] { return count("fb_user_info_loaded") == 1; }));
        tokens_.push_back(facebook.getToken());
    }

    // Declared first and therefore destroyed last, after the runtime scope and the recorded
    // events.
    WebPageBridge bridge_;
    game::core::bootstrap::RuntimeScope scope_;
    std::vector<std::pair<std::string, std::string>> events_;
    std::vector<std::string> tokens_;
};

TEST_F(WebSocialSdkTest, TheSessionOpensFromTheKeptOneAtOnceOrByASignInThePlayerMayRefuse) {
    // Nothing is open at launch, whatever the page keeps: the page answers the first sign-in.
    const Object kept = social({{"action", "openSession"}, {"fbId", "100002"}});
    // The reply is the session itself, and it is stored unchanged as what the page keeps.
    ASSERT_TRUE(kept.contains("accessToken"));
    qm_social_keep_session(kept.dump().c_str());
    {
        auto sdk = makeSdk();
        EXPECT_FALSE(sdk->isSessionOpen());
        // The count of dialogs is not cleared by qm_social_reset_page, so it is compared with its
        // value before the sign-in.
        const int dialogs = qm_social_dialogs_shown();
        const SessionAnswer answer = open(*sdk);
        EXPECT_TRUE(answer.opened());
        // The same token as the kept one shows that the session was taken over and not replaced by
        // a new one.
        EXPECT_EQ(sdk->accessToken(), kept["accessToken"].get<std::string>());
        EXPECT_EQ(qm_social_dialogs_shown(), dialogs) << "a kept session needs no sign-in dialog";
        // Bruno belongs to 100002, while a dialog would sign in 100001, set by the fixture; the
        // name tells which session is open.
        EXPECT_EQ(graph(*sdk, "me").data.value("name", ""), "Bruno");
    }

    struct Case {
        const char* outcome;
        SessionAnswer::Outcome expected;
    };
    for (const Case& c : {Case{"success", SessionAnswer::Outcome::Opened},
                          Case{"cancelled", SessionAnswer::Outcome::Cancelled},
                          Case{"failed", SessionAnswer::Outcome::Failed}}) {
        SCOPED_TRACE(c.outcome);
        // Removes the session kept by the block above or the last round; with one in place no
        // dialog would appear.
        qm_social_reset_page();
        social({{"action", "loginOutcome"}, {"outcome", c.outcome}});
        auto sdk = makeSdk();
        platform::host::log::Capture log;
        const int dialogs = qm_social_dialogs_shown();
        const SessionAnswer answer = open(*sdk);
        EXPECT_EQ(answer.outcome, c.expected);
        EXPECT_EQ(qm_social_dialogs_shown(), dialogs + 1) << "the page asks the player to sign in";
        // Only success opens a session; after a cancelled or failed sign-in the SDK stays closed.
        EXPECT_EQ(sdk->isSessionOpen(), c.expected == SessionAnswer::Outcome::Opened);
        if (c.expected == SessionAnswer::Outcome::Failed) {
            EXPECT_FALSE(answer.errorText.empty());
            EXPECT_TRUE(log.contains("sign-in failed"));
        }
        if (sdk->isSessionOpen()) {
            EXPECT_EQ(graph(*sdk, "me").data.value("name", ""), "Ada");
            // A token is a credential, so it must not show up in the log even when all went well.
            EXPECT_FALSE(log.contains(sdk->accessToken()));
        }
    }
}

TEST_F(WebSocialSdkTest, ProfileAndBothFriendsListsReachTheServiceAndAFriendWithoutAPictureIsLeftOut) {
    auto facebook = makeService();
    signIn(*facebook);
    EXPECT_EQ(facebook->getUser(), "Ada");
    EXPECT_NE(facebook->getImagePath().find("/social/100001/picture/"), std::string::npos);
    EXPECT_EQ(facebook->getLocale(), "es_ES");
    EXPECT_EQ(facebook->getUserEmail(), "ada@example.test");

    platform::host::log::Capture log;
    facebook->loadInvitableFriends(64, 48);
    facebook->loadAppFriends();
    // The two lists load independently and may finish in either order, so both flags are awaited.
    ASSERT_TRUE(pumpUntil(
        [&] { return facebook->isNoAppFriendsInitialized() && facebook->isAppFriendsInitialized(); }));
    // The page was asked for pictures of the service's size.
    EXPECT_EQ(pageCalls("getInvitableFriends"), Object::parse("[[64,48]]"));

    const auto& invitable = facebook->getNoAppFriends();
    const auto& playing = facebook->getAppFriends();
    // Without these two checks the loops below would pass on empty lists.
    ASSERT_FALSE(invitable.empty());
    ASSERT_FALSE(playing.empty());
    for (const auto& friendEntry : invitable) {
        // rfind from position 0 matches only at the start, so this tests the prefix "inv_".
        EXPECT_EQ(friendEntry["id"].get<std::string>().rfind("inv_", 0), 0u) << friendEntry.dump();
        EXPECT_FALSE(friendEntry["picture"].get<std::string>().empty());
        EXPECT_NE(friendEntry["name"], "Ivo") << "Ivo has no picture";
    }
    EXPECT_TRUE(log.contains("left out"));
    for (const auto& friendEntry : playing) {
        EXPECT_NE(friendEntry["picture"].get<std::string>().find("/picture/"), std::string::npos);
        // Nobody may be in both lists: a friend who already plays is not offered for an
        // invitation.
        for (const auto& other : invitable)
            EXPECT_NE(friendEntry["name"], other["name"]);
    }
    for (const auto& token : tokens_)
        EXPECT_FALSE(log.contains(token));
}

TEST_F(WebSocialSdkTest, InvitationsGoOutTwoFriendsPerPageDialog) {
    auto facebook = makeService();
    signIn(*facebook);
    struct Case {
        std::vector<std::string> ids;
        const char* pages; // the pages' ids, as the page's dialogs got them
    };
    // No ids means no dialog at all, one id makes a single page, and five make three pages, the
    // last with one id.
    for (const Case& c : {Case{{}, "[]"}, Case{{"a1"}, R"(["a1"])"},
                          Case{{"b1", "b2", "b3", "b4", "b5"}, R"(["b1,b2","b3,b4","b5"])"}}) {
        SCOPED_TRACE(c.pages);
        qm_social_reset_page();
        // The network keeps the requests of earlier rounds, so only the growth is compared.
        const std::size_t before = social({{"action", "requests"}})["requests"].size();
        facebook->sendInvitesPaginated(c.ids, "Play with me");
        // One request per friend, not per dialog: five ids add five. With no ids this holds at
        // once, and the pause after it does the real checking.
        ASSERT_TRUE(pumpUntil([&] {
            return social({{"action", "requests"}})["requests"].size() == before + c.ids.size();
        }));
        pumpFor(200); // nothing more follows
        const Object expected = Object::parse(c.pages);
        const Object calls = pageCalls("inviteFriendPaginated");
        ASSERT_EQ(calls.size(), expected.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // (pageIds, message, all ids, the page that follows)
            EXPECT_EQ(calls[i][0], expected[i]);
            EXPECT_EQ(calls[i][1], "Play with me");
            // Each dialog gets the whole list besides its own page, so the page can go on from
            // there.
            EXPECT_EQ(calls[i][2].size(), c.ids.size());
            // Counted from zero, the page after the current one: 1, 2, 3 for five ids, where the
            // last number lies past the final page.
            EXPECT_EQ(calls[i][3], static_cast<int>(i) + 1);
        }
    }
}

TEST_F(WebSocialSdkTest, EnergyRequestsReportEachPageOnceItsDialogWentOutAndACancelledDialogEndsTheSequence) {
    auto facebook = makeService();
    signIn(*facebook);
    facebook->sendEnergyPaginated({"e1", "e2", "e3"}, "Energy, please");
    // Three ids fill two pages, so two events are due, each carrying the ids of its own page.
    ASSERT_TRUE(pumpUntil([&] { return count("fb_friends_energy_success") == 2; }));
    std::vector<std::string> reported;
    for (const auto& [type, data] : events_)
        if (type == "fb_friends_energy_success") reported.push_back(data);
    EXPECT_EQ(reported, (std::vector<std::string>{"e1,e2", "e3"}));
    const Object sent = social({{"action", "requests"}});
    ASSERT_FALSE(sent["requests"].empty());
    // The last request stands for the rest: it must ask for the object named in the service's
    // options, not send it.
    EXPECT_EQ(sent["requests"].back()["params"].value("action_type", ""), "ASKFOR");
    EXPECT_EQ(sent["requests"].back()["params"].value("object_id", ""), "energy");

    social({{"action", "dialogOutcome"}, {"outcome", "cancelled"}});
    // Clears the calls of the first half, so the count below starts from zero.
    qm_social_reset_page();
    facebook->sendEnergyPaginated({"f1", "f2", "f3"}, "Energy, please");
    // The three ids would need two dialogs. The first one is awaited, then the pause gives a
    // second one time to show up wrongly.
    ASSERT_TRUE(pumpUntil([&] { return pageCalls("sendEnergyPaginated").size() == 1; }));
    pumpFor(400);
    EXPECT_EQ(pageCalls("sendEnergyPaginated").size(), 1u) << "a cancelled dialog ends the sequence";
    // Still the two from the first half: a cancelled page reports no success.
    EXPECT_EQ(count("fb_friends_energy_success"), 2u);
}

TEST_F(WebSocialSdkTest, AStoryThatNeedsThePermissionIsSentOnceMoreAfterThePlayerAllowedIt) {
    auto facebook = makeService();
    signIn(*facebook);
    const Object story{{"link", "https://example.test/level/0101"},
                       {"picture", "p.png"},
                       {"name", "Level 1"},
                       {"caption", "c"},
                       {"description", "d"},
                       {"level", "0101"}};
    // Posts from earlier tests may still be there, so the count is taken as a starting point.
    const std::size_t posts = social({{"action", "posts"}})["posts"].size();

    // The network wants the permission once, with another the game never asks for.
    social({{"action", "permissionNeeded"},
            {"missing", Object::array({"publish_actions", "user_photos"})},
            {"count", 1}});
    // With a count of 1 the network turns down the first attempt only; the repeat after the
    // player's consent goes through.
    facebook->share(story);
    ASSERT_TRUE(pumpUntil([&] { return social({{"action", "posts"}})["posts"].size() == posts + 1; }));
    // Three levels: the calls, their arguments, the list of permissions. One call was made, and
    // user_photos was dropped from its list.
    EXPECT_EQ(pageCalls("reauthorizeSocialSession"), Object::parse(R"([[["publish_actions"]]])"));
    // The refused attempt and its repeat; a third would mean that the service keeps trying.
    ASSERT_EQ(pageCalls("share").size(), 2u);
    EXPECT_EQ(pageCalls("share")[0][0].value("link", ""), "https://example.test/level/0101");

    // A report without the game's permission asks nothing and repeats nothing.
    qm_social_reset_page();
    // Now only the permission the game does not use is missing, so asking the player could not
    // help.
    social({{"action", "permissionNeeded"}, {"missing", Object::array({"user_photos"})}, {"count", 1}});
    facebook->share(story);
    ASSERT_TRUE(pumpUntil([&] { return pageCalls("share").size() == 1; }));
    pumpFor(400);
    EXPECT_EQ(pageCalls("share").size(), 1u);
    EXPECT_TRUE(pageCalls("reauthorizeSocialSession").empty());
    // The total has not moved since the first story: the second one was refused and stayed
    // unposted.
    EXPECT_EQ(social({{"action", "posts"}})["posts"].size(), posts + 1);
}

TEST_F(WebSocialSdkTest, GraphRepliesThatAreNotJsonAreFailuresWithALogLineNeverACrash) {
    auto facebook = makeService();
    signIn(*facebook);
    // Switched on after the sign-in, so a good profile is already loaded and the broken reply has
    // something it could spoil.
    social({{"action", "garbleGraph"}, {"on", true}});
    platform::host::log::Capture log;
    facebook->loadFBUser();
    facebook->loadInvitableFriends(50, 50);
    facebook->loadAppFriends();
    // Both flags must turn true on failure as well; a caller waiting for a list would otherwise
    // wait forever.
    ASSERT_TRUE(pumpUntil(
        [&] { return facebook->isNoAppFriendsInitialized() && facebook->isAppFriendsInitialized(); }));
    EXPECT_TRUE(facebook->getNoAppFriends().empty());
    EXPECT_TRUE(facebook->getAppFriends().empty());
    EXPECT_EQ(facebook->getUser(), "Ada") << "a broken profile reply is not taken in";
    EXPECT_TRUE(log.contains("the profile did not load"));
    EXPECT_TRUE(log.contains("no list of friends"));
    social({{"action", "garbleGraph"}, {"on", false}});

    // Straight at the SDK: a request the page does not offer fails later, never inside the call.
    auto sdk = makeSdk();
    // Set only by the callback, which lets the test tell an answer given inside graphRequest from
    // one given later.
    bool answered = false;
    std::string error;
    sdk->graphRequest("me/photos", {}, GraphMethod::Get, platform::events::Owner::none(),
                      [&](const SocialReply& r) {
                          answered = true;
                          error = r.error;
                      });
    // Nothing has been pumped since the request, so an answer by now could only have come from
    // inside the call.
    EXPECT_FALSE(answered);
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    EXPECT_EQ(error, "unsupported");
}

} // namespace
