/*
 * Carries out social sessions, graph requests and dialogs as JSON POSTs to routes below one
 * endpoint. Calls funnel through post(), which adds the session token; sessionCall() then
 * interprets session answers and replyOf() the others. They share token_ and expiresAt_, mirrored
 * in the storage object when there is one, and an error of type "token" in either path closes the
 * session. init() belongs before the first call, since it restores a kept session and sets the
 * appId that opening a session sends.
 */
#include "platform/sdk/HttpSocialSdk.h"

#include "platform/host/Log.h"

namespace platform::sdk {

namespace {

constexpr const char* kTag = "social";

const char* methodName(GraphMethod method) {
    switch (method) {
    case GraphMethod::Get:
        return "GET";
    case GraphMethod::Post:
        return "POST";
    case GraphMethod::Delete:
        return "DELETE";
    }
    return "GET";
}

Object paramsObject(const SocialParams& params) {
    // Starts as an explicit empty object, so that no parameters are sent as {} and not as null.
    // listOf() does the same with [].
    Object out = Object::object();
    for (const auto& [name, value] : params)
        out[name] = value;
    return out;
}

Object listOf(const std::vector<std::string>& texts) {
    Object out = Object::array();
    for (const auto& text : texts)
        out.push_back(text);
    return out;
}

// The document of a reply; null when the body is not a JSON object.
Object documentOf(const host::UrlResponse& response) {
    const std::string text = response.text();
    // Empty or too deeply nested bodies are turned away before parsing. The returned nullptr
    // becomes a JSON null, which callers detect with is_object().
    if (text.empty() || jsonNestsDeeperThan(text)) return nullptr;
    Object parsed = Object::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return nullptr;
    return parsed;
}

// Gives an empty text when there is no error object or it has no type, so callers can compare the
// result without further checks.
std::string errorType(const Object& document) {
    if (!document.is_object() || !document.contains("error") || !document["error"].is_object()) return "";
    return document["error"].value("type", "");
}

} // namespace

HttpSocialSdk::HttpSocialSdk(std::string endpoint, host::UrlLoader& loader, const host::Clock& clock,
                             std::shared_ptr<host::StorageObject> session)
    : endpoint_(std::move(endpoint)), loader_(loader), clock_(clock), session_(std::move(session)) {
    // Routes are appended without a leading slash, so an endpoint ending in "api" must become
    // "api/" to give "api/graph".
    if (!endpoint_.empty() && endpoint_.back() != '/') endpoint_ += '/';
}

// A session is restored only if both stored values have the expected type. One that has expired
// meanwhile is also removed from storage, so the next run does not load it again.
void HttpSocialSdk::init(const std::string& appId, bool logging) {
    appId_ = appId;
    logging_ = logging;
    if (!session_) return;
    const Object token = session_->get("accessToken");
    const Object expiresAt = session_->get("expiresAt");
    if (!token.is_string() || !expiresAt.is_number_integer()) return;
    token_ = token.get<std::string>();
    expiresAt_ = expiresAt.get<std::int64_t>();
    if (!isSessionOpen()) {
        if (logging_) host::log::info(kTag, "the kept session has expired");
        closeSession();
    }
}

// Uses wall time because the expiry is kept across runs. The expiry moment itself is already
// closed: with expiresAt_ 5000 the session is open at 4999 and not at 5000.
bool HttpSocialSdk::isSessionOpen() const {
    return !token_.empty() && clock_.wallMs() < expiresAt_;
}

void HttpSocialSdk::closeSession() {
    token_.clear();
    expiresAt_ = 0;
    if (session_) {
        session_->clear();
        session_->flush();
    }
}

// The token is attached only while the session is open, so a first session/open goes out without
// one. If the owner has expired when the reply comes, the answer is dropped unparsed.
void HttpSocialSdk::post(const std::string& route, const Object& body, const events::Owner& owner,
                         Answer answer) {
    host::UrlRequest request(endpoint_ + route);
    request.method = "POST";
    request.headers.emplace_back("Content-Type", "application/json");
    if (isSessionOpen()) request.headers.emplace_back("Authorization", "Bearer " + token_);
    request.body = body.dump();
    if (logging_) host::log::debug(kTag, "POST " + route);
    loader_.load(std::move(request), *this,
                 [owner, answer = std::move(answer)](const host::UrlResponse& response) {
                     if (owner.expired()) return;
                     answer(response, documentOf(response));
                 });
}

// A cancelled document is recognised first, whatever the response status. With keepsToken the
// reply must bring a non-empty accessToken and a whole-number expiresAt, or it is reported as an
// error; without it, a good reply leaves the current token alone.
void HttpSocialSdk::sessionCall(const std::string& route, const Object& body, const events::Owner& owner,
                                SessionCallback done, bool keepsToken) {
    post(route, body, owner,
         [this, keepsToken, done = std::move(done)](const host::UrlResponse& response,
                                                    const Object& document) {
             SessionAnswer answer;
             if (document.is_object() && document.value("cancelled", false)) {
                 answer.outcome = SessionAnswer::Outcome::Cancelled;
             } else if (!response.ok() || !document.is_object()) {
                 answer.errorText =
                     document.is_object() && document.contains("error") && document["error"].is_object()
                         ? document["error"].value("message", "refused")
                         : std::string("no answer (") + host::loadErrorName(response.error) + ")";
                 if (errorType(document) == "token") closeSession();
             } else if (keepsToken) {
                 const Object token = document.value("accessToken", Object());
                 const Object expiresAt = document.value("expiresAt", Object());
                 if (!token.is_string() || token.get<std::string>().empty() ||
                     !expiresAt.is_number_integer()) {
                     answer.errorText = "the session reply misses its token";
                 } else {
                     // Memory and storage are updated before done() runs, so a request made from
                     // that callback already carries the new token.
                     token_ = token.get<std::string>();
                     expiresAt_ = expiresAt.get<std::int64_t>();
                     if (session_) {
                         session_->set("accessToken", token_);
                         session_->set("expiresAt", expiresAt_);
                         session_->flush();
                     }
                     answer.outcome = SessionAnswer::Outcome::Opened;
                 }
             } else {
                 answer.outcome = SessionAnswer::Outcome::Opened;
             }
             if (!answer.errorText.empty()) host::log::warn(kTag, "session: " + answer.errorText);
             done(answer);
         });
}

void HttpSocialSdk::openSessionWithPublishPermissions(const std::vector<std::string>& permissions,
                                                      const events::Owner& owner, SessionCallback done) {
    sessionCall("session/open", Object{{"appId", appId_}, {"permissions", listOf(permissions)}}, owner,
                std::move(done), true);
}

void HttpSocialSdk::reauthorizeWithPublishPermissions(const std::vector<std::string>& permissions,
                                                      const events::Owner& owner, SessionCallback done) {
    sessionCall("session/permissions", Object{{"permissions", listOf(permissions)}}, owner, std::move(done),
                false);
}

// A good response yields data or "cancelled", a good response without a JSON object yields an
// error text, and a failed one yields the server's error type or, lacking that, the load error. A
// "permission" error also informs the listeners before the caller's callback gets the reply.
SocialReply HttpSocialSdk::replyOf(const host::UrlResponse& response, const Object& document) {
    SocialReply reply;
    if (response.ok() && document.is_object()) {
        if (document.value("cancelled", false))
            reply.error = "cancelled";
        else
            reply.data = document;
        return reply;
    }
    if (response.ok()) {
        reply.error = "the reply is not a JSON document";
        host::log::warn(kTag, reply.error);
        return reply;
    }
    const std::string type = errorType(document);
    reply.error =
        type.empty() ? std::string("no answer (") + host::loadErrorName(response.error) + ")" : type;
    if (type == "token") closeSession();
    if (type == "permission") {
        for (const auto& p : document["error"].value("missing", Object::array()))
            if (p.is_string()) reply.missingPermissions.push_back(p.get<std::string>());
        // A listener may remove itself (or others) while it runs: go over a copy.
        const auto listeners = permissionListeners_;
        // The count() test skips a listener that an earlier one removed during this round; one
        // added meanwhile is first called at the next permission error.
        for (const auto& [id, listener] : listeners)
            if (permissionListeners_.count(id)) listener(reply.missingPermissions);
    }
    host::log::warn(kTag, "refused: " + reply.error);
    return reply;
}

void HttpSocialSdk::graphRequest(const std::string& path, const SocialParams& params, GraphMethod method,
                                 const events::Owner& owner, ReplyCallback done) {
    post("graph", Object{{"path", path}, {"method", methodName(method)}, {"params", paramsObject(params)}},
         owner, [this, done = std::move(done)](const host::UrlResponse& response, const Object& document) {
             done(replyOf(response, document));
         });
}

void HttpSocialSdk::sendDialog(const std::string& name, const SocialParams& params,
                               const events::Owner& owner, ReplyCallback done) {
    post("dialog", Object{{"name", name}, {"params", paramsObject(params)}}, owner,
         [this, done = std::move(done)](const host::UrlResponse& response, const Object& document) {
             done(replyOf(response, document));
         });
}

// Without a presenter the dialog goes straight to the server. Otherwise only a confirmed one is
// sent, and a declined one is answered with "cancelled" without a request.
void HttpSocialSdk::dialog(const std::string& name, const SocialParams& params, const events::Owner& owner,
                           ReplyCallback done) {
    if (!presenter_) return sendDialog(name, params, owner, std::move(done));
    std::weak_ptr<const void> alive = lifetime();
    presenter_(name, params, [this, alive, name, params, owner, done = std::move(done)](bool confirmed) {
        // The presenter may answer long after this call returned, so the closure holds copies of
        // the arguments and touches this only while both the client and the owner still exist.
        if (alive.expired() || owner.expired()) return;
        if (confirmed) return sendDialog(name, params, owner, done);
        SocialReply cancelled;
        cancelled.error = "cancelled";
        done(cancelled);
    });
}

// Ids come from a counter and are not reused after a removal, so an old id cannot remove a
// listener added later.
std::uint64_t HttpSocialSdk::addPermissionListener(PermissionListener listener) {
    const std::uint64_t id = nextListener_++;
    permissionListeners_.emplace(id, std::move(listener));
    return id;
}

void HttpSocialSdk::removePermissionListener(std::uint64_t id) {
    // Erasing an id that is unknown or already removed has no effect, so a repeated removal is
    // harmless.
    permissionListeners_.erase(id);
}

} // namespace platform::sdk
