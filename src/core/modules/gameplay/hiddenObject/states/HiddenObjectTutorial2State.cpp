/*
 * Queues two steps: an active one that shows the message and a blocking one that waits for
 * CLOSE_ALERT, which the base class performs when the player closes it. enter() starts the queue
 * after the base entry, and the queue's end reports the finish and drops its own listener.
 */
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial2State.h"

namespace game::core::modules::gameplay {

using tutorial::Task;
using tutorial::TutorialEvent;

HiddenObjectTutorial2State::HiddenObjectTutorial2State(GameplayController& controller)
    : HiddenObjectTutorialState(controller) {
    tutorialManager.addTask(std::make_shared<Task>(
        Task::ACTIVE, "", [this](const std::any&) { showMessage("HO_TUTORIAL_2_STEP_1"); }));
    tutorialManager.addTask(std::make_shared<Task>(Task::BOLCKING, CLOSE_ALERT));
    tutorialManager.addEventListener(TutorialEvent::TUTORIAL_END, *this, "end", [this] { onTutorialEnd(); });
}

void HiddenObjectTutorial2State::enter() {
    HiddenObjectTutorialState::enter();
    sendDesignEvent("tutorial:gameplay2:begins");
    tutorialManager.startTutorial();
}

void HiddenObjectTutorial2State::onTutorialEnd() {
    sendDesignEvent("tutorial:gameplay2:ends");
    tutorialManager.removeEventListener(TutorialEvent::TUTORIAL_END, *this, "end");
    sendTutorialFinish(TUTORIAL_ID);
}

} // namespace game::core::modules::gameplay
