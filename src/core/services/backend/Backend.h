#pragma once

#include "core/di/Service.h"
#include "core/services/backend/BackendConstants.h"
#include "core/services/backend/BackendServiceEvent.h"
#include "core/services/backend/Card.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "platform/events/EventDispatcher.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::animation {
class DelayedCall;
}

namespace platform::sdk {
class BackendClient;
}

namespace game::core::services {

/// The only path from the game to the backend (service id "backend", constructor argument the
/// network-status service): the connection, the login, pushed messages and every request.
///
/// Its events (`BackendServiceEvent`) are dispatched on the service. `start()` opens the
/// connection through the sdk's backend client over the host's secure WebSocket (endpoint, key,
/// secret and trust store are the settings "backend.*"); the client is advanced once per frame by
/// the runtime's juggler. Each availability sends the start-time analytics request, raises
/// "backend_loaded" and asks for the game variables; each report of unavailability is counted
/// and the tenth of the run raises "backend_service_failed" once.
///
/// Networked operations first ask the network-status service: offline, the operation is stored
/// with its arguments and made again when the network returns, and does nothing now. The
/// operations documented "not guarded" go to the client at once, even offline (the client keeps
/// them until it is connected, or answers them with a connection error).
///
/// Callbacks receive the whole reply unless said otherwise; a refused request comes back with
/// "error" and is passed on unchanged. A reply that the client could not get (connection lost,
/// time limit) is an error reply too. Frame thread only; replies arrive in any order.
class Backend : public platform::events::EventDispatcher, public di::Service {
public:
    using Object = platform::Object;
    using Callback = std::function<void(const Object& reply)>;
    using CardsCallback = std::function<void(const std::vector<Card>& cards)>;
    using PurchaseCallback = std::function<void(const std::string& item, const Object& reply)>;
    using ScoopsCallback =
        std::function<void(const Object& scoops, const Object& totalScoops, const Object& completedScoops)>;

    static constexpr int BACKEND_RETRIES_TO_ERROR = 10;
    static constexpr char SERVICE_FAILED_TEXT[] = "Backend not initialized";
    static constexpr char CHALLENGE_SHORT_CODE[] = "RETO1A1";

    explicit Backend(std::shared_ptr<NetworkStatus> networkStatus);
    ~Backend() override;

    [[nodiscard]] const std::shared_ptr<NetworkStatus>& getNetworkStatus() const { return networkStatus_; }
    [[nodiscard]] const BackendConstants& constants() const { return constants_; }
    /// Reports of unavailability since the service was made (never reset).
    [[nodiscard]] int backendRetries() const { return backend_retries_; }
    /// The backend client; null before `start`.
    [[nodiscard]] platform::sdk::BackendClient* client() const { return client_.get(); }

    // --- Connection and login ---

    /// Opens the backend connection (guarded). Unusable settings (missing endpoint, key or
    /// secret of the wrong form) or a second start are passed on as the client's exception;
    /// without a runtime std::logic_error.
    virtual void start();
    /// Logs in (guarded): an empty text as a guest with the device's identifier, any other text
    /// as a social-network access token. An accepted login reads the account ("backend_user_logged"),
    /// lists the first ten received challenges ("backend_challenge_received") and asks for the
    /// game variables; a refused one raises "backend_user_not_logged" and nothing else. A login
    /// or account read that the connection's loss cut off (an error reply the client made up,
    /// {"error": {"connection": ...}}) is no refusal: it is sent again once the connection is
    /// back, and then raises "backend_user_logged" or, when the server refuses the account,
    /// "backend_user_not_logged".
    virtual void initGame(const std::string& authToken);
    /// Account refresh (guarded): raises "backend_user_logged" again. The callback is accepted and
    /// never called.
    void updatePlayerVariables(Callback callback = {});

    // --- Custom events (".LogEventRequest"), guarded unless said otherwise ---

