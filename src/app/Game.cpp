/*
 * Turns the root sprite's arrival on the stage into one start-up attempt. The constructor only
 * registers a listener; the handler then builds the bootstrap with this sprite as its root. An
 * exception from that goes to the failure report, which leaves the bootstrap null and shows the
 * error text instead.
 */
#include "app/Game.h"

#include "app/StartupFailureView.h"
#include "core/bootstrap/Runtime.h"
#include "platform/display/EventType.h"
#include "platform/host/Log.h"
#include "theme/ThemeFactory.h"

#include <exception>
#include <utility>

namespace game::app {

namespace {
constexpr char TAG[] = "game";
}

Game::Game(core::bootstrap::Bootstrap::Factories factories) : factories_(std::move(factories)) {
    if (!factories_.theme) factories_.theme = theme::baseThemeFactory();
    setName("game");
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, this, &Game::onAddedToStage);
}

Game::~Game() = default;

void Game::onAddedToStage() {
    // Removed first, so a second arrival on the stage cannot start again with factories already
    // moved out.
    removeEventListener(platform::display::EventType::ADDED_TO_STAGE, this, &Game::onAddedToStage);
    auto self = std::static_pointer_cast<Game>(sharedFromThis());
    try {
        bootstrap_ = std::make_unique<core::bootstrap::Bootstrap>(self, std::move(factories_));
    } catch (const std::exception& e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("an unknown error");
    }
}

void Game::reportFailure(const std::string& what) {
    // Stored before the view is chosen, so the error stays readable even with neither an overlay
    // nor a stage to draw on.
    startupError_ = what;
    platform::host::log::error(TAG, "start-up failed: " + what);
    auto* runtime = core::bootstrap::Runtime::current();
    if (runtime && runtime->overlay()) {
        const auto& overlay = runtime->overlay();
        overlay->addChild(
            std::make_shared<StartupFailureView>(overlay->stageWidth(), overlay->stageHeight(), what));
    } else if (auto* s = stage()) {
        addChild(std::make_shared<StartupFailureView>(s->stageWidth(), s->stageHeight(), what));
    }
}

} // namespace game::app
