/*
 * Reports a step's end to the results screen at most once, and never to a screen already disposed.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/BreakDownStep.h"

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"

namespace game::core::modules::gameplay {

void BreakDownStep::finish() {
    if (finished_) return;
    finished_ = true;
    if (!bdView.disposed()) bdView.animationStep();
}

} // namespace game::core::modules::gameplay
