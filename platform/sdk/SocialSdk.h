#pragma once
// Our interface to the social network on phones: a session opened with publish permissions, its
// access token, graph reads and writes, the network's request dialogs and a report of missing
// permissions. The game's social service drives it; `HttpSocialSdk` is the implementation that
// talks to a social network over HTTPS.
//
// Every answer arrives later, on the frame thread (never inside the call that asked), and is
// dropped when the owner given with the call is gone.

#include "platform/events/Owner.h"
#include "platform/host/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::sdk {

/// Names and values of a graph request or a dialog, in the order given.
using SocialParams = std::vector<std::pair<std::string, std::string>>;

enum class GraphMethod { Get, Post, Delete };

/// The answer to opening or re-authorising a session.
struct SessionAnswer {
    enum class Outcome {
        Opened,    ///< the session is open (or the permissions were granted)
        Cancelled, ///< the player said no; `errorText` is empty
        Failed,    ///< `errorText` says why (never holds a token)
    };
    Outcome outcome = Outcome::Failed;
    std::string errorText;

    [[nodiscard]] bool opened() const { return outcome == Outcome::Opened; }
};

/// The answer to a graph request or a dialog.
struct SocialReply {
    /// An empty reply. Making a document may allocate, so this one is allowed to throw; moving a
    /// reply never does.
    SocialReply() noexcept(false) = default;

    /// The reply's document; null when there was none (see `error`).
    Object data = nullptr;
    /// Empty on success. A dialog the player cancelled says "cancelled".
    std::string error;
    /// Permissions the network asked for before it would do this (also reported to the
    /// permission listeners, before this reply).
    std::vector<std::string> missingPermissions;

    [[nodiscard]] bool ok() const { return error.empty(); }
};
static_assert(std::is_nothrow_move_constructible_v<SocialReply> &&
              std::is_nothrow_move_assignable_v<SocialReply>);

/// What a request dialog is for, given beside its parameters. An SDK that shows the dialog through
/// a page of its own (the browser build's) passes it on to the page; the others go by the
/// parameters alone.
struct RequestDialog {
    enum class Kind { Invitation, EnergyRequest, Challenge };
    Kind kind = Kind::Invitation;
    /// Of an invitation or energy-request sequence: all the ids of the sequence, and the page that
    /// follows this dialog's.
    std::vector<std::string> ids;
    int nextPage = 0;
};

/// Shows a request dialog to the player and tells whether they confirmed it. The game draws it;
/// `answer` may be called later, at most once.
using DialogPresenter = std::function<void(const std::string& name, const SocialParams& params,
                                           std::function<void(bool confirmed)> answer)>;

class SocialSdk {
public:
    using SessionCallback = std::function<void(const SessionAnswer& answer)>;
    using ReplyCallback = std::function<void(const SocialReply& reply)>;
    using PermissionListener = std::function<void(const std::vector<std::string>& missing)>;

    virtual ~SocialSdk() = default;

    /// Starts the SDK for the application. `logging` turns on its own request log (which never
    /// prints tokens). A session kept from an earlier run is open from here on.
    virtual void init(const std::string& appId, bool logging) = 0;

    /// Whether a session is open now.
    [[nodiscard]] virtual bool isSessionOpen() const = 0;
    /// The open session's access token; "" without one. A secret: never log it.
    [[nodiscard]] virtual std::string accessToken() const = 0;

    /// Opens a session with these publish permissions (the network asks the player).
    virtual void openSessionWithPublishPermissions(const std::vector<std::string>& permissions,
                                                   const events::Owner& owner, SessionCallback done) = 0;
    /// Asks for more publish permissions on the open session.
    virtual void reauthorizeWithPublishPermissions(const std::vector<std::string>& permissions,
                                                   const events::Owner& owner, SessionCallback done) = 0;

    /// A graph request: `path` such as "me" or "me/friends".
    virtual void graphRequest(const std::string& path, const SocialParams& params, GraphMethod method,
                              const events::Owner& owner, ReplyCallback done) = 0;
    /// One of the network's dialogs ("apprequests"): the player sees it first, through the
    /// presenter when one is set.
    virtual void dialog(const std::string& name, const SocialParams& params, const events::Owner& owner,
                        ReplyCallback done) = 0;

    /// An "apprequests" dialog that knows what it is for (see `RequestDialog`). By default the
    /// plain dialog.
    virtual void requestDialog(const RequestDialog& request, const SocialParams& params,
                               const events::Owner& owner, ReplyCallback done) {
        (void)request;
        dialog("apprequests", params, owner, std::move(done));
    }

    /// True for the SDK of the page that hosts the browser build: the page then carries every
    /// social operation, and nobody else may call its social functions (the player would see
    /// each dialog twice).
    [[nodiscard]] virtual bool isHostPage() const { return false; }

    /// The game's drawing of the request dialogs. Without one, a dialog goes out as asked.
    virtual void setDialogPresenter(DialogPresenter presenter) = 0;

    /// Listeners of the permission-needed report, called with the permissions the network
    /// wants before it does what was asked. Returns an id for removal.
    virtual std::uint64_t addPermissionListener(PermissionListener listener) = 0;
    virtual void removePermissionListener(std::uint64_t id) = 0;
};

} // namespace platform::sdk
