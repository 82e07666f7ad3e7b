// The social service and its phone driver against the local social network (inside the local
// backend, over real TLS on loopback): sessions, the profile and both friends lists, paged
// invitations and energy requests, stories and the permission path, the login view and the
// first-time chain.

#include "tests/support/OnlineRuntime.h"

#include "core/services/display/Display.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/facebook/FacebookMobileLoginView.h"
#include "core/services/facebook/SocialRequestDialog.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <set>

using game::core::services::Display;
using game::core::services::EnergyInbox;
using game::core::services::Facebook;
using game::core::services::FacebookMobile;
using game::core::services::FacebookMobileLoginView;
using game::core::services::FriendsPopups;
using platform::Object;
using platform::controls::Alert;
using platform::controls::PopUpManager;
using platform::controls::ValidationQueue;
using namespace test_support;

namespace {

// The friends module's popups, recorded; the invitations end at once (nobody to invite).
class RecordingFriends : public FriendsPopups {
public:
    // One list for both popups, so a test can check their order as well as that they were opened.
    std::vector<std::string> calls;
    // The call is recorded before the end event goes out. The service opens the energy popup from
    // inside that dispatch, so recording afterwards would list "energy" ahead of the invitation.
    void inviteFriendsPopup(const std::string& queue) override {
        calls.push_back("invite " + queue);
        dispatchEventWith(INVITE_FRIENDS_END);
    }
    void energyFriendsPopup() override { calls.push_back("energy"); }
};

// An inbox that shows nothing: the test ends it by dispatching MESSAGES_ENDED itself and then
// reads whether the service disposed of it.
class RecordingInbox : public EnergyInbox {
public:
    bool disposed = false;
    void dispose() override { disposed = true; }
};

// Gives each test its own backend, runtime and display root. Answers arrive over a real
// connection, so tests wait for an event or a backend state with waitFor(), and call settle()
// before claiming that something did not happen.
class FacebookTest : public ::testing::Test {
protected:
    // The root joins the stage before the display service gets it. The login view is later found
    // among the root's children.
    FacebookTest() : online_(sharedCerts(), backend_) {
        online_.stage()->addChild(root_);
        display_->setDisplayContainer(root_);
        // Both members are static and outlive a test, so a session left by one test would
        // otherwise look open in the next.
        FacebookMobile::hasOpenSesion = false;
        FacebookMobile::token.clear();
    }

    // Builds the service with its listeners attached before initialize() is called, so the first
    // login events are recorded too. A kept session is picked up in here, so keepSessionOf() has
    // to run first.
    std::shared_ptr<Facebook> makeService() {
        auto facebook = std::make_shared<Facebook>();
        facebook->setDisplayService(display_);
        for (const char* type :
             {"fb_access_token_initialized", "fb_ask_to_reload_game", "fb_user_info_loaded",
              "fb_friends_info_loaded", "fb_appfriends_info_loaded", "fb_friends_energy_success"})
            facebook->addEventListener(type, *facebook, "test",
                                       [this, type](platform::events::Event&, const std::any& data) {
                                           // The pointer form of any_cast gives null instead of
                                           // throwing when the event carries no string. Such an
                                           // event is recorded with empty data and still counts.
                                           const auto* text = std::any_cast<std::string>(&data);
                                           events_.emplace_back(type, text ? *text : "");
                                       });
        return facebook;
    }
    // A session kept on the device from an earlier run.
    void keepSessionOf(const std::string& fbId) {
        // The token comes from the backend itself, so the network will accept it. Token and expiry
        // are then written to the device storage the service reads at start.
        const Object session = social({{"action", "openSession"}, {"fbId", fbId}});
        auto stored = online_.host().storage().object("social_session");
        stored->set("accessToken", session["accessToken"]);
        stored->set("expiresAt", session["expiresAt"]);
    }
    // Takes the command by value, so adding the "command" key leaves the caller's object alone.
    Object social(Object command) {
        command["command"] = "social";
        return backend_.control(command);
    }
    // The app requests the network holds, grouped by dialog: the ids each dialog went to.
    std::vector<std::string> dialogs() {
        // The map joins the ids of each dialog but sorts by dialog key. The separate vector keeps
        // the order in which dialogs first appear, which the tests compare.
        std::map<std::string, std::string> byDialog;
        std::vector<std::string> order;
        // Copied into a local because the reply is a temporary that would be gone while the loop
        // below still walked its array.
        const Object requests = social({{"action", "requests"}})["requests"];
        for (const auto& r : requests) {
            const std::string id = r["id"];
            // The part of the request id before the first underscore names the dialog: "d1_100002"
            // and "d1_100003" both belong to "d1" and give "100002,100003". An id without an
            // underscore is its own dialog, since substr then takes the whole string.
            const std::string dialog = id.substr(0, id.find('_'));
            // Has to come before the lookup below, because operator[] creates the entry and every
            // dialog would then look already known.
            if (!byDialog.count(dialog)) order.push_back(dialog);
            auto& to = byDialog[dialog];
            to += (to.empty() ? "" : ",") + r["to"].get<std::string>();
        }
        std::vector<std::string> out;
        out.reserve(order.size());
        for (const auto& d : order)
            out.push_back(byDialog[d]);
        return out;
    }
    std::size_t count(const std::string& type) const {
        std::size_t n = 0;
        for (const auto& [t, data] : events_)
            n += t == type;
        return n;
    }
    bool waitFor(const std::function<bool()>& done) { return online_.waitFor(done); }
    // Frames enough for the loads in flight to come back.
    void settle() {
        // One round waits for the loads in flight and runs a frame, in which an answer may start a
        // further load. Repeating it lets short chains finish. The host's manual clock does not
        // move here.
        for (int i = 0; i < 3; ++i)
            online_.settleLoads();
    }
    // Logs in during the run, as no session was kept. It uses EXPECT because ASSERT cannot return
    // from a function with a result, so after a failed login the test still gets the service and
    // goes on.
    std::shared_ptr<Facebook> loggedIn() {
        auto facebook = makeService();
        facebook->initialize();
        EXPECT_TRUE(waitFor([&] { return count("fb_user_info_loaded") > 0; }));
        return facebook;
    }
    // Looks only at the root's direct children and tells the login view by its name.
    std::size_t loginViews() const {
        std::size_t n = 0;
        for (int i = 0; i < root_->numChildren(); ++i)
            n += root_->getChildAt(i)->name() == FacebookMobileLoginView::NAME;
        return n;
    }

