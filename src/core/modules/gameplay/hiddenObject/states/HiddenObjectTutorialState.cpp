/*
 * Implements what the tutorial states share: a message whose closing drives the step queue, an
 * arrow placed at a display object, and the reports of progress. A step calls showMessage(); the
 * button's callback then performs CLOSE_ALERT on tutorialManager, which a blocking step waits for.
 * closeMessage() removes the message without that action, so replacing a message or destroying the
 * state does not advance the queue.
 */
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorialState.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/events/EventManager.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Alert.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/host/Log.h"

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "hiddenObject";
// The screen's arrow stands this far above (or, turned, below) the point it is given.
constexpr double ARROW_GAP = 40;

std::shared_ptr<platform::controls::Alert> tutorialAlert() {
    const auto& factory = platform::controls::Alert::defaultAlertFactory();
    auto alert = factory ? factory() : std::make_shared<platform::controls::Alert>();
    alert->styleNameList().add(HiddenObjectTutorialState::MESSAGE_STYLE);
    alert->setWidth(HiddenObjectTutorialState::MESSAGE_WIDTH);
    return alert;
}

} // namespace

HiddenObjectTutorialState::~HiddenObjectTutorialState() {
    closeMessage();
}

// The cast is unchecked: these states must be run by a HiddenObjectController.
HiddenObjectModel* HiddenObjectTutorialState::hoModel() const {
    return static_cast<HiddenObjectController&>(*myController).hoModel();
}

HiddenObjectView* HiddenObjectTutorialState::hoView() const {
    return static_cast<HiddenObjectController&>(*myController).hoView();
}

void HiddenObjectTutorialState::showMessage(const std::string& key) {
    closeMessage();
    const auto localization = myController->getServiceAs<services::LocalizationService>("localization");
    std::string text = localization ? localization->translate(key) : std::string();
    if (text.empty()) {
        platform::host::log::warn(TAG, "no text for the tutorial message " + key);
        text = key;
    }
    // The view's own stage is preferred; the runtime's stage serves while the view is not on one.
    auto* stage = myController->view ? myController->view->stage() : nullptr;
    if (!stage)
        if (const auto* runtime = bootstrap::Runtime::current(); runtime && runtime->stage())
            stage = runtime->stage().get();
    if (!stage) {
        platform::host::log::warn(TAG, "no stage for the tutorial message " + key + ": it counts as closed");
        // From inside a step the manager refuses the action: the close comes on the next frame.
        if (const auto* runtime = bootstrap::Runtime::current())
            runtime->juggler().delayedCall([this] { tutorialManager.performAction(CLOSE_ALERT); }, 0, *this);
        return;
    }
    // The callback captures this, so it first asks the owner token whether the state is still
    // there.
    const platform::events::Owner self(*this);
    message_ = platform::controls::Alert::show(*stage, text, MESSAGE_TITLE,
                                               {{MESSAGE_BUTTON,
                                                 [this, self] {
                                                     if (self.expired()) return;
                                                     // Cleared before the action, because the action may
                                                     // run a step that shows another message, and
                                                     // showMessage() begins by closing whatever is still
                                                     // held here.
                                                     message_.reset();
                                                     tutorialManager.performAction(CLOSE_ALERT);
                                                 }}},
                                               nullptr, {.factory = tutorialAlert});
}

void HiddenObjectTutorialState::closeMessage() {
    if (!message_) return;
    // Moved out first, so message_ is already empty should close() call back into this state.
    const auto alert = std::move(message_);
    message_.reset();
    alert->close();
}

void HiddenObjectTutorialState::showArrowAt(const platform::display::DisplayObject* target,
                                            const ArrowAim& aim) const {
    auto* view = myController->view.get();
    if (!view) return;
    const auto show = [view, up = aim.up](double x, double y) {
        if (up)
            view->showTutorialUpArrow(x, y);
        else
            view->showTutorialDownArrow(x, y);
    };
    // Shown at the fallback point first, so that there is an arrow to measure below; the second
    // call moves it to the target.
    show(aim.x, aim.y);
    const auto& arrow = view->tutorialArrow();
    if (!target || !target->stage() || !view->stage() || !arrow) {
        if (!target || !target->stage())
            platform::host::log::info(TAG,
                                      "the tutorial arrow's target is not on show: the arrow stays at its "
                                      "given place");
        return;
    }
    const double w = arrow->width(), h = arrow->height();
    if (aim.up) {
        // Turned half a turn about its top-left corner, the picture lies left of and above the
        // place it is given.
        const auto at = view->globalToLocal(target->localToGlobal({target->width() / 2, target->height()}));
        // For a 60 by 80 arrow and a bottom edge whose middle is at (500, 300), the view is given
        // (560, 500): one width to the right, two heights and the gap of 40 down.
        show(at.x + w, at.y + 2 * h + ARROW_GAP);
    } else {
        const auto at = view->globalToLocal(target->localToGlobal({target->width() / 2, 0}));
        show(at.x, at.y);
    }
}

void HiddenObjectTutorialState::sendTutorialFinish(const std::string& id) const {
    if (const auto bus = myController->getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::TUTORIAL_FINISH, true, id);
        bus->dispatchEvent(e);
    }
}

void HiddenObjectTutorialState::sendDesignEvent(const std::string& name) {
    services::Analytics::sendAnalyticsEvent("design", name);
}

} // namespace game::core::modules::gameplay
