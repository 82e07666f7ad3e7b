/*
 * Connects the game to the social network over two routes: `FacebookMobile` on top of the SDK, and
 * named calls to the host page when it is available and the SDK is not the page's own. Answers
 * from both routes end in the same handlers, which store the session, profile or friends lists and
 * then dispatch a `FacebookServiceEvent`. Invitations and energy requests are sent page by page,
 * the next page being started by a callback. The first-time chain waits for a profile, then runs
 * the energy inbox, the invitations and the energy requests in that order.
 */
#include "core/services/facebook/Facebook.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/display/Display.h"
#include "core/settings/Settings.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/host/PageBridge.h"
#include "platform/sdk/HttpSocialSdk.h"

#include <algorithm>

namespace game::core::services {

namespace {

constexpr const char* kTag = "facebook";
constexpr const char* kChainTag = "first-time chain";

std::string textField(const platform::Object& o, const char* key) {
    if (!o.is_object()) return "";
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

// picture.data.url, or "".
std::string pictureUrl(const platform::Object& o) {
    if (!o.is_object() || !o.contains("picture") || !o["picture"].is_object()) return "";
    const auto& picture = o["picture"];
    if (!picture.contains("data") || !picture["data"].is_object()) return "";
    return textField(picture["data"], "url");
}

// The entries of a friends reply; empty (with a log line) when the reply has none.
const platform::Object* dataList(const platform::Object& reply, const char* what) {
    // The returned pointer leads into `reply`, so it may be used only while that reply is alive.
    if (reply.is_object() && reply.contains("data") && reply["data"].is_array()) return &reply["data"];
    platform::host::log::warn(kTag, std::string("the ") + what + " reply has no list of friends: " +
                                        (reply.is_object() && reply.contains("error") ? reply["error"].dump()
                                                                                      : std::string("none")));
    return nullptr;
}

// Settles the addresses and the SDK before the service is built. "social.endpoint" wins; without
// it the content server's address gets "social/" appended, so "base" and "base/" both become
// "base/social/". The SDK comes from the runtime's factory when there is one, otherwise from
// `HttpSocialSdk`; with no runtime it stays null.
FacebookOptions optionsFromSettings() {
    FacebookOptions options;
    const auto settings = core::settings::Settings::current();
    std::string endpoint;
    if (settings) {
        endpoint = settings->getString("social.endpoint", "");
        if (endpoint.empty()) {
            const std::string content = settings->getString("content.server_url", "");
            if (!content.empty()) endpoint = content + (content.back() == '/' ? "" : "/") + "social/";
        }
        options.appId = settings->getString("social.appId", "quillmark-dev");
        options.energyObjectId = settings->getString("social.energyObjectId", "energy");
        options.sdkLogging = settings->getString("social.sdkLogging", "") == "true";
    }
    if (!endpoint.empty() && endpoint.back() != '/') endpoint += '/';
    // A configured "social.graphUrl" is taken as written and has to bring its own final slash,
    // because the picture address appends the id directly. The endpoint used in its place has been
    // given one above.
    options.graphUrl = settings ? settings->getString("social.graphUrl", endpoint) : endpoint;
    if (auto* runtime = bootstrap::Runtime::current()) {
        if (const auto& factory = runtime->socialSdkFactory()) {
            options.sdk = factory(endpoint, options.energyObjectId);
            return options;
        }
        auto& host = runtime->host();
        options.sdk = std::make_shared<platform::sdk::HttpSocialSdk>(endpoint, host.loader(), host.clock(),
                                                                     host.storage().object("social_session"));
    } else {
        platform::host::log::error(kTag, "no runtime: the social network cannot be reached");
    }
    return options;
}

} // namespace

Facebook::Facebook() : Facebook(optionsFromSettings()) {}

// `FacebookMobile` receives a callback that captures `this`, so it must not outlive the service.
Facebook::Facebook(FacebookOptions options) : options_(std::move(options)) {
    facebookMobile_ = std::make_unique<FacebookMobile>(
        [this](const std::string& token, bool reloadGame) { onFBInit(token, reloadGame); }, options_.sdk,
        options_.appId, options_.energyObjectId, options_.sdkLogging);
}

Facebook::~Facebook() {
    // Ended first, while the members its callback reaches still exist; plain member destruction
    // would follow the order of declaration instead.
    facebookMobile_.reset();
}

void Facebook::setDisplayService(std::shared_ptr<Display> display) {
    display_ = std::move(display);
    // Hands on the member, since the parameter was emptied by the move.
    facebookMobile_->setDisplayService(display_);
}

void Facebook::setNetworkStatusService(std::shared_ptr<NetworkStatus> networkStatus) {
    networkStatus_ = std::move(networkStatus);
    facebookMobile_->setNetworkStatusService(networkStatus_);
}

void Facebook::setDialogPresenter(platform::sdk::DialogPresenter presenter) {
    if (options_.sdk) options_.sdk->setDialogPresenter(std::move(presenter));
}

// The page is called here only when the SDK is not the page's own: that one carries every
// operation to the page already.
platform::host::PageBridge* Facebook::bridge() const {
    if (options_.sdk && options_.sdk->isHostPage()) return nullptr;
    // Looked up at each call rather than stored, so the answer follows the runtime and the state
    // of the bridge at that moment.
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) return nullptr;
    auto& bridge = runtime->host().bridge();
    return bridge.isAvailable() ? &bridge : nullptr;
}

void Facebook::callPage(const std::string& name, const std::vector<platform::Object>& args) {
    auto* page = bridge();
    if (!page) return;
    // Registered before the call goes out, so that an answer finds its callback already in place.
    registerPageCallbacks();
    page->call(name, args);
}

// The page answers through callbacks by name; an answer for a service that is gone is dropped.
void Facebook::registerPageCallbacks() {
    auto* page = bridge();
    // The flag keeps repeated calls from adding the callbacks again. It is set only once a page is
    // there, so an attempt without one leaves the registration to a later call.
    if (!page || pageCallbacksRegistered_) return;
    pageCallbacksRegistered_ = true;
    // The callbacks capture `this` as a plain pointer and can be called after the service has
    // gone; `self.expired()` has to be tested before any member is touched.
    const platform::events::Owner self(*this);
    // An argument the page left out reads as a null object, which the type checks in the callbacks
    // and handlers then turn away.
    auto arg = [](const std::vector<platform::Object>& args, std::size_t i) {
        return i < args.size() ? args[i] : platform::Object();
    };
    // Entries that are not text are dropped, and anything but an array gives no ids, which leaves
    // the paginated senders nothing to send.
    auto idsOf = [](const platform::Object& list) {
        std::vector<std::string> ids;
        if (list.is_array())
            for (const auto& id : list)
                if (id.is_string()) ids.push_back(id.get<std::string>());
        return ids;
    };
    page->addCallback("initFacebookCallback", [this, self, arg](const std::vector<platform::Object>& args) {
        if (self.expired()) return;
        const auto token = arg(args, 0);
        if (!token.is_string() || token.get<std::string>().empty()) {
            platform::host::log::warn(kTag, "the page opened no session");
            return;
        }
        onFBInit(token.get<std::string>());
    });
    page->addCallback("getUserData", [this, self, arg](const std::vector<platform::Object>& args) {
        if (!self.expired()) onFBUserLoaded(arg(args, 0));
    });
    page->addCallback("getInvitableFriends", [this, self, arg](const std::vector<platform::Object>& args) {
        if (!self.expired()) onLoadInvitableFriends(arg(args, 0));
    });
    page->addCallback("getAppFriends", [this, self, arg](const std::vector<platform::Object>& args) {
        if (!self.expired()) onLoadAppFriends(arg(args, 0));
    });
    // The page hands back the full id list, the message and the number of the page to send next.
    // Without a text message and a whole page number the series stops here. The local `page` is
    // that number and hides the bridge pointer of the same name.
    page->addCallback(
        "inviteFriendPaginated", [this, self, arg, idsOf](const std::vector<platform::Object>& args) {
            if (self.expired()) return;
            const auto message = arg(args, 1);
            const auto page = arg(args, 2);
            if (!message.is_string() || !page.is_number_integer()) return;
            sendInvitesPaginated(idsOf(arg(args, 0)), message.get<std::string>(), page.get<int>());
        });
    // Has the same three arguments as the invitations; here the returned page number also confirms
    // the page before it, as `sendEnergyPaginated` shows.
    page->addCallback(
        "sendEnergyPaginated", [this, self, arg, idsOf](const std::vector<platform::Object>& args) {
            if (self.expired()) return;
            const auto message = arg(args, 1);
            const auto page = arg(args, 2);
            if (!message.is_string() || !page.is_number_integer()) return;
            sendEnergyPaginated(idsOf(arg(args, 0)), message.get<std::string>(), page.get<int>());
        });
    // Share, challenge request and deletion carry nothing back.
    for (const char* name : {"share", "challengeRequest", "deletePendingRequestFromUser"})
        page->addCallback(name, [](const std::vector<platform::Object>&) {});
}

void Facebook::initialize() {
    facebookMobile_->initialize();
    if (bridge()) callPage("setInitFacebookFromSWF", {});
}

// Both routes end here with a new session. The token is stored and the profile requested before
// the events go out, so listeners find `accessToken_` set; the request to reload the game comes
// last, after the token has been announced.
void Facebook::onFBInit(const std::string& token, bool reloadGame) {
    accessToken_ = token;
    loadFBUser();
    dispatchEventWith(FacebookServiceEvent::ACCESS_TOKEN_INITIALIZED, true, token);
    if (reloadGame) dispatchEventWith(FacebookServiceEvent::ASK_TO_RELOAD_GAME, true, token);
}

// With a page bridge the profile is asked for on both routes, and each usable answer runs
// `onFBUserLoaded`, so USER_INFO_LOADED can come more than once for one call.
void Facebook::loadFBUser() {
    const platform::events::Owner self(*this);
    facebookMobile_->loadFBUser([this, self](const platform::Object& profile) {
        if (!self.expired()) onFBUserLoaded(profile);
    });
    callPage("getUserData", {});
}

void Facebook::onFBUserLoaded(const platform::Object& profile) {
    // A failed load keeps the earlier profile and dispatches nothing, so code waiting for
    // USER_INFO_LOADED, the first-time chain included, goes on waiting.
    if (!profile.is_object() || profile.contains("error")) {
        platform::host::log::warn(kTag, "the profile did not load");
        return;
    }
    // Fields missing from a valid profile become empty texts rather than keeping old values, and
    // the event is still dispatched, with a picture address that may be empty.
    userName_ = textField(profile, "name");
    userImagePath_ = pictureUrl(profile);
    userLocale_ = textField(profile, "locale");
    userEmail_ = textField(profile, "email");
    userGender_ = textField(profile, "gender");
    if (userName_.empty() || userImagePath_.empty())
        platform::host::log::info(kTag, "the profile came without a name or a picture");
    dispatchEventWith(FacebookServiceEvent::USER_INFO_LOADED, true, userImagePath_);
}

void Facebook::loadInvitableFriends(int width, int height) {
    const platform::events::Owner self(*this);
    facebookMobile_->loadInvitableFriends(width, height, [this, self](const platform::Object& reply) {
        if (!self.expired()) onLoadInvitableFriends(reply);
    });
    callPage("getInvitableFriends", {width, height});
}

// The flag is set and the event dispatched even when the reply holds no list. Listeners are thus
// not left waiting, and an empty `friendsNoApp_` can mean a failed load as well as no friends.
void Facebook::onLoadInvitableFriends(const platform::Object& reply) {
    friendsNoAppInitialized_ = true;
    // A second answer replaces the list: the same friends are not listed twice.
    friendsNoApp_.clear();
    if (const auto* list = dataList(reply, "invitable friends")) {
        for (const auto& entry : *list) {
            const std::string name = textField(entry, "name");
            const std::string picture = pictureUrl(entry);
            const std::string id = textField(entry, "id");
            // All three fields are required here, because the picture is taken from the reply and
            // not derived from the id.
            if (name.empty() || picture.empty() || id.empty()) {
                platform::host::log::info(kTag,
                                          "an invitable friend without a name, picture or id is left out");
                continue;
            }
            friendsNoApp_.push_back(platform::Object{{"name", name}, {"picture", picture}, {"id", id}});
        }
    }
    dispatchEventWith(FacebookServiceEvent::FRIENDS_INFO_LOADED);
}

void Facebook::loadAppFriends() {
    const platform::events::Owner self(*this);
    facebookMobile_->loadAppFriends([this, self](const platform::Object& reply) {
        if (!self.expired()) onLoadAppFriends(reply);
    });
    callPage("getAppFriends", {});
}

// Works like `onLoadInvitableFriends`, replacing the list and dispatching in any case, but the
// picture address is built from the id. An entry without a picture is therefore kept.
void Facebook::onLoadAppFriends(const platform::Object& reply) {
    friendsAppInitialized_ = true;
    friendsWithApp_.clear();
    if (const auto* list = dataList(reply, "playing friends")) {
        for (const auto& entry : *list) {
            const std::string id = textField(entry, "id");
            const std::string name = textField(entry, "name");
            if (id.empty() || name.empty()) {
                platform::host::log::info(kTag, "a playing friend without a name or id is left out");
                continue;
            }
            friendsWithApp_.push_back(
                platform::Object{{"name", name}, {"picture", getFacebookPictureURLFromId(id)}, {"id", id}});
        }
    }
    dispatchEventWith(FacebookServiceEvent::APPFRIENDS_INFO_LOADED);
}

// Joins the ids of one page, counted from 0, with commas. If the limit were 3, page 1 of the ids a
// to e would run from index 3 up to 5 and give "d,e". A page past the end gives an empty text;
// `page` must not be negative, as it is cast to an unsigned type.
std::string Facebook::pageOf(const std::vector<std::string>& ids, int page) {
    std::string joined;
    const auto first = std::size_t(page) * MAX_INVITE_TOKENS;
    const auto end = std::min(first + MAX_INVITE_TOKENS, ids.size());
    for (auto i = first; i < end; ++i)
        joined += (i == first ? "" : ",") + ids[i];
    return joined;
}

namespace {
platform::Object listOf(const std::vector<std::string>& ids) {
    platform::Object list = platform::Object::array();
    for (const auto& id : ids)
        list.push_back(id);
    return list;
}
// The page must start within the list, otherwise the unsigned subtraction wraps to a huge number;
// the callers test this first. With a limit of 3, five ids give 3 for page 0 and 2 for page 1.
std::size_t pageSize(std::size_t count, int page) {
    const auto first = std::size_t(page) * Facebook::MAX_INVITE_TOKENS;
    return std::min(first + Facebook::MAX_INVITE_TOKENS, count) - first;
}
} // namespace

// Sends one page per call and leaves the next to the callback, which comes back here with the full
// list and the page number. With a limit of 3 and five ids, pages 0 and 1 are sent; page 2 would
// start at 6, past the end, and returns at once. An empty list returns on page 0.
void Facebook::sendInvitesPaginated(const std::vector<std::string>& ids, const std::string& message,
                                    int page) {
    if (page < 0 || std::size_t(page) * MAX_INVITE_TOKENS >= ids.size()) return;
    const std::string pageIds = pageOf(ids, page);
    const std::size_t count = pageSize(ids.size(), page);
    const int next = page + 1;
    facebookMobile_->sendInvitesPaginated(pageIds, message, ids, next,
                                          [this](const std::vector<std::string>& all, const std::string& text,
                                                 int p) { sendInvitesPaginated(all, text, p); });
    callPage("inviteFriendPaginated", {pageIds, message, listOf(ids), next});
    // Counts the ids of this page when the request is made, without waiting for its outcome.
    Analytics::sendAnalyticsEvent("design", "facebook:invite", std::to_string(count));
}

// A call for page n first reports page n - 1 as sent, then sends page n. With a limit of 3 and ids
// a to e, page 0 sends a, b, c; page 1 reports them and sends d, e; page 2 reports d, e and stops.
void Facebook::sendEnergyPaginated(const std::vector<std::string>& ids, const std::string& message,
                                   int page) {
    if (page < 0) return;
    // Tests the start of the previous page, not of this one, so that the call just past the end
    // still reports the last page. A page further out reports nothing.
    if (page >= 1 && std::size_t(page - 1) * MAX_INVITE_TOKENS < ids.size()) {
        const std::string sent = pageOf(ids, page - 1);
        dispatchEventWith(FacebookServiceEvent::FRIENDS_ENERGY_SUCCESS, false, sent);
        Analytics::sendAnalyticsEvent("design", "facebook:energy",
                                      std::to_string(pageSize(ids.size(), page - 1)));
    }
    // Must come after the report above: returning earlier would lose the success event of the last
    // page.
    if (std::size_t(page) * MAX_INVITE_TOKENS >= ids.size()) return;
    const std::string pageIds = pageOf(ids, page);
    const int next = page + 1;
    facebookMobile_->sendEnergyPaginated(pageIds, message, ids, next,
                                         [this](const std::vector<std::string>& all, const std::string& text,
                                                int p) { sendEnergyPaginated(all, text, p); });
    callPage("sendEnergyPaginated", {pageIds, message, listOf(ids), next});
}

void Facebook::share(const platform::Object& story) {
    facebookMobile_->share(story);
    // A story that goes to the page (through the bridge here, or the page's own SDK) is counted.
    if (options_.sdk && options_.sdk->isHostPage()) {
        Analytics::sendAnalyticsEvent("design", "facebook:share:" + textField(story, "level"));
        return;
    }
    // Without a page the story has gone to `FacebookMobile` only and is not counted.
    if (!bridge()) return;
    callPage("share", {platform::Object{{"message", textField(story, "message")},
                                        {"link", textField(story, "link")},
                                        {"picture", textField(story, "picture")},
                                        {"name", textField(story, "name")},
                                        {"caption", textField(story, "caption")},
                                        {"description", textField(story, "description")}}});
    Analytics::sendAnalyticsEvent("design", "facebook:share:" + textField(story, "level"));
}

void Facebook::challengeNotification(const std::string& userId, const std::string& message) {
    facebookMobile_->challengeNotification(userId, message, {});
    callPage("challengeRequest", {userId, message});
}

void Facebook::deleteFBPendingRequests() {
    facebookMobile_->deleteFBPendingRequests();
    callPage("deletePendingRequestFromUser", {});
}

std::string Facebook::getFacebookPictureURLFromId(const std::string& id) const {
    if (id.empty()) return "";
    return options_.graphUrl + id + "/picture/";
}

// Narrows the profile's locale to es_ES, en_EN or en_US and stores the result until the next
// profile load. The Latin American forms are mapped first, as the second test would otherwise turn
// them into English: "es_CO" gives "es_ES", while "fr_FR" or an empty locale gives "en_EN".
std::string Facebook::getLocale() {
    if (userLocale_ == "es_LA" || userLocale_ == "es_CO") userLocale_ = "es_ES";
    if (userLocale_ != "es_ES" && userLocale_ != "en_EN" && userLocale_ != "en_US") userLocale_ = "en_EN";
    return userLocale_;
}

void Facebook::invitePopUp(const std::string& popupQueue) {
    // Without a friends module the request is dropped silently.
    if (friendsController_) friendsController_->inviteFriendsPopup(popupQueue);
}

void Facebook::showInvitePopupOnly() {
    invitePopUp("map_queue");
}

// The chain: energy inbox, then invitations, then energy requests; once per run of the chain
// (a later profile load, such as a login during the run, makes no second inbox).
void Facebook::showFirstInvitePopUp(platform::events::Event&) {
    if (!FacebookMobile::hasOpenSesion) return;
    addEventListener(FacebookServiceEvent::USER_INFO_LOADED, *this, kChainTag, [this] { onChainProfile(); });
    // Set before the load, so that a profile arriving during `loadFBUser` itself already counts
    // for the chain.
    chainWaitsForProfile_ = true;
    loadFBUser();
}

void Facebook::onChainProfile() {
    // The profile listener stays subscribed after the chain has moved on; this test is what makes
    // later profiles pass without effect, and an inbox still open blocks a second one.
    if (!chainWaitsForProfile_ || inbox_) return;
    chainWaitsForProfile_ = false;
    if (!inboxFactory_) {
        platform::host::log::info(kTag, "no energy inbox: the chain goes on to the invitations");
        onInboxEnded();
        return;
    }
    inbox_ = inboxFactory_();
    // A factory that returns nothing is treated like a missing one: the chain goes on to the
    // invitations.
    if (!inbox_) return onInboxEnded();
    inbox_->addEventListener(EnergyInbox::MESSAGES_ENDED, *this, kChainTag, [this] { onInboxEnded(); });
}

void Facebook::onInboxEnded() {
    // Also reached without an inbox, when there was none to show; the clean-up is then skipped.
    if (inbox_) {
        inbox_->removeEventListener(EnergyInbox::MESSAGES_ENDED, *this, kChainTag);
        // Disposed now, but kept until the next run of the chain: its own dispatch is still going.
        retiredInbox_ = std::move(inbox_);
        inbox_.reset();
        retiredInbox_->dispose();
    }
    if (!friendsController_) {
        platform::host::log::warn(kTag, "no friends module: the chain ends before the invitations");
        return;
    }
    // Subscribed before the popup is opened, so that an end reported straight away is not missed.
    friendsController_->addEventListener(FriendsPopups::INVITE_FRIENDS_END, *this, kChainTag,
                                         [this] { onInvitationsEnded(); });
    friendsController_->inviteFriendsPopup("map_queue");
}

void Facebook::onInvitationsEnded() {
    // Unsubscribed so that the end of an invitation popup opened later, for example through
    // `invitePopUp`, does not bring up the energy requests again.
    friendsController_->removeEventListener(FriendsPopups::INVITE_FRIENDS_END, *this, kChainTag);
    friendsController_->energyFriendsPopup();
}

} // namespace game::core::services