    // Declared before the runtime, which takes the backend's endpoints while it is being
    // constructed. Members are destroyed in reverse, so the runtime goes while its server is still
    // there.
    RunningBackend backend_;
    OnlineRuntime online_;
    std::shared_ptr<platform::display::Sprite> root_ = platform::display::Sprite::create();
    std::shared_ptr<Display> display_ = std::make_shared<Display>();
    std::vector<std::pair<std::string, std::string>> events_;
};

// Covers the launch path: the token is announced once and no reload is asked for, unlike a login
// made from the login view.
TEST_F(FacebookTest, ASessionKeptFromAnEarlierRunIsOpenAtLaunch) {
    keepSessionOf("100001");
    auto facebook = makeService();
    // Checked before initialize(): the stored session alone sets the flag.
    EXPECT_TRUE(FacebookMobile::hasOpenSesion);
    facebook->initialize();
    ASSERT_TRUE(waitFor([&] { return count("fb_user_info_loaded") > 0; }));
    EXPECT_EQ(count("fb_access_token_initialized"), 1U);
    EXPECT_EQ(count("fb_ask_to_reload_game"), 0U);
    EXPECT_FALSE(facebook->getToken().empty());
    EXPECT_EQ(facebook->getUser(), "Ada");
}

// The launch flag and the open session are separate states. After this login the service is
// initiated and has a token, yet hasOpenSesion stays false, and the first-time chain depends on
// that difference.
TEST_F(FacebookTest, ALoginDuringTheRunOpensTheSessionButLeavesTheLaunchFlag) {
    auto facebook = loggedIn();
    EXPECT_FALSE(FacebookMobile::hasOpenSesion);
    EXPECT_TRUE(facebook->mobile().serviceInitiated());
    EXPECT_EQ(FacebookMobile::token, facebook->getToken());
    EXPECT_EQ(facebook->getUser(), "Ada");
    EXPECT_EQ(facebook->getUserEmail(), "ada@example.test");
    EXPECT_EQ(facebook->getUserGender(), "female");
    EXPECT_EQ(facebook->getLocale(), "es_ES"); // "es_LA" on the network
    EXPECT_EQ(facebook->getImagePath(), facebook->getFacebookPictureURLFromId("100001"));
}

TEST_F(FacebookTest, ARefusedLoginOpensNoSession) {
    social({{"action", "loginOutcome"}, {"outcome", "failed"}});
    auto facebook = makeService();
    // In place before initialize(), so that the refusal's log line is caught.
    platform::host::log::Capture capture;
    facebook->initialize();
    // A refused login sends none of the success events, so there is nothing to wait for and the
    // frames are simply run.
    settle();
    EXPECT_TRUE(capture.contains("did not open"));
    EXPECT_EQ(count("fb_access_token_initialized"), 0U);
    EXPECT_TRUE(facebook->getToken().empty());
    // The locale reported when no profile has been loaded.
    EXPECT_EQ(facebook->getLocale(), "en_EN");
    EXPECT_EQ(facebook->getUserEmail(), "");
}

TEST_F(FacebookTest, BothFriendsListsAreReadAndASecondAnswerListsNobodyTwice) {
    auto facebook = loggedIn();
    platform::host::log::Capture capture;
    // Both lists are asked for twice and each answer is waited for. Four and three names at the
    // end show that the second answer did not append to the first.
    for (int i = 0; i < 2; ++i) {
        facebook->loadInvitableFriends(83, 83);
        facebook->loadAppFriends();
        ASSERT_TRUE(waitFor([&] {
            return count("fb_friends_info_loaded") == std::size_t(i + 1) &&
                   count("fb_appfriends_info_loaded") == std::size_t(i + 1);
        }));
    }
    EXPECT_TRUE(facebook->isNoAppFriendsInitialized());
    EXPECT_TRUE(facebook->isAppFriendsInitialized());
    std::vector<std::string> invitable;
    for (const auto& f : facebook->getNoAppFriends()) {
        invitable.push_back(f["name"]);
        EXPECT_FALSE(f["picture"].get<std::string>().empty());
        EXPECT_FALSE(f["id"].get<std::string>().empty());
    }
    // Ivo has no picture: left out, with a log line.
    EXPECT_EQ(invitable, (std::vector<std::string>{"Elena", "Fabio", "Greta", "Hugo"}));
    EXPECT_TRUE(capture.contains("left out"));
    std::vector<std::string> playing;
    for (const auto& f : facebook->getAppFriends()) {
        playing.push_back(f["name"]);
        // An app friend's picture address is the one built from the id, while invitable friends
        // above need only have some picture.
        EXPECT_EQ(f["picture"], facebook->getFacebookPictureURLFromId(f["id"]));
    }
    EXPECT_EQ(playing, (std::vector<std::string>{"Bruno", "Carla", "Dario"}));
}

TEST_F(FacebookTest, ABrokenFriendsReplyLeavesAnEmptyAnsweredList) {
    auto facebook = loggedIn();
    // Set after the login, so the friends reply is the one that gets broken and the profile is not
    // touched.
    social({{"action", "garbleGraph"}});
    facebook->loadInvitableFriends(83, 83);
    ASSERT_TRUE(waitFor([&] { return count("fb_friends_info_loaded") == 1; }));
    // A broken reply still counts as an answer: the event is sent and the list is marked as read,
    // so a caller waiting for it can go on with nobody listed.
    EXPECT_TRUE(facebook->isNoAppFriendsInitialized());
    EXPECT_TRUE(facebook->getNoAppFriends().empty());
}

TEST_F(FacebookTest, InvitationsGoTwoFriendsPerDialog) {
    const std::vector<std::string> five = {"100002", "100003", "100004", "100006", "100007"};
    struct Case {
        std::size_t ids;
        std::vector<std::string> dialogs;
    };
    // No ids open no dialog, one id opens one, and five split into 2 + 2 + 1.
    for (const Case& c :
         {Case{0, {}}, Case{1, {"100002"}}, Case{5, {"100002,100003", "100004,100006", "100007"}}}) {
        auto facebook = loggedIn();
        // The backend keeps its requests from one case to the next, so only the dialogs past this
        // count belong to the current case. It is 0, 0 and then 1 over the three cases.
        const auto before = dialogs().size();
        facebook->sendInvitesPaginated({five.begin(), five.begin() + std::ptrdiff_t(c.ids)}, "come and play");
        // The result is not checked, since a missing dialog shows up in the comparison below
        // together with the case's id count. With no ids the condition holds at once, and settle()
        // gives an unwanted dialog time to appear.
        waitFor([&] { return dialogs().size() == before + c.dialogs.size(); });
        settle();
        const auto all = dialogs();
        EXPECT_EQ(std::vector<std::string>(all.begin() + std::ptrdiff_t(before), all.end()), c.dialogs)
            << c.ids << " ids";
    }
}

TEST_F(FacebookTest, ACancelledDialogEndsTheInvitations) {
    auto facebook = loggedIn();
    social({{"action", "dialogOutcome"}, {"outcome", "cancelled"}});
    // Three friends need two dialogs. Neither may leave a request behind once the player has
    // cancelled.
    facebook->sendInvitesPaginated({"100002", "100003", "100004"}, "come");
    settle();
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(FacebookTest, EachPageOfEnergyRequestsIsReportedOnceItsDialogCameBack) {
    auto facebook = loggedIn();
    facebook->sendEnergyPaginated({"100002", "100003", "100004"}, "energy please");
    // Three ids make two pages, and each page sends its own success event.
    ASSERT_TRUE(waitFor([&] { return count("fb_friends_energy_success") == 2; }));
    settle();
    std::vector<std::string> reported;
    for (const auto& [type, data] : events_)
        if (type == "fb_friends_energy_success") reported.push_back(data);
    // The event's data is the page's ids joined with commas, so it can be matched directly with
    // what the network received.
    EXPECT_EQ(reported, (std::vector<std::string>{"100002,100003", "100004"}));
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"100002,100003", "100004"}));
    const auto requests = social({{"action", "requests"}})["requests"];
    // This parameter marks a request as one for energy; an invitation's dialog text is chosen when
    // it is absent.
    EXPECT_EQ(requests[0]["params"]["action_type"], "ASKFOR");
    EXPECT_FALSE(requests[0]["params"]["object_id"].get<std::string>().empty());
}

