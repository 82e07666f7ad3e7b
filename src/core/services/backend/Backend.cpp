/*
 * Speaks for the game to its server: operations build a JSON request whose "@class" names its
 * type, send it through `client_` and hand the reply, or the part that matters, to a callback.
 * `start` makes the client, and `onAvailability` sets off what follows a connection, including
 * retries parked by `whenConnected`. Many operations first ask `passGuard`, giving it a closure
 * that repeats the same call later. The login runs from `initGame` through `onLoginReply` to
 * `readLoggedAccount` and reports its outcome by events, not by a callback.
 */
#include "core/services/backend/Backend.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/analytics/Analytics.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/animation/Animatable.h"
#include "platform/animation/Juggler.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/sdk/BackendClient.h"

#include <algorithm>
#include <stdexcept>

namespace game::core::services {

namespace {

using platform::Object;

constexpr const char* kTag = "backend";

// `reply[key]`, or null when the reply is not an object or has no such member.
Object member(const Object& reply, const char* key) {
    // Answering null for anything that is not an object lets calls be nested:
    // `member(member(reply, "error"), "currentUser")` gives null when either level is missing.
    if (!reply.is_object()) return Object();
    const auto it = reply.find(key);
    return it == reply.end() ? Object() : *it;
}

Object scriptDataMember(const Object& reply, const char* key) {
    return member(member(reply, "scriptData"), key);
}

bool hasError(const Object& reply) {
    // The presence of the key decides, whatever its value, so even a null "error" counts as a
    // failure.
    return reply.is_object() && reply.contains("error");
}

// An error reply the client made up ({"error": {"connection": ...}}: the connection was lost,
// the reply did not come in time, or there was no connection yet), not the server's answer.
bool isConnectionError(const Object& reply) {
    if (!hasError(reply)) return false;
    // Reading a missing key of a const object is undefined in this JSON library, so `hasError` has
    // to come first. {"error": {"connection": "not started"}} is a connection error; {"error":
    // {"currentUser": "NOTSOCIAL"}} is an answer of the server.
    const Object& error = reply["error"];
    return error.is_object() && error.contains("connection");
}

} // namespace

Backend::Backend(std::shared_ptr<NetworkStatus> networkStatus) : networkStatus_(std::move(networkStatus)) {}

Backend::~Backend() {
    // The per-frame callback uses `this` and `client_`, so it has to stop before they go.
    if (clientTimers_) clientTimers_->cancel();
}

// On false the caller must return at once, since the call is left to `replay`; going on would send
// the request twice. The replay enters the method from the top and meets the guard again. It may
// run long after the caller has returned, so closures take their arguments by value. Without a
// network status each call passes.
bool Backend::passGuard(std::function<void()> replay) {
    if (!networkStatus_) return true;
    return networkStatus_->makeNetworkCall(std::move(replay), *this);
}

void Backend::send(Object request, Callback callback) {
    if (!client_) {
        platform::host::log::error(kTag, "request " + request.value("@class", std::string("?")) +
                                             " before the backend was started; dropped");
        // The callback runs before `send` returns. The reply has the shape `isConnectionError`
        // looks for, so callers treat it like a lost connection.
        if (callback) callback(Object{{"error", {{"connection", "not started"}}}});
        return;
    }
    client_->send(std::move(request), callback
                                          ? platform::sdk::BackendClient::ReplyCallback(std::move(callback))
                                          : platform::sdk::BackendClient::ReplyCallback());
}

// The attributes become members of the request itself, beside "eventKey". For "ADD_ENERGY" with
// {"VGOOD": "x"} the request is {"@class": ".LogEventRequest", "eventKey": "ADD_ENERGY", "VGOOD":
// "x"}. An attribute called "@class" or "eventKey" would overwrite the one set here; attributes
// that are not an object add nothing.
void Backend::sendEvent(const std::string& eventKey, Object attributes, Callback callback) {
    Object request{{"@class", ".LogEventRequest"}, {"eventKey", eventKey}};
    if (attributes.is_object())
        for (auto& [key, value] : attributes.items())
            request[key] = value;
    send(std::move(request), std::move(callback));
}

// --- Connection and login ---

void Backend::start() {
    // Made again when the network returns, inside the network-status service's replay: there
    // is no caller left to pass a failure to, so it is logged.
    if (!passGuard([this] {
            try {
                start();
            } catch (const std::exception& failure) {
                platform::host::log::error(kTag, std::string("the backend could not be started: ") +
                                                     failure.what());
            }
        }))
        return;
    // This and the next check come after the guard, so a start that was put off reports them
    // through the log of its replay instead of throwing to the first caller.
    if (client_) throw std::logic_error("backend: start() was called twice");
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) throw std::logic_error("backend: no runtime to connect through");
    const auto settings = core::settings::Settings::current();
    Object json{{"endpoint", settings->getString(core::settings::keys::BACKEND_ENDPOINT, "")},
                {"apiKey", constants_.getBackendKey()},
                {"secret", constants_.getBackendSecret()}};
    // Without the setting the member is left out altogether, instead of being sent as an empty
    // text.
    if (const auto trustStore = settings->getString(core::settings::keys::BACKEND_TRUST_STORE))
        json["trustStore"] = *trustStore;
    auto clientSettings = platform::sdk::backendSettingsFromObject(json);

