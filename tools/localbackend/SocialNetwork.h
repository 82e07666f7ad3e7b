#pragma once
// The local social network: the players' social identities (names, pictures, locales, e-mail,
// gender), who is friends with whom, who plays the game, access tokens, the graph reads and
// writes the game makes, its request dialogs, and switches for tests. It runs inside the local
// backend, on its I/O thread, and is reached over HTTPS on the content port under "/social/"
// (see README.md).
//
// Tokens are secrets: kept only as their SHA-256 digests, compared in constant time, never
// logged; every token expires (`tokenMinutes`).

#include "tools/localbackend/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace localbackend {

class SocialNetwork {
public:
    struct Reply {
        Reply(int status, Object body, std::string file = "", std::string raw = "")
            : status(status), body(std::move(body)), file(std::move(file)), raw(std::move(raw)) {}
        int status = 200;
        Object body;
        std::string file; ///< set: serve this content file (a picture) instead of `body`
        std::string raw;  ///< set: this text instead of `body` (a broken reply, for tests)
    };

    /// Reads the seed's "socialUsers" and "socialNetwork"; throws std::runtime_error on a bad entry.
    /// `origin` ("https://host:port") is where the content server answers: pictures' addresses.
    SocialNetwork(const Object& seed, std::function<std::int64_t()> clock, std::string origin);

    /// Answers a request to "/social/<route>": `bearer` is the token of the Authorization header
    /// ("" without one), `body` the request's body (already bounded).
    Reply handle(const std::string& method, const std::string& route, const std::string& bearer,
                 const std::string& body);

    /// The social id of a valid (known, unexpired) token; the backend's social login asks this.
    [[nodiscard]] std::optional<std::string> userOfToken(const std::string& token) const;

    /// A test command ({"command": "social", "action": ...}); {"error"} when unknown.
    Object control(const Object& command);

private:
    struct User {
        std::string id;
        std::string name;
        std::string picture; ///< content path; "" when the user has none
        std::string locale;
        std::string email;
        std::string gender;
        bool playsGame = false;
        std::set<std::string> friends;
    };
    struct Token {
        std::string digest; ///< hex SHA-256 of the token
        std::string userId;
        std::int64_t expiresAt = 0;
        std::set<std::string> permissions;
    };
    struct AppRequest {
        std::string id;
        std::string from;
        std::string to;
        Object params;
    };
    enum class Outcome { Success, Cancelled, Failed };

    const Token* tokenOf(const std::string& token) const;
    Token* tokenOf(const std::string& token);
    std::string issue(const std::string& userId, std::set<std::string> permissions);
    Object pictureOf(const User& user) const;
    Reply graph(const Token& token, const Object& request);
    Reply dialog(const Token& token, const Object& request);
    std::optional<Reply> permissionCheck();

    std::function<std::int64_t()> clock_;
    std::string origin_;
    std::map<std::string, User> users_;
    std::map<std::string, Token> tokens_; // by digest
    std::vector<AppRequest> requests_;
    std::vector<Object> posts_;
    std::int64_t tokenMs_ = 0;
    std::uint64_t nextId_ = 1;

    // Test switches.
    std::string loginUser_;
    Outcome loginOutcome_ = Outcome::Success;
    Outcome dialogOutcome_ = Outcome::Success;
    std::vector<std::string> missingPermissions_;
    int permissionReports_ = 0;
    bool garbleGraph_ = false;
};

} // namespace localbackend
