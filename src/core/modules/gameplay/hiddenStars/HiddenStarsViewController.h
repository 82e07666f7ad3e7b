#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"

namespace game::core::modules::gameplay {

/// The mode's view controller: the base's events plus the play area's release of an object
/// (HiddenStarsEvent::OBJECT_MOVED, to `objectMoved` with the object's name). The base's
/// `dispose` removes it with its own.
class HiddenStarsViewController : public GameplayViewController {
public:
    explicit HiddenStarsViewController(GameplayController& controller);
};

} // namespace game::core::modules::gameplay