    auto& host = runtime->host();
    auto client = std::make_unique<platform::sdk::BackendClient>(host.createWebSocket(), host.hmac(),
                                                                 host.clock(), host.random());
    // `onAvailability` uses `client_` when the connection is there, and `client_` is set on the
    // next line, so the first such report has to come after `init` has returned.
    client->init(std::move(clientSettings), [this](bool available) { onAvailability(available); });
    // Kept once `init` has gone through: a start that threw before this point leaves `client_`
    // null and may be tried again without meeting the "called twice" check.
    client_ = std::move(client);
    // The client's timers (pings, back-off, reply limits) advance once a frame.
    clientTimers_ = runtime->juggler().everyFrame([this] { client_->update(); }, *this);
}

// Runs for each report of the client, so a reconnection dispatches BACKEND_LOADED and asks for the
// game variables again, and listeners must bear repeats. The message handler is set before
// anything is sent or dispatched, so messages that follow find it in place.
void Backend::onAvailability(bool available) {
    if (available) {
        client_->setMessageHandler([this](const Object& message) {
            dispatchEventWith(BackendServiceEvent::MESSAGE_RECEIVED, true, message);
        });
        initStartGameAnalytics();
        dispatchEventWith(BackendServiceEvent::BACKEND_LOADED);
        requestGameVariables();
        // The list is emptied before the retries run. A retry that loses the connection again may
        // call `whenConnected`, and its push would otherwise change the vector this loop is
        // walking.
        for (auto& retry : std::exchange(afterReconnection_, {}))
            retry();
        return;
    }
    ++backend_retries_;
    // Tested for equality, so the failure event goes out at the one report that reaches the limit
    // and later reports merely raise the count. A connection made in between does not reset the
    // count here.
    if (backend_retries_ == BACKEND_RETRIES_TO_ERROR) {
        platform::host::log::error(kTag, "the backend could not be reached " +
                                             std::to_string(backend_retries_) + " times");
        dispatchEventWith(BackendServiceEvent::BACKEND_SERVICE_FAILED, true,
                          std::string(SERVICE_FAILED_TEXT));
    }
}

void Backend::requestGameVariables() {
    if (!passGuard([this] { requestGameVariables(); })) return;
    sendEvent("GET_GAMEVARIABLES", Object::object(), [this](const Object& reply) {
        // The reply is passed on unexamined: listeners get error replies under this event too and
        // have to check for them.
        dispatchEventWith(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED, true, reply);
    });
}

// An empty token logs in with the device's id, any other with the Facebook access token. The token
// travels on to `onLoginReply`, which needs it to repeat the same login after a lost connection.
void Backend::initGame(const std::string& authToken) {
    if (!passGuard([this, authToken] { initGame(authToken); })) return;
    Object request;
    if (authToken.empty()) {
        auto* runtime = bootstrap::Runtime::current();
        request = Object{{"@class", ".DeviceAuthenticationRequest"},
                         {"deviceId", runtime ? runtime->host().deviceId() : std::string()},
                         {"deviceModel", "ANDROID"},
                         {"deviceName", ""},
                         {"deviceOS", "ANDROID"},
                         {"deviceType", ""},
                         {"operatingSystem", ""}};
    } else {
        request =
            Object{{"@class", ".FacebookConnectRequest"}, {"accessToken", authToken}, {"code", nullptr}};
    }
    send(std::move(request), [this, authToken](const Object& reply) { onLoginReply(authToken, reply); });
}

// The immediate branch matters when the connection is back by the time the error reply is handled:
// a retry queued then would wait for the next availability report. Queued retries are not
// compared, so one added twice runs twice.
void Backend::whenConnected(std::function<void()> retry) {
    if (client_ && client_->isAvailable()) {
        retry();
        return;
    }
    afterReconnection_.push_back(std::move(retry));
}

