#pragma once
// The local backend's persistent state in SQLite: accounts, sessions' tokens, owned goods,
// progress, leaderboards, challenges, energy messages, scoops, daily rewards, promotion codes and
// the analytics the sink received. Every query is a prepared statement with bound values.
//
// Not thread-safe: the server touches it from its one I/O thread only.
//
// Accounts are read on every request, so the store keeps the ones it has read or written beside
// the database; a rollback drops them all (it may have undone a write), and nothing else writes
// the accounts' table.

#include "tools/localbackend/Json.h"
#include "tools/localbackend/Sqlite.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace localbackend {

struct Player {
    std::string id;
    std::optional<std::string> deviceId;
    std::optional<std::string> socialId;
    std::string displayName;
    std::array<std::int64_t, 5> currency{}; ///< currency1 (energy) .. currency5 (credits)
    std::int64_t energyUpdatedAt = 0;       ///< ms; energy regeneration is counted from here
    Object location = Object::object();
    Object segments = Object::object();
    Object energySent = Object::object();       ///< social id -> ISO time
    Object challengeResults = Object::object(); ///< opponent id -> {win, loose}
    std::optional<std::string> lastChallengeTime;
    std::int64_t lastChallengeMs = 0;
    std::string email, gender, locale;
    std::optional<std::string> dailyLastDay; ///< UTC day of the last daily bonus
    int dailyInARow = -1;
    int levelRewarded = 0; ///< highest experience level whose reward was paid
    std::optional<std::string> videoDay;
    int videoCount = 0;
};

struct Challenge {
    std::string id;
    std::string challengerId;
    std::string challengedId;
    std::string state; ///< ISSUED, RUNNING, COMPLETE, DECLINED
    std::string levelId;
    std::int64_t createdMs = 0;
    std::int64_t endMs = 0;
    std::optional<double> challengerScore;
    std::optional<double> challengedScore;
    int rewardCurrency = 4;
    std::int64_t rewardAmount = 0;
};

struct EnergyMessage {
    std::string id;
    std::string toPlayer;
    std::string fromPlayer;
    std::string kind; ///< "ask" or "gift"
    std::string text;
    std::int64_t createdMs = 0;
};

struct GameStateRow {
    std::string kind;
    std::string key;
    double value = 0;
};

struct LeaderboardRow {
    std::string playerId;
    double score = 0;
    std::string picture;
    std::optional<std::string> displayName; ///< the player's, read in the same query
    std::optional<std::string> socialId;
};

class Store {
public:
    explicit Store(const std::string& path);

    Database& database() { return db_; }

    /// Accounts.
    [[nodiscard]] std::optional<Player> player(const std::string& id);
    [[nodiscard]] std::optional<std::string> playerIdByDevice(const std::string& deviceId);
    [[nodiscard]] std::optional<std::string> playerIdBySocial(const std::string& socialId);
    /// Creates the account unless one with that id exists; returns false when it existed.
    bool insertPlayer(const Player& p);
    void savePlayer(const Player& p);
    [[nodiscard]] std::vector<std::string> playerIds();

    /// Login tokens (one per login); a token counts only when issued after `issuedAfterMs`.
    void addToken(const std::string& token, const std::string& playerId, std::int64_t nowMs);
    [[nodiscard]] std::optional<std::string> playerIdByToken(const std::string& token,
                                                             std::int64_t issuedAfterMs);

    /// Owned goods.
    [[nodiscard]] std::map<std::string, std::int64_t> goods(const std::string& playerId);
    [[nodiscard]] std::int64_t goodCount(const std::string& playerId, const std::string& code);
    void addGood(const std::string& playerId, const std::string& code, std::int64_t delta);

    /// Progress: kind is levelsScore, sharedLevels, tutorials or specialObjectsFound.
    /// Every progress value of the player, of every kind, in one read: by kind, then key.
    [[nodiscard]] std::vector<GameStateRow> allGameState(const std::string& playerId);
    void setGameState(const std::string& playerId, const std::string& kind, const std::string& key,
                      double value);
    [[nodiscard]] double levelScore(const std::string& playerId, const std::string& levelId);
    [[nodiscard]] std::optional<double> gameStateValue(const std::string& playerId, const std::string& kind,
                                                       const std::string& key);

    /// A level's reward goods granted once each.
    bool markLevelReward(const std::string& playerId, const std::string& levelId, const std::string& code);

    /// Leaderboards, one per level id.
    void setLeaderboardScore(const std::string& levelId, const std::string& playerId, double score,
                             const std::string& picture, std::int64_t nowMs);
    /// A level's rows, best first, with each player's name: `limit` rows (-1: all) from `offset`.
    [[nodiscard]] std::vector<LeaderboardRow> leaderboard(const std::string& levelId, std::int64_t limit = -1,
                                                          std::int64_t offset = 0);

    /// Challenges.
    void insertChallenge(const Challenge& c);
    void saveChallenge(const Challenge& c);
    [[nodiscard]] std::optional<Challenge> challenge(const std::string& id);
    [[nodiscard]] std::vector<Challenge> challengesOf(const std::string& playerId);

    /// Energy messages.
    void insertMessage(const EnergyMessage& m);
    [[nodiscard]] std::optional<EnergyMessage> message(const std::string& id);
    [[nodiscard]] std::vector<EnergyMessage> messagesTo(const std::string& playerId);
    void deleteMessage(const std::string& id);

    /// Scoops and promotion codes, each once per player.
    [[nodiscard]] bool scoopCompleted(const std::string& playerId, const std::string& scoopId);
    void completeScoop(const std::string& playerId, const std::string& scoopId, std::int64_t nowMs);
    bool usePromoCode(const std::string& playerId, const std::string& code);

    /// What the analytics sink received.
    void addAnalyticsBatch(const std::string& body, std::int64_t nowMs);
    [[nodiscard]] std::vector<std::string> analyticsBatches();

private:
    void remember(const Player& p);

    Database db_;
    std::unordered_map<std::string, Player> players_; // id -> the account as stored
};

} // namespace localbackend
