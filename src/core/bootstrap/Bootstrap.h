#pragma once

#include "core/di/ServiceContainerBuilder.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/Trackable.h"

#include <functional>
#include <memory>
#include <vector>

namespace game::theme {
class BaseTheme;
}
namespace platform::display {
class TextureAtlas;
}
namespace game::core::controller {
class Controller;
}
namespace game::core::services {
class AssetsManager;
class LoaderManager;
} // namespace game::core::services
namespace game::core::modules::player {
class PlayerController;
}
namespace game::core::modules::gameState {
class GameStateController;
}
namespace game::core::modules::mainGame {
class MainController;
}

namespace game::core::bootstrap {

/// The start-up sequence: builds the service container and wires the whole program together,
/// in one fixed order, inside its constructor (the root sprite's added-to-stage handler):
///
///  1. the container: made, `init` (every service of the services document exists afterwards),
///     handed to every controller (`RuntimeScope::publishContainer`);
///  2. the version: with a page script bridge, a text answer of "getAppVersion" replaces
///     `Preferences::app_version` (no bridge, or no answer: the built-in text stays);
///  3. the display: the root goes to the display service (which fits the design stage to the
///     screen); on the bus "Enter Full Screen" calls its `toogleFullScreen` and "Set Full Screen"
///     its `setFullScreen` with the event's flag, when the event carries one;
///  4. the user interface: the theme (`BaseTheme` on the root's stage, the asset manager and the
///     loader); the five shared view references of `DefaultView` (`RuntimeScope::publishViewServices`); the
///     theme's atlas registered as "atlas" "ui.theme"; the theme handed to the display service; the
///     `EmbeddedAssets` class registered as "swf" "ui"; the "extra_ui_extension" asked for, with a callback
///     that does nothing;
///  5. `PlayerController`, handed to the "player" service;
///  6. `GameStateController`, handed to the "gameState" service;
///  7. the promotions get their popups (`ServicePromoPopups`: the popup service's "map_queue" and
///     the game progress state's shop tutorial); on the bus "events.view_event.main_menu_first_time"
///     asks them for the active promotions, with their `showCurrentPromos` as the callback;
///  8. the social network gets the display and network-status services, and the same event
///     calls its `showFirstInvitePopUp` (subscribed after step 7, so it runs after it);
///  9. on the bus "Toggle Music on" calls the sound service's `toogleVolume`;
/// 10. on the root "ads.SHOW_INTERSTITIAL", "ads.SHOW_VIDEO_REWARD" and "ads.SHOW_MORE_APPS" go to
///     the advertising service (every bubbling view event reaches the root);
/// 11. the host application going to the background sets the global sound volume to 0, and
///     coming back to 1 (the sound service's own setting is neither read nor changed);
/// 12. the long-lived `ShopController`, `ChallengesController`, `CardsInventoryController` and
///     `DailyBonusController`, in this order;
/// 13. `MainController`, made and started.
///
/// Failure: a step that throws (a container error SC-xx, a display error DE-xx, a service the
/// build lacks) ends the sequence there and no later step runs; the exception leaves the
/// constructor for the root to report.
///
/// Ownership: the listeners of steps 3 and 7-11 belong to this object, and it keeps the
/// controllers of steps 5, 6, 12 and 13 for the run (they would otherwise live only through
/// their listeners). The root is held weakly: the root owns the start-up. Steps 2 and 11 need
/// the installed `Runtime`; without one they are skipped with a warning.
class Bootstrap : public platform::events::Trackable {
public:
    /// The theme as step 4 uses it. The theme's own library makes it (theme/ThemeFactory.h), so
    /// the core never needs the theme's class.
    struct StartupTheme {
        std::shared_ptr<theme::BaseTheme> theme;
        /// The theme's base atlas, registered as "ui.theme"; null: none is registered.
        std::shared_ptr<platform::display::TextureAtlas> atlas;
        /// Asks the theme for the extra UI extension, with a callback that does nothing.
        std::function<void()> requestExtraUiExtension;
        /// The theme's `useThemeExtension`, which start-up hands to `view::ThemeExtensions`.
        std::function<bool(const std::string& name, std::function<void(bool)> callback)> useExtension;
    };
    /// Makes the theme on the root's stage (null when the root is on none) with the asset manager
    /// and the loader.
    using ThemeFactory = std::function<StartupTheme(const std::shared_ptr<platform::display::Stage>& root,
                                                    std::shared_ptr<services::AssetsManager>,
                                                    std::shared_ptr<services::LoaderManager>)>;