void Backend::onLoginReply(const std::string& authToken, const Object& reply) {
    // The reply is kept in the replay, so a held-back call goes on from the answer already
    // received and does not log in again.
    if (!passGuard([this, authToken, reply] { onLoginReply(authToken, reply); })) return;
    // This test has to come before `hasError`, which is true for connection errors as well; in the
    // other order a lost connection would be announced as a refused login.
    if (isConnectionError(reply)) {
        // The server did not refuse anything: the login goes again once the connection is back.
        platform::host::log::info(kTag, "the connection was lost during the login; it is sent again");
        whenConnected([this, authToken] { initGame(authToken); });
        return;
    }
    if (hasError(reply)) {
        platform::host::log::warn(kTag, "the login was refused");
        dispatchEventWith(BackendServiceEvent::USER_NOT_LOGGED, true, reply);
        return;
    }
    // The account, the challenges and the variables are asked for one after another without
    // waiting for replies. Each result has its own event, so listeners should not count on one
    // having come before another.
    readLoggedAccount();
    listChallenges("RECEIVED", 10, [this](const Object& list) {
        dispatchEventWith(BackendServiceEvent::BACKEND_CHALLENGES_RECEIVED, true, list);
    });
    requestGameVariables();
}

// Reads the account of a player taken to be logged in already. Unlike `readLoggedAccount`, a
// failure here neither dispatches USER_NOT_LOGGED nor is tried again, so a failed refresh does not
// log the player out.
void Backend::requestAccountDetails() {
    send(Object{{"@class", ".AccountDetailsRequest"}}, [this](const Object& reply) {
        // An account that could not be read is no login: listeners would take it for an
        // empty account.
        if (hasError(reply)) {
            platform::host::log::warn(kTag, "the account details could not be read");
            return;
        }
        dispatchEventWith(BackendServiceEvent::BACKEND_USER_LOGGED, true, reply);
    });
}

// Last step of the login. It ends in BACKEND_USER_LOGGED or USER_NOT_LOGGED, or, when the
// connection was lost, starts over once it is back; the login request itself is not repeated.
void Backend::readLoggedAccount() {
    send(Object{{"@class", ".AccountDetailsRequest"}}, [this](const Object& reply) {
        if (isConnectionError(reply)) {
            platform::host::log::info(kTag, "the connection was lost reading the account; it is read again");
            whenConnected([this] { readLoggedAccount(); });
            return;
        }
        // The login went through, but the account is refused: the player is not logged in.
        if (hasError(reply)) {
            platform::host::log::warn(kTag, "the account of the login could not be read");
            dispatchEventWith(BackendServiceEvent::USER_NOT_LOGGED, true, reply);
            return;
        }
        dispatchEventWith(BackendServiceEvent::BACKEND_USER_LOGGED, true, reply);
    });
}

void Backend::updatePlayerVariables(Callback callback) {
    if (!passGuard([this, callback] { updatePlayerVariables(callback); })) return;
    // The fresh values reach the game through the BACKEND_USER_LOGGED event, so its listeners must
    // cope with it outside a login as well.
    requestAccountDetails();
}

// --- Custom events ---

void Backend::sendPlayerScore(const Object& data, Callback callback) {
    if (!passGuard([this, data, callback] { sendPlayerScore(data, callback); })) return;
    Object picture = member(data, "picture");
    if (!picture.is_string() || picture.get<std::string>().empty()) picture = BackendConstants::ANON_FBUSER;
    sendScore(Object{{"SCORE", member(data, "score")},
                     {"LEVEL", member(data, "level")},
                     {"EXTRA", member(data, "extra")},
                     {"FB_PICTURE", picture}},
              callback, 1);
}

// `attempt` is 1 for the first send and grows by one with each lost connection, without a limit.
// If send 1 is lost and send 2 is refused, the account is read again and the callback gets the
// refusal; a refusal of send 1 goes to the callback alone. The callback is not called for a lost
// connection, so it runs once, with the final answer.
void Backend::sendScore(const Object& attributes, const Callback& callback, int attempt) {
    sendEvent("ADD_SCORE", attributes, [this, attributes, callback, attempt](const Object& reply) {
        if (isConnectionError(reply)) {
            // The score may or may not have reached the server: it goes again once the
            // connection is back. The server pays one score per play it saw begin, so a copy of
            // a score it already took is refused, never counted twice.
            platform::host::log::info(kTag, "the connection was lost sending a score; it is sent again");
            whenConnected(
                [this, attributes, callback, attempt] { sendScore(attributes, callback, attempt + 1); });
            return;
        }
        // A copy refused after a lost reply most likely finds its first send taken: the account
        // is read again, so the player's values are the server's.
        if (attempt > 1 && hasError(reply)) requestAccountDetails();
        if (callback) callback(reply);
    });
}

