/*
 * Carries an object's release from the mode view to the controller, with the object's name as the
 * event's data.
 */
#include "core/modules/gameplay/hiddenStars/HiddenStarsViewController.h"

#include "core/modules/gameplay/hiddenStars/HiddenStarsController.h"
#include "core/modules/gameplay/hiddenStars/events/HiddenStarsEvent.h"

#include <any>
#include <string>

namespace game::core::modules::gameplay {

HiddenStarsViewController::HiddenStarsViewController(GameplayController& controller)
    : GameplayViewController(controller) {
    listenOnView(HiddenStarsEvent::OBJECT_MOVED, [](GameplayController& c, platform::events::Event& e) {
        // The pointer form of `any_cast` gives null for data of another type instead of throwing,
        // so such an event is ignored.
        const auto* name = std::any_cast<std::string>(&e.data());
        if (auto* mode = dynamic_cast<HiddenStarsController*>(&c); mode && name) mode->objectMoved(*name);
    });
}

} // namespace game::core::modules::gameplay
