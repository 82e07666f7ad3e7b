#pragma once

#include "platform/display/Stage.h"
#include "platform/sdk/SocialSdk.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace game::core::services {

/// What a request dialog shows the player, read from the dialog's parameters.
struct SocialRequestText {
    /// Translation key of the title: an energy request ("action_type" "ASKFOR") or an invitation.
    std::string titleKey;
    /// The request's own message ("" without one).
    std::string message;
    /// How many friends it goes to (the ids of "to", comma-separated).
    std::size_t friends = 0;
};

/// Where a request dialog is shown and how its texts are translated.
struct SocialRequestDialogOptions {
    /// The stage whose pop-ups show the dialog (held weakly).
    std::weak_ptr<platform::display::Stage> stage;
    /// The game's translation of a key; empty: the key itself is shown.
    std::function<std::string(const std::string& key)> translate;
};

/// The game's drawing of the social network's request dialogs: a themed alert on the stage's
/// pop-ups with the request's title, its message and the number of friends it goes to, and two
/// buttons, cancel and send. The player's choice is the dialog's answer (send: confirmed); the
/// answer comes once. Without a stage (gone) the dialog is answered as cancelled at once.
///
/// The texts are the translations of "SocialDialog_inviteTitle", "SocialDialog_energyTitle",
/// "SocialDialog_friends", "SocialDialog_cancel" and "SocialDialog_send".
[[nodiscard]] platform::sdk::DialogPresenter socialRequestDialogPresenter(SocialRequestDialogOptions options);

/// The texts a request dialog with `params` shows (before translation).
[[nodiscard]] SocialRequestText socialRequestText(const platform::sdk::SocialParams& params);

} // namespace game::core::services