TEST_F(FacebookTest, AStoryNeedingPublishingIsSentAgainOnceGranted) {
    auto facebook = loggedIn();
    // Publishing is missing along with two other permissions. The share still goes through once
    // granted, whereas the next test reports a missing permission that is not asked for.
    social({{"action", "permissionNeeded"}, {"missing", {"publish_actions", "user_friends", "email"}}});
    facebook->share(
        Object{{"link", "https://example.test/"}, {"name", "I found them all"}, {"level", "0001"}});
    ASSERT_TRUE(waitFor([&] { return social({{"action", "posts"}})["posts"].size() == 1; }));
    // The wait ends at the first post, so these extra frames are what would reveal the story being
    // sent twice.
    settle();
    const auto posts = social({{"action", "posts"}})["posts"];
    ASSERT_EQ(posts.size(), 1U);
    EXPECT_EQ(posts[0]["name"], "I found them all");
}

TEST_F(FacebookTest, APermissionTheGameDoesNotUseIsNeverAskedFor) {
    auto facebook = loggedIn();
    social({{"action", "permissionNeeded"}, {"missing", {"user_friends"}}});
    facebook->share(Object{{"link", "https://example.test/"}});
    settle();
    EXPECT_TRUE(social({{"action", "posts"}})["posts"].empty());
    // The report was used up by the refused share; nothing repeats it later.
    facebook->share(Object{{"link", "https://example.test/2"}});
    ASSERT_TRUE(waitFor([&] { return social({{"action", "posts"}})["posts"].size() == 1; }));
    settle();
    // Still one post after the second share: the refused story was dropped and not kept for later.
    EXPECT_EQ(social({{"action", "posts"}})["posts"].size(), 1U);
}