void Backend::sendTutorialFinish(const Object& data, Callback callback) {
    if (!passGuard([this, data, callback] { sendTutorialFinish(data, callback); })) return;
    // The caller's lower-case member is renamed to the attribute the event carries; when it is
    // missing, null is sent.
    sendEvent("FINISH_TUTORIAL", Object{{"TUTORIAL_ID", member(data, "tutorial")}}, std::move(callback));
}

void Backend::sendSharedLevel(const Object& id, Callback callback) {
    if (!passGuard([this, id, callback] { sendSharedLevel(id, callback); })) return;
    sendEvent("SHARED_LEVEL", Object{{"LEVEL_ID", id}}, std::move(callback));
}

void Backend::sendSpecialObjectFound(const Object& data, Callback callback) {
    if (!passGuard([this, data, callback] { sendSpecialObjectFound(data, callback); })) return;
    sendEvent("SPECIAL_OBJ_FOUND", Object{{"SPECIAL_OBJ", member(data, "specialObject")}},
              std::move(callback));
}

void Backend::consumePlayerEnergy(Callback callback) {
    if (!passGuard([this, callback] { consumePlayerEnergy(callback); })) return;
    sendEvent("SCENARIO_ENERGY_CONSUME", Object::object(), std::move(callback));
}

void Backend::addPlayerEnergy(const std::string& vGoodCode, Callback callback) {
    if (!passGuard([this, vGoodCode, callback] { addPlayerEnergy(vGoodCode, callback); })) return;
    sendEvent("ADD_ENERGY", Object{{"VGOOD", vGoodCode}}, std::move(callback));
}

void Backend::addPlayerCredits(const std::string& vGoodCode, Callback callback) {
    // Not guarded, unlike `addPlayerEnergy`: the request goes straight to `send`, nothing replays
    // it, and a lost connection reaches the callback as an error reply.
    sendEvent("ADD_CREDITS", Object{{"VGOOD", vGoodCode}}, std::move(callback));
}

void Backend::useCardPack(const std::string& vGoodCode, Callback callback) {
    if (!passGuard([this, vGoodCode, callback] { useCardPack(vGoodCode, callback); })) return;
    sendEvent("USE_CARDPACK", Object{{"CPACK", vGoodCode}}, std::move(callback));
}

void Backend::getScoops(ScoopsCallback callback) {
    if (!passGuard([this, callback] { getScoops(callback); })) return;
    // A failed request also reaches the callback, as three nulls, so null must not be read as an
    // empty list of scoops.
    sendEvent("RETRIEVE_SCOOPS", Object::object(), [callback](const Object& reply) {
        if (callback)
            callback(scriptDataMember(reply, "scoops"), scriptDataMember(reply, "totalScoops"),
                     scriptDataMember(reply, "completedScoops"));
    });
}

void Backend::rewardScoop(const std::string& scoopId, Callback callback) {
    if (!passGuard([this, scoopId, callback] { rewardScoop(scoopId, callback); })) return;
    sendEvent("SCOOP_REWARD", Object{{"SCOOP_ID", scoopId}}, std::move(callback));
}

void Backend::challengePlayer(const std::string& playerId, Callback callback) {
    if (!passGuard([this, playerId, callback] { challengePlayer(playerId, callback); })) return;
    sendEvent("CHALLENGE_USER", Object{{"PLAYER", playerId}}, std::move(callback));
}

void Backend::getRandomUser(Callback callback) {
    if (!passGuard([this, callback] { getRandomUser(callback); })) return;
    sendEvent("RANDOM_USER", Object::object(), [callback](const Object& reply) {
        // The callback gets the user alone, and null when the reply was an error or named none;
        // the reason is not passed on.
        if (callback) callback(scriptDataMember(reply, "user"));
    });
}

void Backend::getPlayerPromos(Callback callback) {
    if (!passGuard([this, callback] { getPlayerPromos(callback); })) return;
    sendEvent("GET_PLAYER_PROMOS", Object::object(), [callback](const Object& reply) {
        if (callback) callback(scriptDataMember(reply, "data"));
    });
}

