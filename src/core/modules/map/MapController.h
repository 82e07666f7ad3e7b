#pragma once

#include "core/controller/Controller.h"

#include <memory>

namespace game::core::modules::mainGame {
class HandOverScreen;
}

namespace game::core::modules::map {

/// The map screen as far as the main flow needs it today: `start` shows a plain screen naming
/// the map (again at every later start, on the same screen object) and makes the map's queue the
/// popup service's active one; at the first start it tells the hosting page (web build) that
/// loading is over. It never opts into the hand-over: the main
/// flow keeps it between levels.
///
/// Deliberately small: the real map (chapters, bars, level selection) replaces this class.
class MapController : public controller::Controller {
public:
    static constexpr char SCREEN_NAME[] = "mapScreen";

    MapController() = default;

    /// Shows the map (`cleanAndShow` of the display service).
    virtual void start();
    void dispose() override;

    /// How many times `start` ran.
    [[nodiscard]] int starts() const { return starts_; }

protected:
    /// The caption of the screen.
    [[nodiscard]] virtual std::string caption() const { return "Map"; }

private:
    std::shared_ptr<mainGame::HandOverScreen> screen_;
    int starts_ = 0;
};

} // namespace game::core::modules::map
