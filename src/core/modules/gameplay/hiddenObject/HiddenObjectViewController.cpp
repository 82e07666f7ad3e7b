/*
 * Turns the scene's find and miss events into controller calls, through listeners that capture
 * nothing and work on the controller handed to them with each event.
 */
#include "core/modules/gameplay/hiddenObject/HiddenObjectViewController.h"

#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/events/HiddenObjectEvent.h"

namespace game::core::modules::gameplay {

HiddenObjectViewController::HiddenObjectViewController(HiddenObjectController& controller)
    : GameplayViewController(controller) {
    listenOnView(HiddenObjectEvent::OBJECT_FOUND, [](GameplayController& c, platform::events::Event& e) {
        const auto* data = e.dataAs<platform::Object>();
        // `objectFound` belongs to the mode's controller, hence the cast. A find with null data is
        // still forwarded, as an empty object.
        if (auto* ho = dynamic_cast<HiddenObjectController*>(&c))
            ho->objectFound(data ? *data : platform::Object());
    });
    listenOnView(HiddenObjectEvent::BAD_CLICK,
                 [](GameplayController& c, platform::events::Event&) { c.badClick(); });
}

} // namespace game::core::modules::gameplay
