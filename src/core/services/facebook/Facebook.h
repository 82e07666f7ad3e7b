#pragma once

#include "core/di/Service.h"
#include "core/services/facebook/FacebookMobile.h"
#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::host {
class PageBridge;
}

namespace game::core::services {

class Display;
class NetworkStatus;

/// The events of the social service, dispatched on the service (type, bubbles, data).
struct FacebookServiceEvent {
    static constexpr char ACCESS_TOKEN_INITIALIZED[] = "fb_access_token_initialized";
    static constexpr char ASK_TO_RELOAD_GAME[] = "fb_ask_to_reload_game";
    static constexpr char USER_INFO_LOADED[] = "fb_user_info_loaded";
    static constexpr char FRIENDS_INFO_LOADED[] = "fb_friends_info_loaded";
    static constexpr char APPFRIENDS_INFO_LOADED[] = "fb_appfriends_info_loaded";
    static constexpr char FRIENDS_ENERGY_SUCCESS[] = "fb_friends_energy_success";
};

/// What the first-time chain asks of the friends module: the invitation and energy-request
/// popups. It dispatches "modules.facebookInvite.events.invite_friends_end" on itself when the
/// invitations end (at once, during the call, when there is nobody to invite).
class FriendsPopups : public platform::events::EventDispatcher {
public:
    static constexpr char INVITE_FRIENDS_END[] = "modules.facebookInvite.events.invite_friends_end";
    static constexpr char ENERGY_FRIENDS_END[] = "modules.facebookInvite.events.energy_friends_end";
    /// The invitation popup in that popup queue.
    virtual void inviteFriendsPopup(const std::string& popupQueue = "map_queue") = 0;
    /// The energy-request popup.
    virtual void energyFriendsPopup() = 0;
};

/// The energy inbox of the first-time chain: made, it fetches the energy messages and shows them,
/// and dispatches "modules.message.events.messages_ended" on itself when it is done (at once after
/// the reply when there are none).
class EnergyInbox : public platform::events::EventDispatcher {
public:
    static constexpr char MESSAGES_ENDED[] = "modules.message.events.messages_ended";
    virtual void dispose() = 0;
};

/// Where the service reaches the social network: the settings of a run.
struct FacebookOptions {
    /// The SDK; null: the HTTPS SDK made from the settings (social.endpoint, or the content
    /// server's "social/"), its session kept in the storage object "social_session".
    std::shared_ptr<platform::sdk::SocialSdk> sdk;
    std::string appId;
    std::string energyObjectId;
    /// Pictures of a social id are `graphUrl` + id + "/picture/"; ends in "/".
    std::string graphUrl;
    /// The SDK's own request log (never tokens).
    bool sdkLogging = false;
};

/// The one object through which the game does everything social (service "facebook"): it opens
/// the session and keeps the access token, loads the player's profile and the two friends lists,
/// sends invitations and energy requests two friends per dialog, notifies a friend of a challenge,
/// shares stories, deletes pending requests, builds the picture address of a social id, and runs
/// the first-time chain of popups (energy inbox, invitations, energy requests).
///
/// Every operation goes to the phone driver (`FacebookMobile`) and, when the page bridge is
/// available (the browser build), to the page as well; both answer into the same handlers.
///
/// A friend entry is an object {name, picture, id}. A second answer to a friends list replaces
/// the list (friends are never listed twice). The first-time chain makes one inbox per run of the
/// chain. The access token is never logged.
class Facebook : public platform::events::EventDispatcher, public di::Service {
public:
    static constexpr int MAX_INVITE_TOKENS = 2;

    /// The settings of the current run (see `FacebookOptions`).
    Facebook();
    explicit Facebook(FacebookOptions options);
    ~Facebook() override;

    virtual void setDisplayService(std::shared_ptr<Display> display);
    virtual void setNetworkStatusService(std::shared_ptr<NetworkStatus> networkStatus);
    /// The game's drawing of the network's request dialogs (see `socialRequestDialogPresenter`);
    /// without one a dialog goes out as asked.
    virtual void setDialogPresenter(platform::sdk::DialogPresenter presenter);
    [[nodiscard]] const std::shared_ptr<Display>& getDisplayService() const { return display_; }
    [[nodiscard]] const std::shared_ptr<NetworkStatus>& getNetworkStatusService() const {
        return networkStatus_;
    }
    /// The friends module's popups and the energy inbox's maker, used by the first-time chain.
    void setFriendsController(std::shared_ptr<FriendsPopups> friendsController) {
        friendsController_ = std::move(friendsController);
    }
    void setInboxFactory(std::function<std::shared_ptr<EnergyInbox>()> factory) {
        inboxFactory_ = std::move(factory);
    }