void Backend::energySentToFriends(const std::vector<std::string>& ids, Callback callback) {
    if (!passGuard([this, ids, callback] { energySentToFriends(ids, callback); })) return;
    // The ids travel as one text: "12" and "34" become "12,34". An empty list is still sent, as an
    // empty text, whereas `acceptMessages` stops on one.
    std::string joined;
    for (const auto& id : ids)
        joined += (joined.empty() ? "" : ",") + id;
    sendEvent("ASK_ENERGY", Object{{"FRIENDS_ID", joined}}, std::move(callback));
}

void Backend::getMessages(Callback callback) {
    if (!passGuard([this, callback] { getMessages(callback); })) return;
    sendEvent("ENERGY_MESSAGES", Object::object(), std::move(callback));
}

void Backend::acceptMessages(const std::vector<std::string>& msgIds, Callback callback) {
    // With nothing to accept, no request is sent and the callback is not called. The test precedes
    // the guard, so no replay is left behind either.
    if (msgIds.empty()) return;
    if (!passGuard([this, msgIds, callback] { acceptMessages(msgIds, callback); })) return;
    sendEvent("GIVE_ENERGY", Object{{"MESSAGE_ID", Object{{"ids", msgIds}}}}, std::move(callback));
}

void Backend::rewardPromo(const std::string& promoId) {
    // Sent without guard or callback: whether the reward was granted is not reported to the
    // caller.
    sendEvent("REWARD_PROMO", Object{{"promo_code", promoId}}, {});
}

void Backend::setFacebookUserExtraData(const Object& data, Callback callback) {
    if (!passGuard([this, data, callback] { setFacebookUserExtraData(data, callback); })) return;
    sendEvent("ADD_EXTRA_USER_DATA", Object{{"USER_DATA", data}}, std::move(callback));
}

void Backend::newExpLevel(Callback callback) {
    if (!passGuard([this, callback] { newExpLevel(callback); })) return;
    sendEvent("LEVEL_UP", Object::object(), std::move(callback));
}

void Backend::addVideoReward() {
    if (!passGuard([this] { addVideoReward(); })) return;
    // The reply is not examined: the account is read again after an error reply too, so the values
    // shown are the server's in either case.
    sendEvent("VIDEO_REWARD", Object::object(), [this](const Object&) { updatePlayerVariables(); });
}

void Backend::getDailyBonusInfo(Callback callback) {
    sendEvent("GET_CREDITS_DAILYBONUS", Object::object(), [callback](const Object& reply) {
        // The callback gets the whole "scriptData" object here, not one of its members, and null
        // when the reply has none.
        if (callback) callback(member(reply, "scriptData"));
    });
}

void Backend::getSlotsPrize(Callback callback, bool fromDaily) {
    // The flag is sent as the number 1 or 0, not as a JSON boolean.
    sendEvent("SLOTS_SPIN", Object{{"FROM_DAILY", fromDaily ? 1 : 0}}, [callback](const Object& reply) {
        if (callback) callback(member(reply, "scriptData"));
    });
}

void Backend::getLastTimeRewarded(Callback callback) {
    sendEvent("GET_DAILYBONUS_LAST_TIME_REWARDED", Object::object(), [callback](const Object& reply) {
        if (callback) callback(member(reply, "scriptData"));
    });
}

void Backend::updateChallenge(const std::string& challengeId, const Object& score, Callback callback) {
    if (!passGuard([this, challengeId, score, callback] { updateChallenge(challengeId, score, callback); }))
        return;
    // Built by hand because `sendEvent` is for ".LogEventRequest", while a turn in a challenge has
    // its own class and carries the id of the challenge beside the event key.
    send(Object{{"@class", ".LogChallengeEventRequest"},
                {"eventKey", "TAKETURN"},
                {"challengeInstanceId", challengeId},
                {"SCORE", score}},
         std::move(callback));
}

// --- Standard requests ---

void Backend::getPlayerVirtualGoods(Callback callback) {
    if (!passGuard([this, callback] { getPlayerVirtualGoods(callback); })) return;
    send(Object{{"@class", ".AccountDetailsRequest"}}, [callback](const Object& reply) {
        const Object goods = member(reply, "virtualGoods");
        // An error reply and an account without goods both give an empty object, so the callback
        // can walk the result without a test but cannot tell the two apart.
        if (callback) callback(goods.is_object() ? goods : Object::object());
    });
}

