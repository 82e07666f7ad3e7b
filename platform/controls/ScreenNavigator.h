#pragma once

#include "platform/controls/Control.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::controls {

/// Shows one of several screens, registered by id (the shop's tab screens).
///
/// The navigator keeps every registered screen alive; the shown one is its only child, placed at
/// (0, 0) and, when the navigator has an explicit size, given that size (a control screen) .
/// Without an explicit size the navigator measures the shown screen. `CHANGE` is dispatched after
/// the shown screen changed (to another screen or to none). Disposing the navigator disposes every
/// registered screen.
///
///     nav->addScreen("energyScreen", energy);
///     nav->showScreen("energyScreen");
class ScreenNavigator : public Control {
public:
    static constexpr const char* CHANGE = "change";

    ScreenNavigator() = default;

    /// Registers (or replaces) the screen under `id`. Replacing the shown screen shows the new one.
    void addScreen(const std::string& id, std::shared_ptr<display::DisplayObject> screen);
    /// Forgets the screen (hiding it first when shown) and returns it, or null.
    std::shared_ptr<display::DisplayObject> removeScreen(const std::string& id);
    [[nodiscard]] bool hasScreen(const std::string& id) const { return screens_.contains(id); }
    [[nodiscard]] std::vector<std::string> screenIds() const;
    [[nodiscard]] std::shared_ptr<display::DisplayObject> getScreen(const std::string& id) const;

    /// Shows the screen registered under `id` in place of the current one and returns it; an
    /// unknown id logs an error and changes nothing (null). Showing the shown screen again does
    /// nothing.
    std::shared_ptr<display::DisplayObject> showScreen(const std::string& id);
    /// Hides the shown screen, if any.
    void clearScreen();

    /// The id of the shown screen; empty when none.
    [[nodiscard]] const std::string& activeScreenID() const { return activeId_; }
    [[nodiscard]] std::shared_ptr<display::DisplayObject> activeScreen() const;

    void dispose() override;

protected:
    void draw() override;

private:
    std::map<std::string, std::shared_ptr<display::DisplayObject>> screens_;
    std::string activeId_;
};

} // namespace platform::controls
