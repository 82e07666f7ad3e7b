#pragma once
// The social SDK of the browser build: the canvas page that hosts the game is the social network's
// client (web/social.js), and this SDK reaches it through the page bridge. The page signs in,
// reads the graph, draws the request dialogs and posts stories; the game only calls its functions
// and takes its callbacks:
//
//   SDK operation                          page function (callback with the answer)
//   openSessionWithPublishPermissions      "setInitFacebookFromSWF"() ("initFacebookCallback"(token))
//   graph GET "me"                         "getUserData"() ("getUserData"(profile))
//   graph GET "me/invitable_friends"       "getInvitableFriends"(width, height) (same name, reply)
//   graph GET "me/friends"                 "getAppFriends"() (same name, reply)
//   graph POST "me/feed"                   "share"(story) ("share"())
//   graph GET "me/apprequests"             "deletePendingRequestFromUser"() (same name, nothing)
//   invitation dialog                      "inviteFriendPaginated"(pageIds, message, ids, page)
//   energy-request dialog                  "sendEnergyPaginated"(pageIds, message, ids, page)
//   challenge dialog                       "challengeRequest"(userId, message) ("challengeRequest"())
//   reauthorizeWithPublishPermissions      "reauthorizeSocialSession"(permissions) (same name, granted)
//   init                                   "initSocialSdk"({appId, endpoint, energyObjectId, logging})
//
// The page answers what did not go through with "socialRequestFailed"(name, error) and reports
// missing permissions first with "socialPermissionNeeded"(permissions). Each function answers in
// the order it was called (the page runs one dialog at a time), so answers are matched to the
// oldest call of that name. Listing the pending requests deletes them on the page, which then
// answers an empty list: nothing is left for the caller to delete. Other graph requests are not
// offered by the page and fail.
//
// No session is open at launch: the page's own session (kept by the page, or a new sign-in) is
// what "setInitFacebookFromSWF" answers. The access token crosses the bridge once, in
// "initFacebookCallback", and is never logged here. The dialogs are the page's own: a dialog
// presenter set here is not used.

#include "platform/events/Trackable.h"
#include "platform/host/PageBridge.h"
#include "platform/sdk/SocialSdk.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::backends::web {

class WebSocialSdk final : public sdk::SocialSdk, public events::Trackable {
public:
    /// The page's social functions through `page` (which must outlive this SDK); the page reaches
    /// the social network at `endpoint` (https only, ends in "/") and asks for energy with the
    /// network's object `energyObjectId`.
    WebSocialSdk(host::PageBridge& page, std::string endpoint, std::string energyObjectId);
    ~WebSocialSdk() override;
    WebSocialSdk(const WebSocialSdk&) = delete;
    WebSocialSdk& operator=(const WebSocialSdk&) = delete;

    void init(const std::string& appId, bool logging) override;
    [[nodiscard]] bool isSessionOpen() const override { return !token_.empty(); }
    [[nodiscard]] std::string accessToken() const override { return token_; }
    void openSessionWithPublishPermissions(const std::vector<std::string>& permissions,
                                           const events::Owner& owner, SessionCallback done) override;
    void reauthorizeWithPublishPermissions(const std::vector<std::string>& permissions,
                                           const events::Owner& owner, SessionCallback done) override;
    void graphRequest(const std::string& path, const sdk::SocialParams& params, sdk::GraphMethod method,
                      const events::Owner& owner, ReplyCallback done) override;
    void dialog(const std::string& name, const sdk::SocialParams& params, const events::Owner& owner,
                ReplyCallback done) override;
    void requestDialog(const sdk::RequestDialog& request, const sdk::SocialParams& params,
                       const events::Owner& owner, ReplyCallback done) override;
    [[nodiscard]] bool isHostPage() const override { return true; }
    void setDialogPresenter(sdk::DialogPresenter presenter) override;
    std::uint64_t addPermissionListener(PermissionListener listener) override;
    void removePermissionListener(std::uint64_t id) override;

    /// Picture sizes asked in an invitable-friends request's fields ("picture.width(W).height(H),name");
    /// none when the fields say no size.
    [[nodiscard]] static std::optional<std::pair<int, int>> pictureSize(const std::string& fields);

private:
    struct PendingReply {
        events::Owner owner;
        ReplyCallback done;
        /// The answer when the page's callback carries nothing (a story, the pending requests).
        Object answerWithoutData;
    };
    struct PendingSession {
        events::Owner owner;
        SessionCallback done;
    };

    void registerCallbacks();
    /// Calls the page's `name` and waits for its callback; a page without it fails the request.
    void ask(const std::string& name, const std::vector<Object>& args, const events::Owner& owner,
             ReplyCallback done, Object answerWithoutData = Object());
    void answer(const std::string& name, sdk::SocialReply reply);
    void failLater(const std::string& name, const std::string& error);
    void onSession(const std::vector<Object>& args);
    void onReauthorized(const std::vector<Object>& args);
    void onPermissionNeeded(const std::vector<Object>& args);
    void onLater();

    host::PageBridge& page_;
    std::string endpoint_;
    std::string energyObjectId_;
    std::string token_;
    std::map<std::string, std::deque<PendingReply>> pending_;
    std::deque<PendingSession> sessions_;
    std::deque<PendingSession> reauthorizations_;
    std::vector<std::pair<std::string, std::string>> failures_;
    std::map<std::uint64_t, PermissionListener> permissionListeners_;
    std::uint64_t nextListener_ = 1;
};

} // namespace platform::backends::web