void Backend::getPlayerCurrencies(Callback callback) {
    if (!passGuard([this, callback] { getPlayerCurrencies(callback); })) return;
    // The numbered currencies get their names here. `purchaseVirtualGood` depends on the same
    // numbering when it sends 2 for dollars and 4 for coins, so the two have to change together.
    send(Object{{"@class", ".AccountDetailsRequest"}}, [callback](const Object& reply) {
        if (callback)
            callback(Object{{"energy", member(reply, "currency1")},
                            {"dollars", member(reply, "currency2")},
                            {"experience", member(reply, "currency3")},
                            {"coins", member(reply, "currency4")},
                            {"credits", member(reply, "currency5")}});
    });
}

void Backend::getPlayerEnergy(Callback callback) {
    if (!passGuard([this, callback] { getPlayerEnergy(callback); })) return;
    send(Object{{"@class", ".AccountDetailsRequest"}}, [callback](const Object& reply) {
        if (callback) callback(member(reply, "currency1"));
    });
}

void Backend::getPlayerDollars(Callback callback) {
    if (!passGuard([this, callback] { getPlayerDollars(callback); })) return;
    send(Object{{"@class", ".AccountDetailsRequest"}}, [callback](const Object& reply) {
        if (callback) callback(member(reply, "currency2"));
    });
}

void Backend::getPlayerCards(CardsCallback callback) {
    ownedCards(false, std::move(callback));
}

void Backend::getPlayerBoosters(CardsCallback callback) {
    ownedCards(true, std::move(callback));
}

// Takes two requests: the account tells which goods are owned and how many, the catalogue what
// they are. With {"A": 3} owned and A and B in the catalogue, the result is A with quantity 3. The
// result keeps the catalogue's order, and an owned code the catalogue lacks is dropped.
void Backend::ownedCards(bool boostersOnly, CardsCallback callback) {
    if (!passGuard([this, boostersOnly, callback] { ownedCards(boostersOnly, callback); })) return;
    send(Object{{"@class", ".AccountDetailsRequest"}}, [this, boostersOnly, callback](const Object& reply) {
        Object owned = member(reply, "virtualGoods");
        if (!owned.is_object()) owned = Object::object();
        // `getGameCards` has its own guard, so if the network goes between the two requests, the
        // second alone is replayed, with the goods already read kept in `owned`.
        getGameCards([boostersOnly, callback, owned](const std::vector<Card>& catalogue) {
            std::vector<Card> kept;
            for (const auto& card : catalogue) {
                const auto count = owned.find(card.shortCode);
                if (count == owned.end() || (boostersOnly && !card.hasTag("booster"))) continue;
                Card mine = card;
                // Being listed in the account is enough to be kept: a count of 0, or one that is
                // not a number, gives a card with quantity 0.
                mine.quantity = count->is_number() ? count->get<int>() : 0;
                kept.push_back(std::move(mine));
            }
            if (callback) callback(kept);
        });
    });
}

void Backend::getGameVirtualGoods(Callback callback) {
    if (!passGuard([this, callback] { getGameVirtualGoods(callback); })) return;
    send(Object{{"@class", ".ListVirtualGoodsRequest"}}, [callback](const Object& reply) {
        // Without a list the callback is not called at all, so a caller must not wait on it.
        // `getGameCards` sends the same request but answers with an empty vector instead.
        if (!member(reply, "virtualGoods").is_array()) {
            platform::host::log::warn(kTag, "the catalogue reply has no list of goods");
            return;
        }
        if (callback) callback(reply);
    });
}

void Backend::getGameCards(CardsCallback callback) {
    if (!passGuard([this, callback] { getGameCards(callback); })) return;
    send(Object{{"@class", ".ListVirtualGoodsRequest"}}, [callback](const Object& reply) {
        // Entries that `Card::fromCatalogueEntry` does not turn into a card are passed over. The
        // callback runs even after an error reply, with no cards, which `ownedCards` needs in
        // order to answer its own caller.
        std::vector<Card> cards;
        const Object goods = member(reply, "virtualGoods");
        if (goods.is_array())
            for (const auto& entry : goods)
                if (auto card = Card::fromCatalogueEntry(entry)) cards.push_back(std::move(*card));
        if (callback) callback(cards);
    });
}

void Backend::getPlayerFriends(Callback callback) {
    if (!passGuard([this, callback] { getPlayerFriends(callback); })) return;
    send(Object{{"@class", ".ListGameFriendsRequest"}}, [callback](const Object& reply) {
        if (callback) callback(member(reply, "friends"));
    });
}

