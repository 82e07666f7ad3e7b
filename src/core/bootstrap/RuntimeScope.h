#pragma once

#include <memory>
#include <vector>

namespace game::theme {
class BaseTheme;
}
namespace game::core::di {
class ServiceContainerBuilder;
}
namespace game::core::controller {
class Controller;
}
namespace game::core::settings {
class Settings;
}
namespace game::core::services {
class AssetsManager;
class LocalizationService;
class LoaderManager;
class Sound;
} // namespace game::core::services

namespace game::core::bootstrap {

class Runtime;

/// The five services every view copies when it is made (`view::DefaultView`).
struct ViewServices {
    std::shared_ptr<services::AssetsManager> assetManager;
    std::shared_ptr<services::LocalizationService> localizationService;
    std::shared_ptr<theme::BaseTheme> theme;
    std::shared_ptr<services::LoaderManager> loaderService;
    std::shared_ptr<services::Sound> soundService;
};

/// What a run starts with; every member may stay empty.
struct RuntimeScopeOptions {
    /// The settings the run reads (`settings::Settings::current()`); the preferences take their
    /// addresses and ids from them. Null: the settings current before stay, and the preferences
    /// are not touched.
    std::shared_ptr<const settings::Settings> settings;
};

/// The one owner of everything a run of the game shares process-wide, and who sets each part:
///
/// - the current `Runtime` (`Runtime::current()`): this scope;
/// - the settings (`settings::Settings::current()`): this scope, or whoever calls `setCurrent`
///   during the run;
/// - the preferences' run-time values (`preferences::Preferences`: addresses, ids, version,
///   segments, energy promotion): this scope (`applySettings`), start-up and the modules;
/// - the container handed to controllers (`controller::Controller::sc`): start-up, through
///   `publishContainer`;
/// - the views' shared services (`view::DefaultView::_assetManager` ...): start-up, through
///   `publishViewServices`;
/// - the controllers kept until they dispose themselves (`Controller::keepUntilDisposed`): the
///   controllers;
/// - the analytics events held for the client (`services::Analytics`): the analytics service;
/// - the toolkit's picture loader (`platform::controls::ImageLoader::setDefaultUrlLoader`): a
///   scope with a runtime, which fetches pictures through that runtime's host (its URL loader and
///   picture decoder; a picture still loading when the scope ends is dropped).
///
/// The program holds one for the whole run (before the entry class is made, after it is gone)
/// and so does every test fixture that starts any part of the game. A scope starts its run with
/// no container, no view services, no kept controllers and no held analytics events; when it
/// ends it releases what the run published (kept controllers first, while the services they use
/// still exist) and puts back what was there when it began, so scopes nest. Frame thread only.
class RuntimeScope {
public:
    /// A run on `runtime`, which is current until the scope ends; it must outlive the scope.
    explicit RuntimeScope(Runtime& runtime, const RuntimeScopeOptions& options = {});
    /// A run without a machine (the runtime current before stays current).
    explicit RuntimeScope(const RuntimeScopeOptions& options = {});
    ~RuntimeScope();
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;

    /// Hands the container to every controller (`Controller::sc`).
    static void publishContainer(std::shared_ptr<di::ServiceContainerBuilder> container);
    /// Sets the services every view made from now on copies.
    static void publishViewServices(ViewServices services);
    /// The view services published now.
    [[nodiscard]] static ViewServices viewServices();

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

} // namespace game::core::bootstrap