    /// Opens the session (pre-menu social login).
    virtual void initialize();
    virtual void loadFBUser();
    virtual void loadInvitableFriends(int width, int height);
    virtual void loadAppFriends();
    /// Invitations, two friends per dialog; the next page goes out when a dialog came back sent.
    virtual void sendInvitesPaginated(const std::vector<std::string>& ids, const std::string& message,
                                      int page = 0);
    /// Energy requests, paged as invitations; each page is reported once its dialog came back.
    virtual void sendEnergyPaginated(const std::vector<std::string>& ids, const std::string& message,
                                     int page = 0);
    /// Posts a story {link, picture, name, caption, description, level}.
    virtual void share(const platform::Object& story);
    virtual void challengeNotification(const std::string& userId, const std::string& message);
    virtual void deleteFBPendingRequests();

    /// The first-time chain, on "events.view_event.main_menu_first_time".
    virtual void showFirstInvitePopUp(platform::events::Event& event);
    /// The invitation popup in that queue ("map_queue" from the map, "gameplay_queue" from results).
    virtual void invitePopUp(const std::string& popupQueue = "map_queue");
    virtual void showInvitePopupOnly();

    [[nodiscard]] bool isNoAppFriendsInitialized() const { return friendsNoAppInitialized_; }
    [[nodiscard]] bool isAppFriendsInitialized() const { return friendsAppInitialized_; }
    [[nodiscard]] const std::vector<platform::Object>& getNoAppFriends() const { return friendsNoApp_; }
    [[nodiscard]] const std::vector<platform::Object>& getAppFriends() const { return friendsWithApp_; }
    /// "" for an empty id; otherwise the graph address, the id and "/picture/".
    [[nodiscard]] std::string getFacebookPictureURLFromId(const std::string& id) const;
    /// The player's locale for the game: "es_ES", "en_US" or "en_EN" (stored back).
    std::string getLocale();
    [[nodiscard]] const std::string& getUserEmail() const { return userEmail_; }
    [[nodiscard]] const std::string& getUserGender() const { return userGender_; }
    /// The access token; a secret: never log it.
    [[nodiscard]] const std::string& getToken() const { return accessToken_; }
    [[nodiscard]] const std::string& getUser() const { return userName_; }
    [[nodiscard]] const std::string& getImagePath() const { return userImagePath_; }
    [[nodiscard]] FacebookMobile& mobile() { return *facebookMobile_; }

    /// The answers of the driver and of the page.
    void onFBInit(const std::string& token, bool reloadGame = false);
    void onFBUserLoaded(const platform::Object& profile);
    void onLoadInvitableFriends(const platform::Object& reply);
    void onLoadAppFriends(const platform::Object& reply);

private:
    platform::host::PageBridge* bridge() const;
    void callPage(const std::string& name, const std::vector<platform::Object>& args);
    void registerPageCallbacks();
    static std::string pageOf(const std::vector<std::string>& ids, int page);
    void onChainProfile();
    void onInboxEnded();
    void onInvitationsEnded();

    FacebookOptions options_;
    std::string accessToken_;
    std::string userName_, userImagePath_, userLocale_, userEmail_, userGender_;
    std::vector<platform::Object> friendsWithApp_;
    std::vector<platform::Object> friendsNoApp_;
    bool friendsNoAppInitialized_ = false;
    bool friendsAppInitialized_ = false;
    std::unique_ptr<FacebookMobile> facebookMobile_;
    std::shared_ptr<Display> display_;
    std::shared_ptr<NetworkStatus> networkStatus_;
    std::shared_ptr<FriendsPopups> friendsController_;
    std::function<std::shared_ptr<EnergyInbox>()> inboxFactory_;
    std::shared_ptr<EnergyInbox> inbox_;
    std::shared_ptr<EnergyInbox> retiredInbox_;
    bool chainWaitsForProfile_ = false;
    bool pageCallbacksRegistered_ = false;
};

} // namespace game::core::services
