#pragma once

#include "platform/animation/Juggler.h"
#include "platform/controls/ThemeWatcher.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "platform/events/Trackable.h"
#include "theme/BaseThemeConfig.h"
#include "theme/ThemeExtension.h"
#include "theme/UIMinExtension.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game::core::services {
class AssetsManager;
class LoaderManager;
} // namespace game::core::services

namespace game::theme {

/// What a test or a demo may give instead of the program's own parts.
struct BaseThemeOptions {
    /// The base atlas; null: built from the embedded base-atlas picture and its XML.
    std::shared_ptr<platform::display::TextureAtlas> atlas = nullptr;
    /// Runs the progress bars' fill tween; null: the current runtime's juggler.
    std::shared_ptr<platform::animation::Juggler> juggler = nullptr;
    /// The extension table; empty: `defaultThemeClasses()`.
    std::map<std::string, ThemeExtensionClass> themeClasses = {};
};

/// The one UI theme of the game: skins every control by exact class and style name from the base
/// atlas built into the program (through the stage's `ThemeWatcher`), installs the default text
/// renderer (ComicGralNonCCF 30 white, margins 5) and the overlay of modal alerts (black, 1500 x
/// 844, alpha 0.75), and loads the two theme extensions on demand.
///
/// Which skin, font and inset a control receives is decided by the initializer table in
/// BaseTheme.cpp (one row per control class, plus a few style names) and by the style resolver
/// `ownExtension` (UIMinExtension.h). A region missing from the atlas leaves the control with
/// its plain look (logged and reported once per region).
///
/// Extensions (`useThemeExtension`): absent, loading, ready or failed. The callbacks of one
/// extension run in the order they were given, each once, with true when it is ready; a failed
/// load calls every waiting callback with false, and later uses call back with false at once
/// until `releaseThemeExtension` forgets it (the next use then loads it anew). A release of an
/// extension still loading calls its waiting callbacks with false.
///
/// The stage is held weakly (the stage's tree owns the start-up that owns the theme).
class BaseTheme : public platform::events::Trackable {
public:
    using Options = BaseThemeOptions;
    /// Callback of `useThemeExtension`: true when the extension is ready, false when it failed.
    using ExtensionCallback = std::function<void(bool ready)>;

    /// `root`: the stage of the display list the theme watches.
    BaseTheme(const std::shared_ptr<platform::display::Stage>& root,
              std::shared_ptr<core::services::AssetsManager> assetsManager,
              std::shared_ptr<core::services::LoaderManager> loaderManager, Options options = {});
    /// Stops theming and takes back the global defaults it installed.
    ~BaseTheme() override;
    BaseTheme(const BaseTheme&) = delete;
    BaseTheme& operator=(const BaseTheme&) = delete;

    std::shared_ptr<core::services::AssetsManager> assetsManager;
    std::shared_ptr<core::services::LoaderManager> loaderManager;
    /// The style resolver; the social rows' frames take their textures from it.
    UIMinExtension ownExtension;

    /// "gameplay_extension" and "extra_ui_extension" to their classes.
    [[nodiscard]] static std::map<std::string, ThemeExtensionClass> defaultThemeClasses();

    /// The base atlas; empty (no regions) when the program carries no base-atlas picture (logged).
    [[nodiscard]] const std::shared_ptr<platform::display::TextureAtlas>& getAtlas() const { return atlas_; }
    /// True when the extension is ready, after running `callback(true)` at once; false when the
    /// callback runs later (or ran at once with false: an unknown name or a failed load).
    virtual bool useThemeExtension(const std::string& name, ExtensionCallback callback);
    /// The extension object under `name` (ready or still loading), or null.
    [[nodiscard]] std::shared_ptr<ThemeExtension> getExtension(const std::string& name) const;
    /// Runs the extension's `unregister` and forgets it; a later use loads it anew.
    void releaseThemeExtension(const std::string& name);
    /// Whether the extension is ready.
    [[nodiscard]] bool isExtensionReady(const std::string& name) const;
    /// Whether the extension was asked for (and not released since).
    [[nodiscard]] bool wasExtensionRequested(const std::string& name) const {
        return requested_.contains(name);
    }

    /// A new 9-slice body of the panel colour class (purple for any name outside the table).
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
    getBaseContainerBg(const std::string& colourClass = BaseThemeConfig::GENERIC_PANEL_DEFAULT_CLASS) const;
    /// A new 3-slice header strip of the panel colour class.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> getBaseContainerHeader(
        const std::string& colourClass = BaseThemeConfig::GENERIC_PANEL_DEFAULT_CLASS) const;
    /// The textures of a colour class: body (52, 50, 6, 6) and header strip (43, 4).
    [[nodiscard]] static SkinSpec containerBgSpec(const std::string& colourClass);
    [[nodiscard]] static SkinSpec containerHeaderSpec(const std::string& colourClass);
    /// The colour class of an alert with these style names ("negative" wins, then "positive" or
    /// "tutorial", else "blue cantoso").
    [[nodiscard]] static std::string alertColourClass(const std::vector<std::string>& styleNames);

    /// The watcher's operations, for the extensions to add and remove their styles.
    [[nodiscard]] platform::controls::ThemeWatcher& watcher() { return watcher_; }
    /// Makes the images of skins from the base atlas.
    [[nodiscard]] const SkinMaker& skins() const { return ownExtension.skins(); }
    /// The stage the theme watches; null once it is gone.
    [[nodiscard]] std::shared_ptr<platform::display::Stage> root() const { return root_.lock(); }

private:
    enum class ExtensionState { Loading, Ready, Failed };
    struct ExtensionEntry {
        std::shared_ptr<ThemeExtension> object;
        ExtensionState state = ExtensionState::Loading;
        std::vector<ExtensionCallback> waiting;
        /// Tells a completion which load it belongs to (a release and a new use start another).
        int generation = 0;
    };

    void registerInitializers();
    void onExtensionComplete(const std::string& name, int generation, bool loaded);

    std::weak_ptr<platform::display::Stage> root_;
    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::map<std::string, ThemeExtensionClass> themeClasses_;
    platform::controls::ThemeWatcher watcher_;
    std::map<std::string, ExtensionEntry> extensions_;
    std::set<std::string> requested_;
    int generations_ = 0;
};

} // namespace game::theme
