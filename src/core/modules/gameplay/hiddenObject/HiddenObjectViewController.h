#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"

namespace game::core::modules::gameplay {

class HiddenObjectController;

/// The generic view controller, and the scene's two events: OBJECT_FOUND goes to the controller's
/// `objectFound` with the event's data, BAD_CLICK to its `badClick`. Both listeners go with the
/// base's on `dispose`.
class HiddenObjectViewController : public GameplayViewController {
public:
    /// The base wiring, then the two listeners.
    explicit HiddenObjectViewController(HiddenObjectController& controller);
};

} // namespace game::core::modules::gameplay
