/*
 * Turns a social request's parameters into an alert and passes the player's choice back through
 * the answer callback. The presenter resolves its stage at the moment a dialog is requested, reads
 * the parameters with socialRequestText(), translates the resulting keys and shows two buttons
 * that share one single-use reply.
 */
#include "core/services/facebook/SocialRequestDialog.h"

#include "platform/controls/Alert.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game::core::services {
namespace {

constexpr char kTag[] = "SocialRequestDialog";

} // namespace

SocialRequestText socialRequestText(const platform::sdk::SocialParams& params) {
    SocialRequestText out;
    bool energy = false;
    for (const auto& [name, value] : params) {
        // Should a name occur more than once, the last message and action type win, while the
        // friends of every "to" are added up.
        if (name == "message") out.message = value;
        if (name == "action_type") energy = value == "ASKFOR";
        if (name != "to") continue;
        std::size_t start = 0;
        while (start <= value.size()) {
            // The min turns "no more commas" into the end of the string. Empty ids are not
            // counted: "12,,7" adds 1, 0 and 1, giving 2, and then start becomes 6, past the size
            // of 5, which ends the loop.
            const std::size_t end = std::min(value.find(',', start), value.size());
            out.friends += end > start;
            start = end + 1;
        }
    }
    out.titleKey = energy ? "SocialDialog_energyTitle" : "SocialDialog_inviteTitle";
    return out;
}

platform::sdk::DialogPresenter socialRequestDialogPresenter(SocialRequestDialogOptions options) {
    return [options = std::move(options)](const std::string& name, const platform::sdk::SocialParams& params,
                                          std::function<void(bool confirmed)> answer) {
        auto onStage = options.stage.lock();
        const auto text = [&options](const std::string& key) {
            return options.translate ? options.translate(key) : key;
        };
        if (!onStage) {
            platform::host::log::warn(kTag, "no stage to show the " + name + " dialog on: it is cancelled");
            if (answer) answer(false);
            return;
        }
        // Whichever button comes first answers; the other one (or a second tap) does nothing.
        auto pending = std::make_shared<std::function<void(bool)>>(std::move(answer));
        auto once = [pending](bool confirmed) {
            // The shared callback is emptied before it is called, so even a press made while the
            // reply is running finds nothing to call.
            if (auto reply = std::exchange(*pending, {})) reply(confirmed);
        };
        const SocialRequestText request = socialRequestText(params);
        std::string body = request.message;
        if (!body.empty()) body += "\n\n";
        body += text("SocialDialog_friends") + " " + std::to_string(request.friends);
        platform::controls::Alert::show(*onStage, body, text(request.titleKey),
                                        {{text("SocialDialog_cancel"), [once] { once(false); }},
                                         {text("SocialDialog_send"), [once] { once(true); }}});
    };
}

} // namespace game::core::services
