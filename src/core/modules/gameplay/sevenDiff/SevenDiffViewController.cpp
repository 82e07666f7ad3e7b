/*
 * Turns the play area's two tap events, dispatched on the view, into calls on the controller.
 */
#include "core/modules/gameplay/sevenDiff/SevenDiffViewController.h"

#include "core/modules/gameplay/sevenDiff/SevenDiffController.h"
#include "core/modules/gameplay/sevenDiff/events/SevenDiffEvent.h"

#include <any>

namespace game::core::modules::gameplay {

SevenDiffViewController::SevenDiffViewController(GameplayController& controller)
    : GameplayViewController(controller) {
    listenOnView(SevenDiffEvent::OBJECT_FOUND, [](GameplayController& c, platform::events::Event& e) {
        // The pointer form of any_cast gives null instead of throwing when the event carries no
        // such data. The list is then empty, which SevenDiffPlayingState::objectFound treats as a
        // wrong tap.
        const auto* candidates = std::any_cast<platform::Object>(&e.data());
        if (auto* mode = dynamic_cast<SevenDiffController*>(&c))
            mode->objectFound(candidates ? *candidates : platform::Object::array());
    });
    listenOnView(SevenDiffEvent::BAD_CLICK,
                 [](GameplayController& c, platform::events::Event&) { c.badClick(); });
}

} // namespace game::core::modules::gameplay
