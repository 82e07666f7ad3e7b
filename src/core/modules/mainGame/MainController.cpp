/*
 * Runs the main flow as a state machine: public calls are forwarded to the current state, and
 * setState replaces it. Messages held along the way are kept in a list and sent on the event bus
 * when showHeldMessages is called. The controller also sorts out challenge messages and passes
 * translated loading notices to the host page.
 */
#include "core/modules/mainGame/MainController.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/BusEvents.h"
#include "core/modules/mainGame/MainFlowScreens.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/map/MapController.h"
#include "core/services/events/EventManager.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::modules::mainGame {

namespace {
constexpr char TAG[] = "main";
}

MainController::MainController() : MainController(MainFlowScreens{}) {}

MainController::MainController(MainFlowScreens screens)
    : screens_(std::move(screens)), eventsController_(*this) {
    // Screens the caller left empty are filled from the defaults, so a caller may supply just one
    // of the two.
    auto defaults = defaultMainFlowScreens();
    if (!screens_.preMenu) screens_.preMenu = std::move(defaults.preMenu);
    if (!screens_.updateRequired) screens_.updateRequired = std::move(defaults.updateRequired);
    // Sets the first state, which the forwarding methods below dereference without a check.
    setState(std::make_shared<MainSetUpState>(*this));
}

MainController::~MainController() = default;

void MainController::start() {
    // Set before the state runs, so the flag already holds during that call.
    started_ = true;
    state_->start();
}
void MainController::registerUser() {
    state_->registerUser();
}
void MainController::userLogged(const platform::Object& user) {
    state_->userLogged(user);
}
void MainController::loadMap() {
    state_->loadMap();
}
void MainController::loadLevel(const platform::Object& levelInfoAndBoosters) {
    state_->loadLevel(levelInfoAndBoosters);
}
void MainController::messageReceived(const platform::Object& message) {
    state_->messageReceived(message);
}

void MainController::setState(std::shared_ptr<MainGameState> state) {
    // Refusing null keeps state_ valid for the forwarding methods.
    if (!state) return;
    platform::host::log::info(TAG, "main flow: " + state->name());
    // The list shares ownership of the state, so one that switches to another from inside its own
    // method is not destroyed while still running.
    states_.push_back(state);
    state_ = std::move(state);
}

void MainController::holdMessage(platform::Object message) {
    messages_.push_back(std::move(message));
}

void MainController::showHeldMessages() {
    auto bus = getServiceAs<services::EventManager>("event_manager");
    // Without a bus the index does not move, so the messages stay held for a later call.
    if (!bus) return;
    // Each message is shown once; one that arrives later waits for the next end of the daily bonus.
    while (messagesShown_ < messages_.size()) {
        // The index advances before the dispatch, so a listener that calls back in does not get
        // the same message twice. The copy stays valid even if a listener holds a new message and
        // the vector reallocates; the loop then sends that one too.
        const auto message = messages_[messagesShown_++];
        bus->dispatchEventWith(events::BusEvents::CHALLENGES_SHOW_MESSAGE, true, message);
    }
}

bool MainController::isChallengeMessage(const platform::Object& message) {
    if (!message.is_object() || !message.contains("challenge")) return false;
    // A missing class falls back to a null object, which the string test below rejects.
    const auto kind = message.value("@class", platform::Object());
    if (!kind.is_string()) return false;
    const auto& name = kind.get_ref<const std::string&>();
    return name == ".ChallengeIssuedMessage" || name == ".ChallengeLostMessage" ||
           name == ".ChallengeWonMessage";
}

void MainController::pageNotification(const std::string& key) const {
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime || !runtime->host().bridge().isAvailable()) return;
    auto localization = getServiceAs<services::LocalizationService>("localization");
    // Without the localization service the notice is still sent, with an empty text.
    const std::string text = localization ? localization->translateEmbed(key) : std::string();
    runtime->host().bridge().call("showLoadingNotification", {text});
}

} // namespace game::core::modules::mainGame
