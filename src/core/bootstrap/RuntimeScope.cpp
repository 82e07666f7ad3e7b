/*
 * Swaps the game's process-wide state for a fresh set when a run starts and puts the earlier state
 * back when it ends. The constructors save what they find in `Saved`, and the destructor hands it
 * back after releasing the controllers the run kept. The constructor with a runtime builds on the
 * other one and adds the current runtime and the picture loader. Because a scope restores what it
 * found, nested scopes must end in the reverse order of their beginning.
 */
#include "core/bootstrap/RuntimeScope.h"

#include "core/bootstrap/Runtime.h"
#include "core/controller/Controller.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "platform/controls/ImageLoader.h"
#include "platform/display/Texture.h"
#include "platform/events/Trackable.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::bootstrap {

// What was there when the scope began, put back when it ends.
struct RuntimeScope::Saved { // NOLINT(bugprone-exception-escape): the implicit members only move
    // Set by the constructor that takes a runtime. The flag is separate because `runtime` below
    // may be null even when there is something to put back.
    bool installsRuntime = false;
    Runtime* runtime = nullptr;
    std::shared_ptr<const settings::Settings> settings;
    preferences::Preferences::RunTimeValues preferences;
    std::shared_ptr<di::ServiceContainerBuilder> container;
    ViewServices viewServices;
    std::vector<std::shared_ptr<controller::Controller>> keptControllers;
    services::Analytics::HeldState analytics;
    platform::controls::ImageLoader::UrlLoader pictureLoader;
    // Pictures still loading through the installed runtime are dropped once the scope ends.
    platform::events::Trackable pictureLoads;
};

namespace {

// The toolkit's image loaders fetch their addresses through the runtime's host: its URL loader
// and its picture decoder. A picture that does not come or does not decode gives null (logged).
platform::controls::ImageLoader::UrlLoader pictureLoader(platform::host::Host& host,
                                                         const platform::events::Trackable& owner) {
    // The loader holds plain references to `host` and `owner`, so both must live for as long as it
    // can be called. `url` and `done` are copied into the inner callback, which may run after this
    // call has returned.
    return [&host, &owner](const std::string& url, const platform::controls::ImageLoader::Completion& done) {
        host.loader().load(url, owner, [&host, url, done](platform::host::UrlResponse response) {
            // With neither character found, the search gives `npos` and `substr` keeps the whole
            // address; `a.png?k=1` is shown as `a.png`.
            const std::string shown = url.substr(0, url.find_first_of("?#")); // a query may hold a token
            if (!response.ok()) {
                platform::host::log::warn("pictures", "cannot load " + shown + ": " + response.errorText);
                done(nullptr);
                return;
            }
            auto bitmap = host.images().decode(response.body, shown);
            if (!bitmap || !bitmap->isValid()) {
                platform::host::log::warn("pictures", "cannot decode " + shown);
                done(nullptr);
                return;
            }
            const int w = bitmap->width, h = bitmap->height;
            done(platform::display::Texture::fromPixels(std::move(bitmap->pixels), w, h));
        });
    };
}

} // namespace

// The delegated constructor runs first, so `saved_` exists and any given settings are applied
// before the runtime becomes current.
RuntimeScope::RuntimeScope(Runtime& runtime, const RuntimeScopeOptions& options) : RuntimeScope(options) {
    saved_->installsRuntime = true;
    saved_->runtime = Runtime::makeCurrent(&runtime);
    saved_->pictureLoader = platform::controls::ImageLoader::defaultUrlLoader();
    // `pictureLoads` sits in the heap-allocated `Saved`, so the reference given to the loader
    // stays valid until `saved_` is destroyed.
    platform::controls::ImageLoader::setDefaultUrlLoader(pictureLoader(runtime.host(), saved_->pictureLoads));
}

RuntimeScope::RuntimeScope(const RuntimeScopeOptions& options) : saved_(std::make_unique<Saved>()) {
    auto& saved = *saved_;
    // Taken before `applySettings` below can change them, and also when no settings are given,
    // since the run may change them itself.
    saved.preferences = preferences::Preferences::runTimeValues();
    saved.settings = settings::Settings::currentOrNull();
    if (options.settings) {
        settings::Settings::setCurrent(options.settings);
        preferences::Preferences::applySettings(*options.settings);
    }
    // The run starts with nothing of another run published.
    saved.container = std::exchange(controller::Controller::sc, nullptr);
    saved.viewServices = viewServices();
    // An empty `ViewServices` sets all five shared pointers to null; the copies in `saved` still
    // hold the earlier services.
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
    // This may be null, when no settings were current at the start.
    settings::Settings::setCurrent(std::move(saved.settings));
    if (saved.installsRuntime) {
        // Must happen before `saved_` is destroyed, because the loader this scope installed refers
        // to `pictureLoads` inside it.
        platform::controls::ImageLoader::setDefaultUrlLoader(std::move(saved.pictureLoader));
        Runtime::makeCurrent(saved.runtime);
    }
}

void RuntimeScope::publishContainer(std::shared_ptr<di::ServiceContainerBuilder> container) {
    controller::Controller::setServiceContainer(std::move(container));
}

// Replaces all five together: a member left empty in `services` clears that service instead of
// keeping the present one.
void RuntimeScope::publishViewServices(ViewServices services) {
    view::DefaultView::_assetManager = std::move(services.assetManager);
    view::DefaultView::_localizationService = std::move(services.localizationService);
    view::DefaultView::_theme = std::move(services.theme);
    view::DefaultView::_loaderService = std::move(services.loaderService);
    view::DefaultView::_soundService = std::move(services.soundService);
}

ViewServices RuntimeScope::viewServices() {
    // The values follow the member order of `ViewServices`, which this aggregate initialisation
    // relies on.
    return {view::DefaultView::_assetManager, view::DefaultView::_localizationService,
            view::DefaultView::_theme, view::DefaultView::_loaderService, view::DefaultView::_soundService};
}

} // namespace game::core::bootstrap
