#pragma once

#include "platform/animation/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Trackable.h"

#include <memory>

namespace platform::host {
class Host;
}

namespace game::core::bootstrap {
class Runtime;
class RuntimeScope;
} // namespace game::core::bootstrap

namespace game::theme {

class BaseTheme;

namespace components {

/// The components gallery (`--components-gallery`): the shared UI components in their states on
/// one 1500 x 844 screen skinned by the game's theme: layout rows (empty, one, many, entering),
/// badges (one, many, zero, huge, negative, a timed one counting down, a missing style) and popup
/// frames (with and without header, closable, with one and two actions, a disabled action), and
/// the social rows (challenge rows open and lost, picker and friend tiles plain, chosen and
/// blocked, an inbox row).
class ComponentsGallery : public platform::events::Trackable {
public:
    ComponentsGallery(platform::host::Host& host, const std::shared_ptr<platform::display::Stage>& stage,
                      const std::shared_ptr<platform::display::Stage>& overlay,
                      std::shared_ptr<platform::animation::Juggler> juggler);
    ~ComponentsGallery() override;
    ComponentsGallery(const ComponentsGallery&) = delete;
    ComponentsGallery& operator=(const ComponentsGallery&) = delete;

    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& root() const { return root_; }

private:
    void buildRows();
    void buildBadges();
    void buildFrames();
    void buildSocialRows();
    std::shared_ptr<platform::display::Sprite> section(const char* title, double x, double y);

    std::weak_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::unique_ptr<core::bootstrap::Runtime> runtime_;
    std::unique_ptr<core::bootstrap::RuntimeScope> scope_;
    std::shared_ptr<BaseTheme> theme_;
    std::shared_ptr<platform::display::Sprite> root_;
};

} // namespace components
} // namespace game::theme
