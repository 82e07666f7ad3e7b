#pragma once
// The social SDK over HTTPS: every call is a JSON POST to the social network's endpoint, through
// the host's URL loader (certificates verified), the session's token in an "Authorization:
// Bearer" header (never in an address, never logged).
//
//   <endpoint>session/open         {appId, permissions}   -> {accessToken, expiresAt, permissions}
//                                                             or {cancelled: true}
//   <endpoint>session/permissions  {permissions}          -> {granted: [...]} or {cancelled: true}
//   <endpoint>graph                {path, method, params} -> the graph reply
//   <endpoint>dialog               {name, params}         -> {request, to} or {cancelled: true}
//
// A refusal is an HTTP error with {"error": {"type", "message", "missing"?}}: "token" (the session
// is over: it is closed here), "permission" (missing permissions: the listeners hear of them
// first), anything else a plain failure. A reply that is not a JSON document is a failure.
//
// The open session is kept in a storage object ({accessToken, expiresAt}), so that the next run
// starts with it open, as a phone keeps its social session; an expired one is dropped at init.

#include "platform/host/Clock.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/UrlLoader.h"
#include "platform/sdk/SocialSdk.h"

#include <map>
#include <memory>
#include <optional>

namespace platform::sdk {

class HttpSocialSdk final : public SocialSdk, public events::Trackable {
public:
    /// `endpoint` is an https:// address ending in "/". `loader` and `clock` are borrowed and
    /// must outlive the SDK; `session` may be null (nothing is then kept between runs).
    HttpSocialSdk(std::string endpoint, host::UrlLoader& loader, const host::Clock& clock,
                  std::shared_ptr<host::StorageObject> session);

    void init(const std::string& appId, bool logging) override;
    [[nodiscard]] bool isSessionOpen() const override;
    [[nodiscard]] std::string accessToken() const override { return isSessionOpen() ? token_ : ""; }
    void openSessionWithPublishPermissions(const std::vector<std::string>& permissions,
                                           const events::Owner& owner, SessionCallback done) override;
    void reauthorizeWithPublishPermissions(const std::vector<std::string>& permissions,
                                           const events::Owner& owner, SessionCallback done) override;
    void graphRequest(const std::string& path, const SocialParams& params, GraphMethod method,
                      const events::Owner& owner, ReplyCallback done) override;
    void dialog(const std::string& name, const SocialParams& params, const events::Owner& owner,
                ReplyCallback done) override;
    void setDialogPresenter(DialogPresenter presenter) override { presenter_ = std::move(presenter); }
    std::uint64_t addPermissionListener(PermissionListener listener) override;
    void removePermissionListener(std::uint64_t id) override;

    /// Forgets the session (here and in storage).
    void closeSession();

private:
    using Answer = std::function<void(const host::UrlResponse& response, const Object& document)>;
    void post(const std::string& route, const Object& body, const events::Owner& owner, Answer answer);
    void sessionCall(const std::string& route, const Object& body, const events::Owner& owner,
                     SessionCallback done, bool keepsToken);
    SocialReply replyOf(const host::UrlResponse& response, const Object& document);
    void sendDialog(const std::string& name, const SocialParams& params, const events::Owner& owner,
                    ReplyCallback done);

    std::string endpoint_;
    host::UrlLoader& loader_;
    const host::Clock& clock_;
    std::shared_ptr<host::StorageObject> session_;
    std::string appId_;
    bool logging_ = false;
    std::string token_;
    std::int64_t expiresAt_ = 0;
    DialogPresenter presenter_;
    std::map<std::uint64_t, PermissionListener> permissionListeners_;
    std::uint64_t nextListener_ = 1;
};

} // namespace platform::sdk