// Friends reads without a session are dropped and bring up the login view, and further calls must
// not stack a second one. A login started from that view asks for a reload, as the game is already
// running without the player's data.
TEST_F(FacebookTest, WithoutASessionTheLoginViewShowsOnceAndALoginFromItAsksToReload) {
    auto facebook = makeService();
    facebook->loadInvitableFriends(83, 83);
    facebook->loadAppFriends();
    EXPECT_EQ(loginViews(), 1U);
    facebook->challengeNotification("100002", "beat me");
    EXPECT_EQ(loginViews(), 1U);
    // This reference keeps the view alive past the close event below, when the service lets go of
    // its own.
    auto view = facebook->mobile().loginView();
    ASSERT_TRUE(view);
    view->dispatchEventWith(FacebookMobile::LOGIN_FROM_VIEW);
    ASSERT_TRUE(waitFor([&] { return count("fb_ask_to_reload_game") == 1; }));
    EXPECT_EQ(count("fb_access_token_initialized"), 1U);
    // The dropped reads were not queued.
    settle();
    EXPECT_EQ(count("fb_friends_info_loaded"), 0U);
    view->dispatchEventWith(FacebookMobile::CLOSE_LOGIN_VIEW);
    EXPECT_EQ(loginViews(), 0U);
    EXPECT_FALSE(facebook->mobile().loginView());
}

