/*
 * Takes the first open difference from the model and asks the view to pulse it, after starting the
 * use sound.
 */
#include "core/modules/gameplay/sevenDiff/boosters/SevenDiffHintBooster.h"

#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"

namespace game::core::modules::gameplay {

void SevenDiffHintBooster::execute() {
    playUseSound();
    const auto* diff = dynamic_cast<const SevenDiffModel*>(model());
    auto* view = gameView();
    if (!diff || !view) return;
    // The pair holds the item's name and its set index, not the picture it is drawn in.
    if (const auto first = diff->firstActiveDifference())
        view->activateBoosterHint({{"objectToShowName", first->first}, {"background", first->second}});
}

} // namespace game::core::modules::gameplay
