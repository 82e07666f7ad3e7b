/*
 * Drives a social SDK for session login, graph reads, request dialogs, story posts and clearing
 * pending requests. An operation first passes the offline guard, which keeps a replay of the whole
 * call, then the session check, which may put up the login view and drops the call. Reads hand
 * their reply straight to the caller's callback, while dialogs, posts and deletions run through
 * tryToSend, which listens for a missing permission and can send once more. A successful session
 * opening stores the token and marks the service initiated before the session handler hears of it.
 */
#include "core/services/facebook/FacebookMobile.h"

#include "core/services/display/Display.h"
#include "core/services/facebook/FacebookMobileLoginView.h"
#include "core/services/networkStatus/NetworkGuard.h"
#include "platform/host/Log.h"

#include <algorithm>

namespace game::core::services {

namespace {
constexpr const char* kTag = "facebook";
constexpr const char* kLoginTag = "login";
} // namespace

// Static, so it outlives a driver and is shared between drivers; each successful opening
// overwrites it.
std::string FacebookMobile::token;
bool FacebookMobile::hasOpenSesion = false;
// Used twice: as the request when a session opens, and as the filter in askPermissions for what
// may be asked for again.
const std::vector<std::string> FacebookMobile::ALLOWED_PERMISSIONS = {"publish_actions"};

FacebookMobile::FacebookMobile(SessionHandler sessionHandler, std::shared_ptr<platform::sdk::SocialSdk> sdk,
                               const std::string& appId, std::string energyObjectId, bool sdkLogging)
    : fbInitCallBack_(std::move(sessionHandler)), sdk_(std::move(sdk)),
      energyObjectId_(std::move(energyObjectId)) {
    // Without an SDK the driver stays inert: no session can open, so isLoggedIn stays false and
    // the operations stop there.
    if (!sdk_) return;
    sdk_->init(appId, sdkLogging);
    hasOpenSesion = sdk_->isSessionOpen();
}

FacebookMobile::~FacebookMobile() {
    endLifetime();
    // The view's listeners capture this, so they are removed and the view is taken off the display
    // before the members go.
    if (loginView_) closeLoginView();
}

// True means the call was put off and the caller must return at once. The replay runs the whole
// method again, so it must capture its arguments by value, and it meets the guard and the session
// check afresh.
bool FacebookMobile::offline(std::function<void()> replay) {
    return deferWhileOffline(networkStatusService_.get(), std::move(replay), *this);
}

void FacebookMobile::initialize() {
    if (offline([this] { initialize(); })) return;
    startFacebookSesion();
}

void FacebookMobile::startFacebookSesion() {
    if (offline([this] { startFacebookSesion(); })) return;
    if (!sdk_) return;
    // Shared by both ways in: a session that is already open and the SDK's later answer. Only an
    // opened session gets past the two early returns to the token and the handler.
    auto opened = [this](const platform::sdk::SessionAnswer& answer) {
        if (answer.outcome == platform::sdk::SessionAnswer::Outcome::Failed) {
            platform::host::log::warn(kTag, "the social session did not open: " + answer.errorText);
            if (loginView_) closeLoginView();
            return;
        }
        // Unlike a failure, a cancel leaves a shown login view up, so the player can choose again.
        if (answer.outcome == platform::sdk::SessionAnswer::Outcome::Cancelled) return;
        token = sdk_->accessToken();
        // The flag is copied and cleared before the handler runs, so one login from the view
        // reports reload = true once and a later opening reports false. serviceInitiated_ is also
        // set first, so operations started inside the handler pass isLoggedIn.
        const bool reload = reloadGame_;
        reloadGame_ = false;
        serviceInitiated_ = true;
        if (fbInitCallBack_) fbInitCallBack_(token, reload);
    };
    // With a session already open the handler runs inside this call, before it returns, and the
    // player is not asked.
    if (sdk_->isSessionOpen()) {
        opened(platform::sdk::SessionAnswer{platform::sdk::SessionAnswer::Outcome::Opened, ""});
        return;
    }
    sdk_->openSessionWithPublishPermissions(ALLOWED_PERMISSIONS, *this, opened);
}

bool FacebookMobile::isLoggedIn(bool askForLogin) {
    // A true result implies that sdk_ is not null, since serviceInitiated_ is set only after
    // startFacebookSesion has checked it. The operations rely on this when they use sdk_ without a
    // test of their own.
    if ((sdk_ && sdk_->isSessionOpen()) || serviceInitiated_) return true;
    // At most one view is up at a time, and none is made without a display. The result is still
    // false after showing it: the operation that asked is dropped, not resumed after the login.
    if (askForLogin && !loginView_ && displayService_) {
        loginView_ = std::make_shared<FacebookMobileLoginView>();
        loginView_->addEventListener(CLOSE_LOGIN_VIEW, *this, kLoginTag, [this] { closeLoginView(); });
        loginView_->addEventListener(LOGIN_FROM_VIEW, *this, kLoginTag, [this] {
            // Set before the session starts, because an open session answers during the call and
            // reads the flag there.
            reloadGame_ = true;
            startFacebookSesion();
        });
        displayService_->show(loginView_);
    }
    return false;
}

void FacebookMobile::closeLoginView() {
    // Taking the pointer out first makes a nested call find null and return, while the local copy
    // keeps the view alive until the display has let go of it.
    auto view = std::move(loginView_);
    loginView_.reset();
    if (!view) return;
    view->removeEventListener(CLOSE_LOGIN_VIEW, *this, kLoginTag);
    view->removeEventListener(LOGIN_FROM_VIEW, *this, kLoginTag);
    // The display may have been emptied already (the map's set-up does it): removing tolerates it.
    if (displayService_) displayService_->remove(view);
}

namespace {
// Graph replies go on as they came; a refused read answers with its error, as the SDK said it.
platform::Object replyDocument(const platform::sdk::SocialReply& reply) {
    // Callers tell a refused read by the "error" key: a reply with error "denied" arrives as
    // {"error": "denied"}.
    if (reply.ok()) return reply.data;
    return platform::Object{{"error", reply.error}};
}
} // namespace

void FacebookMobile::loadFBUser(const Reply& callback) {
    if (offline([this, callback] { loadFBUser(callback); })) return;
    if (!isLoggedIn()) return;
    sdk_->graphRequest(
        "me", {{"fields", "name,picture,locale,currency,email,gender,devices"}},
        platform::sdk::GraphMethod::Get, *this,
        [callback](const platform::sdk::SocialReply& reply) { callback(replyDocument(reply)); });
}

void FacebookMobile::loadInvitableFriends(int width, int height, const Reply& callback) {
    if (offline([this, width, height, callback] { loadInvitableFriends(width, height, callback); })) return;
    if (!isLoggedIn()) return;
    // The size goes into the field list itself: width 100 and height 80 give
    // "picture.width(100).height(80),name".
    const std::string fields =
        "picture.width(" + std::to_string(width) + ").height(" + std::to_string(height) + "),name";
    sdk_->graphRequest(
        "me/invitable_friends", {{"limit", "1000"}, {"fields", fields}}, platform::sdk::GraphMethod::Get,
        *this, [callback](const platform::sdk::SocialReply& reply) { callback(replyDocument(reply)); });
}

void FacebookMobile::loadAppFriends(const Reply& callback) {
    if (offline([this, callback] { loadAppFriends(callback); })) return;
    if (!isLoggedIn()) return;
    sdk_->graphRequest(
        "me/friends", {}, platform::sdk::GraphMethod::Get, *this,
        [callback](const platform::sdk::SocialReply& reply) { callback(replyDocument(reply)); });
}

void FacebookMobile::sendRequestDialog(const platform::sdk::RequestDialog& request,
                                       const platform::sdk::SocialParams& params,
                                       const std::function<void()>& onSent) {
    // Everything is captured by value because the send may run a second time, after a permission
    // was granted and this call has long returned.
    tryToSend([this, request, params, onSent](const std::function<void()>& answered) {
        sdk_->requestDialog(
            request, params, *this, [answered, onSent](const platform::sdk::SocialReply& reply) {
                // Comes before the error check so that the permission listener is removed for a
                // failed dialog too; onSent runs only for a dialog that was sent.
                answered();
                if (!reply.ok()) {
                    platform::host::log::info(kTag, "a request dialog ended without sending: " + reply.error);
                    return;
                }
                onSent();
            });
    });
}

// pageIds is what this dialog addresses; ids and page are passed through unchanged. After page 0
// the continuation gets the full list and 0 again, so moving on to page 1 is the caller's job.
void FacebookMobile::sendInvitesPaginated(const std::string& pageIds, const std::string& message,
                                          const std::vector<std::string>& ids, int page,
                                          const Continuation& continuation) {
    if (offline([this, pageIds, message, ids, page, continuation] {
            sendInvitesPaginated(pageIds, message, ids, page, continuation);
        }))
        return;
    if (!isLoggedIn()) return;
    using platform::sdk::RequestDialog;
    sendRequestDialog(RequestDialog{RequestDialog::Kind::Invitation, ids, page},
                      {{"to", pageIds}, {"message", message}},
                      [ids, message, page, continuation] { continuation(ids, message, page); });
}

void FacebookMobile::sendEnergyPaginated(const std::string& pageIds, const std::string& message,
                                         const std::vector<std::string>& ids, int page,
                                         const Continuation& continuation) {
    if (offline([this, pageIds, message, ids, page, continuation] {
            sendEnergyPaginated(pageIds, message, ids, page, continuation);
        }))
        return;
    if (!isLoggedIn()) return;
    using platform::sdk::RequestDialog;
    // Differs from an invitation in its kind and in the two extra parameters that name the action
    // and the object asked for.
    sendRequestDialog(
        RequestDialog{RequestDialog::Kind::EnergyRequest, ids, page},
        {{"to", pageIds}, {"message", message}, {"action_type", "ASKFOR"}, {"object_id", energyObjectId_}},
        [ids, message, page, continuation] { continuation(ids, message, page); });
}

void FacebookMobile::challengeNotification(const std::string& userId, const std::string& message,
                                           const std::function<void()>& callback) {
    if (offline([this, userId, message, callback] { challengeNotification(userId, message, callback); }))
        return;
    // Passing false keeps the login view away: without a session the notification is dropped
    // silently.
    if (!isLoggedIn(false)) return;
    using platform::sdk::RequestDialog;
    sendRequestDialog(RequestDialog{RequestDialog::Kind::Challenge, {}, 0},
                      {{"to", userId}, {"message", message}}, [callback] {
                          // The callback may be empty here.
                          if (callback) callback();
                      });
}

void FacebookMobile::share(const platform::Object& story) {
    if (offline([this, story] { share(story); })) return;
    if (!isLoggedIn()) return;
    platform::sdk::SocialParams params;
    // The five fields go out in this order whatever the story holds; one that is missing or not a
    // string is sent as "". Other keys, such as level, are not sent.
    for (const char* field : {"link", "picture", "name", "caption", "description"}) {
        const auto it = story.find(field);
        params.emplace_back(field, it != story.end() && it->is_string() ? it->get<std::string>() : "");
    }
    tryToSend([this, params](const std::function<void()>& answered) {
        sdk_->graphRequest("me/feed", params, platform::sdk::GraphMethod::Post, *this,
                           [answered](const platform::sdk::SocialReply&) { answered(); });
    });
}

void FacebookMobile::deleteFBPendingRequests() {
    if (offline([this] { deleteFBPendingRequests(); })) return;
    if (!isLoggedIn()) return;
    sdk_->graphRequest(
        "me/apprequests", {}, platform::sdk::GraphMethod::Get, *this,
        [this](const platform::sdk::SocialReply& reply) {
            // A failed reply or one without a "data" array ends here with nothing deleted; an
            // empty array simply gives the loop nothing to do.
            if (!reply.ok() || !reply.data.contains("data") || !reply.data["data"].is_array()) {
                platform::host::log::warn(kTag, "the pending requests could not be listed");
                return;
            }
            for (const auto& request : reply.data["data"]) {
                // An entry without a string id is skipped and the rest are still handled.
                if (!request.is_object() || !request.contains("id") || !request["id"].is_string()) continue;
                const std::string id = request["id"].get<std::string>();
                // Each deletion has its own permission listener and possible resend, and the loop
                // does not wait for one reply before starting the next.
                tryToSend([this, id](const std::function<void()>& answered) {
                    sdk_->graphRequest(id, {}, platform::sdk::GraphMethod::Delete, *this,
                                       [answered](const platform::sdk::SocialReply&) { answered(); });
                });
            }
        });
}

void FacebookMobile::tryToSend(const Send& send) {
    if (!sdk_) return;
    // Holds the listener's id, with 0 meaning none. It is shared because the lambda needs the id,
    // which is known only once addPermissionListener has returned. The permission report and the
    // send's answer both check it: whichever comes first removes the listener and writes 0, and
    // the other then does nothing.
    auto listener = std::make_shared<std::uint64_t>(0);
    const platform::events::Owner self(*this);
    *listener =
        sdk_->addPermissionListener([this, self, listener, send](const std::vector<std::string>& missing) {
            // The lifetime check comes first, since sdk_ is a member and may be reached only while
            // the driver lives.
            if (self.expired() || *listener == 0) return;
            sdk_->removePermissionListener(*listener);
            *listener = 0;
            askPermissions(missing, send);
        });
    // Sent after the listener is in place, so a report raised during the send itself is caught.
    send([this, self, listener] {
        if (self.expired() || *listener == 0) return;
        sdk_->removePermissionListener(*listener);
        *listener = 0;
    });
}

void FacebookMobile::askPermissions(const std::vector<std::string>& missing, const Send& send) {
    if (offline([this, missing, send] { askPermissions(missing, send); })) return;
    // Keeps allowed permissions, each once: missing {"publish_actions", "email",
    // "publish_actions"} leaves {"publish_actions"}.
    std::vector<std::string> wanted;
    for (const auto& permission : missing)
        if (std::find(ALLOWED_PERMISSIONS.begin(), ALLOWED_PERMISSIONS.end(), permission) !=
                ALLOWED_PERMISSIONS.end() &&
            std::find(wanted.begin(), wanted.end(), permission) == wanted.end())
            wanted.push_back(permission);
    // Nothing the game may ask for is missing, so the player is not bothered and the send is not
    // repeated.
    if (wanted.empty()) return;
    sdk_->reauthorizeWithPublishPermissions(wanted, *this,
                                            [send](const platform::sdk::SessionAnswer& answer) {
                                                if (!answer.opened()) return;
                                                // Once more, without asking again: a network that still
                                                // refuses gets no loop.
                                                send([] {});
                                            });
}

} // namespace game::core::services