// Unlike the friends reads, a challenge does not bring up the login view by itself.
TEST_F(FacebookTest, AChallengeNotificationWithoutASessionShowsNothing) {
    auto facebook = makeService();
    facebook->challengeNotification("100002", "beat me");
    settle();
    EXPECT_EQ(loginViews(), 0U);
    EXPECT_TRUE(dialogs().empty());
}

// The chain needs a session kept from before the launch. The inbox comes first, its end opens the
// invitations, and their end opens the energy popup.
TEST_F(FacebookTest, TheFirstTimeChainRunsInboxInvitationsThenEnergyOncePerRun) {
    keepSessionOf("100001");
    auto facebook = makeService();
    auto friends = std::make_shared<RecordingFriends>();
    std::vector<std::shared_ptr<RecordingInbox>> inboxes;
    facebook->setFriendsController(friends);
    facebook->setInboxFactory([&] {
        // The test keeps its own reference, so the disposed flag can still be read after the
        // service is done with the inbox.
        inboxes.push_back(std::make_shared<RecordingInbox>());
        return inboxes.back();
    });
    platform::events::Event firstTime("events.view_event.main_menu_first_time");
    facebook->showFirstInvitePopUp(firstTime);
    ASSERT_TRUE(waitFor([&] { return inboxes.size() == 1; }));
    // The invitations wait until the inbox has ended.
    EXPECT_TRUE(friends->calls.empty());
    // The rest of the chain runs inside this dispatch, because the recorded invitations end at
    // once. No frames are needed before the checks.
    inboxes[0]->dispatchEventWith(EnergyInbox::MESSAGES_ENDED, true);
    EXPECT_TRUE(inboxes[0]->disposed);
    EXPECT_EQ(friends->calls, (std::vector<std::string>{"invite map_queue", "energy"}));

    // A later profile load (a login during the run) makes no second inbox.
    facebook->loadFBUser();
    ASSERT_TRUE(waitFor([&] { return count("fb_user_info_loaded") == 2; }));
    settle();
    EXPECT_EQ(inboxes.size(), 1U);
}

// The player does have a session here, but it was opened during the run, and the chain does not
// start for that.
TEST_F(FacebookTest, WithoutASessionAtLaunchTheFirstTimeChainDoesNothing) {
    auto facebook = loggedIn();
    auto friends = std::make_shared<RecordingFriends>();
    int inboxes = 0;
    facebook->setFriendsController(friends);
    facebook->setInboxFactory([&] {
        ++inboxes;
        return std::make_shared<RecordingInbox>();
    });
    platform::events::Event firstTime("events.view_event.main_menu_first_time");
    facebook->showFirstInvitePopUp(firstTime);
    settle();
    EXPECT_EQ(inboxes, 0);
    EXPECT_TRUE(friends->calls.empty());
}

// The request dialogs in the game's own alert: nothing goes out before the player answers; a send
// reaches the network, a cancel ends the invitations with nothing sent.
TEST_F(FacebookTest, ThePlayersAnswerInTheGamesRequestDialogDecidesWhetherItGoesOut) {
    auto facebook = loggedIn();
    // With no translator given, titles, labels and the friends line appear as their raw keys,
    // which the checks below compare.
    facebook->setDialogPresenter(
        game::core::services::socialRequestDialogPresenter({.stage = online_.stage(), .translate = {}}));
    // Finds the open request by looking for the first Alert on the stage's popup layer; null means
    // no dialog is up.
    const auto shown = [&]() -> std::shared_ptr<Alert> {
        const auto& layer = PopUpManager::of(*online_.stage()).layer();
        for (int i = 0; i < layer->numChildren(); ++i)
            if (auto alert = std::dynamic_pointer_cast<Alert>(layer->getChildAt(i))) return alert;
        return nullptr;
    };
    const auto press = [&](const std::string& label) {
        auto alert = shown();
        ASSERT_TRUE(alert);
        // Runs pending control validation now, so the alert's button group is up to date before it
        // is searched.
        ValidationQueue::of(*online_.stage()).validateNow();
        // Returns straight after triggering: the answer may close the alert, so its button list is
        // not walked any further. The local pointer keeps the alert alive during the call.
        for (const auto& button : alert->buttonGroup()->buttons())
            if (button->label() == label) return button->trigger();
        FAIL() << "no button " << label;
    };

    facebook->sendInvitesPaginated({"100002", "100003", "100004"}, "come and play");
    settle();
    EXPECT_TRUE(dialogs().empty());
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->title(), "SocialDialog_inviteTitle");
    // The count is that of the page, not of the whole invitation: three friends show 2 here and 1
    // in the next dialog.
    EXPECT_EQ(shown()->message(), "come and play\n\nSocialDialog_friends 2");
    press("SocialDialog_send");
    ASSERT_TRUE(waitFor([&] { return dialogs().size() == 1; }));
    // The next page asks again; the player cancels it.
    ASSERT_TRUE(waitFor([&] { return shown() != nullptr; }));
    EXPECT_EQ(shown()->message(), "come and play\n\nSocialDialog_friends 1");
    press("SocialDialog_cancel");
    settle();
    // The first page stays sent, and cancelling the second adds nothing to it.
    EXPECT_EQ(dialogs(), std::vector<std::string>{"100002,100003"});
    EXPECT_FALSE(shown());
}

