/*
 * Lays a guided script over the ordinary hidden-object play. The constructor queues steps that
 * show something and steps that wait for a named action, enter starts the queue, and the
 * overridden play methods report actions to it and pass on only what the script accepts. The
 * finish state is created and held here instead of replacing this state, so the script can
 * continue over the results. The finishing_ flag separates the two phases: before it is set, input
 * goes to the play; afterwards, result calls go to the held finish state.
 */
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial1State.h"

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectFinishState.h"
#include "platform/animation/DelayedCall.h"
#include "platform/controls/Button.h"
#include "platform/host/Log.h"
#include "theme/ButtonLabelShadow.h"

#include <algorithm>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "hiddenObject";

using tutorial::Task;

} // namespace

// The order of the calls below is the order of the tutorial. Each wait must name an action that
// one of this class's methods or its base performs, or the script stops there.
HiddenObjectTutorial1State::HiddenObjectTutorial1State(GameplayController& controller)
    : HiddenObjectTutorialState(controller), objectsFoundActions_{OBJECT_1_FOUND, OBJECT_2_FOUND,
                                                                  OBJECT_3_FOUND, OBJECT_4_FOUND} {
    const auto now = [this](Task::Function work) {
        tutorialManager.addTask(std::make_shared<Task>(Task::ACTIVE, "", std::move(work)));
    };
    const auto wait = [this](const char* action, Task::Function work = nullptr) {
        tutorialManager.addTask(std::make_shared<Task>(Task::BOLCKING, action, std::move(work)));
    };
    // The view is fetched when a step runs, not when it is queued, and may be null, so each use
    // tests it.
    const auto view = [this] { return hoView(); };

    now([this](const std::any&) { showMessage("HO_TUTORIAL_1_STEP_1"); });
    wait(CLOSE_ALERT);
    now([this](const std::any&) { markFirstTarget(); });
    wait(OBJECT_1_FOUND);
    now([this](const std::any&) { showMessage("HO_TUTORIAL_1_STEP_2"); });
    wait(CLOSE_ALERT);
    now([this](const std::any&) { markFirstTarget(); });
    wait(OBJECT_2_FOUND);
    now([this](const std::any&) { showMessage("HO_TUTORIAL_1_STEP_3"); });
    wait(CLOSE_ALERT);
    now([view](const std::any&) {
        if (auto* v = view()) v->markLabel();
    });
    wait(OBJECT_3_FOUND);
    now([view](const std::any&) {
        if (auto* v = view()) v->hideMarkSilhouette();
    });
    now([this](const std::any&) { showMessage("HO_TUTORIAL_1_STEP_4"); });
    wait(CLOSE_ALERT);
    now([this](const std::any&) {
        // The bar or its button may not exist when the step runs; showArrowAt is then given a null
        // target.
        const auto* v = hoView();
        showArrowAt(v && v->bottomBar() ? v->bottomBar()->hintButton().get() : nullptr,
                    {.x = HINT_ARROW_X, .y = HINT_ARROW_Y});
    });
    wait(HINT_ACTIVATED, [view](const std::any&) {
        if (auto* v = view()) v->hideTutorialDownArrow();
    });
    wait(OBJECT_4_FOUND);
    now([this](const std::any&) {
        // goFinishState reads this flag to tell a completed tutorial from an abandoned one. It is
        // set only after the fourth guided find.
        finishSent_ = true;
        sendDesignEvent("tutorial:gameplay1:ends");
        sendTutorialFinish(TUTORIAL_ID);
    });
    wait(BREAK_DOWN_ENDED);
    now([this](const std::any&) { showMessage("HO_TUTORIAL_1_STEP_5"); });
    wait(CLOSE_ALERT);
    now([view](const std::any&) {
        if (auto* v = view()) v->notTouchableBreakDownTopBar();
    });
    now([this](const std::any&) {
        const auto* v = hoView();
        showArrowAt(v && v->breakDown() ? v->breakDown()->mapButton.get() : nullptr,
                    {.x = BACK_ARROW_X, .y = BACK_ARROW_Y});
    });
    wait(GO_TO_MAIN_MENU, [view](const std::any&) {
        if (auto* v = view()) v->hideTutorialDownArrow();
    });
}

void HiddenObjectTutorial1State::enter() {
    // The base state is entered before the script starts, because its first steps already use the
    // message and the view.
    HiddenObjectTutorialState::enter();
    sendDesignEvent("tutorial:gameplay1:begins");
    tutorialManager.startTutorial();
}

void HiddenObjectTutorial1State::markFirstTarget() {
    auto* m = hoModel();
    auto* v = hoView();
    // The marked object is the model's first active target, the same one that objectFound later
    // compares with the tapped name.
    const auto* first = m ? m->getNextActiveObject() : nullptr;
    if (!first || !v) {
        platform::host::log::warn(TAG, "the tutorial has no target on show to point at; no arrow");
        return;
    }
    v->markObject(first->item.name);
}

