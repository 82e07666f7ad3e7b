#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <vector>

namespace game::theme {
class BaseTheme;
}
namespace game::core::services {
class AssetsManager;
class LocalizationService;
class LoaderManager;
class Sound;
} // namespace game::core::services

namespace game::core::view {

/// The base of every view: a sprite of the display list that carries the shared services views
/// work with.
///
/// Start-up sets the five static references once, before any view is created
/// (`bootstrap::RuntimeScope::publishViewServices`; the runtime scope releases them when the run
/// ends); each view copies them into its public fields when it is constructed (a view made
/// before start-up set them has none), and uses those copies. A few views read the statics
/// directly.
class DefaultView : public platform::display::Sprite {
public:
    inline static std::shared_ptr<services::AssetsManager> _assetManager;
    inline static std::shared_ptr<services::LocalizationService> _localizationService;
    inline static std::shared_ptr<theme::BaseTheme> _theme;
    inline static std::shared_ptr<services::LoaderManager> _loaderService;
    inline static std::shared_ptr<services::Sound> _soundService;

    /// Copies the five static references.
    DefaultView();

    std::shared_ptr<services::AssetsManager> assetsManager;
    std::shared_ptr<services::LocalizationService> localizationService;
    std::shared_ptr<theme::BaseTheme> theme;
    std::shared_ptr<services::LoaderManager> loaderService;
    std::shared_ptr<services::Sound> soundService;

    /// Lets go of `assetsManager`, `localizationService`, `theme` and `loaderService`
    /// (`soundService` stays), then disposes the sprite: its children and its listeners. View
    /// overrides end with this call.
    void dispose() override;

protected:
    /// Controls the view has made untouchable while it is busy, to be restored later.
    std::vector<std::shared_ptr<platform::display::DisplayObject>> blockedButtons;
};

} // namespace game::core::view