TEST(FacebookRules, ARequestDialogTellsItsKindMessageAndFriends) {
    using game::core::services::socialRequestText;
    const auto energy = socialRequestText({{"to", "1,2"}, {"message", "help"}, {"action_type", "ASKFOR"}});
    EXPECT_EQ(energy.titleKey, "SocialDialog_energyTitle");
    EXPECT_EQ(energy.message, "help");
    EXPECT_EQ(energy.friends, 2u);
    const auto invite = socialRequestText({{"message", "play"}, {"to", "7"}});
    EXPECT_EQ(invite.titleKey, "SocialDialog_inviteTitle");
    EXPECT_EQ(invite.friends, 1u);
    EXPECT_EQ(socialRequestText({{"to", ""}}).friends, 0u);
    // Empty parts between commas are not counted: "1,,2," holds only 1 and 2.
    EXPECT_EQ(socialRequestText({{"to", "1,,2,"}}).friends, 2u);
}

TEST(FacebookRules, ARequestDialogWithoutAStageIsCancelled) {
    // A list and not a flag, so that a second answer to the same request would be noticed.
    std::vector<bool> answers;
    auto presenter = game::core::services::socialRequestDialogPresenter({});
    platform::host::log::Capture capture;
    presenter("apprequests", {{"to", "1"}}, [&answers](bool confirmed) { answers.push_back(confirmed); });
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST(FacebookRules, LocaleAndPictureAddresses) {
    game::core::services::FacebookOptions options;
    options.graphUrl = "https://graph.example/";
    Facebook facebook(options);
    // An empty id gives an empty address instead of one with the id missing from its middle.
    EXPECT_EQ(facebook.getFacebookPictureURLFromId(""), "");
    EXPECT_EQ(facebook.getFacebookPictureURLFromId("42"), "https://graph.example/42/picture/");
    // The Spanish variants map to es_ES, en_US is kept, and the remaining values, the empty one
    // included, fall back to en_EN.
    const std::pair<const char*, const char*> locales[] = {{"es_LA", "es_ES"}, {"es_CO", "es_ES"},
                                                           {"es_ES", "es_ES"}, {"en_US", "en_US"},
                                                           {"fr_FR", "en_EN"}, {"", "en_EN"}};
    for (const auto& [given, expected] : locales) {
        // The same service takes all the profiles in turn, so each has to replace the previous
        // locale: fr_FR after en_US must give en_EN.
        facebook.onFBUserLoaded(Object{{"name", "X"}, {"locale", given}});
        EXPECT_EQ(facebook.getLocale(), expected) << given;
    }
}

TEST(FacebookRules, AProfileThatIsNotAnObjectIsNotTakenIn) {
    Facebook facebook(game::core::services::FacebookOptions{});
    platform::host::log::Capture capture;
    // Neither an array nor an object that reports an error is a profile, so the user's name stays
    // empty after both.
    facebook.onFBUserLoaded(Object::array({1, 2}));
    facebook.onFBUserLoaded(Object{{"error", "token"}});
    EXPECT_TRUE(capture.contains("did not load"));
    EXPECT_EQ(facebook.getUser(), "");
    // Of the three entries, one has no id and one is a plain number. Both are skipped without
    // losing the good entry between them.
    facebook.onLoadAppFriends(
        Object{{"data", Object::array({Object{{"name", "NoId"}}, Object{{"id", "7"}, {"name", "Y"}}, 5})}});
    ASSERT_EQ(facebook.getAppFriends().size(), 1U);
    EXPECT_EQ(facebook.getAppFriends()[0]["id"], "7");
}

} // namespace
