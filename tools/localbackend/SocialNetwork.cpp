/*
 * Plays a small social network in memory, with users, friendships and development tokens taken
 * from the seed document. Clients get a bearer token through session/open; the other POST routes
 * need a live token before handle() passes the request on to graph() or dialog(), while pictures
 * are answered without one. Those two share the stored app requests, the id counter and a
 * countdown of scripted permission refusals. control() sets the outcomes that later calls meet,
 * such as a cancelled login, a failed dialog or expired tokens, so it has to run before the call
 * it is meant to affect.
 */
#include "tools/localbackend/SocialNetwork.h"

#include "platform/backends/native/OpenSslHmac.h"

#include <openssl/sha.h>

#include <stdexcept>

namespace localbackend {

namespace {

constexpr std::int64_t kMinuteMs = 60000;
constexpr ParseLimits kSocialRequest{std::size_t{16} * 1024, 8};
constexpr const char* kPublish = "publish_actions";

// Gives the SHA-256 of the text as 64 lower-case hex digits, high half of each byte first, so byte
// 0xA7 becomes "a7". Tokens are stored and looked up by this digest, so the token text itself is
// not kept.
std::string digestOf(const std::string& token) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    for (const unsigned char byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

// The empty third member is the picture slot, which only a picture reply fills.
SocialNetwork::Reply error(int status, const std::string& type, const std::string& message) {
    return {status, Object{{"error", {{"type", type}, {"message", message}}}}, ""};
}

// Returns nothing both for an absent field and for an unknown word, so control() can refuse either
// with the same message. "sent" is accepted beside "success"; control() later treats the two
// alike.
std::optional<std::string> outcomeText(const Object& command, const char* key) {
    auto text = stringField(command, key);
    if (!text || (*text != "success" && *text != "sent" && *text != "cancelled" && *text != "failed"))
        return std::nullopt;
    return text;
}

} // namespace

// The clock is called during construction to date the seed's tokens, so it must already work when
// it is passed in.
SocialNetwork::SocialNetwork(const Object& seed, std::function<std::int64_t()> clock, std::string origin)
    : clock_(std::move(clock)), origin_(std::move(origin)) {
    // Social ids of the seed's game players, gathered before the users are read because they
    // decide the default of playsGame below.
    std::set<std::string> players;
    for (const auto& p : seed.value("players", Object::array()))
        if (auto fbId = tokenField(p, "fbId")) players.insert(*fbId);
    const Object settings = seed.value("socialNetwork", Object::object());
    // Without a setting, a token lives 120 * 60000 = 7200000 ms, or two hours.
    tokenMs_ = settings.value("tokenMinutes", 120) * kMinuteMs;
    loginUser_ = settings.value("loginUser", "");
    for (const auto& entry : seed.value("socialUsers", Object::array())) {
        auto id = tokenField(entry, "fbId");
        if (!id) throw std::runtime_error("seed social user without a valid fbId");
        // A repeated fbId reaches the same user again: the later entry replaces the plain fields,
        // while its friends are added to those already there.
        User& user = users_[*id];
        user.id = *id;
        user.name = entry.value("name", *id);
        user.picture = entry.value("picture", "");
        user.locale = entry.value("locale", "en_US");
        user.email = entry.value("email", "");
        user.gender = entry.value("gender", "");
        user.playsGame = entry.value("playsGame", players.count(*id) > 0);
        // A friend id that matches no seeded user stays in the set; the mirroring below and the
        // friend lists in graph() skip it.
        for (const auto& f : entry.value("friends", Object::array()))
            if (f.is_string()) user.friends.insert(f.get<std::string>());
    }
    // Friendship goes both ways, whichever side the seed wrote it on.
    for (auto& [id, user] : users_)
        for (const auto& f : user.friends)
            if (auto other = users_.find(f); other != users_.end()) other->second.friends.insert(id);
    // Development tokens of the seed: valid from the start, for as long as any other.
    for (const auto& entry : seed.value("socialUsers", Object::array())) {
        auto token = stringField(entry, "accessToken");
        if (!token) continue;
        if (token->size() < 8) throw std::runtime_error("seed social user has an accessToken under 8 chars");
        const std::string digest = digestOf(*token);
        // Seed tokens can publish at once, whereas session/open gives a token only the permissions
        // asked for.
        tokens_[digest] = Token{digest, entry.value("fbId", ""), clock_() + tokenMs_, {kPublish}};
    }
}

// Returns null for an empty, unknown or expired token, so callers need a single test. An expired
// entry stays in the map and is merely no longer accepted.
const SocialNetwork::Token* SocialNetwork::tokenOf(const std::string& token) const {
    if (token.empty()) return nullptr;
    const std::string digest = digestOf(token);
    const auto it = tokens_.find(digest);
    if (it == tokens_.end() || !platform::backends::native::constantTimeEquals(it->second.digest, digest))
        return nullptr;
    // The expiry moment itself is already too late: with expiresAt 1000, a token works at 999 and
    // is refused at 1000.
    if (clock_() >= it->second.expiresAt) return nullptr;
    return &it->second;
}

SocialNetwork::Token* SocialNetwork::tokenOf(const std::string& token) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is allowed because the object here is not const.
    return const_cast<Token*>(std::as_const(*this).tokenOf(token));
}

std::optional<std::string> SocialNetwork::userOfToken(const std::string& token) const {
    const Token* t = tokenOf(token);
    // A seed token whose entry has no fbId is stored with an empty user id, so a live token alone
    // is not enough and the user is checked too.
    if (!t || !users_.count(t->userId)) return std::nullopt;
    return t->userId;
}

// Stores the digest and hands the token text to the caller, the only time it is available. Earlier
// tokens of the same user remain valid.
std::string SocialNetwork::issue(const std::string& userId, std::set<std::string> permissions) {
    std::string token = "st_" + randomHex(24);
    const std::string digest = digestOf(token);
    tokens_[digest] = Token{digest, userId, clock_() + tokenMs_, std::move(permissions)};
    return token;
}

// Null means no picture, and callers then leave the field out. For user "7" the address ends in
// "/social/7/picture/", which handle() expects to receive as the route "7/picture/", without the
// leading "/social/".
Object SocialNetwork::pictureOf(const User& user) const {
    if (user.picture.empty()) return Object();
    return Object{{"data", {{"url", origin_ + "/social/" + user.id + "/picture/"}}}};
}

// Refuses as many calls as control() asked for, then lets the rest through: with a count of 2, the
// next two feed posts or dialogs fail and the third goes ahead. The list of missing permissions is
// reported as set, without looking at the token.
std::optional<SocialNetwork::Reply> SocialNetwork::permissionCheck() {
    if (permissionReports_ <= 0) return std::nullopt;
    --permissionReports_;
    Object missing = Object::array();
    for (const auto& p : missingPermissions_)
        missing.push_back(p);
    return Reply{
        403,
        Object{{"error", {{"type", "permission"}, {"message", "permissions needed"}, {"missing", missing}}}},
        ""};
}

SocialNetwork::Reply SocialNetwork::handle(const std::string& method, const std::string& route,
                                           const std::string& bearer, const std::string& body) {
    // Pictures: GET <id>/picture/ (any query), as the game builds their addresses.
    if (method == "GET" || method == "HEAD") {
        const auto slash = route.find('/');
        const std::string id = route.substr(0, slash);
        const auto user = users_.find(id);
        // The npos test must come first, because substr(npos) would throw on a route without a
        // slash.
        if (slash == std::string::npos || route.substr(slash) != "/picture/" || user == users_.end() ||
            user->second.picture.empty())
            return error(404, "missing", "no such picture");
        return Reply{200, Object(), user->second.picture, ""};
    }
    if (method != "POST") return error(405, "method", "POST only");
    const ParseResult parsed = parseUntrusted(body, kSocialRequest);
    if (!parsed.value || !parsed.value->is_object()) return error(400, "malformed", "not a JSON object");
    const Object& request = *parsed.value;

    // Comes before the token check, since a client opening a session has no token yet. The user is
    // the one chosen by the seed or by loginAs, not one named in the request.
    if (route == "session/open") {
        if (loginOutcome_ == Outcome::Cancelled) return Reply{200, Object{{"cancelled", true}}, ""};
        if (loginOutcome_ == Outcome::Failed)
            return error(400, "login", "the social network refused the login");
        if (!users_.count(loginUser_)) return error(400, "login", "nobody to log in");
        std::set<std::string> permissions;
        for (const auto& p : request.value("permissions", Object::array()))
            if (p.is_string()) permissions.insert(p.get<std::string>());
        const std::string token = issue(loginUser_, permissions);
        return Reply{200, Object{{"accessToken", token}, {"expiresAt", clock_() + tokenMs_}}, ""};
    }
    Token* token = tokenOf(bearer);
    // Checking the user here as well lets graph() use users_.at() without it throwing.
    if (!token || !users_.count(token->userId)) return error(401, "token", "no valid access token");
    if (route == "session/permissions") {
        if (loginOutcome_ == Outcome::Cancelled) return Reply{200, Object{{"cancelled", true}}, ""};
        Object granted = Object::array();
        for (const auto& p : request.value("permissions", Object::array()))
            if (p.is_string()) {
                // Goes through the pointer into the token table, so the grant holds for later
                // requests made with the same token.
                token->permissions.insert(p.get<std::string>());
                granted.push_back(p);
            }
        // Ends any scripted refusals still pending, so the action that asked for permissions can
        // succeed when repeated.
        permissionReports_ = 0;
        return Reply{200, Object{{"granted", granted}}, ""};
    }
    if (route == "graph") return graph(*token, request);
    if (route == "dialog") return dialog(*token, request);
    return error(404, "missing", "no such route");
}

SocialNetwork::Reply SocialNetwork::graph(const Token& token, const Object& request) {
    const std::string path = request.value("path", "");
    const std::string method = request.value("method", "GET");
    const Object params = request.value("params", Object::object());
    const User& me = users_.at(token.userId);
    // Tested before any path, so while it is on, posts and deletions change nothing either. The
    // broken text travels in the fourth member in place of the JSON object.
    if (garbleGraph_) return Reply{200, Object(), "", "{\"data\": [ not json"};
    if (method == "GET" && path == "me") {
        Object reply{{"id", me.id},
                     {"name", me.name},
                     {"locale", me.locale},
                     {"email", me.email},
                     {"gender", me.gender},
                     {"currency", {{"user_currency", "EUR"}}},
                     {"devices", Object::array()}};
        if (Object picture = pictureOf(me); !picture.is_null()) reply["picture"] = picture;
        return Reply{200, reply, ""};
    }
    if (method == "GET" && (path == "me/friends" || path == "me/invitable_friends")) {
        // One loop serves both lists: friends who play appear under me/friends, the others under
        // me/invitable_friends.
        const bool playing = path == "me/friends";
        Object data = Object::array();
        for (const auto& id : me.friends) {
            const auto it = users_.find(id);
            if (it == users_.end() || it->second.playsGame != playing) continue;
            const User& f = it->second;
            // Friends who play need no more than name and id. For the others the id hashes
            // "me:friend" and keeps 24 hex digits, so the same pair gets the same invitation id on
            // each call, and the reverse pair a different one.
            if (playing) {
                data.push_back(Object{{"name", f.name}, {"id", f.id}});
                continue;
            }
            // An invitable friend is named by an invitation token, not by the social id.
            Object entry{{"name", f.name}, {"id", "inv_" + digestOf(me.id + ":" + f.id).substr(0, 24)}};
            if (Object picture = pictureOf(f); !picture.is_null()) entry["picture"] = picture;
            data.push_back(entry);
        }
        return Reply{200, Object{{"data", data}}, ""};
    }
    // Lists only requests addressed to the token's user, oldest first. The sender's name can be
    // looked up with at() because dialog() stores the id of a checked token user.
    if (method == "GET" && path == "me/apprequests") {
        Object data = Object::array();
        for (const auto& r : requests_)
            if (r.to == me.id)
                data.push_back(Object{{"id", r.id},
                                      {"from", {{"id", r.from}, {"name", users_.at(r.from).name}}},
                                      {"message", r.params.value("message", "")}});
        return Reply{200, Object{{"data", data}}, ""};
    }
    // The path is the request id itself. Only the recipient can delete it; anyone else gets the
    // same 404 as for an unknown id.
    if (method == "DELETE") {
        for (auto it = requests_.begin(); it != requests_.end(); ++it)
            if (it->id == path && it->to == me.id) {
                // Erasing invalidates the iterator, hence the return straight after it.
                requests_.erase(it);
                return Reply{200, Object{{"success", true}}, ""};
            }
        return error(404, "missing", "no such request");
    }
    if (method == "POST" && path == "me/feed") {
        // Scripted refusals come before the token's own permissions, so one is used up even if the
        // token could not publish anyway.
        if (auto refused = permissionCheck()) return *refused;
        if (!token.permissions.count(kPublish)) {
            return Reply{403,
                         Object{{"error",
                                 {{"type", "permission"},
                                  {"message", "permissions needed"},
                                  {"missing", Object::array({kPublish})}}}},
                         ""};
        }
        Object post = params;
        // Written after copying the parameters, so an "id" or "from" sent by the client is
        // overwritten. The counter is shared with dialog().
        post["id"] = "post" + std::to_string(nextId_++);
        post["from"] = me.id;
        posts_.push_back(post);
        return Reply{200, Object{{"id", post["id"]}}, ""};
    }
    return error(400, "unsupported", "no such graph request");
}

SocialNetwork::Reply SocialNetwork::dialog(const Token& token, const Object& request) {
    if (request.value("name", "") != "apprequests") return error(400, "unsupported", "no such dialog");
    // A pending refusal is spent here before the scripted outcome is considered, even if the
    // dialog is set to be cancelled.
    if (auto refused = permissionCheck()) return *refused;
    if (dialogOutcome_ == Outcome::Cancelled) return Reply{200, Object{{"cancelled", true}}, ""};
    if (dialogOutcome_ == Outcome::Failed) return error(500, "dialog", "the request could not be sent");
    const Object params = request.value("params", Object::object());
    const std::string to = params.value("to", "");
    if (to.empty()) return error(400, "malformed", "a request needs someone to go to");
    Object sentTo = Object::array();
    // One number covers the whole dialog, and each recipient's entry adds its own id: "req5" sent
    // to "7,9" is stored as "req5_7" and "req5_9". Those longer ids are the ones graph() lists and
    // deletes.
    const std::string requestId = "req" + std::to_string(nextId_++);
    std::size_t start = 0;
    // Splits on commas and skips empty pieces, so "7,,9," gives 7 and 9. After a trailing comma
    // start equals the size, where substr still returns an empty string.
    while (start <= to.size()) {
        const auto comma = to.find(',', start);
        const std::string id =
            to.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty()) {
            std::string entryId = requestId;
            entryId += '_';
            entryId += id;
            requests_.push_back(AppRequest{std::move(entryId), token.userId, id, params});
            sentTo.push_back(id);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return Reply{200, Object{{"request", requestId}, {"to", sentTo}}, ""};
}

// Problems come back as an object with an "error" field, not as a status code.
Object SocialNetwork::control(const Object& command) {
    const std::string action = command.value("action", "");
    auto outcomeOf = [](const std::string& text) {
        if (text == "cancelled") return Outcome::Cancelled;
        if (text == "failed") return Outcome::Failed;
        return Outcome::Success;
    };
    if (action == "openSession") {
        // A session kept on the device from an earlier run: the token to put in its storage.
        auto id = tokenField(command, "fbId");
        if (!id || !users_.count(*id)) return Object{{"error", "unknown fbId"}};
        // Ignores the scripted login outcome and leaves loginUser_ alone; the token can publish
        // from the start.
        const std::string token = issue(*id, {kPublish});
        return Object{{"accessToken", token}, {"expiresAt", clock_() + tokenMs_}};
    }
    if (action == "loginAs") {
        auto id = tokenField(command, "fbId");
        if (!id || !users_.count(*id)) return Object{{"error", "unknown fbId"}};
        // Affects later session/open calls only; tokens already issued keep their user.
        loginUser_ = *id;
        return Object{{"ok", true}};
    }
    if (action == "loginOutcome" || action == "dialogOutcome") {
        auto outcome = outcomeText(command, "outcome");
        if (!outcome) return Object{{"error", "outcome: success, sent, cancelled or failed"}};
        (action == "loginOutcome" ? loginOutcome_ : dialogOutcome_) = outcomeOf(*outcome);
        return Object{{"ok", true}};
    }
    if (action == "permissionNeeded") {
        missingPermissions_.clear();
        for (const auto& p : command.value("missing", Object::array()))
            if (p.is_string()) missingPermissions_.push_back(p.get<std::string>());
        // Replaces whatever was left of an earlier count; one refusal is the default, and 0 turns
        // them off.
        permissionReports_ = command.value("count", 1);
        return Object{{"ok", true}};
    }
    if (action == "garbleGraph") {
        garbleGraph_ = command.value("on", true);
        return Object{{"ok", true}};
    }
    if (action == "expireTokens") {
        // Zero puts each expiry in the past for the clock test in tokenOf(). Tokens issued
        // afterwards get a normal lifetime.
        for (auto& [digest, token] : tokens_)
            token.expiresAt = 0;
        return Object{{"ok", true}};
    }
    // Shows the requests of all users with their full parameters, unlike me/apprequests, which is
    // limited to one recipient and the message.
    if (action == "requests") {
        Object list = Object::array();
        for (const auto& r : requests_)
            list.push_back(Object{{"id", r.id}, {"from", r.from}, {"to", r.to}, {"params", r.params}});
        return Object{{"requests", list}};
    }
    if (action == "posts") return Object{{"posts", posts_}};
    return Object{{"error", "unknown social action"}};
}

} // namespace localbackend
