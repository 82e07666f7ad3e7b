/*
 * Answers one decoded client request at a time from the seed document and the store. handle()
 * picks a handler by the request's "@class", and log events are dispatched a second time by their
 * "eventKey". A handler works on a per-request context: it edits the loaded player copy, writes
 * the rest straight to the store and queues pushes for other players, all within one transaction.
 * Session binding and pushes take effect after the commit, so a refused request leaves no trace.
 * The code takes no locks, and its random generator and promotions are shared, so calls must not
 * overlap.
 */
#include "tools/localbackend/ServerLogic.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace localbackend {

namespace {

constexpr const char* kTag = "localbackend";
// The one challenge kind in use: challengeJson reports it as the shortCode, and listChallenges
// refuses a request that names another.
constexpr const char* kChallengeKind = "RETO1A1";
constexpr std::int64_t kHourMs = 3600LL * 1000;
// The largest balance or count an account holds; far above play, far below overflow.
constexpr std::int64_t kMaxBalance = 1'000'000'000'000'000LL;

// A refused request: the reply carries `error` (and `scriptData` when the client reads its
// refusal there). Thrown inside a handler, so the request's transaction rolls back.
struct Refusal {
    // One member, naming the field at fault and the reason, for example {"SCORE": "INVALID"};
    // handle() copies it into the reply unchanged.
    Object error;
    // Null means the reply gets no scriptData key at all, which differs from an empty object.
    Object scriptData = nullptr;
};

// Being noreturn, it lets callers dereference an optional or pointer right after the check that
// refuses. Refusal does not derive from std::exception, so handle() needs its own catch clause to
// tell a refusal from an internal failure.
[[noreturn]] void refuse(const std::string& field, const std::string& reason, Object scriptData = nullptr) {
    throw Refusal{Object{{field, reason}}, std::move(scriptData)};
}

// ".LogEventRequest" becomes ".LogEventResponse". The size must be greater than the suffix, so a
// bare "Request" gets ".ErrorResponse", as does a missing class. An unknown class that ends in
// "Request" still gets its matching response name, with the error inside.
std::string responseClass(const std::string& requestClass) {
    static const std::string suffix = "Request";
    if (requestClass.size() > suffix.size() &&
        requestClass.compare(requestClass.size() - suffix.size(), suffix.size(), suffix) == 0)
        return requestClass.substr(0, requestClass.size() - suffix.size()) + "Response";
    return ".ErrorResponse";
}

// Refuses under the name of the key itself, so the client learns which field was wrong. Callers
// can use the result directly as an id or code.
std::string requireToken(const Object& request, const char* key, std::size_t maxLength = 64) {
    auto value = tokenField(request, key, maxLength);
    if (!value) refuse(key, "INVALID");
    return *value;
}

// The fallback covers an absent or null field only: a field that is present but has the wrong
// type, a fraction or a value out of range is refused even when there is a fallback. So
// "quantity": 2.0 passes and 2.5 does not.
std::int64_t requireInteger(const Object& request, const char* key, std::int64_t low, std::int64_t high,
                            std::optional<std::int64_t> fallback = std::nullopt) {
    const auto it = request.find(key);
    if ((it == request.end() || it->is_null()) && fallback) return *fallback;
    // The range is compared as doubles before the conversion, because converting a double too
    // large for 64 bits is undefined. NaN fails the floor comparison, since it is unequal to
    // itself.
    auto value = numberField(request, key);
    if (!value || std::floor(*value) != *value || *value < double(low) || *value > double(high))
        refuse(key, "INVALID");
    return std::int64_t(*value);
}

// The object at `key`, or an empty object when it is absent or not an object.
const Object& member(const Object& o, const char* key) {
    // Returned by reference, so it has to outlive the call. Because a miss gives an empty object,
    // lookups can be nested without checks between them: a miss at the first step simply carries
    // through to the last. The result otherwise points into `o`, which must outlive it.
    static const Object none = Object::object();
    if (!o.is_object()) return none;
    const auto it = o.find(key);
    return it == o.end() || !it->is_object() ? none : *it;
}

// Experience level: level L begins at 15 * L * (L + 1) points.
int experienceLevel(std::int64_t experience) {
    // The loop tests the start of the next level. With 100 points: level 1 begins at 30 and level
    // 2 at 90, both reached, while level 3 begins at 180, so the result is 2. Fewer than 30 points
    // give 0. The 15LL keeps the product in 64 bits.
    int level = 0;
    while (15LL * (level + 1) * (level + 2) <= experience)
        ++level;
    return level;
}

} // namespace

// The working state of one request. handle() fills in the first three fields, loads the player if
// the request needs one, and reads the remaining fields back once the handler has returned.
struct ServerLogic::Context {
    Session& session;
    const Object& request;
    std::int64_t now;
    // A copy of the stored player, not a live view. It is empty during logins and during the
    // requests allowed before login.
    std::optional<Player> me;
    // Tells handle() to write `me` back. Changes made through the store directly do not need it.
    bool dirty = false;
    // Set by login(). It is applied to the session after the commit, so a login whose transaction
    // fails does not leave the connection authenticated.
    std::optional<std::string> bindTo;
    // Messages for connected players, handed to the caller after the commit. A refusal drops them
    // with the context, so nobody is told of something that was rolled back.
    std::vector<Push> pushes;

    // Dereferences without a check. Handlers that can run without a loaded player, which are the
    // two logins, gameVariables and analytics, must not call it.
    Player& player() { return *me; }
    // To be called after editing player(); without it the edit is lost when the request ends,
    // unless regenerated energy had already marked the player as dirty.
    void changed() { dirty = true; }
};

