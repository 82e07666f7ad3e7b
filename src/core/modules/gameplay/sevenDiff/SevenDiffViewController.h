#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"

namespace game::core::modules::gameplay {

/// The mode's view controller: the base's events plus the play area's find
/// (SevenDiffEvent::OBJECT_FOUND, to `objectFound` with the candidate list) and wrong tap
/// (SevenDiffEvent::BAD_CLICK, to `badClick`). The base's `dispose` removes them with its own.
class SevenDiffViewController : public GameplayViewController {
public:
    explicit SevenDiffViewController(GameplayController& controller);
};

} // namespace game::core::modules::gameplay
