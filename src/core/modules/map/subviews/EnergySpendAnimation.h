#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"

#include <functional>
#include <memory>

namespace game::core::modules::map {

/// The energy being spent before a level: twenty energy icons fly from one point to another, one
/// after the other, and a "-cost" label rises over where they landed (the cost the preferences
/// show for a level: 20, or the energy promotion's cost).
///
/// Every tween belongs to the canvas (`Juggler::removeByOwner(canvas)` stops the whole
/// animation, and then `done` is never called); without a running juggler `done` is called at
/// once. `MapView::consumeEnergyAnimation` is the map's entry to it.
class EnergySpendAnimation {
public:
    static constexpr int ICONS = 20;
    static constexpr double ICON_SCALE = 0.6;
    static constexpr double FLIGHT_TIME = 0.6;
    static constexpr double ICON_STAGGER = 0.02;
    static constexpr double ICON_FADE = 0.02;
    static constexpr double LABEL_TIME = 1;
    static constexpr double LABEL_SIZE = 40;
    static constexpr char LABEL_NAME[] = "energy_spent";
    static constexpr char ICON_NAME[] = "energy_spent_icon";

    /// Starts it on `canvas`; the points are in the canvas's coordinates.
    static void play(const std::shared_ptr<platform::display::DisplayObjectContainer>& canvas,
                     platform::display::Point from, platform::display::Point to, std::function<void()> done);
};

} // namespace game::core::modules::map
