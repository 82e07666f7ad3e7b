#pragma once

namespace game::theme::components {

/// The names of the events the social rows and tiles send (all bubbling), heard by the
/// challenge, invite and inbox popups that own the lists.
struct SocialEvents {
    /// A challenge renderer's selection (data: the record) or a picker tile's tap (data: its index).
    static constexpr char ITEM_CHECKED[] = "modules.challenges.events.item_checked";
    /// Play on an open challenge; data: the challenge id.
    static constexpr char PENDING_CHALLENGE_ACCEPTED[] =
        "modules.challenges.events.pending_challenge_accepted";
    /// Decline on an open challenge, after the row's fade; data: the challenge id.
    static constexpr char DISCARD_CHALLENGE[] = "modules.challenges.events.discard_challenge";
    /// "View results" on a finished challenge; no data.
    static constexpr char GOTO_PENDING_CHALLENGES[] = "modules.challenges.events.goto_pending_challenges";
    /// A friend tile was unchecked; no data.
    static constexpr char ITEM_UNCHECKED[] = "modules.facebookInvite.events.item_unchecked";
    /// Discard on an inbox row, after the fade; data: the message id.
    static constexpr char DISCARD_MESSAGE[] = "modules.message.events.discard_message";
};

} // namespace game::theme::components