    /// What the sequence makes itself; each empty member but `theme` makes the game's own class.
    /// The root `Game` sets `theme` (by default `theme::baseThemeFactory()`); without one the
    /// start-up fails at step 4. Tests replace them to watch the order or to provoke a failure.
    struct Factories {
        std::function<std::shared_ptr<di::ServiceContainerBuilder>()> container;
        ThemeFactory theme;
        std::function<std::shared_ptr<modules::player::PlayerController>()> playerController;
        std::function<std::shared_ptr<modules::gameState::GameStateController>()> gameStateController;
        /// Step 12's four controllers, made in this order.
        std::function<std::shared_ptr<controller::Controller>()> shopController;
        std::function<std::shared_ptr<controller::Controller>()> challengesController;
        std::function<std::shared_ptr<controller::Controller>()> cardsInventoryController;
        std::function<std::shared_ptr<controller::Controller>()> dailyBonusController;
        std::function<std::shared_ptr<modules::mainGame::MainController>()> mainController;
    };

    explicit Bootstrap(const std::shared_ptr<platform::display::DisplayObjectContainer>& displayContainer,
                       Factories factories = {});
    ~Bootstrap() override;
    Bootstrap(const Bootstrap&) = delete;
    Bootstrap& operator=(const Bootstrap&) = delete;

    [[nodiscard]] const std::shared_ptr<di::ServiceContainerBuilder>& getServiceContainer() const {
        return sc_;
    }
    /// The root sprite; null once it is gone.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObjectContainer> getDisplayContainer() const {
        return displayContainer_.lock();
    }
    [[nodiscard]] const std::shared_ptr<theme::BaseTheme>& theme() const { return theme_; }
    [[nodiscard]] const std::shared_ptr<modules::mainGame::MainController>& mainController() const {
        return mainController_;
    }
    /// Step 12's controllers, in the order they were made.
    [[nodiscard]] const std::vector<std::shared_ptr<controller::Controller>>& longLivedControllers() const {
        return longLivedControllers_;
    }

private:
    void createContainer(const Factories& factories);
    void readAppVersion();
    void wireDisplay();
    void buildUserInterface(const Factories& factories);
    void createPlayerController(const Factories& factories);
    void createGameStateController(const Factories& factories);
    void wirePromotions();
    void wireSocialNetwork();
    void wireSound();
    void wireAdvertising();
    void wireBackgroundMute();
    void createLongLivedControllers(const Factories& factories);
    void startMainFlow(const Factories& factories);

    /// The service `id` as a T; a service the build lacks ends the start-up.
    template <class T> std::shared_ptr<T> require(const std::string& id);

    std::shared_ptr<di::ServiceContainerBuilder> sc_;
    std::weak_ptr<platform::display::DisplayObjectContainer> displayContainer_;
    std::shared_ptr<theme::BaseTheme> theme_;
    std::shared_ptr<modules::player::PlayerController> playerController_;
    std::shared_ptr<modules::gameState::GameStateController> gameStateController_;
    std::vector<std::shared_ptr<controller::Controller>> longLivedControllers_;
    std::shared_ptr<modules::mainGame::MainController> mainController_;
    std::weak_ptr<platform::events::EventDispatcher> bus_;
};

} // namespace game::core::bootstrap