// Validates the seed and builds the lookup tables up front, throwing std::runtime_error on bad
// data so that a broken seed stops the start. The order matters: the rules are extracted before
// they are checked, and the players are inserted last.
ServerLogic::ServerLogic(Store& store, Object seed, std::function<std::int64_t()> clock,
                         std::string contentOrigin, std::uint32_t randomSeed)
    : store_(store), seed_(std::move(seed)), clock_(std::move(clock)),
      contentOrigin_(std::move(contentOrigin)), random_(randomSeed) {
    if (!seed_.is_object()) throw std::runtime_error("seed data is not a JSON object");
    rules_ = seed_.value("rules", Object::object());
    promotions_ = seed_.value("promotions", Object::array());
    for (const auto& entry : seed_.value("catalogue", Object::array())) {
        auto code = tokenField(entry, "shortCode");
        if (!code) throw std::runtime_error("seed catalogue entry without a valid shortCode");
        // Keyed by shortCode for good(). A later entry with the same code replaces the earlier one
        // here.
        catalogue_[*code] = entry;
    }
    for (const auto& user : seed_.value("socialUsers", Object::array())) {
        auto id = tokenField(user, "fbId");
        auto token = stringField(user, "accessToken");
        // The token is optional: a user without one cannot log in through the seed's table but can
        // still be someone's friend.
        if (!id || (token && token->size() < 8))
            throw std::runtime_error("seed social user needs an fbId, and an accessToken of 8+ chars if any");
        if (token) socialToken_[*token] = *id;
        socialName_[*id] = user.value("name", *id);
        for (const auto& f : user.value("friends", Object::array())) {
            if (!f.is_string()) continue;
            // Friendship is recorded in both directions, so naming it on one side of the seed is
            // enough. The friend's id needs no socialUsers entry of its own.
            socialFriends_[*id].insert(f.get<std::string>());
            socialFriends_[f.get<std::string>()].insert(*id);
        }
    }
    // A seed without one of the rules' numbers is refused now rather than at the first request.
    for (const char* name :
         {"maxEnergy", "energyRegenSeconds", "energyCost", "experiencePerPoints", "maxScore",
          "maxCoinsPerLevel", "challengeHours", "challengeWaitMinutes", "energyAskHours", "giftEnergy",
          "levelUpFreeSpins", "videoRewardEnergy", "videoRewardsPerDay", "authTokenHours"})
        rule(name);
    // Held in a named variable because items() refers to the object it is called on; looping over
    // items() of the temporary that value() returns would read a destroyed object. The same holds
    // for the other named copies that are looped over this way.
    const Object levelTable = seed_.value("levels", Object::object());
    for (const auto& [id, level] : levelTable.items())
        levels_.insert(id);

    // Request classes and their handlers. Apart from the two logins, and the exceptions handle()
    // makes before login, a handler here runs with the player loaded.
    standard_ = {
        {".DeviceAuthenticationRequest", &ServerLogic::deviceAuthentication},
        {".FacebookConnectRequest", &ServerLogic::socialConnect},
        {".AccountDetailsRequest", &ServerLogic::accountDetailsRequest},
        {".ListVirtualGoodsRequest", &ServerLogic::listVirtualGoods},
        {".ListGameFriendsRequest", &ServerLogic::listGameFriends},
        {".BuyVirtualGoodsRequest", &ServerLogic::buyVirtualGoods},
        {".ConsumeVirtualGoodRequest", &ServerLogic::consumeVirtualGood},
        {".LeaderboardDataRequest", &ServerLogic::leaderboardData},
        {".AroundMeLeaderboardRequest", &ServerLogic::aroundMeLeaderboard},
        {".ListChallengeRequest", &ServerLogic::listChallenges},
        {".AcceptChallengeRequest", &ServerLogic::acceptChallenge},
        {".DeclineChallengeRequest", &ServerLogic::declineChallenge},
        {".DismissMessageRequest", &ServerLogic::dismissMessage},
        {".AnalyticsRequest", &ServerLogic::analytics},
        {".LogEventRequest", &ServerLogic::logEvent},
        {".LogChallengeEventRequest", &ServerLogic::takeTurn},
    };
    // Keys of ".LogEventRequest", reached through logEvent(). Challenge turns are not among them:
    // they come as a request class of their own, which takeTurn() answers.
    events_ = {
        {"GET_GAMEVARIABLES", &ServerLogic::gameVariables},
        {"ADD_SCORE", &ServerLogic::addScore},
        {"FINISH_TUTORIAL", &ServerLogic::finishTutorial},
        {"SHARED_LEVEL", &ServerLogic::sharedLevel},
        {"SPECIAL_OBJ_FOUND", &ServerLogic::specialObjectFound},
        {"SCENARIO_ENERGY_CONSUME", &ServerLogic::consumeEnergy},
        {"ADD_ENERGY", &ServerLogic::addEnergy},
        {"ADD_CREDITS", &ServerLogic::addCredits},
        {"USE_CARDPACK", &ServerLogic::useCardPack},
        {"RETRIEVE_SCOOPS", &ServerLogic::retrieveScoops},
        {"SCOOP_REWARD", &ServerLogic::rewardScoop},
        {"CHALLENGE_USER", &ServerLogic::challengeUser},
        {"RANDOM_USER", &ServerLogic::randomUser},
        {"GET_PLAYER_PROMOS", &ServerLogic::playerPromos},
        {"ASK_ENERGY", &ServerLogic::askEnergy},
        {"ENERGY_MESSAGES", &ServerLogic::energyMessages},
        {"GIVE_ENERGY", &ServerLogic::giveEnergy},
        {"REWARD_PROMO", &ServerLogic::rewardPromo},
        {"ADD_EXTRA_USER_DATA", &ServerLogic::extraUserData},
        {"LEVEL_UP", &ServerLogic::levelUp},
        {"VIDEO_REWARD", &ServerLogic::videoReward},
        {"GET_CREDITS_DAILYBONUS", &ServerLogic::dailyBonus},
        {"SLOTS_SPIN", &ServerLogic::slotsSpin},
        {"GET_DAILYBONUS_LAST_TIME_REWARDED", &ServerLogic::lastTimeRewarded},
    };
    // Comes last because it reads the seed and the clock and writes to the store, which should not
    // happen for a seed that the checks above reject.
    seedPlayers();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

ServerLogic::Result ServerLogic::handle(Session& session, const Object& request) {
    // Builds the reply in two parts: the class and request id first, outside the try block, so
    // that refusals and failures carry them too; then either the handler's fields or an error.
    // Handler failures derived from std::exception do not reach the caller as exceptions but
    // become an error reply.
    Result result;
    Object reply = Object::object();
    std::string requestClass;
    if (request.is_object()) requestClass = stringField(request, "@class").value_or("");
    reply["@class"] = responseClass(requestClass);
    if (request.is_object()) {
        const auto id = request.find("requestId");
        // Echoed with its original type, so a client that sent the number 7 gets 7 back and not
        // "7". Other types are left out.
        if (id != request.end() && (id->is_string() || id->is_number())) reply["requestId"] = *id;
    }
    try {
        if (!request.is_object()) refuse("request", "MALFORMED");
        if (requestClass.empty()) refuse("@class", "MISSING");
        const auto handler = standard_.find(requestClass);
        if (handler == standard_.end()) refuse("@class", "UNKNOWN");
        // A login needs no current player. On a connection that already has one, a successful
        // login rebinds the session to the new player.
        const bool isLogin =
            requestClass == ".DeviceAuthenticationRequest" || requestClass == ".FacebookConnectRequest";
        // The client asks for the game's variables and marks its start time at every connection,
        // before any login; neither reads nor changes an account.
        const bool beforeLogin =
            !session.playerId &&
            (requestClass == ".AnalyticsRequest" ||
             (requestClass == ".LogEventRequest" && stringField(request, "eventKey") == "GET_GAMEVARIABLES"));
        // Opened before the first read of the player, so that the load, the handler's writes and
        // the save belong to one unit. Leaving the scope by an exception skips the commit.
        Database::Transaction transaction(store_.database());
        // The clock is read once into the context, so the energy, the stamps and the expiry checks
        // that use c.now agree with each other within a request.
        Context c{session, request, clock_(), std::nullopt, false, std::nullopt, {}};
        if (!isLogin && !beforeLogin) {
            if (!session.playerId) refuse("authentication", "NOT_AUTHENTICATED");
            // Loaded afresh for each request, since the session remembers only the id; changes
            // made meanwhile by another player's request, such as a challenge reward, are
            // therefore seen.
            c.me = store_.player(*session.playerId);
            if (!c.me) refuse("authentication", "UNKNOWN_PLAYER");
            const auto before = c.me->currency[0];
            const auto stamp = c.me->energyUpdatedAt;
            // Energy is not refilled by a timer but worked out whenever the player is loaded here,
            // so handlers see the amount due at this moment. If the request is then refused, the
            // refill is not saved, but the old stamp is kept too and the next request computes it
            // again.
            regenerateEnergy(*c.me, c.now);
            // Saved when the energy moved, or when a clock that went back moved its stamp.
            c.dirty = before != c.me->currency[0] || c.me->energyUpdatedAt < stamp;
        }
        Object body = (this->*handler->second)(c);
        // Saved after the handler, so its edits and the refilled energy go out in one write. It
        // has to come before the commit to be part of the transaction.
        if (c.dirty && c.me) store_.savePlayer(*c.me);
        transaction.commit();
        // From here on the request has succeeded: the session is bound, the handler's fields are
        // merged into the reply and the pushes are released.
        if (c.bindTo) session.playerId = c.bindTo;
        for (auto& [key, value] : body.items())
            reply[key] = std::move(value);
        result.pushes = std::move(c.pushes);
    } catch (const Refusal& refusal) {
        reply["error"] = refusal.error;
        if (!refusal.scriptData.is_null()) reply["scriptData"] = refusal.scriptData;
    } catch (const std::exception& e) {
        // The details go to the log; the client is told only that something failed inside.
        platform::host::log::error(kTag, std::string("request failed: ") + e.what());
        reply["error"] = Object{{"server", "INTERNAL"}};
    }
    result.reply = std::move(reply);
    return result;
}

// Second stage of the dispatch, within the transaction and context that handle() has set up. A
// ".LogEventRequest" with eventKey "ADD_SCORE" ends up in addScore() with the same request object,
// so the event's arguments sit beside its key.
Object ServerLogic::logEvent(Context& c) {
    const auto key = tokenField(c.request, "eventKey");
    if (!key) refuse("eventKey", "MISSING");
    const auto handler = events_.find(*key);
    if (handler == events_.end()) refuse("eventKey", "UNKNOWN");
    return (this->*handler->second)(c);
}

// Passes the store a cut-off for the login time. With authTokenHours at 24, that is the current
// time less 86,400,000 ms.
std::optional<std::string> ServerLogic::playerForToken(const std::string& token) {
    // A token lasts as long as the rules say from its login; after that the client logs in again.
    return store_.playerIdByToken(token, clock_() - rule("authTokenHours") * kHourMs);
}

// ---------------------------------------------------------------------------------------------
// Seed data and helpers

std::int64_t ServerLogic::rule(const char* name) const {
    // Reads a number that has no sensible default. The constructor calls this for a fixed list of
    // names; a rule used by new code should be added to that list, or its absence shows up first
    // as an INTERNAL error on a live request.
    const auto it = rules_.find(name);
    if (it == rules_.end() || !it->is_number())
        throw std::runtime_error(std::string("seed rule missing: ") + name);
    return it->get<std::int64_t>();
}

// Inserts the seed's players in one transaction, so an invalid entry leaves none of them behind.
// Players already in the database are kept as they are, which lets progress survive a restart with
// the same seed.
void ServerLogic::seedPlayers() {
    const Object start = seed_.value("newPlayer", Object::object());
    Database::Transaction transaction(store_.database());
    const std::int64_t now = clock_();
    for (const auto& entry : seed_.value("players", Object::array())) {
        Player p;
        auto id = tokenField(entry, "id");
        if (!id) throw std::runtime_error("seed player without a valid id");
        p.id = *id;
        p.socialId = tokenField(entry, "fbId");
        p.deviceId = tokenField(entry, "deviceId");
        p.displayName = entry.value("displayName", p.id);
        for (int i = 0; i < 5; ++i) {
            const std::string key = "currency" + std::to_string(i + 1);
            // The player's own amount wins, then the newPlayer default, then 0. The seed numbers
            // currencies from 1 while the array starts at 0, so "currency1", the energy, is index
            // 0.
            p.currency[std::size_t(i)] = entry.value(key, start.value(key, std::int64_t(0)));
        }
        p.energyUpdatedAt = now;
        // Skipping the rest is essential for a kept player: the goods below are added to what is
        // owned, so a second run would hand them out again.
        if (!store_.insertPlayer(p)) continue; // kept from an earlier run
        const Object seededGoods = entry.value("virtualGoods", Object::object());
        for (const auto& [code, count] : seededGoods.items())
            store_.addGood(p.id, code, count.get<std::int64_t>());
        const Object seededScores = entry.value("levelsScore", Object::object());
        for (const auto& [level, score] : seededScores.items()) {
            // The score goes to two places: the game state, which accounts and the unlock rule
            // read, and the leaderboard, which has its own rows. addScore() keeps the two in step
            // in the same way.
            store_.setGameState(p.id, "levelsScore", level, score.get<double>());
            store_.setLeaderboardScore(level, p.id, score.get<double>(),
                                       entry.value("picture", "../global/ui/img/anon.gif"), now);
        }
    }
    transaction.commit();
}

// Adds the whole periods that have passed since the stamp and moves the stamp on by just those
// periods. With 300 s per point, energy 3 of 10 and 700 s elapsed, the player gains 2 and the
// stamp advances 600 s, so the remaining 100 s count towards the next point.
void ServerLogic::regenerateEnergy(Player& p, std::int64_t now) const {
    const std::int64_t every = rule("energyRegenSeconds") * 1000;
    const std::int64_t max = rule("maxEnergy");
    // A period of zero or less turns regeneration off and also avoids the division below. Energy
    // above the maximum, which gifts and purchases can give, is left alone and not cut back.
    if (every <= 0 || p.currency[0] >= max) {
        p.energyUpdatedAt = now;
        return;
    }
    // A clock that went back restarts the current period from now.
    if (now < p.energyUpdatedAt) p.energyUpdatedAt = now;
    const std::int64_t gained = (now - p.energyUpdatedAt) / every;
    if (gained <= 0) return;
    p.currency[0] = std::min(max, p.currency[0] + gained);
    // On reaching the maximum the stamp becomes now, so that time spent full is not saved up and
    // paid out after the next play.
    p.energyUpdatedAt = p.currency[0] >= max ? now : p.energyUpdatedAt + gained * every;
}

// Takes the currency number from 1 to 5, not the array index. A negative amount stops at zero
// instead of failing, so code that must refuse for lack of funds has to compare the balance first.
void ServerLogic::addCurrency(Player& p, int currency, std::int64_t amount) {
    // Can be reached through the seed: a reward keyed "currency9" ends here, and the request fails
    // as INTERNAL with its transaction rolled back.
    if (currency < 1 || currency > 5) throw std::runtime_error("bad currency number");
    auto& balance = p.currency[std::size_t(currency - 1)];
    // Balances stay within [0, kMaxBalance] whatever the seed's amounts add up to.
    const std::int64_t bounded = std::clamp(amount, -kMaxBalance, kMaxBalance);
    // The amount is bounded before the addition because clamping the sum alone would come too late
    // if the addition itself overflowed.
    balance = std::clamp<std::int64_t>(balance + bounded, 0, kMaxBalance);
}

// The size must not be zero: size - 1 would wrap around to the largest value. Callers refuse empty
// lists first. The generator is shared with slotsSpin(), so a draw in one place shifts the
// sequence for the others.
int ServerLogic::randomIndex(std::size_t size) {
    return int(std::uniform_int_distribution<std::size_t>(0, size - 1)(random_));
}

// Null for an unknown code. The pointer leads into the catalogue, which the constructor fills and
// later requests only read, so it stays valid through a handler.
const Object* ServerLogic::good(const std::string& code) const {
    const auto it = catalogue_.find(code);
    return it == catalogue_.end() ? nullptr : &it->second;
}

// Compares whole comma-separated pieces, so "cardpack" does not count as "card", which a plain
// substring search would accept. Spaces are not trimmed: "card, booster" holds the tags "card" and
// " booster".
bool ServerLogic::hasTag(const Object& entry, const std::string& tag) const {
    const std::string tags = entry.value("tags", "");
    std::size_t start = 0;
    // Allowing start to equal the size covers an empty list and a trailing comma; substr() accepts
    // that position and yields an empty piece.
    while (start <= tags.size()) {
        const auto comma = tags.find(',', start);
        const auto piece = tags.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (piece == tag) return true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return false;
}

// Turns social friend ids into player ids. Friends who have no player in the store are left out,
// and a player without a social id has no friends.
std::vector<std::string> ServerLogic::friendsOf(const Player& p) const {
    std::vector<std::string> ids;
    if (!p.socialId) return ids;
    const auto it = socialFriends_.find(*p.socialId);
    if (it == socialFriends_.end()) return ids;
    for (const auto& fbId : it->second)
        if (auto id = store_.playerIdBySocial(fbId)) ids.push_back(*id);
    return ids;
}

// Both "img/a.png" and "/img/a.png" become the content origin followed by "/img/a.png". Full http
// and https addresses, and paths beginning with "../", pass through unchanged.
std::string ServerLogic::absoluteUrl(const std::string& address) const {
    if (address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0 || address.rfind("../", 0) == 0)
        return address;
    return contentOrigin_ + "/" + (address.rfind('/', 0) == 0 ? address.substr(1) : address);
}

// Selects the promotions running now and prepares them for the client. The start is inclusive and
// the end exclusive, and a missing bound leaves that side open. Times are compared as text, which
// gives the right order only if the seed writes them in the format isoTime() produces.
Object ServerLogic::activePromotions() const {
    Object list = Object::array();
    const std::string now = isoTime(clock_());
    for (const auto& promo : promotions_) {
        if (!promo.is_object()) continue;
        if (auto from = stringField(promo, "from"); from && now < *from) continue;
        if (auto until = stringField(promo, "until"); until && now >= *until) continue;
        // Works on a copy, because the bounds are removed for the client but are needed again the
        // next time the list is asked for.
        Object copy = promo;
        copy.erase("from");
        copy.erase("until");
        if (copy.contains("urls") && copy["urls"].is_object())
            for (auto& [locale, url] : copy["urls"].items())
                if (url.is_string()) url = absoluteUrl(url.get<std::string>());
        list.push_back(std::move(copy));
    }
    return list;
}

// The lowest energy-discount factor among the active promotions; factors outside [0, 1) are
// clamped (negative) or ignored (1 and above), as the client computes the cost it shows.
double ServerLogic::energyFactor() const {
    // Here the promotion's "discount" is the factor that multiplies the cost, not the share taken
    // off as in buyVirtualGoods(). With 0.5 and 0.3 active the result is 0.3, so an energy cost of
    // 10 becomes 3. Without a usable discount the factor stays 1.
    double factor = 1.0;
    for (const auto& promo : activePromotions()) {
        if (promo.value("type", "") != "energy") continue;
        const Object data = promo.value("data", Object::object());
        auto discount = numberField(data, "discount");
        if (!discount || *discount >= 1.0) continue;
        factor = std::min(factor, std::max(0.0, *discount));
    }
    return factor;
}

// The short form of a player used in challenges and friend lists. An unknown id still gives a
// usable object, with the id in place of the name and empty externalIds.
Object ServerLogic::playerRef(const std::string& playerId) {
    auto p = store_.player(playerId);
    Object ref{{"id", playerId}, {"name", p ? p->displayName : playerId}};
    Object external = Object::object();
    if (p && p->socialId) external["FB"] = *p->socialId;
    ref["externalIds"] = external;
    return ref;
}

// Looks up both players for their current names, so it costs two reads from the store per
// challenge. The instance id and the challenge id are the same value here.
Object ServerLogic::challengeJson(const Challenge& ch) {
    Object challengeData = Object::object();
    challengeData["reward"] = {{"currency", ch.rewardCurrency}, {"amount", ch.rewardAmount}};
    // A side that has not played is sent as score 0, which is also a possible result; the two
    // "Played" flags below tell the cases apart.
    challengeData["challengerScore"] = ch.challengerScore.value_or(0.0);
    challengeData["challengedScore"] = ch.challengedScore.value_or(0.0);
    challengeData["challengerPlayed"] = ch.challengerScore.has_value();
    challengeData["challengedPlayed"] = ch.challengedScore.has_value();
    challengeData["level"] = {{"id", ch.levelId}};
    return Object{{"challengeId", ch.id},
                  {"challengeInstanceId", ch.id},
                  {"shortCode", kChallengeKind},
                  {"state", ch.state},
                  {"challenger", playerRef(ch.challengerId)},
                  {"challenged", Object::array({playerRef(ch.challengedId)})},
                  {"startDate", isoTime(ch.createdMs)},
                  {"endDate", isoTime(ch.endMs)},
                  {"scriptData", challengeData}};
}

// Leaderboard pages and accounts are the largest replies, asked for all the time: they are built
// key by key (every key new), without the copies of nested initialiser lists.
Object ServerLogic::leaderboardEntry(const LeaderboardRow& row, int rank) {
    // The rank is the caller's job, counted from 1, since a row does not know its place. A row
    // without a display name shows the player id.
    Object external = Object::object();
    if (row.socialId) appendMember(external, "FB", *row.socialId);
    Object entry = Object::object();
    appendMember(entry, "userId", row.playerId);
    appendMember(entry, "userName", row.displayName.value_or(row.playerId));
    appendMember(entry, "rank", rank);
    appendMember(entry, "SCORE", row.score);
    appendMember(entry, "FB_PICTURE", row.picture);
    appendMember(entry, "externalIds", std::move(external));
    return entry;
}

// Builds the account from the given player plus goods and game state read from the store. A
// handler can pass its edited copy and get currencies that are not saved yet.
Object ServerLogic::accountJson(const Player& p) {
    Object goods = Object::object();
    for (const auto& [code, count] : store_.goods(p.id))
        appendMember(goods, code, count);
    // The four kinds the client reads, in this order, each by key; other kinds (the plays open,
    // the best scores) stay on the server.
    static const std::array<std::string, 4> kinds{"levelsScore", "sharedLevels", "tutorials",
                                                  "specialObjectsFound"};
    std::array<Object, 4> values;
    // Kinds without rows must appear as {} in the reply; a default-constructed value would be sent
    // as null.
    for (auto& object : values)
        object = Object::object();
    for (auto& row : store_.allGameState(p.id)) {
        const auto kind = std::find(kinds.begin(), kinds.end(), row.kind);
        if (kind == kinds.end()) continue;
        // The position in `kinds` also selects the output object. Index 0, the level scores, keeps
        // its numbers; for the other three the presence of the key is what counts, so the value is
        // sent as true.
        const auto index = std::size_t(kind - kinds.begin());
        // Rows come one per key, so that every key is new.
        appendMember(values[index], std::move(row.key), index == 0 ? Object(row.value) : Object(true));
    }
    Object gameState = Object::object();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        appendMember(gameState, kinds[i], std::move(values[i]));
    Object scriptData = Object::object();
    appendMember(scriptData, "gameState", std::move(gameState));
    // These two go out as JSON text inside a string, as askEnergy() also does for energysent,
    // whereas segments below is sent as a nested object.
    appendMember(scriptData, "energysent", p.energySent.dump());
    appendMember(scriptData, "challengeResults", p.challengeResults.dump());
    if (p.lastChallengeTime) appendMember(scriptData, "lastChallengeTime", *p.lastChallengeTime);
    appendMember(scriptData, "segments", p.segments);
    Object account = Object::object();
    appendMember(account, "userId", p.id);
    appendMember(account, "displayName", p.displayName);
    for (int i = 0; i < 5; ++i)
        appendMember(account, "currency" + std::to_string(i + 1), p.currency[std::size_t(i)]);
    appendMember(account, "virtualGoods", std::move(goods));
    appendMember(account, "location", p.location);
    if (p.socialId) appendMember(account, "externalIds", Object{{"FB", *p.socialId}});
    appendMember(account, "scriptData", std::move(scriptData));
    return account;
}

// Reads the stored state as it is: energy is not regenerated here, so it may lag behind what the
// player's next request would show. An unknown player gives a null value, not an empty object.
Object ServerLogic::accountDetails(const std::string& playerId) {
    auto p = store_.player(playerId);
    return p ? accountJson(*p) : Object();
}

// Replaces the promotions in memory, so shop prices and energy costs follow from the next request
// on. The seed document is not touched, and a value that is not an array clears the list.
void ServerLogic::setPromotions(Object promotions) {
    promotions_ = promotions.is_array() ? std::move(promotions) : Object::array();
}

// Overwrites chosen parts of an account from outside the request path, in a transaction of its
// own. Returning false leaves that transaction uncommitted. Fields that are missing or fail their
// check keep their old value and do not make the call fail.
bool ServerLogic::setAccount(const std::string& playerId, const Object& fields) {
    Database::Transaction transaction(store_.database());
    auto p = store_.player(playerId);
    if (!p || !fields.is_object()) return false;
    for (int i = 0; i < 5; ++i)
        if (auto value = integerField(fields, ("currency" + std::to_string(i + 1)).c_str(), 0, kMaxBalance))
            p->currency[std::size_t(i)] = *value;
    if (fields.contains("segments") && fields["segments"].is_object()) p->segments = fields["segments"];
    // The counts given are targets, while the store adds differences: owning 3 with 5 wanted adds
    // 2, and with 1 wanted adds -2.
    if (fields.contains("virtualGoods") && fields["virtualGoods"].is_object())
        for (const auto& [code, count] : fields["virtualGoods"].items())
            if (auto wanted = integerField(fields["virtualGoods"], code.c_str(), 0, kMaxBalance))
                store_.addGood(playerId, code, *wanted - store_.goodCount(playerId, code));
    // Restarts the energy period, so the energy just set is not topped up at once for time that
    // passed before the change.
    p->energyUpdatedAt = clock_();
    store_.savePlayer(*p);
    transaction.commit();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Login and account

Object ServerLogic::login(Context& c, const std::string& playerId, bool created) {
    // Shared end of both logins: issues a new token, stamped with the request's time so that
    // playerForToken() can judge its age, and leaves the session binding to handle(). The player
    // must already be in the store, as the name is read back from there.
    const std::string token = randomHex(16);
    store_.addToken(token, playerId, c.now);
    c.bindTo = playerId;
    auto p = store_.player(playerId);
    return Object{{"authToken", token},
                  {"userId", playerId},
                  {"displayName", p ? p->displayName : playerId},
                  {"newPlayer", created}};
}

// Finds the player by device id or creates one, so an unknown device is not an error but a new
// guest. Repeating the request with the same id returns the same player with "newPlayer" false and
// a fresh token.
Object ServerLogic::deviceAuthentication(Context& c) {
    const auto deviceId = stringField(c.request, "deviceId");
    if (!deviceId || deviceId->empty() || deviceId->size() > 128) refuse("deviceId", "INVALID");
    if (auto existing = store_.playerIdByDevice(*deviceId)) return login(c, *existing, false);
    const Object start = seed_.value("newPlayer", Object::object());
    Player p;
    p.id = randomHex(12);
    p.deviceId = *deviceId;
    // The guest's name takes the first six characters of the random id, for example "Guest 3fa91c"
    // for an id that begins that way.
    p.displayName = "Guest " + p.id.substr(0, 6);
    for (int i = 0; i < 5; ++i)
        p.currency[std::size_t(i)] = start.value("currency" + std::to_string(i + 1), std::int64_t(0));
    p.energyUpdatedAt = c.now;
    store_.insertPlayer(p);
    // Starting goods are given only on this path, after the player has been inserted; a returning
    // device left the method above.
    const Object startGoods = start.value("virtualGoods", Object::object());
    for (const auto& [code, count] : startGoods.items())
        store_.addGood(p.id, code, count.get<std::int64_t>());
    return login(c, p.id, true);
}

// Resolves an access token to a social id, then finds or creates the player as
// deviceAuthentication() does. The two kinds of login do not merge accounts: a social id without a
// player gets a new one, even if the connection was already logged in as a guest.
Object ServerLogic::socialConnect(Context& c) {
    const auto token = stringField(c.request, "accessToken");
    std::optional<std::string> socialId;
    // When a check function is set, it alone decides; the seed's token table is consulted only in
    // its absence. A missing token matches neither branch and is refused below.
    if (token && socialTokenCheck_) {
        socialId = socialTokenCheck_(*token);
    } else if (token) {
        if (const auto social = socialToken_.find(*token); social != socialToken_.end())
            socialId = social->second;
    }
    if (!socialId) refuse("accessToken", "NOTAUTHORIZED");
    const std::string& fbId = *socialId;
    if (auto existing = store_.playerIdBySocial(fbId)) return login(c, *existing, false);
    const Object start = seed_.value("newPlayer", Object::object());
    Player p;
    p.id = randomHex(12);
    p.socialId = fbId;
    p.displayName = socialName_[fbId];
    for (int i = 0; i < 5; ++i)
        p.currency[std::size_t(i)] = start.value("currency" + std::to_string(i + 1), std::int64_t(0));
    p.energyUpdatedAt = c.now;
    store_.insertPlayer(p);
    const Object startGoods = start.value("virtualGoods", Object::object());
    for (const auto& [code, count] : startGoods.items())
        store_.addGood(p.id, code, count.get<std::int64_t>());
    return login(c, p.id, true);
}

// Needs no calculation of its own, because handle() has already brought the energy up to date
// before calling it.
Object ServerLogic::accountDetailsRequest(Context& c) {
    return accountJson(c.player());
}

// Ignores the context on purpose of its place in the flow: it is served before login as well, when
// there is no player to read.
Object ServerLogic::gameVariables(Context&) {
    return Object{{"scriptData", {{"variables", seed_.value("variables", Object::object())}}}};
}

// Stores the optional profile fields. Keys that are absent or not text keep the stored value. A
// text over 256 bytes refuses the whole request, and since the refusal comes before the save,
// fields already copied are dropped too.
Object ServerLogic::extraUserData(Context& c) {
    const auto it = c.request.find("USER_DATA");
    if (it == c.request.end() || !it->is_object()) refuse("USER_DATA", "INVALID");
    auto text = [&](const char* key, std::string& field) {
        if (auto value = stringField(*it, key)) {
            if (value->size() > 256) refuse("USER_DATA", "INVALID");
            field = *value;
        }
    };
    text("email", c.player().email);
    text("gender", c.player().gender);
    text("locale", c.player().locale);
    c.changed();
    return Object{{"scriptData", Object::object()}};
}

// Accepts three known keys and answers with an empty body; nothing is stored. It can run before
// login, so it must not touch the player.
Object ServerLogic::analytics(Context& c) {
    const auto key = stringField(c.request, "key");
    if (!key || (*key != "inittime" && *key != "leveltime" && *key != "challenges")) refuse("key", "INVALID");
    return Object::object();
}

// ---------------------------------------------------------------------------------------------
// Catalogue, goods and currencies

Object ServerLogic::listVirtualGoods(Context&) {
    // Only the public fields: the pack contents and credit amounts stay on the server.
    Object list = Object::array();
    // Reads the seed's array and not the lookup table, so the client gets the goods in the seed's
    // order.
    for (const auto& entry : seed_.value("catalogue", Object::array())) {
        Object item = Object::object();
        // A field that the entry lacks is sent as the number 0, the text fields included, so the
        // keys are present in each item.
        for (const char* key :
             {"shortCode", "name", "description", "tags", "currency1Cost", "currency2Cost", "currency4Cost"})
            item[key] = entry.contains(key) ? entry[key] : Object(0);
        list.push_back(std::move(item));
    }
    return Object{{"virtualGoods", list},
                  {"scriptData", {{"translations", seed_.value("translations", Object::array())}}}};
}

// Lists friends who have a player in the store; playerRef() supplies the name and the social id.
Object ServerLogic::listGameFriends(Context& c) {
    Object friends = Object::array();
    for (const auto& id : friendsOf(c.player())) {
        Object ref = playerRef(id);
        friends.push_back(
            Object{{"id", id}, {"displayName", ref["name"]}, {"externalIds", ref["externalIds"]}});
    }
    return Object{{"friends", std::move(friends)}};
}

// Prices the good on the server, takes the money and adds the goods. The request contributes a
// code, a currency and a quantity, never a price. The checks come before the balance is touched.
Object ServerLogic::buyVirtualGoods(Context& c) {
    // The range lets 3 through, which is the experience, so the next line narrows it to currencies
    // 2 and 4.
    const std::int64_t type = requireInteger(c.request, "currencyType", 2, 4);
    if (type != 2 && type != 4) refuse("currencyType", "INVALID");
    const std::int64_t quantity = requireInteger(c.request, "quantity", 1, 10, 1);
    const std::string code = requireToken(c.request, "shortCode");
    const Object* entry = good(code);
    if (!entry) refuse("shortCode", "UNKNOWN");
    const double cost = entry->value(type == 4 ? "currency4Cost" : "currency2Cost", 0.0);
    // A missing price is read as 0, so a good that has no price in the chosen currency counts as
    // not for sale in it.
    if (cost <= 0) refuse("currencyType", "NOT_FOR_SALE");
    // The greatest "virtualMoney" discount that names the good (or all goods) lowers the price,
    // as the shop shows it.
    double discount = 0;
    for (const auto& promo : activePromotions()) {
        if (promo.value("type", "") != "virtualMoney") continue;
        const Object data = promo.value("data", Object::object());
        bool applies = data.value("allItems", false);
        for (const auto& item : data.value("items", Object::array()))
            applies = applies || (item.is_string() && item.get<std::string>() == code);
        // Here the discount is the share taken off: 0.25 on a cost of 100 leaves 75. Values of 0
        // or less and of 1 or more are ignored, and several matching promotions do not add up.
        if (auto d = numberField(data, "discount"); applies && d && *d > 0 && *d < 1)
            discount = std::max(discount, *d);
    }
    // Rounded per unit before multiplying: a cost of 15 at 0.25 off is 11.25, so 11 each and 33
    // for three, not the 34 that rounding the total would give.
    const std::int64_t price = std::int64_t(std::llround(cost - cost * discount)) * quantity;
    auto& balance = c.player().currency[std::size_t(type - 1)];
    if (balance < price) refuse("currency" + std::to_string(type), "INSUFFICIENT_FUNDS");
    balance -= price;
    c.changed();
    Object bought = Object::array();
    // A good with contents is unpacked at purchase: the player receives the items inside and not
    // the pack. Contents of 3 with a quantity of 2 give 6. A good without contents is added under
    // its own code.
    const Object contents = entry->value("contents", Object::object());
    if (contents.is_object() && !contents.empty()) {
        for (const auto& [item, count] : contents.items()) {
            store_.addGood(c.player().id, item, count.get<std::int64_t>() * quantity);
            bought.push_back(Object{{"shortCode", item}, {"quantity", count.get<std::int64_t>() * quantity}});
        }
    } else {
        store_.addGood(c.player().id, code, quantity);
        bought.push_back(Object{{"shortCode", code}, {"quantity", quantity}});
    }
    return Object{{"boughtItems", bought},
                  {"currency" + std::to_string(type) + "Consumed", price},
                  {"currency" + std::to_string(type), balance}};
}

// The count is compared first so that it cannot go below zero. There is no call to changed(),
// because goods live in the store and not in the player copy.
Object ServerLogic::consumeVirtualGood(Context& c) {
    const std::int64_t quantity = requireInteger(c.request, "quantity", 1, 100, 1);
    const std::string code = requireToken(c.request, "shortCode");
    if (store_.goodCount(c.player().id, code) < quantity) refuse("shortCode", "NOT_OWNED");
    store_.addGood(c.player().id, code, -quantity);
    return Object{{"shortCode", code}, {"quantity", quantity}};
}

// Pays for a play and opens it: addScore() accepts a score for energy only after this has run. The
// cost is rounded after the discount, so 5 at a factor of 0.3 is 1.5 and costs 2.
Object ServerLogic::consumeEnergy(Context& c) {
    const auto cost = std::int64_t(std::llround(double(rule("energyCost")) * energyFactor()));
    auto& energy = c.player().currency[0];
    if (energy < cost) refuse("energy", "INSUFFICIENT", Object{{"error", "INSUFFICIENT"}});
    // Spending from full starts the regeneration clock.
    if (energy >= rule("maxEnergy")) c.player().energyUpdatedAt = c.now;
    energy -= cost;
    // The play this energy pays for may now report its score (once).
    store_.setGameState(c.player().id, "plays", "started", 1);
    c.changed();
    return Object{{"scriptData", {{"result", {{"amount", -cost}, {"energy", energy}}}}}};
}

// The common check for using up a good: it must exist, carry the tag of the intended use and be
// owned. The tag stops a card pack from being redeemed as energy. Refusals repeat the item in
// scriptData. The reference returned points into the catalogue.
const Object& ServerLogic::ownedGood(Context& c, const char* field, const std::string& code,
                                     const char* tag) {
    const Object* entry = good(code);
    if (!entry || !hasTag(*entry, tag))
        refuse(field, "INVALID", Object{{"item", code}, {"error", "INVALID"}});
    if (store_.goodCount(c.player().id, code) < 1)
        refuse(field, "NOT_OWNED", Object{{"item", code}, {"error", "NOT_OWNED"}});
    return *entry;
}

// Exchanges one owned good for currency. The amount is read from the catalogue, so the client
// cannot choose it. The reply states that catalogue amount, even when the balance was capped in
// addCurrency().
Object ServerLogic::redeemOwnedGood(Context& c, const char* tag, const char* amountField, int currency) {
    const std::string code = requireToken(c.request, "VGOOD");
    const Object& entry = ownedGood(c, "VGOOD", code, tag);
    const auto amount = entry.value(amountField, std::int64_t(0));
    store_.addGood(c.player().id, code, -1);
    addCurrency(c.player(), currency, amount);
    c.changed();
    return Object{{"scriptData", {{"item", code}, {"amount", amount}}}};
}

// For energy goods the catalogue's "currency1Cost" serves as the amount gained. The result may
// exceed maxEnergy, which regenerateEnergy() tolerates.
Object ServerLogic::addEnergy(Context& c) {
    return redeemOwnedGood(c, "energy", "currency1Cost", 1);
}

Object ServerLogic::addCredits(Context& c) {
    return redeemOwnedGood(c, "creditsPack", "credits", 5);
}

// Opens one owned pack and draws its cards on the server. The pack and the cards change in the
// same transaction, so a failure midway returns the pack.
Object ServerLogic::useCardPack(Context& c) {
    const std::string code = requireToken(c.request, "CPACK");
    const Object* entry = &ownedGood(c, "CPACK", code, "cardpack");
    std::vector<std::string> pool;
    // Codes that the catalogue does not know are skipped. If that leaves nothing, or the pack
    // names no pool, the draw falls back to the catalogue's goods tagged "card" but not "booster".
    for (const auto& card : entry->value("pool", Object::array()))
        if (card.is_string() && good(card.get<std::string>())) pool.push_back(card.get<std::string>());
    if (pool.empty())
        for (const auto& [other, item] : catalogue_)
            if (hasTag(item, "card") && !hasTag(item, "booster")) pool.push_back(other);
    if (pool.empty()) refuse("CPACK", "EMPTY", Object{{"item", code}, {"error", "EMPTY"}});
    store_.addGood(c.player().id, code, -1);
    Object cards = Object::array();
    // Drawn with replacement, so the same card can turn up more than once in a pack; each draw
    // adds one and is listed separately. A pack without a cardCount gives five.
    for (std::int64_t i = 0; i < entry->value("cardCount", std::int64_t(5)); ++i) {
        const std::string& card = pool[std::size_t(randomIndex(pool.size()))];
        store_.addGood(c.player().id, card, 1);
        cards.push_back(Object{{"shortCode", card}});
    }
    return Object{
        {"scriptData", {{"item", code}, {"packName", entry->value("packName", "basic")}, {"cards", cards}}}};
}

// ---------------------------------------------------------------------------------------------
// Progress, scores and leaderboards

Object ServerLogic::addScore(Context& c) {
    // Records a reported score and pays what follows from it. The order carries the rules: the
    // level must exist, the score be in range, the level be open and a play be waiting; then the
    // play is used up before rewards are worked out. Since all of it is one transaction, a failure
    // later on gives the play back.
    const std::string level = requireToken(c.request, "LEVEL");
    if (!levels_.count(level)) refuse("LEVEL", "UNKNOWN");
    const std::int64_t score = requireInteger(c.request, "SCORE", 0, rule("maxScore"));
    Player& me = c.player();
    if (!levelOpen(me.id, level)) refuse("LEVEL", "LOCKED");
    // Paid only for a play the server saw begin, once: the energy spent on it (one play open at
    // a time), or the first play of the tutorial's level, which the game starts without energy.
    const bool energyPlay = store_.gameStateValue(me.id, "plays", "started").value_or(0) > 0;
    // Considered only when no paid play is open, so reporting the tutorial's level after spending
    // energy uses up that energy and keeps the free play.
    const bool tutorialPlay = !energyPlay && level == rules_.value("tutorialLevel", "") &&
                              !store_.gameStateValue(me.id, "plays", "tutorial");
    if (!energyPlay && !tutorialPlay) refuse("LEVEL", "NOT_STARTED");
    // The two marks work in opposite ways: "started" goes back to 0 and can be set again by the
    // next payment, while "tutorial" is set to 1 for good.
    store_.setGameState(me.id, "plays", energyPlay ? "started" : "tutorial", energyPlay ? 0 : 1);

    // Scores on a level add up: 300 now and 200 later make a level score of 500. Stars and the
    // leaderboard use this sum; the best single play is kept apart in "levelsBest".
    const double total = store_.levelScore(me.id, level) + double(score);
    store_.setGameState(me.id, "levelsScore", level, total);
    // Experience only for what the play improves on the player's best on this level.
    const auto best = std::int64_t(store_.gameStateValue(me.id, "levelsBest", level).value_or(0));
    if (score > best) {
        const std::int64_t perPoint = std::max<std::int64_t>(1, rule("experiencePerPoints"));
        // Takes the difference of two rounded values and not the rounded difference, so small
        // steps are not lost. With 100 points per unit, a best of 250 and a score of 480 give 4 -
        // 2 = 2; in total, a level pays its best score divided by 100, however many plays it took.
        addCurrency(me, 3, score / perPoint - best / perPoint);
        store_.setGameState(me.id, "levelsBest", level, double(score));
    }

    // Client claims are capped or checked: coins up to a per-level limit (compared before any
    // conversion), goods only when they are this level's reward for the stars now reached, each
    // once.
    const Object extra = c.request.value("EXTRA", Object::object());
    const auto maxCoins = rule("maxCoinsPerLevel");
    // Claims below 1 are ignored. With a limit of 50, a claim of 80 pays 50 and 12.9 pays 12.
    if (auto coins = numberField(extra, "coins"); coins && *coins >= 1)
        addCurrency(me, 4, *coins >= double(maxCoins) ? maxCoins : std::int64_t(*coins));
    int stars = 0;
    for (const auto& threshold : rules_.value("starThresholds", Object::array()))
        if (threshold.is_number() && total >= threshold.get<double>()) ++stars;
    // Maps a number of stars to the good it earns. The nested lookups make a level without rewards
    // an empty object, so claims for it find nothing.
    const Object rewards = member(member(member(seed_, "levels"), level.c_str()), "rewards");
    Object granted = Object::array();
    if (extra.is_object() && extra.contains("vGoods") && extra["vGoods"].is_array()) {
        for (const auto& claim : extra["vGoods"]) {
            auto code = tokenField(claim, "VirtualGoodShortCode");
            if (!code) continue;
            bool due = false;
            // A claim is due if some entry names this good for a star count already reached. With
            // rewards {"1": "a", "3": "b"} and 2 stars, "a" is due and "b" is not. Claims that are
            // not due are skipped without refusing the score.
            for (const auto& [starKey, reward] : rewards.items())
                due = due || (reward.is_string() && reward.get<std::string>() == *code &&
                              std::atoi(starKey.c_str()) <= stars);
            // The test for `due` comes first, because markLevelReward() also records the reward as
            // given; marking an undue claim would block it once it is earned.
            if (due && store_.markLevelReward(me.id, level, *code)) {
                store_.addGood(me.id, *code, 1);
                granted.push_back(*code);
            }
        }
    }
    // Shown to other players on the leaderboard, so only web addresses of up to 512 bytes are
    // kept; otherwise the anonymous picture takes its place.
    std::string picture = stringField(c.request, "FB_PICTURE").value_or("");
    if (picture.size() > 512 || (picture.rfind("https://", 0) != 0 && picture.rfind("http://", 0) != 0))
        picture = "../global/ui/img/anon.gif";
    store_.setLeaderboardScore(level, me.id, total, picture, c.now);
    c.changed();
    return Object{
        {"scriptData",
         {{"score", score}, {"experience", me.currency[2]}, {"level", level}, {"grantedGoods", granted}}}};
}

// The game's unlock rule, on the server's own record: a chapter opens once the previous
// chapter's last level has a score; a level after the first once the level before it has a
// score and the player's whole stars reach its "minStars".
bool ServerLogic::levelOpen(const std::string& playerId, const std::string& level) {
    // Works from the level's id, which encodes chapter and position, and reads stored scores;
    // nothing about unlocking is kept as such. A level counts as scored once a score is recorded,
    // even if it is 0.
    const Object& levels = member(seed_, "levels");
    const auto scored = [&](const std::string& id) {
        return store_.gameStateValue(playerId, "levelsScore", id).has_value();
    };
    const auto id = [](int chapter, int position) {
        char out[16];
        // Zero-padded to match the seed's ids: chapter 2, position 5 is "02_05". Parsing below
        // relies on the same layout, with the chapter in the first two characters and the position
        // from the fourth. Callers pass ids known to the seed, as addScore() checks beforehand.
        std::snprintf(out, sizeof out, "%02d_%02d", chapter, position);
        return std::string(out);
    };
    const int chapter = std::atoi(level.substr(0, 2).c_str());
    const int position = std::atoi(level.substr(3).c_str());
    if (position > 1) {
        // The cheapest test comes first: one lookup, before the stars are added up over the whole
        // level table.
        if (!scored(id(chapter, position - 1))) return false;
        const auto minStars = member(member(levels, level.c_str()), "minStars");
        // Without a "minStars" there is no star condition, but the chapter itself must still be
        // open, which its first level answers. The recursion ends after one step, since position 1
        // does not take this branch.
        if (!minStars.is_number()) return levelOpen(playerId, id(chapter, 1));
        // Stars count over all levels of the seed, not just this chapter. With thresholds of 100,
        // 200 and 300, a level score of 250 adds two.
        int stars = 0;
        for (const auto& [other, entry] : levels.items())
            for (const auto& threshold : rules_.value("starThresholds", Object::array()))
                stars +=
                    threshold.is_number() && store_.levelScore(playerId, other) >= threshold.get<double>();
        return stars >= minStars.get<double>() && levelOpen(playerId, id(chapter, 1));
    }
    // The first level of chapter 0 is where a new player starts, so it has no condition.
    if (chapter == 0) return true;
    int last = 0;
    // Finds the previous chapter's last level by counting up from position 1, so positions must
    // run without gaps: with 01, 02 and 04 in the seed, 02 counts as the last. If that chapter has
    // no levels, this one stays closed.
    while (levels.contains(id(chapter - 1, last + 1)))
        ++last;
    return last > 0 && scored(id(chapter - 1, last));
}

// Records a flag in the game state; repeating the request sets the same value again. The write
// goes straight to the store, so the player copy is not marked as changed. sharedLevel() and
// specialObjectFound() work the same way under their own kinds.
Object ServerLogic::finishTutorial(Context& c) {
    store_.setGameState(c.player().id, "tutorials", requireToken(c.request, "TUTORIAL_ID"), 1);
    return Object{{"scriptData", Object::object()}};
}

Object ServerLogic::sharedLevel(Context& c) {
    store_.setGameState(c.player().id, "sharedLevels", requireToken(c.request, "LEVEL_ID"), 1);
    return Object{{"scriptData", Object::object()}};
}

// Allows ids of up to 128 characters where the other two flags stop at 64.
Object ServerLogic::specialObjectFound(Context& c) {
    store_.setGameState(c.player().id, "specialObjectsFound", requireToken(c.request, "SPECIAL_OBJ", 128), 1);
    return Object{{"scriptData", Object::object()}};
}

Object ServerLogic::leaderboardData(Context& c) {
    // Serves a page of a level's leaderboard, either of everyone or of the player and friends. The
    // two cases differ in where the ranks come from: the row's place on the whole board, or the
    // place among the friends.
    const std::string level = requireToken(c.request, "leaderboardShortCode");
    const std::int64_t count = requireInteger(c.request, "entryCount", 1, 100, 10);
    const std::int64_t offset = requireInteger(c.request, "offset", 0, 100000, 0);
    const bool social = c.request.value("social", false);
    if (c.request.contains("friendIds") && !c.request["friendIds"].is_null())
        refuse("friendIds", "NOT_ALLOWED");
    Player& me = c.player();
    // Filled and used only for the social view. It includes the player, who would otherwise be
    // missing from their own friends' board.
    std::set<std::string> members;
    if (social) {
        if (!me.socialId) refuse("currentUser", "NOTSOCIAL");
        members.insert(me.id);
        for (const auto& id : friendsOf(me))
            members.insert(id);
    }
    Object data = Object::array();
    int rank = 0;
    // Without the social filter, the rank is the row's place: only the window is read.
    const auto rows = social ? store_.leaderboard(level) : store_.leaderboard(level, count, offset);
    // The store has already skipped the offset, so counting resumes from there: with an offset of
    // 20 the first row gets rank 21.
    if (!social) rank = int(offset);
    for (const auto& row : rows) {
        if (social && !members.count(row.playerId)) continue;
        // In the social view strangers are passed over before this point, so ranks are 1, 2, 3
        // among friends. An offset of 2 then drops ranks 1 and 2, and the page stops once it holds
        // `count` entries.
        ++rank;
        if (rank <= offset) continue;
        if (std::int64_t(data.size()) >= count) break;
        data.push_back(leaderboardEntry(row, rank));
    }
    return Object{{"leaderboardShortCode", level},
                  {"data", std::move(data)},
                  {"scriptData", {{"blockedFriends", Object::object()}}}};
}

Object ServerLogic::aroundMeLeaderboard(Context& c) {
    // Returns a window of the leaderboard with the player roughly in the middle. The whole board
    // is read, because the player's place is known only by searching it.
    const std::string level = requireToken(c.request, "leaderboardShortCode");
    const std::int64_t count = requireInteger(c.request, "count", 1, 50, 10);
    Player& me = c.player();
    // Only the player's own position may be asked for.
    if (c.request.contains("friendIds") && !c.request["friendIds"].is_null()) {
        const auto& ids = c.request["friendIds"];
        if (!ids.is_array()) refuse("friendIds", "INVALID");
        for (const auto& id : ids)
            if (!id.is_string() || id.get<std::string>() != me.id) refuse("friendIds", "NOT_ALLOWED");
    }
    const auto rows = store_.leaderboard(level);
    // Stays -1 for a player without a score on this level; the reply then has an empty list and is
    // not an error.
    std::int64_t mine = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].playerId == me.id) mine = std::int64_t(i);
    Object data = Object::array();
    if (mine >= 0) {
        // With a count of 10 and the player at index 7, the window is 2 to 11, so ranks 3 to 12.
        // Near the top it starts at 0 and keeps its size; near the bottom it is cut short: at
        // index 19 of 20 it holds the six entries from 14 on.
        const std::int64_t first = std::max<std::int64_t>(0, mine - count / 2);
        const std::int64_t last = std::min<std::int64_t>(std::int64_t(rows.size()), first + count);
        for (std::int64_t i = first; i < last; ++i)
            data.push_back(leaderboardEntry(rows[std::size_t(i)], int(i + 1)));
    }
    return Object{{"leaderboardShortCode", level}, {"data", std::move(data)}};
}

// ---------------------------------------------------------------------------------------------
// Challenges

Object ServerLogic::listChallenges(Context& c) {
    // Lists the player's challenges by state as the client sees it, which depends on the side: an
    // ISSUED challenge is "RECEIVED" for the opponent and both "ISSUED" and "RUNNING" for the
    // challenger.
    const std::string state = requireToken(c.request, "state");
    const std::int64_t count = requireInteger(c.request, "entryCount", 1, 100, 10);
    const std::int64_t offset = requireInteger(c.request, "offset", 0, 100000, 0);
    if (auto kind = stringField(c.request, "shortCode"); kind && *kind != kChallengeKind)
        refuse("shortCode", "UNKNOWN");
    if (state != "RUNNING" && state != "RECEIVED" && state != "ISSUED") refuse("state", "INVALID");
    const std::string& me = c.player().id;
    Object list = Object::array();
    std::int64_t skipped = 0;
    for (const auto& ch : store_.challengesOf(me)) {
        // Expiry is judged when reading: an overdue challenge keeps its stored state and is simply
        // not listed.
        if (ch.endMs <= c.now) continue;
        bool listed = false;
        if (state == "RECEIVED")
            listed = ch.state == "ISSUED" && ch.challengedId == me;
        else if (state == "ISSUED")
            listed = ch.state == "ISSUED" && ch.challengerId == me;
        else // RUNNING: issued ones waiting for the opponent, and accepted ones
            listed = (ch.state == "ISSUED" && ch.challengerId == me) || ch.state == "RUNNING";
        if (!listed) continue;
        // The offset counts challenges that passed the filter, so pages follow on from each other
        // within one state.
        if (skipped++ < offset) continue;
        if (std::int64_t(list.size()) >= count) break;
        list.push_back(challengeJson(ch));
    }
    return Object{{"challengeInstances", std::move(list)}};
}

// Creates a challenge against another player on a random level and queues a notice for the
// opponent. The level, the end time and the reward come from the seed, not from the request.
Object ServerLogic::challengeUser(Context& c) {
    const std::string opponent = requireToken(c.request, "PLAYER");
    Player& me = c.player();
    if (opponent == me.id || !store_.player(opponent)) refuse("PLAYER", "INVALID");
    const std::int64_t wait = rule("challengeWaitMinutes") * 60 * 1000;
    // lastChallengeTime is empty until the first challenge, so the wait does not apply to it. With
    // challengeWaitMinutes at 5, a second challenge within 300,000 ms is refused, whoever the
    // opponent is.
    if (me.lastChallengeTime && c.now - me.lastChallengeMs < wait) refuse("PLAYER", "TOO_SOON");
    const Object levels = seed_.value("challengeLevels", Object::array());
    if (!levels.is_array() || levels.empty()) refuse("PLAYER", "NO_LEVELS");
    // Taken from the same "variables" that gameVariables() sends, so the reward shown and the
    // reward paid agree. If the seed has none, the challenge is created with currency 4 and amount
    // 0.
    const Object reward = member(member(member(seed_, "variables"), "challenges"), "reward");
    Challenge ch;
    ch.id = randomHex(12);
    ch.challengerId = me.id;
    ch.challengedId = opponent;
    ch.state = "ISSUED";
    ch.levelId = levels[std::size_t(randomIndex(levels.size()))].get<std::string>();
    ch.createdMs = c.now;
    ch.endMs = c.now + rule("challengeHours") * kHourMs;
    ch.rewardCurrency = reward.value("currency", 4);
    ch.rewardAmount = reward.value("amount", std::int64_t(0));
    store_.insertChallenge(ch);
    // Kept twice: as text for the account sent to the client, and in milliseconds for the
    // comparison above. Both must be set together.
    me.lastChallengeTime = isoTime(c.now);
    me.lastChallengeMs = c.now;
    c.changed();
    const Object json = challengeJson(ch);
    c.pushes.push_back({opponent, Object{{"@class", ".ChallengeIssuedMessage"}, {"challenge", json}}});
    return Object{{"scriptData",
                   {{"response", {{"challengeInstanceId", ch.id}}},
                    {"challengeData", json},
                    {"level", {{"id", ch.levelId}}}}}};
}

// Moves a challenge from ISSUED to RUNNING, which takeTurn() requires before the challenged player
// may play. Someone else's challenge is refused with the same answer as an unknown id.
Object ServerLogic::acceptChallenge(Context& c) {
    const std::string id = requireToken(c.request, "challengeInstanceId");
    auto ch = store_.challenge(id);
    if (!ch || ch->challengedId != c.player().id) refuse("challengeInstanceId", "INVALID");
    if (ch->state != "ISSUED" || ch->endMs <= c.now) refuse("challengeInstanceId", "NOT_ACCEPTABLE");
    ch->state = "RUNNING";
    store_.saveChallenge(*ch);
    const Object json = challengeJson(*ch);
    return Object{{"challengeInstanceId", ch->id},
                  {"scriptData", {{"challengeData", json}, {"level", {{"id", ch->levelId}}}}}};
}

// Declining is possible only before accepting. The end time is not tested, so an expired challenge
// can still be declined. DECLINED is final: no method here leads out of it, and listChallenges()
// does not show it.
Object ServerLogic::declineChallenge(Context& c) {
    const std::string id = requireToken(c.request, "challengeInstanceId");
    auto ch = store_.challenge(id);
    if (!ch || ch->challengedId != c.player().id) refuse("challengeInstanceId", "INVALID");
    if (ch->state != "ISSUED") refuse("challengeInstanceId", "NOT_DECLINABLE");
    ch->state = "DECLINED";
    store_.saveChallenge(*ch);
    return Object{{"challengeInstanceId", ch->id}};
}

// Stores one side's score and, once both are in, settles the challenge. The challenger may play
// while it is still ISSUED; the opponent must accept first, so by the time both scores exist the
// state has been RUNNING.
Object ServerLogic::takeTurn(Context& c) {
    if (stringField(c.request, "eventKey").value_or("") != "TAKETURN") refuse("eventKey", "UNKNOWN");
    const std::string id = requireToken(c.request, "challengeInstanceId");
    auto score = numberField(c.request, "SCORE");
    // Unlike addScore(), this accepts fractions within the range.
    if (!score || *score < 0 || *score > double(rule("maxScore"))) refuse("SCORE", "INVALID");
    auto ch = store_.challenge(id);
    Player& me = c.player();
    if (!ch || (ch->challengerId != me.id && ch->challengedId != me.id))
        refuse("challengeInstanceId", "INVALID");
    if (ch->endMs <= c.now || (ch->state != "ISSUED" && ch->state != "RUNNING"))
        refuse("challengeInstanceId", "NOT_RUNNING");
    const bool challenger = ch->challengerId == me.id;
    if (!challenger && ch->state != "RUNNING") refuse("challengeInstanceId", "NOT_ACCEPTED");
    // A reference to this player's side of the challenge, so the assignment below writes into
    // `ch`, which is saved at the end. A score once set is final.
    auto& mine = challenger ? ch->challengerScore : ch->challengedScore;
    if (mine) refuse("challengeInstanceId", "ALREADY_PLAYED");
    mine = *score;
    if (ch->challengerScore && ch->challengedScore) {
        ch->state = "COMPLETE";
        // Ties go to the challenger, who set the score to beat.
        const bool challengerWon = *ch->challengerScore >= *ch->challengedScore;
        const std::string winnerId = challengerWon ? ch->challengerId : ch->challengedId;
        const std::string loserId = challengerWon ? ch->challengedId : ch->challengerId;
        // The current player must be edited through the context's copy: handle() saves that copy
        // afterwards, and changes made to a second copy loaded from the store would be
        // overwritten. Only the other side is loaded here.
        Player* winner = winnerId == me.id ? &me : nullptr;
        Player* loser = loserId == me.id ? &me : nullptr;
        std::optional<Player> other = store_.player(winner ? loserId : winnerId);
        if (!other) refuse("challengeInstanceId", "INVALID");
        (winner ? loser : winner) = &*other;
        // Pays energy if the challenge says currency 1 and coins, currency 4, for any other
        // number.
        addCurrency(*winner, ch->rewardCurrency == 1 ? 1 : 4, ch->rewardAmount);
        // Results are kept per opponent, so each player's record is keyed by the other's id. The
        // key "loose" is spelled this way in stored data and replies; changing it here would split
        // existing counts.
        auto& won = winner->challengeResults[loserId];
        if (!won.is_object()) won = Object{{"win", 0}, {"loose", 0}};
        won["win"] = won.value("win", 0) + 1;
        auto& lost = loser->challengeResults[winnerId];
        if (!lost.is_object()) lost = Object{{"win", 0}, {"loose", 0}};
        lost["loose"] = lost.value("loose", 0) + 1;
        // The other player is saved by hand because handle() knows nothing of them; this player is
        // covered by changed() below.
        store_.savePlayer(*other);
        // Built after the state and score are set, so both notices show the finished challenge.
        // The one who just played gets a push as well as the reply.
        const Object json = challengeJson(*ch);
        c.pushes.push_back({winnerId, Object{{"@class", ".ChallengeWonMessage"}, {"challenge", json}}});
        c.pushes.push_back({loserId, Object{{"@class", ".ChallengeLostMessage"}, {"challenge", json}}});
    }
    // Runs for the first score as well as for the settled challenge.
    store_.saveChallenge(*ch);
    c.changed();
    return Object{{"challengeInstanceId", ch->id}, {"scriptData", {{"state", ch->state}}}};
}

// Candidates are players other than the caller who have a social id, which is why the id can be
// dereferenced in the reply without a test. All players are loaded for this, so the cost grows
// with their number.
Object ServerLogic::randomUser(Context& c) {
    std::vector<Player> candidates;
    for (const auto& id : store_.playerIds())
        if (id != c.player().id)
            if (auto p = store_.player(id); p && p->socialId) candidates.push_back(*p);
    if (candidates.empty()) refuse("user", "NONE");
    const Player& p = candidates[std::size_t(randomIndex(candidates.size()))];
    return Object{{"scriptData", {{"user", {{"id", p.id}, {"name", p.displayName}, {"fbId", *p.socialId}}}}}};
}

// ---------------------------------------------------------------------------------------------
// Promotions, energy messages, scoops

Object ServerLogic::playerPromos(Context&) {
    return Object{{"scriptData", {{"data", activePromotions()}}}};
}

// Redeems a code from the seed, once per player. Marking the code and paying happen in one
// transaction, so a failed payment leaves the code unused.
Object ServerLogic::rewardPromo(Context& c) {
    const std::string code = requireToken(c.request, "promo_code");
    const Object codes = seed_.value("promoCodes", Object::object());
    if (!codes.contains(code)) refuse("promo_code", "UNKNOWN");
    if (!store_.usePromoCode(c.player().id, code)) refuse("promo_code", "ALREADY_USED");
    // Keys have the form "currency5"; skipping the eight letters leaves the number for
    // addCurrency(). Other keys and amounts that are not whole numbers pay nothing, though they
    // still appear in the reward sent back.
    for (const auto& [currency, amount] : codes[code].items())
        if (currency.rfind("currency", 0) == 0 && amount.is_number_integer())
            addCurrency(c.player(), std::atoi(currency.c_str() + 8), amount.get<std::int64_t>());
    c.changed();
    return Object{{"scriptData", {{"reward", codes[code]}}}};
}

// Sends a request for energy to friends named by social id in a comma-separated list. Ids that are
// not friends, or were asked too recently, are skipped silently, so one bad id does not spoil the
// rest.
Object ServerLogic::askEnergy(Context& c) {
    const auto ids = stringField(c.request, "FRIENDS_ID");
    if (!ids || ids->size() > 4096) refuse("FRIENDS_ID", "INVALID");
    Player& me = c.player();
    if (!me.socialId) refuse("FRIENDS_ID", "NOTSOCIAL");
    const auto& friends = socialFriends_[*me.socialId];
    const std::int64_t block = rule("energyAskHours") * kHourMs;
    std::size_t start = 0;
    while (start <= ids->size()) {
        const auto comma = ids->find(',', start);
        std::string id = ids->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // After the last piece, start is set beyond the size, which ends the loop.
        start = comma == std::string::npos ? ids->size() + 1 : comma + 1;
        id.erase(0, id.find_first_not_of(' '));
        // For a blank piece the search returns npos, and npos + 1 is 0, so the whole piece is
        // erased.
        id.erase(id.find_last_not_of(' ') + 1);
        if (!isToken(id) || !friends.count(id)) continue;
        // A friend asked less than the blocking time ago is not asked again.
        if (auto last = stringField(me.energySent, id.c_str()); last && *last > isoTime(c.now - block))
            continue;
        // Recorded before it is known whether the friend has a player here, so the waiting time
        // also applies to friends who cannot receive a message. With a positive waiting time it
        // also makes a second mention of the same id in one list be skipped.
        me.energySent[id] = isoTime(c.now);
        if (auto friendId = store_.playerIdBySocial(id))
            store_.insertMessage({randomHex(12), *friendId, me.id, "ask", "MSG_ENERGY_ASK", c.now});
    }
    c.changed();
    return Object{{"scriptData", {{"energysent", me.energySent.dump()}}}};
}

// Reading leaves the messages in place; they go away when giveEnergy() or dismissMessage() deletes
// them. A sender who no longer exists is shown with an empty name.
Object ServerLogic::energyMessages(Context& c) {
    Object list = Object::array();
    for (const auto& m : store_.messagesTo(c.player().id)) {
        auto from = store_.player(m.fromPlayer);
        Object external = Object::object();
        if (from && from->socialId) external["FB"] = *from->socialId;
        list.push_back(Object{
            {"messageId", m.id},
            {"data",
             {{"who", from ? from->displayName : ""}, {"text", m.text}, {"whoExternalIDs", external}}}});
    }
    return Object{{"scriptData", {{"messages", list}}}};
}

// Answers messages in bulk. An "ask" is turned into a gift message for the asker, and a "gift"
// pays this player. The giver pays nothing, and a gift produces no further message, so the
// exchange ends there.
Object ServerLogic::giveEnergy(Context& c) {
    const auto it = c.request.find("MESSAGE_ID");
    if (it == c.request.end() || !it->is_object() || !it->contains("ids") || !(*it)["ids"].is_array())
        refuse("MESSAGE_ID", "INVALID");
    Player& me = c.player();
    Object askers = Object::array();
    for (const auto& id : (*it)["ids"]) {
        auto m = id.is_string() ? store_.message(id.get<std::string>()) : std::nullopt;
        // Every id must be a message to this player; otherwise nothing at all is done.
        if (!m || m->toPlayer != me.id) refuse("MESSAGE_ID", "NOT_ALLOWED");
        // Deleted before it is acted on, so an id listed twice is not paid twice: the second
        // lookup finds no message, and the refusal rolls back the whole request.
        store_.deleteMessage(m->id);
        if (m->kind == "gift") {
            addCurrency(me, 1, rule("giftEnergy"));
            c.changed();
        } else if (auto asker = store_.player(m->fromPlayer)) {
            // Accepting a request for energy sends the asker a gift to accept in turn.
            store_.insertMessage({randomHex(12), asker->id, me.id, "gift", "MSG_ENERGY_GIFT", c.now});
            // Only askers with a social id are reported back; the others still get their gift.
            if (asker->socialId) askers.push_back(*asker->socialId);
        }
    }
    return Object{{"scriptData", {{"askEnergyFriendsFBIds", askers}}}};
}

// Removes a message without its effect: a dismissed gift pays nothing and a dismissed request
// sends none. Only the recipient can do so.
Object ServerLogic::dismissMessage(Context& c) {
    const std::string id = requireToken(c.request, "messageId");
    auto m = store_.message(id);
    if (!m || m->toPlayer != c.player().id) refuse("messageId", "INVALID");
    store_.deleteMessage(id);
    return Object::object();
}

// Sends the scoops still to be done in full and the finished ones only as a count. The total
// covers both, so with 10 in the seed and 3 done the list has 7.
Object ServerLogic::retrieveScoops(Context& c) {
    Object list = Object::array();
    int total = 0;
    int completed = 0;
    for (const auto& scoop : seed_.value("scoops", Object::array())) {
        ++total;
        const std::string id = scoop["_id"].value("$oid", "");
        if (store_.scoopCompleted(c.player().id, id))
            ++completed;
        else
            list.push_back(scoop);
    }
    return Object{{"scriptData", {{"scoops", list}, {"totalScoops", total}, {"completedScoops", completed}}}};
}

// Pays a scoop's reward once the player owns its cards. The refusals carry {"error": true} in
// scriptData, matching the false sent on success.
Object ServerLogic::rewardScoop(Context& c) {
    const auto id = tokenField(c.request, "SCOOP_ID");
    const Object refusedData{{"error", true}};
    if (!id) refuse("SCOOP_ID", "INVALID", refusedData);
    const Object* scoop = nullptr;
    // Kept in a named copy because `scoop` points into it until the end of the method.
    const Object scoops = seed_.value("scoops", Object::array());
    for (const auto& s : scoops)
        if (s["_id"].value("$oid", "") == *id) scoop = &s;
    if (!scoop) refuse("SCOOP_ID", "UNKNOWN", refusedData);
    Player& me = c.player();
    if (store_.scoopCompleted(me.id, *id)) refuse("SCOOP_ID", "ALREADY_COMPLETED", refusedData);
    // The cards are checked but not taken away, so one card can count for several scoops. An entry
    // without a quantity asks for one card.
    for (const auto& card : scoop->value("cards", Object::array()))
        if (store_.goodCount(me.id, card.value("code", "")) < card.value("quantity", std::int64_t(1)))
            refuse("SCOOP_ID", "CARDS_MISSING", refusedData);
    const Object reward = scoop->value("reward", Object::object());
    for (const auto& [currency, amount] : reward.items())
        if (currency.rfind("currency", 0) == 0 && amount.is_number_integer())
            addCurrency(me, std::atoi(currency.c_str() + 8), amount.get<std::int64_t>());
    store_.completeScoop(me.id, *id, c.now);
    c.changed();
    return Object{{"scriptData", {{"error", false}, {"reward", scoop->value("reward", Object::object())}}}};
}

// ---------------------------------------------------------------------------------------------
// Rewards: level up, videos, daily bonus, slot machine

Object ServerLogic::levelUp(Context& c) {
    // Pays for the levels reached since the last reward, in one go. With 450 experience the level
    // is 5; if 2 was the last one rewarded and the rule gives 2 spins per level, the player gets
    // 6. The level comes from the stored experience, not from the request.
    Player& me = c.player();
    const int level = experienceLevel(me.currency[2]);
    if (level <= me.levelRewarded) refuse("LEVEL", "NOT_REACHED");
    const std::int64_t spins = rule("levelUpFreeSpins") * (level - me.levelRewarded);
    // Must be raised together with the payment, since it is what makes a repeated request end in
    // NOT_REACHED. The spins above are computed from its old value.
    me.levelRewarded = level;
    addCurrency(me, 5, spins);
    c.changed();
    // Addressed to the same player, who thus receives the achievement as a push besides the reply.
    c.pushes.push_back({me.id, Object{{"@class", ".AchievementEarnedMessage"},
                                      {"achievementShortCode", "LEVEL_UP_freespins"},
                                      {"achievementName", "Level " + std::to_string(level)},
                                      {"level", level},
                                      {"freeSpins", spins}}});
    return Object{{"scriptData", {{"level", level}, {"freeSpins", spins}}}};
}

// Grants energy up to a daily number of times. The count starts afresh when the stored UTC day
// differs from today, so nothing has to run at midnight. With a limit of 5, the sixth request of a
// day is refused.
Object ServerLogic::videoReward(Context& c) {
    Player& me = c.player();
    const std::string today = utcDay(c.now);
    if (me.videoDay != today) {
        me.videoDay = today;
        me.videoCount = 0;
    }
    if (me.videoCount >= rule("videoRewardsPerDay")) refuse("VIDEO_REWARD", "DAILY_LIMIT");
    ++me.videoCount;
    addCurrency(me, 1, rule("videoRewardEnergy"));
    c.changed();
    return Object{{"scriptData", {{"amount", rule("videoRewardEnergy")}}}};
}

// Pays the day's bonus at the first call of a UTC day; later calls that day report the same
// figures with playerRewarded false, so the client may ask freely.
Object ServerLogic::dailyBonus(Context& c) {
    Player& me = c.player();
    const Object days = rules_.value("daysCredits", Object::array());
    if (!days.is_array() || days.empty()) refuse("dailyBonus", "UNAVAILABLE");
    const std::string today = utcDay(c.now);
    const std::string yesterday = utcDay(c.now - 24 * kHourMs);
    bool rewarded = false;
    if (me.dailyLastDay != today) {
        // Counts from 0: the first day is 0, the next day in a row 1, and a missed day starts
        // again at 0.
        me.dailyInARow = me.dailyLastDay == yesterday ? me.dailyInARow + 1 : 0;
        me.dailyLastDay = today;
        // Picks the amount for the day of the streak and stays on the last one after that: with
        // [1, 2, 3], day 0 pays 1 and day 5 pays 3. The lower bound keeps a negative number from
        // turning into a huge index.
        const auto index = std::min<std::size_t>(std::size_t(std::max(0, me.dailyInARow)), days.size() - 1);
        addCurrency(me, 5, days[index].get<std::int64_t>());
        rewarded = true;
        c.changed();
    }
    return Object{{"scriptData",
                   {{"playerRewarded", rewarded},
                    {"credits", me.currency[4]},
                    {"daysCredits", days},
                    {"daysInARow", std::max(0, me.dailyInARow)}}}};
}

// Tells when the next bonus is due without granting it. Zero means it can be collected now. The
// key lastTimeRewarded is left out for a player who never had one.
Object ServerLogic::lastTimeRewarded(Context& c) {
    const Player& me = c.player();
    const bool today = me.dailyLastDay == utcDay(c.now);
    Object data{{"timeToNextReward", today ? msToNextUtcDay(c.now) : 0}};
    if (me.dailyLastDay) data["lastTimeRewarded"] = *me.dailyLastDay;
    return Object{{"scriptData", data}};
}

Object ServerLogic::slotsSpin(Context& c) {
    // FROM_DAILY is the client's claim; it is checked for form only and grants nothing: every
    // spin costs one credit.
    requireInteger(c.request, "FROM_DAILY", 0, 1, 0);
    Player& me = c.player();
    // The credit is taken before the draw, so a spin costs one credit even when it wins nothing.
    if (me.currency[4] < 1) refuse("currency5", "INSUFFICIENT_FUNDS");
    me.currency[4] -= 1;
    const Object prizes = member(seed_, "slots").value("prizes", Object::array());
    std::int64_t totalWeight = 0;
    for (const auto& p : prizes)
        totalWeight += p.value("weight", std::int64_t(0));
    // Stands when the seed has no prizes or their weights add up to zero: category 0 matches no
    // case below and grants nothing.
    Object chosen{{"category", 0}, {"itemIndex", 0}, {"quantity", 0}};
    if (totalWeight > 0) {
        // Draws in proportion to the weights. With weights 5, 3 and 2 the pick is from 0 to 9; a
        // pick of 6 becomes 1 after the first prize and -2 after the second, so the second wins,
        // as it does for 5, 6 and 7.
        std::int64_t pick = std::uniform_int_distribution<std::int64_t>(0, totalWeight - 1)(random_);
        for (const auto& p : prizes) {
            pick -= p.value("weight", std::int64_t(0));
            if (pick < 0) {
                chosen = p;
                break;
            }
        }
    }
    const int category = chosen.value("category", 0);
    const int index = chosen.value("itemIndex", 0);
    const std::int64_t quantity = chosen.value("quantity", std::int64_t(0));
    // The prize categories have their own numbering, which is not that of the currencies: category
    // 1 pays currency 4, 2 pays energy, and 4 pays currency 2.
    switch (category) {
    case 1:
        addCurrency(me, 4, quantity);
        break;
    case 2:
        addCurrency(me, 1, quantity);
        break;
    case 4:
        addCurrency(me, 2, quantity);
        break;
    case 3: {
        const Object cards = member(seed_, "slots").value("cards", Object::array());
        // The conversion turns a negative index into a very large one, so one comparison covers
        // both ends. An index outside the list grants no card.
        if (std::size_t(index) < cards.size() && cards[std::size_t(index)].is_string())
            store_.addGood(me.id, cards[std::size_t(index)].get<std::string>(), quantity);
        break;
    }
    default:
        break;
    }
    c.changed();
    return Object{{"scriptData",
                   {{"response",
                     {{"category", category},
                      {"itemIndex", index},
                      {"quantity", quantity},
                      {"curCredits", me.currency[4]}}}}}};
}

} // namespace localbackend
