#pragma once

#include "platform/animation/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Trackable.h"

#include <memory>
#include <vector>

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

class StatusFeed;

/// The components gallery (`--components-gallery`): the shared UI components in their states on
/// 1500 x 844 pages skinned by the game's theme. The first page: layout rows (empty, one, many,
/// entering), badges (one, many, zero, huge, negative, a timed one counting down, a missing
/// style) and popup frames (with and without header, closable, with one and two actions, a
/// disabled action), and a promotion popup with the local backend's picture from the content
/// server. Further pages: the top-bar pills (a bar following currency updates, and
/// every pill state), the scrolling panels (empty, one, many, without arrows, disabled) and the
/// chapter carousels (empty, one, many with locked, opening and pictured cards, seasonal) and the
/// social rows (challenge rows open and lost, picker and friend tiles plain, chosen and blocked,
/// an inbox row), and one page for each social list panel (challenges, friend picker, inbox,
/// invitations) empty, with one record, with many, loading (its records arrive after it is shown,
/// their photos still the placeholder) and disabled. The "page" button at the top right turns
/// the pages.
class ComponentsGallery : public platform::events::Trackable {
public:
    ComponentsGallery(platform::host::Host& host, const std::shared_ptr<platform::display::Stage>& stage,
                      const std::shared_ptr<platform::display::Stage>& overlay,
                      std::shared_ptr<platform::animation::Juggler> juggler);
    ~ComponentsGallery() override;
    ComponentsGallery(const ComponentsGallery&) = delete;
    ComponentsGallery& operator=(const ComponentsGallery&) = delete;

    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& root() const { return root_; }
    /// The pages: the first, then one per further group of components.
    [[nodiscard]] int pageCount() const { return int(pages_.size()); }
    /// Shows page `index` (out of range: nothing).
    void showPage(int index);

private:
    void buildRows();
    void buildBadges();
    void buildFrames();
    void buildPromotion();
    void buildStatusPills();
    void buildScrollingPanels();
    void buildChapters();
    void buildSocialRows();
    void buildSocialPanels();
    std::shared_ptr<platform::display::Sprite> section(const char* title, double x, double y);
    /// A new page, hidden until turned to, with its title.
    std::shared_ptr<platform::display::Sprite> page(const char* title);

    std::weak_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::unique_ptr<core::bootstrap::Runtime> runtime_;
    std::unique_ptr<core::bootstrap::RuntimeScope> scope_;
    std::shared_ptr<BaseTheme> theme_;
    std::shared_ptr<platform::display::Sprite> root_;
    std::vector<std::shared_ptr<platform::display::Sprite>> pages_;
    int shown_ = 0;
    /// The pills' currency updates (in the game, the event bus).
    std::shared_ptr<platform::events::EventDispatcher> playerEvents_;
    std::vector<std::unique_ptr<StatusFeed>> feeds_;
};

} // namespace components
} // namespace game::theme
