#pragma once

#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace game::core::services {
class AssetsManager;
class LoaderManager;
} // namespace game::core::services

namespace game::theme {

/// The one UI theme of the game: skins every control by class and style name from the base
/// atlas built into the program, and loads two theme extensions on demand.
///
/// Still minimal: it builds the base atlas (the `EmbeddedAssets` pictures "BaseUiAtlas" and
/// "BaseUiAtlasXML"), which start-up registers as "ui.theme", and keeps the asset manager and the
/// loader. It skins nothing yet, and no extension can load yet: `useThemeExtension` records the
/// request and answers false, and its callback does not run. The stage is held weakly (the
/// stage's tree owns the start-up that owns the theme).
class BaseTheme {
public:
    /// `root`: the stage of the display list the theme watches.
    BaseTheme(const std::shared_ptr<platform::display::Stage>& root,
              std::shared_ptr<core::services::AssetsManager> assetsManager,
              std::shared_ptr<core::services::LoaderManager> loaderManager);
    virtual ~BaseTheme() = default;
    BaseTheme(const BaseTheme&) = delete;
    BaseTheme& operator=(const BaseTheme&) = delete;

    std::shared_ptr<core::services::AssetsManager> assetsManager;
    std::shared_ptr<core::services::LoaderManager> loaderManager;

    /// The base atlas; null when the program carries no base-atlas picture (logged).
    [[nodiscard]] const std::shared_ptr<platform::display::TextureAtlas>& getAtlas() const { return atlas_; }
    /// True when the extension is ready, after running `callback` at once; false when it will
    /// run once the extension has loaded (see above: none loads yet).
    virtual bool useThemeExtension(const std::string& name, std::function<void()> callback);
    /// Whether the extension was asked for.
    [[nodiscard]] bool wasExtensionRequested(const std::string& name) const {
        return requested_.contains(name);
    }
    /// The stage the theme watches; null once it is gone.
    [[nodiscard]] std::shared_ptr<platform::display::Stage> root() const { return root_.lock(); }

private:
    std::weak_ptr<platform::display::Stage> root_;
    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    std::set<std::string> requested_;
};

} // namespace game::theme
