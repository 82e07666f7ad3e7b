/*
 * Runs the play itself: it shows the targets, takes each reported find and moves the level towards
 * its finish. objectFound sorts reports by index: -1 goes to specialFound, which only flags a
 * collectable, and the rest go to handleFind, which counts, scores and refills the label. The
 * model's active flags tie the steps together, since updateView and handleFind set them as labels
 * appear, and both the hint and the find check rely on them. The last find starts a delayed call
 * that leads to the finish state.
 */
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectPlayingState.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectFinishState.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/host/Log.h"

#include <cmath>
#include <exception>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "hiddenObject";

// The cast is unchecked, so this state may only be built with a HiddenObjectController.
HiddenObjectController& hoController(GameplayController& c) {
    return static_cast<HiddenObjectController&>(c);
}

} // namespace

HiddenObjectPlayingState::~HiddenObjectPlayingState() {
    // The pending call leads to goFinishState on the controller, so it must not outlive the state
    // that scheduled it.
    if (finishDC_) finishDC_->cancel();
}

void HiddenObjectPlayingState::updateView() {
    auto& c = hoController(*myController);
    auto* m = c.hoModel();
    if (!m || !c.view) return;
    const auto gameState = c.getServiceAs<services::GameState>("gameState");
    // NAN stands for no time attack service; a duration that is not finite goes to the view as a
    // null value.
    const double duration = gameState ? gameState->getTimeAttackDuration() : NAN;
    auto targets = platform::Object::array();
    for (const auto at : m->randomObjects)
        if (at < m->objects.size())
            targets.push_back({{"name", m->objects[at].item.name}, {"label", m->objects[at].label}});
    RenderData playing;
    playing.data = {
        {"state", StateTypes::PLAYING},
        {"timeAttackMode", m->isTimeAttackMode()},
        {"timeAttackDuration", std::isfinite(duration) ? platform::Object(duration) : platform::Object()},
        {"randomObjects", targets},
        {"locale", m->locale},
        {"numLabels", m->getNumLabels()},
    };
    c.view->renderView(playing);
    // Only labelled targets may be found. With 3 labels, targets 0, 1 and 2 become active here,
    // and handleFind wakes the others one by one. A place without a target is passed over.
    for (int i = 0; i < m->getNumLabels(); ++i)
        if (auto* t = m->target(std::size_t(i))) t->active = true;
}

std::shared_ptr<GameplayState> HiddenObjectPlayingState::makeFinishState() {
    // The finish may be reached while the delay after the last find still runs; cancelling keeps
    // that call from asking for a second finish.
    if (finishDC_) finishDC_->cancel();
    return std::make_shared<HiddenObjectFinishState>(*myController);
}

void HiddenObjectPlayingState::activateHint() {
    PlayingState::activateHint();
    auto& c = hoController(*myController);
    auto* m = c.hoModel();
    auto* view = c.hoView();
    if (!m || !view) return;
    // The object is looked up after the base hint has run; with no active target left, nothing
    // pulses.
    if (const auto* next = m->getNextActiveObject()) view->revealObject(next->item.name, c.TIME_HINT);
}

void HiddenObjectPlayingState::objectFound(const platform::Object& data) {
    if (hasFinished() || !myController->model) return;
    // A missing or non-numeric index becomes -2, so it cannot be mistaken for -1, which marks a
    // collectable without a label.
    const int index = data.is_object() && data.contains("index") && data["index"].is_number()
                          ? data["index"].get<int>()
                          : -2;
    // One bad report must not end the play: an exception from either handler is sent to analytics
    // and logged, and the play goes on.
    try {
        if (index == -1) {
            specialFound(data);
            return;
        }
        handleFind(data);
    } catch (const std::exception& e) {
        auto* m = hoController(*myController).hoModel();
        const std::string name = data.is_object() ? data.value("name", std::string()) : std::string();
        services::Analytics::sendAnalyticsEvent(
            services::Analytics::EVENT_TYPE_ERROR,
            std::string("Error Object Found - Con Info: ") +
                (m && !name.empty() ? m->specialObjectId(name) : "null") +
                " y con index: " + (index > 0 ? std::to_string(index) : "null"),
            services::Analytics::SEVERITY_CRITICAL);
        platform::host::log::error(TAG, std::string("a find could not be handled: ") + e.what());
    }
}

