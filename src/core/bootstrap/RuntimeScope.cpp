#include "core/bootstrap/RuntimeScope.h"

#include "core/bootstrap/Runtime.h"
#include "core/controller/Controller.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"

#include <utility>

namespace game::core::bootstrap {

// What was there when the scope began, put back when it ends.
struct RuntimeScope::Saved { // NOLINT(bugprone-exception-escape): the implicit members only move
    bool installsRuntime = false;
    Runtime* runtime = nullptr;
    std::shared_ptr<const settings::Settings> settings;
    preferences::Preferences::RunTimeValues preferences;
    std::shared_ptr<di::ServiceContainerBuilder> container;
    ViewServices viewServices;
    std::vector<std::shared_ptr<controller::Controller>> keptControllers;
    services::Analytics::HeldState analytics;
};

RuntimeScope::RuntimeScope(Runtime& runtime, const RuntimeScopeOptions& options) : RuntimeScope(options) {
    saved_->installsRuntime = true;
    saved_->runtime = Runtime::makeCurrent(&runtime);
}

RuntimeScope::RuntimeScope(const RuntimeScopeOptions& options) : saved_(std::make_unique<Saved>()) {
    auto& saved = *saved_;
    saved.preferences = preferences::Preferences::runTimeValues();
    saved.settings = settings::Settings::currentOrNull();
    if (options.settings) {
        settings::Settings::setCurrent(options.settings);
        preferences::Preferences::applySettings(*options.settings);
    }
    // The run starts with nothing of another run published.
    saved.container = std::exchange(controller::Controller::sc, nullptr);
    saved.viewServices = viewServices();
    publishViewServices({});
    saved.keptControllers = controller::Controller::takeKeptControllers();
    saved.analytics = services::Analytics::takeHeldState();
}

RuntimeScope::~RuntimeScope() {
    auto& saved = *saved_;
    // The kept controllers go first, while the services they use still exist.
    { auto runControllers = controller::Controller::takeKeptControllers(); }
    controller::Controller::restoreKeptControllers(std::move(saved.keptControllers));
    publishContainer(std::move(saved.container));
    publishViewServices(std::move(saved.viewServices));
    services::Analytics::restoreHeldState(std::move(saved.analytics));
    preferences::Preferences::restoreRunTimeValues(std::move(saved.preferences));
    settings::Settings::setCurrent(std::move(saved.settings));
    if (saved.installsRuntime) Runtime::makeCurrent(saved.runtime);
}

void RuntimeScope::publishContainer(std::shared_ptr<di::ServiceContainerBuilder> container) {
    controller::Controller::setServiceContainer(std::move(container));
}

void RuntimeScope::publishViewServices(ViewServices services) {
    view::DefaultView::_assetManager = std::move(services.assetManager);
    view::DefaultView::_localizationService = std::move(services.localizationService);
    view::DefaultView::_theme = std::move(services.theme);
    view::DefaultView::_loaderService = std::move(services.loaderService);
    view::DefaultView::_soundService = std::move(services.soundService);
}

ViewServices RuntimeScope::viewServices() {
    return {view::DefaultView::_assetManager, view::DefaultView::_localizationService,
            view::DefaultView::_theme, view::DefaultView::_loaderService, view::DefaultView::_soundService};
}

} // namespace game::core::bootstrap
