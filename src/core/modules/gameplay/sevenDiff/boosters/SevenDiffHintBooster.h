#pragma once

#include "core/modules/gameplay/genericGameplay/boosters/EffectBoosters.h"

namespace game::core::modules::gameplay {

/// The seven differences' "hint": the use sound, then the first difference not yet found (set 0
/// first, then set 1) pulses in the picture that has it. No cooldown, and the model's last hint
/// time is left alone. With every difference found nothing is revealed and the use is spent.
class SevenDiffHintBooster : public HintBooster {
public:
    using HintBooster::HintBooster;
    void execute() override;
};

} // namespace game::core::modules::gameplay