void HiddenObjectPlayingState::specialFound(const platform::Object& data) {
    auto& c = hoController(*myController);
    auto* m = c.hoModel();
    const std::string name = data.value("name", std::string());
    const auto found = m->specialObjects.find(m->specialObjectId(name));
    // The justFound test makes a second report of the same collectable harmless. The index and
    // type tests make sure the entry still points at a SPECIAL item in objects.
    if (found == m->specialObjects.end() || found->second.justFound ||
        found->second.index >= m->objects.size() ||
        m->objects[found->second.index].item.type != HiddenObjectModel::SPECIAL) {
        platform::host::log::warn(TAG, "a find without a label is no collectable of the level: " + name);
        return;
    }
    playFindSound(FIND_SOUND_TOP);
    // Set before the event goes out, so listeners see the find in the model; the finish state
    // later reads this flag to build the rewards.
    found->second.justFound = true;
    if (const auto bus = c.getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::SPECIAL_OBJ_FOUND, false, found->first);
        bus->dispatchEvent(e);
    }
    if (auto* view = c.hoView()) view->removeObject(name, true);
}

void HiddenObjectPlayingState::handleFind(const platform::Object& data) {
    auto& c = hoController(*myController);
    auto* m = c.hoModel();
    const std::string name = data.value("name", std::string());
    auto* view = c.hoView();
    // The slot is the one whose label carries the name now (a report naming another slot would
    // relabel the wrong one).
    const int slot = view ? view->hasClickableItem(name) : -1;
    // If the view has the name in slot 2 while the report says 0, slot 2 is used. Without a slot
    // the reported index stands, and a missing one gives -1, which the test below refuses.
    const int index = slot >= 0 ? slot : data.value("index", -1);
    auto* target = m->getObjectByName(name);
    if (!target || !target->active || index < 0) {
        platform::host::log::warn(TAG, "a find of " + (name.empty() ? std::string("no name") : name) +
                                           ", which is no target on a label, is not counted");
        return;
    }
    playFindSound(FIND_SOUND_TOP);
    // The count goes up before anything below reads it: the completion test, the counter and the
    // choice of the next target all expect this find to be included.
    m->incObjectsFound();
    m->currentChainClicks += 1;
    resetNumBadClicks();
    // Once inactive, the same name fails the active test above, so a repeated tap cannot score
    // twice.
    m->deactivateObject(name);
    manageComboMultiplier();
    addPoints(data);

    const std::string id = m->specialObjectId(name);
    const auto special = m->specialObjects.find(id);
    // The item must be both a one-time special and registered in specialObjects. Set-up registers
    // none in a challenge, so there such an item is an ordinary find.
    const bool plot =
        special != m->specialObjects.end() && target->item.type == HiddenObjectModel::SPECIAL_ONE_TIME;
    if (plot) {
        special->second.justFound = true;
        if (const auto bus = c.getServiceAs<services::EventManager>("event_manager")) {
            events::GameEvent e(events::GameEvent::SPECIAL_OBJ_FOUND, false, id);
            bus->dispatchEvent(e);
        }
    }
    if (!view) return;
    view->removeObject(name, plot);
    if (!target->messageTranslated.empty()) view->showSpeechBuble(target->messageTranslated, MESSAGE_SECONDS);

    if (m->hasCompleted()) {
        // Any earlier pending finish is dropped first, so at most one is waiting. The callback
        // captures the controller pointer rather than this state.
        if (finishDC_) finishDC_->cancel();
        if (const auto* runtime = bootstrap::Runtime::current()) {
            auto* controller = myController;
            finishDC_ = runtime->juggler().delayedCall([controller] { controller->goFinishState(); },
                                                       COMPLETION_DELAY, *this);
        }
    }
    view->updateObjectsFoundCounter(m->numObjectsFound, m->getNumObjectsToFind());
    if (m->hasMoreLabelsToShow()) {
        // The next target follows those already shown. With 3 labels and the first find counted, 1
        // + 3 - 1 = 3, the fourth target, as places 0 to 2 were shown at the start.
        if (auto* next = m->target(std::size_t(m->numObjectsFound + m->getNumLabels() - 1))) {
            view->updateObjectLabel(index, next->label.empty() ? next->item.name : next->label,
                                    m->numObjectsFound, m->getNumObjectsToFind(), next->item.name);
            // From here on the new target can be found and hinted at; before this, a tap on it is
            // refused.
            next->active = true;
        }
    } else {
        // No target is waiting for the freed slot, so its label goes away and the remaining ones
        // keep their places.
        view->hideObjectLabel(index);
    }
}

} // namespace game::core::modules::gameplay