    /// "ADD_SCORE": data {score, level, extra, picture}; an empty or missing picture sends
    /// `BackendConstants::ANON_FBUSER`. A score whose reply the connection's loss cut off is sent
    /// again once the connection is back (the callback gets only the last reply); when that copy
    /// is refused, the account is read again ("backend_user_logged").
    void sendPlayerScore(const Object& data, Callback callback);
    /// "FINISH_TUTORIAL" with data.tutorial.
    void sendTutorialFinish(const Object& data, Callback callback = {});
    /// "SHARED_LEVEL" with the level id.
    void sendSharedLevel(const Object& id, Callback callback = {});
    /// "SPECIAL_OBJ_FOUND" with data.specialObject.
    void sendSpecialObjectFound(const Object& data, Callback callback = {});
    /// "SCENARIO_ENERGY_CONSUME".
    void consumePlayerEnergy(Callback callback);
    /// "ADD_ENERGY" with the good.
    void addPlayerEnergy(const std::string& vGoodCode, Callback callback);
    /// "ADD_CREDITS" with the good. Not guarded.
    void addPlayerCredits(const std::string& vGoodCode, Callback callback);
    /// "USE_CARDPACK" with the pack.
    void useCardPack(const std::string& vGoodCode, Callback callback);
    /// "RETRIEVE_SCOOPS": the callback gets scriptData's scoops, totalScoops and completedScoops
    /// (null each when absent).
    void getScoops(ScoopsCallback callback);
    /// "SCOOP_REWARD"; `scriptData.error` in the reply means refused.
    void rewardScoop(const std::string& scoopId, Callback callback);
    /// "CHALLENGE_USER" against the opponent's backend id: the challenge start reply.
    void challengePlayer(const std::string& playerId, Callback callback);
    /// "RANDOM_USER": the callback gets scriptData.user (null when absent).
    void getRandomUser(Callback callback);
    /// "GET_PLAYER_PROMOS": the callback gets scriptData.data (null when absent).
    virtual void getPlayerPromos(Callback callback);
    /// "ASK_ENERGY" with the social-network ids joined by commas.
    void energySentToFriends(const std::vector<std::string>& ids, Callback callback = {});
    /// "ENERGY_MESSAGES".
    void getMessages(Callback callback);
    /// "GIVE_ENERGY" with {ids: msgIds}; an empty list sends nothing and never calls back.
    void acceptMessages(const std::vector<std::string>& msgIds, Callback callback);
    /// "REWARD_PROMO" with the promotion code (attribute "promo_code"). Not guarded; no reply.
    virtual void rewardPromo(const std::string& promoId);
    /// "ADD_EXTRA_USER_DATA" with the given object.
    virtual void setFacebookUserExtraData(const Object& data, Callback callback = {});
    /// "LEVEL_UP".
    void newExpLevel(Callback callback = {});
    /// "VIDEO_REWARD", then an account refresh when its reply arrives.
    virtual void addVideoReward();
    /// "GET_CREDITS_DAILYBONUS": the reply's scriptData, or null. Not guarded.
    void getDailyBonusInfo(Callback callback);
    /// "SLOTS_SPIN" with "FROM_DAILY" 1 or 0: the reply's scriptData, or null. Not guarded.
    void getSlotsPrize(Callback callback, bool fromDaily = false);
    /// "GET_DAILYBONUS_LAST_TIME_REWARDED": the reply's scriptData, or null. Not guarded.
    void getLastTimeRewarded(Callback callback);

    /// Challenge event "TAKETURN" (".LogChallengeEventRequest") with the score.
    void updateChallenge(const std::string& challengeId, const Object& score, Callback callback);

    // --- Standard requests, guarded unless said otherwise ---

