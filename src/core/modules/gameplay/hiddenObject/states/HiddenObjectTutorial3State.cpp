/*
 * Runs a message step, then an arrow step, then waits until a booster is used. The constructor
 * queues the steps, but enter() starts them only when the model holds booster instances, since
 * otherwise the last blocking step would wait for a use that cannot come. The view's BOOSTER_USED
 * event is turned into the BOOSTER_CLICKED action, and the queue's end detaches that listener and
 * sends the finish.
 */
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial3State.h"

#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/host/Log.h"

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "hiddenObject";

} // namespace

using tutorial::Task;
using tutorial::TutorialEvent;

HiddenObjectTutorial3State::HiddenObjectTutorial3State(GameplayController& controller)
    : HiddenObjectTutorialState(controller) {
    tutorialManager.addTask(std::make_shared<Task>(
        Task::ACTIVE, "", [this](const std::any&) { showMessage("HO_TUTORIAL_3_STEP_1"); }));
    tutorialManager.addTask(std::make_shared<Task>(Task::BOLCKING, CLOSE_ALERT));
    tutorialManager.addTask(std::make_shared<Task>(Task::ACTIVE, "", [this](const std::any&) {
        // The booster row is looked up when the step runs, not when it is queued; without a view
        // or top bar the target is null and the arrow takes the fixed point.
        const auto& view = myController->view;
        showArrowAt(view && view->topBar() ? view->topBar()->boosterRow().get() : nullptr,
                    {.x = BOOSTERS_ARROW_X, .y = BOOSTERS_ARROW_Y, .up = true});
    }));
    tutorialManager.addTask(std::make_shared<Task>(Task::BOLCKING, BOOSTER_CLICKED));
    tutorialManager.addEventListener(TutorialEvent::TUTORIAL_END, *this, "end", [this] { onTutorialEnd(); });
}

HiddenObjectTutorial3State::~HiddenObjectTutorial3State() {
    stopListening();
}

void HiddenObjectTutorial3State::enter() {
    HiddenObjectTutorialState::enter();
    const auto& m = myController->model;
    if (!myController->view || !m || m->boostersInstances.empty()) {
        platform::host::log::warn(TAG, "the boosters' tutorial has no booster on show; it waits for "
                                       "the next play with boosters");
        return;
    }
    sendDesignEvent("tutorial:gameplay3:begins");
    myController->view->addEventListener(GameplayEvent::BOOSTER_USED, *this, "tutorial",
                                         [this] { onBoosterUsed(); });
    listening_ = true;
    tutorialManager.startTutorial();
}

void HiddenObjectTutorial3State::onBoosterUsed() {
    // The arrow goes only when the queue accepts the action, so a booster use it refuses leaves
    // the screen as it is.
    if (tutorialManager.performAction(BOOSTER_CLICKED) && myController->view)
        myController->view->hideTutorialDownArrow();
}

// Reached from both the tutorial's end and the destructor; the flag makes the second call, or a
// play that never began listening, do nothing.
void HiddenObjectTutorial3State::stopListening() {
    if (!listening_) return;
    listening_ = false;
    if (myController->view)
        myController->view->removeEventListener(GameplayEvent::BOOSTER_USED, *this, "tutorial");
}

void HiddenObjectTutorial3State::onTutorialEnd() {
    sendDesignEvent("tutorial:gameplay3:ends");
    tutorialManager.removeEventListener(TutorialEvent::TUTORIAL_END, *this, "end");
    stopListening();
    sendTutorialFinish(TUTORIAL_ID);
}

} // namespace game::core::modules::gameplay
