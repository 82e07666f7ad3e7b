#pragma once
// The theme gallery (`--theme-gallery`, "?theme-gallery"): every control kind under every style
// name the theme knows, on one 1500 x 844 screen skinned by the game's own `BaseTheme` with its
// embedded base atlas, and the two extensions loaded from the content folder. The sections that
// need an extension appear once it has loaded (a line says so if it failed).

#include "platform/animation/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Trackable.h"

#include <memory>
#include <string>

namespace platform::host {
class Host;
}

namespace game::core::bootstrap {
class Runtime;
class RuntimeScope;
} // namespace game::core::bootstrap

namespace game::core::services {
class AssetsManager;
class LoaderManager;
} // namespace game::core::services

namespace game::theme {

class BaseTheme;

class ThemeGallery : public platform::events::Trackable {
public:
    /// Builds the screen on `stage` (the runner's); the controls validate through the runner's
    /// frame hook, as in the game.
    ThemeGallery(platform::host::Host& host, const std::shared_ptr<platform::display::Stage>& stage,
                 const std::shared_ptr<platform::display::Stage>& overlay,
                 std::shared_ptr<platform::animation::Juggler> juggler);
    ~ThemeGallery() override;
    ThemeGallery(const ThemeGallery&) = delete;
    ThemeGallery& operator=(const ThemeGallery&) = delete;

    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& root() const { return root_; }
    [[nodiscard]] BaseTheme& theme() const { return *theme_; }
    /// How many sections are on show (the extension sections come later).
    [[nodiscard]] int sectionCount() const { return sections_; }

private:
    void buildBase();
    void fit();
    void buildExtraUi(bool loaded);
    void buildGameplay(bool loaded);
    /// A new section under the last one of `column` (0: left, 1: right), titled.
    std::shared_ptr<platform::display::Sprite> section(const std::string& title, int column);

    std::weak_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::unique_ptr<core::bootstrap::Runtime> runtime_;
    std::unique_ptr<core::bootstrap::RuntimeScope> scope_;
    std::shared_ptr<core::services::LoaderManager> loader_;
    std::shared_ptr<core::services::AssetsManager> assets_;
    std::unique_ptr<BaseTheme> theme_;
    std::shared_ptr<platform::display::Sprite> root_;
    std::shared_ptr<platform::display::Sprite> content_;
    int sections_ = 0;
    std::shared_ptr<platform::display::Sprite> lastInColumn_[2];
};

} // namespace game::theme
