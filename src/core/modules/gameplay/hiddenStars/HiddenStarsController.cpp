/*
 * Assembles the parts of a hidden-star play and passes object releases on to the state machine.
 * The view controller calls `objectMoved`, which goes through `forward` to the state. The typed
 * accessors cast the base's `model` and `view` afresh on each call, so they keep no pointer of
 * their own.
 */
#include "core/modules/gameplay/hiddenStars/HiddenStarsController.h"

#include "core/modules/gameplay/hiddenStars/HiddenStarsModel.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsView.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsViewController.h"
#include "core/modules/gameplay/hiddenStars/states/HiddenStarsStates.h"

namespace game::core::modules::gameplay {

void HiddenStarsController::initializeMVC(const ModeStartData& data) {
    model = std::make_shared<HiddenStarsModel>(data.chapter, data.level, data.levelName, data.levelScreenshot,
                                               data.gametype, data.isChallenge);
    view = std::make_shared<HiddenStarsView>(data.isChallenge);
    // Last, because its constructor attaches a listener to the view made just above.
    viewController = std::make_shared<HiddenStarsViewController>(*this);
}

std::shared_ptr<GameplayState> HiddenStarsController::makeSetUpState() {
    return std::make_shared<HiddenStarsSetUpState>(*this);
}

void HiddenStarsController::objectMoved(const std::string& objectName) {
    forward([&objectName](GameplayState& s) {
        // In any other state the cast gives null and the release is dropped.
        if (auto* playing = dynamic_cast<HiddenStarsPlayingState*>(&s)) playing->objectMoved(objectName);
    });
}

HiddenStarsModel* HiddenStarsController::starsModel() const {
    return dynamic_cast<HiddenStarsModel*>(model.get());
}

HiddenStarsView* HiddenStarsController::starsView() const {
    return dynamic_cast<HiddenStarsView*>(view.get());
}

} // namespace game::core::modules::gameplay