    /// The owned goods (short code to count), an empty object when the account has none.
    void getPlayerVirtualGoods(Callback callback);
    /// {energy, dollars, experience, coins, credits} from currency1..5.
    void getPlayerCurrencies(Callback callback);
    /// currency1.
    void getPlayerEnergy(Callback callback);
    /// currency2.
    void getPlayerDollars(Callback callback);
    /// The owned catalogue cards, in catalogue order, with their owned count.
    void getPlayerCards(CardsCallback callback);
    /// The owned cards that are also tagged "booster".
    void getPlayerBoosters(CardsCallback callback);
    /// The whole catalogue reply; not called back when the reply has no "virtualGoods".
    void getGameVirtualGoods(Callback callback);
    /// Every catalogue card, in catalogue order.
    void getGameCards(CardsCallback callback);
    /// The reply's friends (null when absent).
    void getPlayerFriends(Callback callback);
    /// Buys one `item`, paying coins (currency type 4) when `currencyType` is "coins", else
    /// dollars (2); reports "shop:virtualTrans:ok:" or "shop:virtualTrans:fail:" + item to
    /// analytics, then calls back with the item and the reply.
    void purchaseVirtualGood(const std::string& item, const std::string& currencyType,
                             PurchaseCallback callback);
    /// Uses one owned `item`.
    virtual void consumeVirtualGood(const std::string& item, Callback callback);
    /// The first ten entries of the leaderboard `level` among the player's friends; a player
    /// without a social login (error.currentUser "NOTSOCIAL") gets the non-social board instead,
    /// marked with "social" false in the reply.
    void getLeaderboard(const std::string& level, Callback callback);
    /// The ten entries around the player `userID`. Not guarded.
    void getLeaderboardAroundMe(const std::string& userID, const std::string& level, Callback callback);
    /// The running challenges whose challenger is `playerId` (a list).
    void getIssuedChallenges(const std::string& playerId, Callback callback);
    /// The received challenges (the reply's challengeInstances, null when absent).
    void getReceivedChallenges(const std::string& playerId, Callback callback);
    /// The issued challenges (the reply's challengeInstances, null when absent).
    void getSentChallenges(const std::string& playerId, Callback callback);
    /// The issued and the received challenges together, sorted by endDate (as text, ascending).
    void getPendingChallenges(const std::string& playerId, Callback callback);
    /// The challenge start reply.
    void acceptChallenge(const std::string& challengeId, Callback callback);
    void declineChallenge(const std::string& challengeId, Callback callback);
    /// Nothing is sent, and no call back made, for an empty id.
    void dismissMessage(const std::string& msgId, Callback callback);
    /// ".AnalyticsRequest" timings; no reply is delivered.
    void initStartGameAnalytics();
    void endStartGameAnalytics();
    void startGamePlayAnalytics();
    void endGamePlayAnalytics();
    void challengeAnalytics();

private:
    /// True when the operation may go ahead now; false when it has been stored for the
    /// network's return.
    bool passGuard(std::function<void()> replay);
    /// Hands a request to the client; before `start` made one the request is dropped with an
    /// error log and the callback gets an error reply {"error": {"connection": "not started"}}.
    void send(Object request, Callback callback);
    void sendEvent(const std::string& eventKey, Object attributes, Callback callback);
    /// "ADD_SCORE", sent again after each connection loss that cut off its reply; `attempt`
    /// counts the sends from 1.
    void sendScore(const Object& attributes, const Callback& callback, int attempt);
    void onAvailability(bool available);
    void onLoginReply(const std::string& authToken, const Object& reply);
    /// Runs `retry` now when the connection is available, else at the next availability.
    void whenConnected(std::function<void()> retry);
    void requestGameVariables();
    void requestAccountDetails();
    /// The account read of an accepted login: raises "logged" or "not logged".
    void readLoggedAccount();
    void listChallenges(const std::string& state, int entryCount, Callback callback);
    void catalogueCards(CardsCallback callback);
    void ownedCards(bool boostersOnly, CardsCallback callback);
    void analyticsRequest(const std::string& key, const char* flag);

    std::shared_ptr<NetworkStatus> networkStatus_;
    BackendConstants constants_;
    int backend_retries_ = 0;
    std::shared_ptr<platform::animation::DelayedCall> clientTimers_; // the client's per-frame update
    std::unique_ptr<platform::sdk::BackendClient> client_;
    std::vector<std::function<void()>> afterReconnection_; // operations the connection's loss cut off
};

} // namespace game::core::services
