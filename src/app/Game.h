#pragma once

#include "core/bootstrap/Bootstrap.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>

namespace game::app {

/// The root sprite of the GPU display list. When it is added to the stage it creates the
/// start-up sequence (`Bootstrap`) with itself as the root; it keeps it for the run.
///
/// A start-up that fails (a container or display error, a service the build lacks) would end
/// the process if nothing caught it; here the failure is logged as an error and shown on the
/// screen (`StartupFailureView`, on the overlay layer above the splash), and the program keeps
/// running without the game.
class Game : public platform::display::Sprite {
public:
    /// `factories`: what the start-up makes itself (tests replace parts of it); without a theme
    /// factory the start-up makes the game's `BaseTheme` (`theme::baseThemeFactory()`).
    explicit Game(core::bootstrap::Bootstrap::Factories factories = {});
    [[nodiscard]] static std::shared_ptr<Game> create(core::bootstrap::Bootstrap::Factories factories = {}) {
        return std::make_shared<Game>(std::move(factories));
    }
    ~Game() override;

    /// The start-up; null before the root reached the stage, or when it failed.
    [[nodiscard]] const std::unique_ptr<core::bootstrap::Bootstrap>& bootstrap() const { return bootstrap_; }
    /// What ended the start-up; none while it did not fail.
    [[nodiscard]] const std::optional<std::string>& startupError() const { return startupError_; }

private:
    void onAddedToStage();
    void reportFailure(const std::string& what);

    core::bootstrap::Bootstrap::Factories factories_;
    std::unique_ptr<core::bootstrap::Bootstrap> bootstrap_;
    std::optional<std::string> startupError_;
};

} // namespace game::app