void Backend::purchaseVirtualGood(const std::string& item, const std::string& currencyType,
                                  PurchaseCallback callback) {
    if (!passGuard(
            [this, item, currencyType, callback] { purchaseVirtualGood(item, currencyType, callback); }))
        return;
    send(Object{{"@class", ".BuyVirtualGoodsRequest"},
                {"currencyType", currencyType == "coins" ? 4 : 2},
                {"quantity", 1},
                {"shortCode", item}},
         [item, callback](const Object& reply) {
             // Recorded before the callback and even without one. A lost connection has an "error"
             // too, so it counts as "fail" although the server may not have refused the purchase.
             Analytics::sendAnalyticsEvent(
                 Analytics::EVENT_TYPE_DESIGN,
                 (hasError(reply) ? "shop:virtualTrans:fail:" : "shop:virtualTrans:ok:") + item);
             if (callback) callback(item, reply);
         });
}

void Backend::consumeVirtualGood(const std::string& item, Callback callback) {
    if (!passGuard([this, item, callback] { consumeVirtualGood(item, callback); })) return;
    send(Object{{"@class", ".ConsumeVirtualGoodRequest"}, {"quantity", 1}, {"shortCode", item}},
         std::move(callback));
}

// Asks for the friends' leaderboard first and falls back to the general one when the server
// answers that the player is not social. The callback therefore runs once, after one reply or two.
void Backend::getLeaderboard(const std::string& level, Callback callback) {
    if (!passGuard([this, level, callback] { getLeaderboard(level, callback); })) return;
    // Holds `level` by value: the reply handler builds the second request with it after this
    // method has returned.
    auto request = [level](bool social) {
        return Object{{"@class", ".LeaderboardDataRequest"},
                      {"challengeInstanceId", nullptr},
                      {"entryCount", 10},
                      {"friendIds", nullptr},
                      {"leaderboardShortCode", level},
                      {"offset", 0},
                      {"social", social}};
    };
    send(request(true), [this, request, callback](const Object& reply) {
        const Object currentUser = member(member(reply, "error"), "currentUser");
        // Other errors take this branch as well and reach the callback unchanged; the "NOTSOCIAL"
        // answer alone leads to a second request.
        if (currentUser != Object("NOTSOCIAL")) {
            if (callback) callback(reply);
            return;
        }
        send(request(false), [callback](const Object& second) {
            // The reply is const, so a copy is marked. "social": false tells the callback that it
            // holds the general list; a reply to the first request gets no such mark.
            Object marked = second;
            if (marked.is_object()) marked["social"] = false;
            if (callback) callback(marked);
        });
    });
}

void Backend::getLeaderboardAroundMe(const std::string& userID, const std::string& level, Callback callback) {
    // The one user id goes into an array, as "friendIds" is a list. There is no guard here, so a
    // request made while offline is not replayed.
    send(Object{{"@class", ".AroundMeLeaderboardRequest"},
                {"count", 10},
                {"friendIds", Object::array({userID})},
                {"leaderboardShortCode", level},
                {"social", false}},
         std::move(callback));
}

// Does not ask the guard itself; the callers in this class have passed it before. It fetches the
// first `entryCount` challenges from offset 0, and no further page is requested, so longer lists
// are cut off.
void Backend::listChallenges(const std::string& state, int entryCount, Callback callback) {
    send(Object{{"@class", ".ListChallengeRequest"},
                {"entryCount", entryCount},
                {"offset", 0},
                {"shortCode", CHALLENGE_SHORT_CODE},
                {"state", state}},
         std::move(callback));
}

namespace {

// Keeps the challenges whose challenger has this id. An instance without a challenger compares
// null with a text and is left out; a reply without a list gives an empty array, not null.
Object issuedBy(const Object& reply, const std::string& playerId) {
    Object kept = Object::array();
    const Object instances = member(reply, "challengeInstances");
    if (instances.is_array())
        for (const auto& instance : instances)
            if (member(member(instance, "challenger"), "id") == Object(playerId)) kept.push_back(instance);
    return kept;
}

} // namespace

void Backend::getIssuedChallenges(const std::string& playerId, Callback callback) {
    if (!passGuard([this, playerId, callback] { getIssuedChallenges(playerId, callback); })) return;
    // The running challenges may have been issued by others, so the list is narrowed down to the
    // player's own after it arrives.
    listChallenges("RUNNING", 100, [playerId, callback](const Object& reply) {
        if (callback) callback(issuedBy(reply, playerId));
    });
}

