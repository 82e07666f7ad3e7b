/*
 * Keeps the backend's lasting state in SQLite: accounts, login tokens, goods, game progress,
 * leaderboards, challenges, messages and analytics. Each method prepares a cached statement, binds
 * its values and turns rows into plain structs; errors surface as SqliteError. Accounts also live
 * in a map in memory: a lookup by id tries it first, and inserts and saves update it once the
 * database has taken the row. A rollback empties that map, so it does not keep what the database
 * dropped. No method here opens a transaction, so a caller that needs several calls to succeed or
 * fail together has to open one around them.
 */
#include "tools/localbackend/Store.h"

namespace localbackend {

namespace {

// Runs at every open, and IF NOT EXISTS leaves existing tables as they are, so a column added here
// does not reach a database that already has the table. Tables with REFERENCES players(id) refuse
// a row for an unknown player, since the connection switches foreign keys on; the challenges,
// energy_messages, scoops_completed and promo_used tables accept any id.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  device_id TEXT UNIQUE,
  social_id TEXT UNIQUE,
  display_name TEXT NOT NULL,
  currency1 INTEGER NOT NULL, currency2 INTEGER NOT NULL, currency3 INTEGER NOT NULL,
  currency4 INTEGER NOT NULL, currency5 INTEGER NOT NULL,
  energy_updated_at INTEGER NOT NULL,
  location TEXT NOT NULL, segments TEXT NOT NULL, energysent TEXT NOT NULL,
  challenge_results TEXT NOT NULL, last_challenge_time TEXT, last_challenge_ms INTEGER NOT NULL,
  email TEXT NOT NULL, gender TEXT NOT NULL, locale TEXT NOT NULL,
  daily_last_day TEXT, daily_in_a_row INTEGER NOT NULL, level_rewarded INTEGER NOT NULL,
  video_day TEXT, video_count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS auth_tokens(
  token TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS goods(
  player_id TEXT NOT NULL REFERENCES players(id), short_code TEXT NOT NULL, count INTEGER NOT NULL,
  PRIMARY KEY(player_id, short_code));
CREATE TABLE IF NOT EXISTS game_state(
  player_id TEXT NOT NULL REFERENCES players(id), kind TEXT NOT NULL, key TEXT NOT NULL,
  value REAL NOT NULL, PRIMARY KEY(player_id, kind, key));
CREATE TABLE IF NOT EXISTS level_rewards(
  player_id TEXT NOT NULL REFERENCES players(id), level_id TEXT NOT NULL, short_code TEXT NOT NULL,
  PRIMARY KEY(player_id, level_id, short_code));
CREATE TABLE IF NOT EXISTS leaderboard(
  level_id TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players(id), score REAL NOT NULL,
  picture TEXT NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY(level_id, player_id));
CREATE INDEX IF NOT EXISTS leaderboard_rank ON leaderboard(level_id, score DESC, updated_at, player_id);
CREATE TABLE IF NOT EXISTS challenges(
  id TEXT PRIMARY KEY, challenger_id TEXT NOT NULL, challenged_id TEXT NOT NULL,
  state TEXT NOT NULL, level_id TEXT NOT NULL, created_at INTEGER NOT NULL, end_ms INTEGER NOT NULL,
  challenger_score REAL, challenged_score REAL, reward_currency INTEGER NOT NULL,
  reward_amount INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS challenges_challenger ON challenges(challenger_id);
CREATE INDEX IF NOT EXISTS challenges_challenged ON challenges(challenged_id);
CREATE TABLE IF NOT EXISTS energy_messages(
  id TEXT PRIMARY KEY, to_player TEXT NOT NULL, from_player TEXT NOT NULL, kind TEXT NOT NULL,
  text TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS energy_messages_to ON energy_messages(to_player);
CREATE TABLE IF NOT EXISTS scoops_completed(
  player_id TEXT NOT NULL, scoop_id TEXT NOT NULL, completed_at INTEGER NOT NULL,
  PRIMARY KEY(player_id, scoop_id));
CREATE TABLE IF NOT EXISTS promo_used(
  player_id TEXT NOT NULL, code TEXT NOT NULL, PRIMARY KEY(player_id, code));
CREATE TABLE IF NOT EXISTS analytics(
  id INTEGER PRIMARY KEY AUTOINCREMENT, received_at INTEGER NOT NULL, body TEXT NOT NULL);
)SQL";

// The order is a contract with `bindPlayer` and `Store::player`. Parameters count from 1 and
// result columns from 0, so energy_updated_at is bound as 10 and read as 9. A new column has to be
// added to the schema, here, to both of those, and to the SQL of the insert and the save.
const char* const kPlayerColumns =
    "id, device_id, social_id, display_name, currency1, currency2, currency3, currency4, currency5, "
    "energy_updated_at, location, segments, energysent, challenge_results, last_challenge_time, "
    "last_challenge_ms, email, gender, locale, daily_last_day, daily_in_a_row, level_rewarded, "
    "video_day, video_count";

std::optional<std::string> optionalText(const Statement& s, int column) {
    // NULL and "" stay distinct. It matters for device_id and social_id: a UNIQUE column takes
    // many NULLs but only one "".
    if (s.isNull(column)) return std::nullopt;
    return s.text(column);
}

// Most of these fields stay empty: those are not worth a parse.
Object parseStored(const std::string& text) {
    if (text == "{}") return Object::object();
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an object and so becomes {} like other non-objects.
    Object value = Object::parse(text, nullptr, false);
    return value.is_object() ? value : Object::object();
}

// Binds every column of kPlayerColumns, in order, from 1.
void bindPlayer(Statement& s, const Player& p) {
    s.bind(1, p.id).bind(2, p.deviceId).bind(3, p.socialId).bind(4, p.displayName);
    // The five currencies take parameters 5 to 9, which is why the next bind starts at 10.
    for (int i = 0; i < 5; ++i)
        s.bind(5 + i, p.currency[std::size_t(i)]);
    s.bind(10, p.energyUpdatedAt)
        .bind(11, p.location.dump())
        .bind(12, p.segments.dump())
        .bind(13, p.energySent.dump())
        .bind(14, p.challengeResults.dump())
        .bind(15, p.lastChallengeTime)
        .bind(16, p.lastChallengeMs)
        .bind(17, p.email)
        .bind(18, p.gender)
        .bind(19, p.locale)
        .bind(20, p.dailyLastDay)
        .bind(21, p.dailyInARow)
        .bind(22, p.levelRewarded)
        .bind(23, p.videoDay)
        .bind(24, p.videoCount);
}

// Expects the statement to stand on a row selected with `kChallengeColumns`, whose order gives the
// indexes used here.
Challenge readChallenge(const Statement& s) {
    Challenge c;
    c.id = s.text(0);
    c.challengerId = s.text(1);
    c.challengedId = s.text(2);
    c.state = s.text(3);
    c.levelId = s.text(4);
    c.createdMs = s.integer(5);
    c.endMs = s.integer(6);
    // NULL leaves the score unset, which keeps "no score yet" apart from a score of 0.
    if (!s.isNull(7)) c.challengerScore = s.real(7);
    if (!s.isNull(8)) c.challengedScore = s.real(8);
    c.rewardCurrency = int(s.integer(9));
    c.rewardAmount = s.integer(10);
    return c;
}

const char* const kChallengeColumns =
    "id, challenger_id, challenged_id, state, level_id, created_at, end_ms, challenger_score, "
    "challenged_score, reward_currency, reward_amount";

// Parameter n is column n of `kChallengeColumns`, counted from 1. The insert and the update share
// this numbering, so ?1 is the id in both.
void bindChallenge(Statement& s, const Challenge& c) {
    s.bind(1, c.id).bind(2, c.challengerId).bind(3, c.challengedId).bind(4, c.state).bind(5, c.levelId);
    s.bind(6, c.createdMs).bind(7, c.endMs);
    if (c.challengerScore)
        s.bind(8, *c.challengerScore);
    else
        s.bindNull(8);
    if (c.challengedScore)
        s.bind(9, *c.challengedScore);
    else
        s.bindNull(9);
    s.bind(10, c.rewardCurrency).bind(11, c.rewardAmount);
}

EnergyMessage readMessage(const Statement& s) {
    // Filled by position: the order of the selected columns and of the struct's members must
    // agree, and both SELECTs on energy_messages have to list them alike.
    return EnergyMessage{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5)};
}

// Accounts kept beside the database at most; past that the store starts again from none.
constexpr std::size_t kRememberedPlayers = 20000;

} // namespace

Store::Store(const std::string& path) : db_(path) {
    // The tables must exist before any other method runs, because preparing a statement on a
    // missing table fails.
    db_.execute(kSchema);
    // The whole map goes, since nothing records which accounts the transaction touched; later
    // lookups read them again. The hook holds `this`, so the store must stay at its address.
    db_.onRollback([this] { players_.clear(); });
}

// Puts a copy of the account in the map, replacing an older one. Call it only with what the
// database holds, because `player` answers from the map without checking.
void Store::remember(const Player& p) {
    // Only a new id can trigger the clearing. With 20000 accounts kept, saving one of them
    // overwrites it in place, while a further id empties the map and is then its only entry.
    if (players_.size() >= kRememberedPlayers && !players_.count(p.id)) players_.clear();
    Player& kept = players_.insert_or_assign(p.id, p).first->second;
    // As a read from the database would give them back.
    for (Object* field : {&kept.location, &kept.segments, &kept.energySent, &kept.challengeResults})
        if (!field->is_object()) *field = Object::object();
}

// Returns a copy, from the map when the account is there, otherwise from its row, which is then
// remembered. Changes to the copy count only after `savePlayer`. An unknown id gives nullopt and
// is not remembered, so asking again queries the database again.
std::optional<Player> Store::player(const std::string& id) {
    if (const auto known = players_.find(id); known != players_.end()) return known->second;
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = ?1";
    auto& s = db_.prepare(sql);
    s.bind(1, id);
    // No reset is needed on this path: a step without a row has already finished the statement.
    if (!s.step()) return std::nullopt;
    Player p;
    p.id = s.text(0);
    p.deviceId = optionalText(s, 1);
    p.socialId = optionalText(s, 2);
    p.displayName = s.text(3);
    // Currency i sits in column 4 + i, so the five fill columns 4 to 8.
    for (int i = 0; i < 5; ++i)
        p.currency[std::size_t(i)] = s.integer(4 + i);
    p.energyUpdatedAt = s.integer(9);
    p.location = parseStored(s.text(10));
    p.segments = parseStored(s.text(11));
    p.energySent = parseStored(s.text(12));
    p.challengeResults = parseStored(s.text(13));
    p.lastChallengeTime = optionalText(s, 14);
    p.lastChallengeMs = s.integer(15);
    p.email = s.text(16);
    p.gender = s.text(17);
    p.locale = s.text(18);
    p.dailyLastDay = optionalText(s, 19);
    p.dailyInARow = int(s.integer(20));
    p.levelRewarded = int(s.integer(21));
    p.videoDay = optionalText(s, 22);
    p.videoCount = int(s.integer(23));
    // Ends the read. A statement left standing on its row would keep its read transaction open
    // until it is next prepared.
    s.reset();
    remember(p);
    return p;
}

std::optional<std::string> Store::playerIdByDevice(const std::string& deviceId) {
    // device_id is UNIQUE, so there is one row at most. This lookup goes to the database each
    // time, as the map is keyed by id alone.
    auto& s = db_.prepare("SELECT id FROM players WHERE device_id = ?1");
    s.bind(1, deviceId);
    if (!s.step()) return std::nullopt;
    auto id = s.text(0);
    s.reset();
    return id;
}

std::optional<std::string> Store::playerIdBySocial(const std::string& socialId) {
    auto& s = db_.prepare("SELECT id FROM players WHERE social_id = ?1");
    s.bind(1, socialId);
    if (!s.step()) return std::nullopt;
    auto id = s.text(0);
    s.reset();
    return id;
}

// Returns false, changing nothing, when the id, device id or social id is already taken. OR IGNORE
// skips such a row without an error, so the row count is the only sign of it.
bool Store::insertPlayer(const Player& p) {
    static const std::string sql = std::string("INSERT OR IGNORE INTO players(") + kPlayerColumns +
                                   ") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,"
                                   "?18,?19,?20,?21,?22,?23,?24)";
    auto& s = db_.prepare(sql);
    bindPlayer(s, p);
    s.run();
    // The count belongs to the latest write on the connection, so it has to be read before any
    // other statement writes.
    if (db_.changes() != 1) return false;
    remember(p);
    return true;
}

// Writes the whole account, not just changed fields: of two copies read earlier and saved in turn,
// the second overwrites the first. Taking a device or social id that another account holds breaks
// UNIQUE and throws, before the map is touched.
void Store::savePlayer(const Player& p) {
    auto& s = db_.prepare(
        "UPDATE players SET device_id=?2, social_id=?3, display_name=?4, currency1=?5, currency2=?6, "
        "currency3=?7, currency4=?8, currency5=?9, energy_updated_at=?10, location=?11, segments=?12, "
        "energysent=?13, challenge_results=?14, last_challenge_time=?15, last_challenge_ms=?16, "
        "email=?17, gender=?18, locale=?19, daily_last_day=?20, daily_in_a_row=?21, "
        "level_rewarded=?22, video_day=?23, video_count=?24 WHERE id=?1");
    bindPlayer(s, p);
    s.run();
    // An id without an account changes nothing, and is not remembered either.
    if (db_.changes() == 1) remember(p);
}

std::vector<std::string> Store::playerIds() {
    auto& s = db_.prepare("SELECT id FROM players ORDER BY id");
    std::vector<std::string> ids;
    // Collected in full before returning, so the caller may use the store freely while it goes
    // through the ids.
    while (s.step())
        ids.push_back(s.text(0));
    return ids;
}

void Store::addToken(const std::string& token, const std::string& playerId, std::int64_t nowMs) {
    // A token that already exists or a player without an account makes the insert throw.
    db_.prepare("INSERT INTO auth_tokens(token, player_id, created_at) VALUES(?1, ?2, ?3)")
        .bind(1, token)
        .bind(2, playerId)
        .bind(3, nowMs)
        .run();
}

std::optional<std::string> Store::playerIdByToken(const std::string& token, std::int64_t issuedAfterMs) {
    // The limit itself is excluded: with `issuedAfterMs` 5000, a token created at 5000 is refused
    // and one created at 5001 is accepted. An unknown token and one that is too old both give
    // nullopt.
    auto& s = db_.prepare("SELECT player_id FROM auth_tokens WHERE token = ?1 AND created_at > ?2");
    s.bind(1, token).bind(2, issuedAfterMs);
    if (!s.step()) return std::nullopt;
    auto id = s.text(0);
    s.reset();
    return id;
}

// Goods whose count has dropped to 0 keep their row, so the query filters them out.
std::map<std::string, std::int64_t> Store::goods(const std::string& playerId) {
    auto& s =
        db_.prepare("SELECT short_code, count FROM goods WHERE player_id = ?1 AND count > 0 ORDER BY rowid");
    s.bind(1, playerId);
    std::map<std::string, std::int64_t> owned;
    while (s.step())
        owned[s.text(0)] = s.integer(1);
    return owned;
}

std::int64_t Store::goodCount(const std::string& playerId, const std::string& code) {
    auto& s = db_.prepare("SELECT count FROM goods WHERE player_id = ?1 AND short_code = ?2");
    s.bind(1, playerId).bind(2, code);
    // A good the player never had and one used up both give 0.
    const std::int64_t count = s.step() ? s.integer(0) : 0;
    s.reset();
    return count;
}

// Adds `delta`, which may be negative, and stops at 0. With 3 owned, a delta of -5 leaves 0, not
// -2; without a row, 4 creates one with 4 and -2 creates one with 0. Nothing reports that less was
// taken than asked, so a caller that must not overspend has to look at `goodCount` first.
void Store::addGood(const std::string& playerId, const std::string& code, std::int64_t delta) {
    db_.prepare("INSERT INTO goods(player_id, short_code, count) VALUES(?1, ?2, MAX(?3, 0)) "
                "ON CONFLICT(player_id, short_code) DO UPDATE SET count = MAX(count + ?3, 0)")
        .bind(1, playerId)
        .bind(2, code)
        .bind(3, delta)
        .run();
}

std::vector<GameStateRow> Store::allGameState(const std::string& playerId) {
    auto& s = db_.prepare("SELECT kind, key, value FROM game_state WHERE player_id = ?1 ORDER BY kind, key");
    s.bind(1, playerId);
    std::vector<GameStateRow> rows;
    while (s.step())
        rows.push_back({s.text(0), s.text(1), s.real(2)});
    return rows;
}

// Inserts or overwrites without comparing, so a lower value replaces a higher one; keeping a best
// value is up to the caller.
void Store::setGameState(const std::string& playerId, const std::string& kind, const std::string& key,
                         double value) {
    db_.prepare("INSERT INTO game_state(player_id, kind, key, value) VALUES(?1, ?2, ?3, ?4) "
                "ON CONFLICT(player_id, kind, key) DO UPDATE SET value = ?4")
        .bind(1, playerId)
        .bind(2, kind)
        .bind(3, key)
        .bind(4, value)
        .run();
}

// Reads the same rows as `gameStateValue` with the kind fixed to 'levelsScore', but gives 0.0 for
// a missing one. Use the other where "no value" and 0 must differ.
double Store::levelScore(const std::string& playerId, const std::string& levelId) {
    auto& s = db_.prepare(
        "SELECT value FROM game_state WHERE player_id = ?1 AND kind = 'levelsScore' AND key = ?2");
    s.bind(1, playerId).bind(2, levelId);
    const double score = s.step() ? s.real(0) : 0.0;
    s.reset();
    return score;
}

std::optional<double> Store::gameStateValue(const std::string& playerId, const std::string& kind,
                                            const std::string& key) {
    auto& s = db_.prepare("SELECT value FROM game_state WHERE player_id = ?1 AND kind = ?2 AND key = ?3");
    s.bind(1, playerId).bind(2, kind).bind(3, key);
    std::optional<double> value;
    if (s.step()) value = s.real(0);
    s.reset();
    return value;
}

// True only the first time for a given player, level and code, so the caller can tell a new reward
// from a repeated one. The primary key decides, in one statement, so no separate check is needed.
// An unknown player still throws, as OR IGNORE does not cover foreign keys.
bool Store::markLevelReward(const std::string& playerId, const std::string& levelId,
                            const std::string& code) {
    db_.prepare("INSERT OR IGNORE INTO level_rewards(player_id, level_id, short_code) VALUES(?1,?2,?3)")
        .bind(1, playerId)
        .bind(2, levelId)
        .bind(3, code)
        .run();
    return db_.changes() == 1;
}

// Keeps one row per player and level, and replaces score, picture and time as given, even by a
// lower score. The new time also moves the player behind others who reached the same score
// earlier.
void Store::setLeaderboardScore(const std::string& levelId, const std::string& playerId, double score,
                                const std::string& picture, std::int64_t nowMs) {
    db_.prepare("INSERT INTO leaderboard(level_id, player_id, score, picture, updated_at) "
                "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(level_id, player_id) DO UPDATE SET "
                "score = ?3, picture = ?4, updated_at = ?5")
        .bind(1, levelId)
        .bind(2, playerId)
        .bind(3, score)
        .bind(4, picture)
        .bind(5, nowMs)
        .run();
}

std::vector<LeaderboardRow> Store::leaderboard(const std::string& levelId, std::int64_t limit,
                                               std::int64_t offset) {
    // Equal scores rank by the earlier time, then by player id, so the order is fixed and pages do
    // not overlap while the data stays the same. For example, 500 points at time 10 come before
    // 500 points at time 20. Limit 10 with offset 20 gives places 21 to 30. The index
    // leaderboard_rank has this same order, which spares a sort.
    auto& s =
        db_.prepare("SELECT l.player_id, l.score, l.picture, p.display_name, p.social_id "
                    "FROM leaderboard l LEFT JOIN players p ON p.id = l.player_id WHERE l.level_id = ?1 "
                    "ORDER BY l.score DESC, l.updated_at ASC, l.player_id ASC LIMIT ?2 OFFSET ?3");
    s.bind(1, levelId).bind(2, limit).bind(3, offset);
    std::vector<LeaderboardRow> rows;
    while (s.step())
        rows.push_back({s.text(0), s.real(1), s.text(2), optionalText(s, 3), optionalText(s, 4)});
    return rows;
}

void Store::insertChallenge(const Challenge& c) {
    // The joined text is a temporary, which is fine because the statement cache stores its own
    // copy as the key. An id already in use throws.
    auto& s = db_.prepare(std::string("INSERT INTO challenges(") + kChallengeColumns +
                          ") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)");
    bindChallenge(s, c);
    s.run();
}

// Overwrites every column of the row with this id. An unknown id changes nothing and raises no
// error.
void Store::saveChallenge(const Challenge& c) {
    auto& s = db_.prepare("UPDATE challenges SET challenger_id=?2, challenged_id=?3, state=?4, "
                          "level_id=?5, created_at=?6, end_ms=?7, challenger_score=?8, "
                          "challenged_score=?9, reward_currency=?10, reward_amount=?11 WHERE id=?1");
    bindChallenge(s, c);
    s.run();
}

std::optional<Challenge> Store::challenge(const std::string& id) {
    auto& s = db_.prepare(std::string("SELECT ") + kChallengeColumns + " FROM challenges WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    auto c = readChallenge(s);
    s.reset();
    return c;
}

std::vector<Challenge> Store::challengesOf(const std::string& playerId) {
    // One parameter serves both roles, so the list holds challenges the player sent and received,
    // oldest first. The id settles equal times.
    auto& s = db_.prepare(std::string("SELECT ") + kChallengeColumns +
                          " FROM challenges WHERE challenger_id = ?1 OR challenged_id = ?1 "
                          "ORDER BY created_at, id");
    s.bind(1, playerId);
    std::vector<Challenge> list;
    while (s.step())
        list.push_back(readChallenge(s));
    return list;
}

void Store::insertMessage(const EnergyMessage& m) {
    db_.prepare("INSERT INTO energy_messages(id, to_player, from_player, kind, text, created_at) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, m.id)
        .bind(2, m.toPlayer)
        .bind(3, m.fromPlayer)
        .bind(4, m.kind)
        .bind(5, m.text)
        .bind(6, m.createdMs)
        .run();
}

std::optional<EnergyMessage> Store::message(const std::string& id) {
    auto& s = db_.prepare("SELECT id, to_player, from_player, kind, text, created_at "
                          "FROM energy_messages WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    auto m = readMessage(s);
    s.reset();
    return m;
}

std::vector<EnergyMessage> Store::messagesTo(const std::string& playerId) {
    // Oldest first, with the id deciding between messages of the same time, so repeated reads give
    // the same order.
    auto& s = db_.prepare("SELECT id, to_player, from_player, kind, text, created_at "
                          "FROM energy_messages WHERE to_player = ?1 ORDER BY created_at, id");
    s.bind(1, playerId);
    std::vector<EnergyMessage> list;
    while (s.step())
        list.push_back(readMessage(s));
    return list;
}

void Store::deleteMessage(const std::string& id) {
    // Deleting an id that does not exist is not an error. Nothing here checks whose message it is.
    db_.prepare("DELETE FROM energy_messages WHERE id = ?1").bind(1, id).run();
}

bool Store::scoopCompleted(const std::string& playerId, const std::string& scoopId) {
    auto& s = db_.prepare("SELECT 1 FROM scoops_completed WHERE player_id = ?1 AND scoop_id = ?2");
    s.bind(1, playerId).bind(2, scoopId);
    const bool done = s.step();
    s.reset();
    return done;
}

void Store::completeScoop(const std::string& playerId, const std::string& scoopId, std::int64_t nowMs) {
    // A repeat is ignored, so completed_at keeps the time of the first completion.
    db_.prepare("INSERT OR IGNORE INTO scoops_completed(player_id, scoop_id, completed_at) "
                "VALUES(?1, ?2, ?3)")
        .bind(1, playerId)
        .bind(2, scoopId)
        .bind(3, nowMs)
        .run();
}

// Records the code as used by this player and returns true only on the first use. Whether the code
// is valid is not checked here. Inside a transaction that rolls back, the mark goes too, and the
// code can be used again.
bool Store::usePromoCode(const std::string& playerId, const std::string& code) {
    db_.prepare("INSERT OR IGNORE INTO promo_used(player_id, code) VALUES(?1, ?2)")
        .bind(1, playerId)
        .bind(2, code)
        .run();
    return db_.changes() == 1;
}

void Store::addAnalyticsBatch(const std::string& body, std::int64_t nowMs) {
    // The body is stored as given, without parsing. SQLite assigns the id, which AUTOINCREMENT
    // keeps rising, so ordering by id gives the batches in the order they were added, even when
    // their times are equal.
    db_.prepare("INSERT INTO analytics(received_at, body) VALUES(?1, ?2)").bind(1, nowMs).bind(2, body).run();
}

std::vector<std::string> Store::analyticsBatches() {
    auto& s = db_.prepare("SELECT body FROM analytics ORDER BY id");
    std::vector<std::string> list;
    while (s.step())
        list.push_back(s.text(0));
    return list;
}

} // namespace localbackend
