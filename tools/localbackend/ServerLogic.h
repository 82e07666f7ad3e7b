#pragma once
// What the local backend answers: every request of the backend protocol, on behalf of the player
// bound to the session, with the server's own rules (balances, ownership, rewards only where due,
// once-a-day bonuses, and no access to another player's data). No networking here: the server
// hands each decoded request to handle() on its I/O thread and sends back the result.
//
// Each request runs in one database transaction: a refused request changes nothing.

#include "tools/localbackend/Json.h"
#include "tools/localbackend/Store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace localbackend {

class ServerLogic {
public:
    struct Session {
        std::string sessionId;
        std::optional<std::string> playerId; ///< bound by a login or a token
    };
    struct Push {
        std::string playerId;
        Object message; ///< "@class" ends in "Message"; never a requestId
    };
    struct Result {
        Object reply;
        std::vector<Push> pushes;
    };

    /// `seed` is the seed document (see seed.json); malformed seed data throws std::runtime_error.
    /// `contentOrigin` ("https://127.0.0.1:port") prefixes relative picture addresses in replies.
    /// `store` is a borrowed reference: it must outlive the logic.
    ServerLogic(Store& store, Object seed, std::function<std::int64_t()> clock, std::string contentOrigin,
                std::uint32_t randomSeed);

    /// Answers one request. Never throws: malformed or refused requests get an "error" reply.
    Result handle(Session& session, const Object& request);

    /// Who a social access token belongs to (the social network answers); unset, the seed's
    /// development tokens are the only ones known.
    void setSocialTokenCheck(std::function<std::optional<std::string>(const std::string& token)> check) {
        socialTokenCheck_ = std::move(check);
    }

    /// The player a login token belongs to.
    [[nodiscard]] std::optional<std::string> playerForToken(const std::string& token);

    /// Test control.
    void setPromotions(Object promotions);
    /// Sets currencies ("currency1".."currency5"), owned goods ("virtualGoods") or "segments".
    bool setAccount(const std::string& playerId, const Object& fields);
    [[nodiscard]] Object accountDetails(const std::string& playerId);

private:
    struct Context;
    using Handler = Object (ServerLogic::*)(Context&);

    Object login(Context& c, const std::string& playerId, bool created);
    Object deviceAuthentication(Context& c);
    Object socialConnect(Context& c);
    Object accountDetailsRequest(Context& c);
    Object listVirtualGoods(Context& c);
    Object listGameFriends(Context& c);
    Object buyVirtualGoods(Context& c);
    Object consumeVirtualGood(Context& c);
    Object leaderboardData(Context& c);
    Object aroundMeLeaderboard(Context& c);
    Object listChallenges(Context& c);
    Object acceptChallenge(Context& c);
    Object declineChallenge(Context& c);
    Object dismissMessage(Context& c);
    Object analytics(Context& c);
    Object logEvent(Context& c);
    Object takeTurn(Context& c);

    Object gameVariables(Context& c);
    Object addScore(Context& c);
    bool levelOpen(const std::string& playerId, const std::string& level);
    Object finishTutorial(Context& c);
    Object sharedLevel(Context& c);
    Object specialObjectFound(Context& c);
    Object consumeEnergy(Context& c);
    Object addEnergy(Context& c);
    Object addCredits(Context& c);
    Object useCardPack(Context& c);
    Object retrieveScoops(Context& c);
    Object rewardScoop(Context& c);
    Object challengeUser(Context& c);
    Object randomUser(Context& c);
    Object playerPromos(Context& c);
    Object askEnergy(Context& c);
    Object energyMessages(Context& c);
    Object giveEnergy(Context& c);
    Object rewardPromo(Context& c);
    Object extraUserData(Context& c);
    Object levelUp(Context& c);
    Object videoReward(Context& c);
    Object dailyBonus(Context& c);
    Object slotsSpin(Context& c);
    Object lastTimeRewarded(Context& c);

    void seedPlayers();
    void regenerateEnergy(Player& p, std::int64_t now) const;
    Object accountJson(const Player& p);
    Object playerRef(const std::string& playerId);
    Object challengeJson(const Challenge& challenge);
    Object leaderboardEntry(const LeaderboardRow& row, int rank);
    [[nodiscard]] const Object* good(const std::string& code) const;
    /// The catalogue entry of `code` when it is tagged `tag` and the player owns one; refuses (the
    /// request field named) an unknown, mistagged or unowned good.
    const Object& ownedGood(Context& c, const char* field, const std::string& code, const char* tag);
    /// Uses one owned good named by the request's "VGOOD" that is tagged `tag`, paying its
    /// `amountField` into currency `currency`.
    Object redeemOwnedGood(Context& c, const char* tag, const char* amountField, int currency);
    [[nodiscard]] bool hasTag(const Object& good, const std::string& tag) const;
    [[nodiscard]] std::vector<std::string> friendsOf(const Player& p) const;
    [[nodiscard]] Object activePromotions() const;
    [[nodiscard]] double energyFactor() const;
    [[nodiscard]] std::string absoluteUrl(const std::string& address) const;
    std::int64_t rule(const char* name) const;
    void addCurrency(Player& p, int currency, std::int64_t amount);
    int randomIndex(std::size_t size);

    Store& store_;
    Object seed_;
    Object rules_;
    Object promotions_;
    std::function<std::int64_t()> clock_;
    std::string contentOrigin_;
    std::mt19937 random_;
    std::map<std::string, Handler> standard_;
    std::map<std::string, Handler> events_;
    std::map<std::string, Object> catalogue_;        // short code -> entry
    std::map<std::string, std::string> socialToken_; // access token -> social id
    std::function<std::optional<std::string>(const std::string&)> socialTokenCheck_;
    std::map<std::string, std::string> socialName_; // social id -> name
    std::map<std::string, std::set<std::string>> socialFriends_;
    std::set<std::string> levels_;
};

} // namespace localbackend