void HiddenObjectTutorial1State::objectFound(const platform::Object& data) {
    auto* m = hoModel();
    if (finishing_ || !m) return;
    // Index -1 marks a collectable, which is no step of the script and goes straight to the
    // ordinary play.
    const bool special = data.is_object() && data.contains("index") && data["index"].is_number() &&
                         data["index"].get<int>() == -1;
    const std::string name = data.is_object() ? data.value("name", std::string()) : std::string();
    const auto* target = special ? nullptr : m->getObjectByName(name);
    // What is no find of a labelled target (a collectable, a report the play refuses anyway) and
    // the finds after the guided ones are the play's own.
    if (!target || !target->active || objectsFoundActions_.empty()) {
        HiddenObjectTutorialState::objectFound(data);
        return;
    }
    const std::string head = objectsFoundActions_.front();
    sendDesignEvent("tutorial:gameplay1:objectfound:" + head);
    const std::size_t left = objectsFoundActions_.size();
    bool accepted = false;
    // The list starts with 4 actions, so 4 and 3 left are the first two finds, which must match
    // the arrow. With 2 or 1 left, any active target will do.
    if (left > 2) {
        // The first two finds take only the object the arrow marks.
        const auto* marked = m->getNextActiveObject();
        // The name is compared first, so tapping another object does not perform the action and
        // the script keeps waiting.
        accepted = marked && marked->item.name == name && tutorialManager.performAction(head);
    } else {
        accepted = tutorialManager.performAction(head);
    }
    // Sets a lower limit and adds nothing: a player who already has more item points keeps them.
    if (left == 1) m->itemPoints = std::max(m->itemPoints, LAST_FIND_ITEM_POINTS);
    // A refused find never reaches the play, so the object stays active and the same step can be
    // tried again.
    if (!accepted) return;
    objectsFoundActions_.pop_front();
    HiddenObjectTutorialState::objectFound(data);
}

void HiddenObjectTutorial1State::activateHint() {
    if (finishing_) return;
    // While guided finds remain, a hint works only when the script accepts the action; after the
    // fourth find hints are free again.
    if (!objectsFoundActions_.empty() && !tutorialManager.performAction(HINT_ACTIVATED)) return;
    HiddenObjectTutorialState::activateHint();
}

void HiddenObjectTutorial1State::abandon() {
    // From now on showLeaderboard and goToMap no longer consult the script, which is stuck at a
    // step that cannot be completed and would block the way back to the map.
    abandoned_ = true;
    platform::host::log::warn(TAG, "the play finished before the tutorial's last find; the tutorial "
                                   "stays to do and the finish runs as in any play");
    closeMessage();
    if (auto* v = hoView()) {
        v->hideTutorialDownArrow();
        v->hideMarkSilhouette();
    }
}

void HiddenObjectTutorial1State::goFinishState() {
    // The finish can be asked for more than once, for example by the last find and by the end of
    // the time. Only the first request creates a finish state.
    if (finishing_) return;
    finishing_ = true;
    // The timer that clears bad clicks belongs to the play, which is over at this point.
    if (cleanBadClicksDC) cleanBadClicksDC->cancel();
    if (!finishSent_) abandon();
    myFinishState_ = std::make_shared<HiddenObjectFinishState>(*myController);
    myFinishState_->showPostCinematic();
}

void HiddenObjectTutorial1State::postCinematicEnd() {
    // The calls passed on from here do nothing until goFinishState has created the finish state.
    if (myFinishState_) myFinishState_->postCinematicEnd();
}

void HiddenObjectTutorial1State::showLeaderboard(const platform::Object& data) {
    if (!myFinishState_) return;
    myFinishState_->showLeaderboard(data);
    // The leaderboard is shown first, as this action releases the step that puts the next message
    // over the results.
    if (!abandoned_) tutorialManager.performAction(BREAK_DOWN_ENDED);
}

void HiddenObjectTutorial1State::goToMap() {
    if (!myFinishState_) return;
    // In a running tutorial the map opens only once the script has reached its final step; an
    // earlier press is ignored.
    if (abandoned_ || tutorialManager.performAction(GO_TO_MAIN_MENU)) myFinishState_->goToMap();
}

void HiddenObjectTutorial1State::inviteFriends() {
    if (myFinishState_) myFinishState_->inviteFriends();
}

void HiddenObjectTutorial1State::sendEnergy(const std::string& friendFBId) {
    if (myFinishState_) myFinishState_->sendEnergy(friendFBId);
}

void HiddenObjectTutorial1State::breakDownOnUpdatedPlayerData(platform::events::Event& event) {
    if (myFinishState_) myFinishState_->breakDownOnUpdatedPlayerData(event);
}

void HiddenObjectTutorial1State::badClick() {
    // This state stays current during the results, so late play input still arrives here. The
    // guard drops it, as do those in the methods below.
    if (!finishing_) HiddenObjectTutorialState::badClick();
}

void HiddenObjectTutorial1State::showHint() {
    if (!finishing_) HiddenObjectTutorialState::showHint();
}

void HiddenObjectTutorial1State::showClosePopup(
    const std::shared_ptr<platform::display::DisplayObject>& view) {
    if (!finishing_) HiddenObjectTutorialState::showClosePopup(view);
}

void HiddenObjectTutorial1State::timeAttackEnd() {
    if (!finishing_) HiddenObjectTutorialState::timeAttackEnd();
}

void HiddenObjectTutorial1State::showRedLights(int duration) {
    if (!finishing_) HiddenObjectTutorialState::showRedLights(duration);
}

} // namespace game::core::modules::gameplay
