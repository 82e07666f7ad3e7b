/*
 * Turns sign-in, graph requests and dialogs into calls of named page functions, and the page's
 * callbacks into answers for the callers. A request is parked in pending_, sessions_ or
 * reauthorizations_ before the page is called, and a later callback takes it out and runs its
 * done. init() must come first, since it registers the callbacks that bring the answers. A request
 * the page does not take goes through failLater() and onLater(), so its error also arrives by
 * callback, not from inside the request. Owners are checked before done runs, so a caller that is
 * gone gets no answer.
 */
#include "platform/backends/web/WebSocialSdk.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <cstdlib>

namespace platform::backends::web {

namespace {

constexpr const char* kTag = "social";

// The page's functions that answer with a reply, each under its own name.
constexpr const char* kReplyFunctions[] = {
    "getUserData",           "getInvitableFriends", "getAppFriends",    "share",
    "inviteFriendPaginated", "sendEnergyPaginated", "challengeRequest", "deletePendingRequestFromUser"};

// A missing argument reads as null, so a handler may look at the second argument of a shorter
// call. text() then turns null, or another non-string, into "".
Object arg(const std::vector<Object>& args, std::size_t i) {
    return i < args.size() ? args[i] : Object();
}

std::string text(const Object& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string param(const sdk::SocialParams& params, const std::string& name) {
    for (const auto& [key, value] : params)
        if (key == name) return value;
    return "";
}

Object listOf(const std::vector<std::string>& items) {
    Object list = Object::array();
    for (const auto& item : items)
        list.push_back(item);
    return list;
}

// Empty parts are dropped: "12,,34," gives "12" and "34", and an empty text gives an empty list.
// The loop runs while start is at most the size because a trailing comma leaves start exactly at
// the end, where find() and substr() are still valid.
std::vector<std::string> split(const std::string& joined) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const auto comma = joined.find(',', start);
        std::string part =
            joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) parts.push_back(std::move(part));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// A graph reply from the page: the document, or its "error" (a text, or an object with a message).
sdk::SocialReply graphReply(const Object& document, const std::string& name) {
    sdk::SocialReply reply;
    if (!document.is_object()) {
        reply.error = "malformed";
        host::log::warn(kTag, "the page's " + name + " answered something that is not an object");
        return reply;
    }
    // The key's presence decides, whatever it holds. {"error": {"message": "denied"}} gives
    // "denied", while null, a number or an object without a text message gives the plain "error",
    // so a failed reply has a non-empty error text.
    if (const auto it = document.find("error"); it != document.end()) {
        if (it->is_string())
            reply.error = it->get<std::string>();
        else if (it->is_object())
            reply.error = text(it->value("message", Object()));
        if (reply.error.empty()) reply.error = "error";
        return reply;
    }
    reply.data = document;
    return reply;
}

} // namespace

WebSocialSdk::WebSocialSdk(host::PageBridge& page, std::string endpoint, std::string energyObjectId)
    : page_(page), endpoint_(std::move(endpoint)), energyObjectId_(std::move(energyObjectId)) {
    // back() on an empty string is undefined behaviour, so an empty endpoint is tested first and
    // stays empty.
    if (!endpoint_.empty() && endpoint_.back() != '/') endpoint_ += '/';
}

WebSocialSdk::~WebSocialSdk() {
    endLifetime();
}

// For "picture.width(120).height(90),name" the search for "width(" leaves strtol at "120)", which
// must stop at the closing bracket, and the result is (120, 90). Each number must lie in 1 to
// 10000. If either one is missing or out of range there is no size at all, not half of one.
std::optional<std::pair<int, int>> WebSocialSdk::pictureSize(const std::string& fields) {
    auto number = [&](const std::string& key) -> std::optional<int> {
        const auto at = fields.find(key + "(");
        if (at == std::string::npos) return std::nullopt;
        const char* start = fields.c_str() + at + key.size() + 1;
        char* end = nullptr;
        const long value = std::strtol(start, &end, 10);
        if (end == start || *end != ')' || value <= 0 || value > 10000) return std::nullopt;
        return static_cast<int>(value);
    };
    const auto width = number("width");
    const auto height = number("height");
    if (!width || !height) return std::nullopt;
    return std::make_pair(*width, *height);
}

// The page's callbacks hold only a weak reference: an SDK that is gone takes nothing.
void WebSocialSdk::registerCallbacks() {
    // Nothing takes these callbacks back from the page bridge when the SDK is destroyed. They
    // capture a bare this, so each must test self before it touches a member.
    const events::Owner self(*this);
    for (const char* name : kReplyFunctions) {
        const std::string function = name;
        page_.addCallback(function, [this, self, function](const std::vector<Object>& args) {
            if (self.expired()) return;
            auto& queue = pending_[function];
            // front() is read below and needs a waiting request, so a callback that no request is
            // waiting for ends here.
            if (queue.empty()) return;
            // Graph reads carry the reply; the others carry nothing, or the dialog's own arguments.
            const bool graphRead =
                function == "getUserData" || function == "getInvitableFriends" || function == "getAppFriends";
            if (graphRead) {
                answer(function, graphReply(arg(args, 0), function));
                return;
            }
            sdk::SocialReply reply;
            // This value was chosen when the request was made: an empty object for a post or a
            // dialog, {"data": []} for "me/apprequests". The arguments the page passed are not
            // read.
            reply.data = queue.front().answerWithoutData;
            answer(function, std::move(reply));
        });
    }
    page_.addCallback("initFacebookCallback", [this, self](const std::vector<Object>& args) {
        if (!self.expired()) onSession(args);
    });
    page_.addCallback("reauthorizeSocialSession", [this, self](const std::vector<Object>& args) {
        if (!self.expired()) onReauthorized(args);
    });
    page_.addCallback("socialPermissionNeeded", [this, self](const std::vector<Object>& args) {
        if (!self.expired()) onPermissionNeeded(args);
    });
    page_.addCallback("socialRequestFailed", [this, self](const std::vector<Object>& args) {
        if (self.expired()) return;
        const std::string name = text(arg(args, 0));
        sdk::SocialReply reply;
        reply.error = text(arg(args, 1));
        if (reply.error.empty()) reply.error = "failed";
        // The name comes from the page. answer() looks it up without creating an entry, so a name
        // with no waiting request is ignored.
        answer(name, std::move(reply));
    });
    page_.addCallback("socialLater", [this, self](const std::vector<Object>&) {
        if (!self.expired()) onLater();
    });
}

void WebSocialSdk::init(const std::string& appId, bool logging) {
    // Registration comes before the first call because the page side drops callbacks whose name is
    // not yet accepted.
    registerCallbacks();
    // rfind() with position 0 can match only at the start, which makes this a prefix test. A
    // failed test is logged and the page is called all the same.
    if (endpoint_.rfind("https://", 0) != 0)
        host::log::error(kTag, "the social network's address is not https: the page will refuse it");
    if (!page_.call("initSocialSdk", {Object{{"appId", appId},
                                             {"endpoint", endpoint_},
                                             {"energyObjectId", energyObjectId_},
                                             {"logging", logging}}}))
        host::log::error(kTag, "the page offers no social network (initSocialSdk is missing)");
}

void WebSocialSdk::ask(const std::string& name, const std::vector<Object>& args, const events::Owner& owner,
                       ReplyCallback done, Object answerWithoutData) {
    // Parked before the call, so the request is already in its queue whenever the page's answer is
    // delivered.
    pending_[name].push_back(PendingReply{owner, std::move(done), std::move(answerWithoutData)});
    // The returned value is discarded; it shows just that the page took the call. The bridge gives
    // nothing for a function that returns undefined as well as for a missing one, so a page
    // function must return some JSON value, such as true, to count as having taken the request.
    if (page_.call(name, args)) return;
    host::log::warn(kTag, "the page did not take " + name);
    failLater(name, "unavailable");
}

void WebSocialSdk::answer(const std::string& name, sdk::SocialReply reply) {
    const auto it = pending_.find(name);
    if (it == pending_.end() || it->second.empty()) return;
    // The request leaves the queue before done runs, because done may ask for the same function
    // again and so change the queue. An expired owner still uses up its answer, which keeps later
    // answers matched to their own requests.
    PendingReply pending = std::move(it->second.front());
    it->second.pop_front();
    if (pending.owner.expired() || !pending.done) return;
    pending.done(reply);
}

// An answer that cannot come from the page's own callback still comes later: the page calls
// "socialLater" back from the browser's event loop.
void WebSocialSdk::failLater(const std::string& name, const std::string& error) {
    failures_.emplace_back(name, error);
    if (!page_.call("socialLater", {}))
        host::log::error(kTag, "the page cannot answer " + name + ": the request stays unanswered");
}

void WebSocialSdk::onLater() {
    // Taking the whole list first lets a done that fails a new request append to a fresh failures_
    // while this loop runs. When several failures were noted, the first "socialLater" serves them
    // all and the following ones find the list empty.
    auto failures = std::exchange(failures_, {});
    const events::Owner self(*this);
    for (const auto& [name, error] : failures) {
        // A done called in the previous round may have destroyed this SDK, so the test comes
        // before members are used again.
        if (self.expired()) return;
        // These two names wait in their own queues with a session callback; the other names belong
        // to pending_.
        if (name == "setInitFacebookFromSWF" || name == "reauthorizeSocialSession") {
            auto& queue = name == "setInitFacebookFromSWF" ? sessions_ : reauthorizations_;
            if (queue.empty()) continue;
            PendingSession pending = std::move(queue.front());
            queue.pop_front();
            if (!pending.owner.expired() && pending.done)
                pending.done(sdk::SessionAnswer{sdk::SessionAnswer::Outcome::Failed, error});
            continue;
        }
        sdk::SocialReply reply;
        reply.error = error;
        answer(name, std::move(reply));
    }
}

void WebSocialSdk::openSessionWithPublishPermissions(const std::vector<std::string>& permissions,
                                                     const events::Owner& owner, SessionCallback done) {
    (void)permissions; // the page asks for the game's publish permission itself
    sessions_.push_back(PendingSession{owner, std::move(done)});
    if (sessions_.size() > 1) return; // the page's sign-in under way answers every caller
    if (!page_.call("setInitFacebookFromSWF", {})) failLater("setInitFacebookFromSWF", "unavailable");
}

// "initFacebookCallback"(token, error): a token opens the session; none is a refusal, with the
// page's reason when the network failed rather than the player saying no.
void WebSocialSdk::onSession(const std::vector<Object>& args) {
    const std::string token = text(arg(args, 0));
    sdk::SessionAnswer answer;
    if (!token.empty()) {
        // Stored before the callers are told, so isSessionOpen() and accessToken() already give
        // the new state inside their done.
        token_ = token;
        answer.outcome = sdk::SessionAnswer::Outcome::Opened;
    } else if (const std::string error = text(arg(args, 1)); !error.empty()) {
        answer.outcome = sdk::SessionAnswer::Outcome::Failed;
        answer.errorText = error;
        host::log::warn(kTag, "the page's sign-in failed: " + error);
    } else {
        answer.outcome = sdk::SessionAnswer::Outcome::Cancelled;
        host::log::info(kTag, "the player did not sign in");
    }
    // One sign-in answers everyone waiting. The queue is emptied first, so a done that asks for a
    // session again starts a new sign-in instead of joining the finished one.
    auto waiting = std::exchange(sessions_, {});
    const events::Owner self(*this);
    for (auto& pending : waiting) {
        if (self.expired()) return;
        if (!pending.owner.expired() && pending.done) pending.done(answer);
    }
}

void WebSocialSdk::reauthorizeWithPublishPermissions(const std::vector<std::string>& permissions,
                                                     const events::Owner& owner, SessionCallback done) {
    reauthorizations_.push_back(PendingSession{owner, std::move(done)});
    if (!page_.call("reauthorizeSocialSession", {listOf(permissions)}))
        failLater("reauthorizeSocialSession", "unavailable");
}

void WebSocialSdk::onReauthorized(const std::vector<Object>& args) {
    if (reauthorizations_.empty()) return;
    // Unlike a sign-in, each reauthorization is a page call of its own with its own permissions,
    // so one answer settles one request.
    PendingSession pending = std::move(reauthorizations_.front());
    reauthorizations_.pop_front();
    const Object granted = arg(args, 0);
    sdk::SessionAnswer answer;
    // Only the JSON boolean true grants: the text "true" or the number 1 falls through to the
    // error or cancelled outcome.
    if (granted.is_boolean() && granted.get<bool>()) {
        answer.outcome = sdk::SessionAnswer::Outcome::Opened;
    } else if (const std::string error = text(arg(args, 1)); !error.empty()) {
        answer.outcome = sdk::SessionAnswer::Outcome::Failed;
        answer.errorText = error;
    } else {
        answer.outcome = sdk::SessionAnswer::Outcome::Cancelled;
    }
    if (!pending.owner.expired() && pending.done) pending.done(answer);
}

void WebSocialSdk::onPermissionNeeded(const std::vector<Object>& args) {
    std::vector<std::string> missing;
    const Object list = arg(args, 0);
    if (list.is_array())
        for (const auto& p : list)
            if (p.is_string()) missing.push_back(p.get<std::string>());
    if (missing.empty()) return;
    // A listener may remove itself (or others) while it runs.
    std::vector<std::uint64_t> ids;
    ids.reserve(permissionListeners_.size());
    for (const auto& entry : permissionListeners_)
        ids.push_back(entry.first);
    // The loop walks the copied ids and looks each up again, so a listener removed by an earlier
    // one is skipped and one added meanwhile waits for the next report. The listener is copied
    // before it runs, since removing itself would otherwise destroy the function being executed.
    const events::Owner self(*this);
    for (const auto id : ids) {
        if (self.expired()) return;
        const auto it = permissionListeners_.find(id);
        if (it == permissionListeners_.end()) continue;
        auto listener = it->second;
        listener(missing);
    }
}

void WebSocialSdk::graphRequest(const std::string& path, const sdk::SocialParams& params,
                                sdk::GraphMethod method, const events::Owner& owner, ReplyCallback done) {
    using sdk::GraphMethod;
    if (method == GraphMethod::Get && path == "me") return ask("getUserData", {}, owner, std::move(done));
    if (method == GraphMethod::Get && path == "me/invitable_friends") {
        // Without a complete size both sides fall back to 50: fields asking for width(100) alone
        // still give 50 by 50.
        const auto size = pictureSize(param(params, "fields"));
        const int width = size ? size->first : 50;
        const int height = size ? size->second : 50;
        return ask("getInvitableFriends", {width, height}, owner, std::move(done));
    }
    if (method == GraphMethod::Get && path == "me/friends")
        return ask("getAppFriends", {}, owner, std::move(done));
    if (method == GraphMethod::Post && path == "me/feed") {
        // A field absent from params goes to the page as "", so the story always has the same six
        // keys.
        Object story{{"message", param(params, "message")}};
        for (const char* field : {"link", "picture", "name", "caption", "description"})
            story[field] = param(params, field);
        return ask("share", {story}, owner, std::move(done), Object::object());
    }
    if (method == GraphMethod::Get && path == "me/apprequests")
        return ask("deletePendingRequestFromUser", {}, owner, std::move(done),
                   Object{{"data", Object::array()}});
    host::log::warn(kTag, "the page offers no graph request " + path);
    // "graph" is a queue name of its own and not a page function. Parking the request there lets
    // onLater() find it through answer() like other failures, so the caller still hears back
    // later.
    pending_["graph"].push_back(PendingReply{owner, std::move(done), Object()});
    failLater("graph", "unsupported");
}

void WebSocialSdk::dialog(const std::string& name, const sdk::SocialParams& params,
                          const events::Owner& owner, ReplyCallback done) {
    if (name != "apprequests") {
        host::log::warn(kTag, "the page offers no dialog " + name);
        pending_["dialog"].push_back(PendingReply{owner, std::move(done), Object()});
        failLater("dialog", "unsupported");
        return;
    }
    // Builds the typed request from the plain parameters, so both entry points share one path to
    // the page. An action_type other than "ASKFOR", or none, means an invitation, and paging
    // starts at 1.
    sdk::RequestDialog request;
    request.kind = param(params, "action_type") == "ASKFOR" ? sdk::RequestDialog::Kind::EnergyRequest
                                                            : sdk::RequestDialog::Kind::Invitation;
    request.ids = split(param(params, "to"));
    request.nextPage = 1;
    requestDialog(request, params, owner, std::move(done));
}

void WebSocialSdk::requestDialog(const sdk::RequestDialog& request, const sdk::SocialParams& params,
                                 const events::Owner& owner, ReplyCallback done) {
    // The text of "to" goes to the page as it stands, next to the separate list of ids that the
    // two paginated functions also take.
    const std::string to = param(params, "to");
    const std::string message = param(params, "message");
    using Kind = sdk::RequestDialog::Kind;
    switch (request.kind) {
    case Kind::Challenge:
        return ask("challengeRequest", {to, message}, owner, std::move(done), Object::object());
    case Kind::EnergyRequest:
        return ask("sendEnergyPaginated", {to, message, listOf(request.ids), request.nextPage}, owner,
                   std::move(done), Object::object());
    case Kind::Invitation:
        return ask("inviteFriendPaginated", {to, message, listOf(request.ids), request.nextPage}, owner,
                   std::move(done), Object::object());
    }
}

void WebSocialSdk::setDialogPresenter(sdk::DialogPresenter presenter) {
    (void)presenter; // the page draws its dialogs
}

std::uint64_t WebSocialSdk::addPermissionListener(PermissionListener listener) {
    // Ids start at 1 and are not reused, so an id kept after removal cannot reach a later
    // listener, and removing it twice does nothing.
    const auto id = nextListener_++;
    permissionListeners_[id] = std::move(listener);
    return id;
}

void WebSocialSdk::removePermissionListener(std::uint64_t id) {
    permissionListeners_.erase(id);
}

} // namespace platform::backends::web