void Backend::getReceivedChallenges(const std::string& playerId, Callback callback) {
    if (!passGuard([this, playerId, callback] { getReceivedChallenges(playerId, callback); })) return;
    listChallenges("RECEIVED", 100, [callback](const Object& reply) {
        // Handed over unfiltered: `playerId` takes no part in the request, and the callback gets
        // null when the reply has no list, unlike the empty array of `getIssuedChallenges`.
        if (callback) callback(member(reply, "challengeInstances"));
    });
}

void Backend::getSentChallenges(const std::string& playerId, Callback callback) {
    if (!passGuard([this, playerId, callback] { getSentChallenges(playerId, callback); })) return;
    listChallenges("ISSUED", 100, [callback](const Object& reply) {
        if (callback) callback(member(reply, "challengeInstances"));
    });
}

// Joins the running challenges the player issued with those received, soonest end first. The
// second list is requested after the first has arrived, and the first half waits in `issued`. If
// one request fails, the other's challenges are still delivered; if both do, the result is an
// empty array.
void Backend::getPendingChallenges(const std::string& playerId, Callback callback) {
    if (!passGuard([this, playerId, callback] { getPendingChallenges(playerId, callback); })) return;
    listChallenges("RUNNING", 100, [this, playerId, callback](const Object& running) {
        Object issued = issuedBy(running, playerId);
        listChallenges("RECEIVED", 100, [issued, callback](const Object& received) {
            std::vector<Object> all(issued.begin(), issued.end());
            const Object instances = member(received, "challengeInstances");
            if (instances.is_array()) all.insert(all.end(), instances.begin(), instances.end());
            auto endDate = [](const Object& instance) {
                const Object date = member(instance, "endDate");
                return date.is_string() ? date.get<std::string>() : std::string();
            };
            // The dates are compared as text, which gives time order as long as they share one
            // format that starts with the largest unit. A challenge without a date compares as the
            // empty text and comes first; on equal dates the stable sort keeps issued before
            // received.
            std::stable_sort(all.begin(), all.end(),
                             [&](const Object& a, const Object& b) { return endDate(a) < endDate(b); });
            if (callback) callback(Object(all));
        });
    });
}

void Backend::acceptChallenge(const std::string& challengeId, Callback callback) {
    if (!passGuard([this, challengeId, callback] { acceptChallenge(challengeId, callback); })) return;
    send(Object{{"@class", ".AcceptChallengeRequest"},
                {"challengeInstanceId", challengeId},
                {"message", nullptr}},
         std::move(callback));
}

void Backend::declineChallenge(const std::string& challengeId, Callback callback) {
    if (!passGuard([this, challengeId, callback] { declineChallenge(challengeId, callback); })) return;
    send(Object{{"@class", ".DeclineChallengeRequest"},
                {"challengeInstanceId", challengeId},
                {"message", "Rejected"}},
         std::move(callback));
}

void Backend::dismissMessage(const std::string& msgId, Callback callback) {
    // An empty id ends the call without a request or a callback.
    if (msgId.empty()) return;
    if (!passGuard([this, msgId, callback] { dismissMessage(msgId, callback); })) return;
    send(Object{{"@class", ".DismissMessageRequest"}, {"messageId", msgId}}, std::move(callback));
}

// `flag` names a member to set to true: "inittime" with "start" sends {"key": "inittime", "start":
// true} plus the class, and null adds none. The replay keeps the bare pointer, so the text must
// outlive it; the callers below pass string literals.
void Backend::analyticsRequest(const std::string& key, const char* flag) {
    if (!passGuard([this, key, flag] { analyticsRequest(key, flag); })) return;
    Object request{{"@class", ".AnalyticsRequest"}, {"key", key}};
    if (flag) request[flag] = true;
    send(std::move(request), {});
}

void Backend::initStartGameAnalytics() {
    // Sent by `onAvailability` at each connection. The start and end requests share a key, here
    // "inittime", and differ in the flag; the pair for a level does the same with "leveltime".
    analyticsRequest("inittime", "start");
}
void Backend::endStartGameAnalytics() {
    analyticsRequest("inittime", "end");
}
void Backend::startGamePlayAnalytics() {
    analyticsRequest("leveltime", "start");
}
void Backend::endGamePlayAnalytics() {
    analyticsRequest("leveltime", "end");
}
void Backend::challengeAnalytics() {
    analyticsRequest("challenges", nullptr);
}

} // namespace game::core::services
