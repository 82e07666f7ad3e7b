#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::controls {
class Alert;
}
namespace platform::display {
class DisplayObjectContainer;
}

namespace game::core::modules::map {

class MapController;

/// The map's alerts, modal and centred on the stage.
struct MapAlerts {
    static constexpr char VIDEO_LABEL[] = "Video";
    static constexpr char OK_LABEL[] = "OK";

    /// Too little energy for a level: "SORRY" over "WATHC_VIDEO" with "shopBuy" and "Video" when a
    /// rewarded video is ready for "EnergyReward", else "BUY_BURGER" with "OK". Every button first
    /// slides the popup on show out to the right; the shop button (and "OK") opens the shop without
    /// data, "Video" shows the video. Null without a stage.
    static std::shared_ptr<platform::controls::Alert> noEnergyAlert(MapController& controller);
    /// A level that cannot be played now (its previous level lost its score, or the stars it
    /// needs are missing): "SORRY" over "LEVEL_LOCKED" with "OK", which only closes it.
    static std::shared_ptr<platform::controls::Alert> lockedLevelAlert(MapController& controller);
    /// The new experience level: an alert with the level-up picture, header and message, and one
    /// button (the upper-cased "Accept") that closes it; `LevelUpAnimator` brings its parts in.
    /// It also tells the backend ("LEVEL_UP").
    static std::shared_ptr<platform::controls::Alert> levelUpAlert(MapController& controller);
};

/// The entry of the level-up alert's parts, found by name in its "container": the icon fades in
/// (1 s), the glow fades in (0.1 s) and then pulses for as long as the alert shows, the spinning
/// light fades in (0.1 s, with the "magia_estrellas" sound) and turns once per 20 s, the header
/// springs in (0.2 s) and the message slides in from 100 to the left (0.2 s). A missing part's
/// step is skipped; a missing header or message ends the entry; no container, no entry.
class LevelUpAnimator {
public:
    static constexpr char SOUND[] = "ui.theme.extensiongameplay_extension.sound.magia_estrellas";

    explicit LevelUpAnimator(std::shared_ptr<platform::display::DisplayObjectContainer> alert);

    void animate();

private:
    void step(int index);

    std::shared_ptr<platform::display::DisplayObjectContainer> alert_;
    std::shared_ptr<platform::display::DisplayObjectContainer> container_;
};

} // namespace game::core::modules::map
