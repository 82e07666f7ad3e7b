#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/host/Object.h"
#include "platform/sdk/SocialSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
}

namespace game::core::services {

class Display;
class NetworkStatus;
class FacebookMobileLoginView;

/// The phone half of the social service: drives the social SDK (session with the permission to
/// publish, graph reads, request dialogs, stories), asks again for a missing permission, and shows
/// the game's social login view when an operation needs a session that is not open.
///
/// Every operation but the constructor first passes the network guard (offline it waits and is
/// replayed); operations that need a session are dropped after showing the login view when none
/// is open (the challenge notification drops without a view).
class FacebookMobile : public platform::events::Trackable {
public:
    using SessionHandler = std::function<void(const std::string& token, bool reloadGame)>;
    using Reply = std::function<void(const platform::Object& reply)>;
    using Continuation =
        std::function<void(const std::vector<std::string>& ids, const std::string& message, int page)>;

    /// The access token of the open session; "" before one opens. A secret: never log it.
    static std::string token;
    /// Whether a session from an earlier run was open when the driver was made; set once.
    static bool hasOpenSesion;
    /// The only permission the game asks for.
    static const std::vector<std::string> ALLOWED_PERMISSIONS;
    static constexpr char LOGIN_FROM_VIEW[] = "login_from_view";
    static constexpr char CLOSE_LOGIN_VIEW[] = "close_login_view";

    /// Starts `sdk` with the application id (and its log when `sdkLogging`) and records whether a
    /// session is already open.
    FacebookMobile(SessionHandler sessionHandler, std::shared_ptr<platform::sdk::SocialSdk> sdk,
                   const std::string& appId, std::string energyObjectId, bool sdkLogging);
    ~FacebookMobile() override;
    FacebookMobile(const FacebookMobile&) = delete;
    FacebookMobile& operator=(const FacebookMobile&) = delete;

    /// Services set by the social service.
    void setDisplayService(std::shared_ptr<Display> display) { displayService_ = std::move(display); }
    void setNetworkStatusService(std::shared_ptr<NetworkStatus> network) {
        networkStatusService_ = std::move(network);
    }

    /// Opens the session.
    void initialize();
    /// Opens the session: at once when one is open, otherwise by asking the player.
    void startFacebookSesion();
    /// The profile, the invitable friends (pictures of that size) and the playing friends.
    void loadFBUser(const Reply& callback);
    void loadInvitableFriends(int width, int height, const Reply& callback);
    void loadAppFriends(const Reply& callback);
    /// One invitation (energy-request) dialog for `pageIds`; without error, continuation(ids, message, page).
    void sendInvitesPaginated(const std::string& pageIds, const std::string& message,
                              const std::vector<std::string>& ids, int page,
                              const Continuation& continuation);
    void sendEnergyPaginated(const std::string& pageIds, const std::string& message,
                             const std::vector<std::string>& ids, int page, const Continuation& continuation);
    /// A challenge request to one friend; without error, callback(). Never shows the login view.
    void challengeNotification(const std::string& userId, const std::string& message,
                               const std::function<void()>& callback);
    /// Posts a story {link, picture, name, caption, description}; the reply is not used.
    void share(const platform::Object& story);
    /// Deletes the player's pending requests (lists them, then deletes each).
    void deleteFBPendingRequests();
    /// A send under the permission handling: it is given a function to call once its answer came.
    using Send = std::function<void(std::function<void()> answered)>;
    /// Runs `send` under the permission handling: while it waits for its answer, a report of a
    /// missing allowed permission makes the driver ask for it, and run the send once more when
    /// granted.
    void tryToSend(const Send& send);

    /// The login view while it is shown (null otherwise).
    [[nodiscard]] const std::shared_ptr<FacebookMobileLoginView>& loginView() const { return loginView_; }
    /// Whether a session was opened during this run.
    [[nodiscard]] bool serviceInitiated() const { return serviceInitiated_; }

private:
    bool offline(std::function<void()> replay);
    bool isLoggedIn(bool askForLogin = true);
    void closeLoginView();
    void askPermissions(const std::vector<std::string>& missing, const Send& send);
    void sendRequestDialog(const platform::sdk::RequestDialog& request,
                           const platform::sdk::SocialParams& params, const std::function<void()>& onSent);

    SessionHandler fbInitCallBack_;
    std::shared_ptr<platform::sdk::SocialSdk> sdk_;
    std::string energyObjectId_;
    std::shared_ptr<Display> displayService_;
    std::shared_ptr<NetworkStatus> networkStatusService_;
    std::shared_ptr<FacebookMobileLoginView> loginView_;
    bool reloadGame_ = false;
    bool serviceInitiated_ = false;
};

} // namespace game::core::services
