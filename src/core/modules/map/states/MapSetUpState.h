#pragma once

#include "core/modules/map/states/MapState.h"

namespace game::core::modules::map {

/// The map's first state. Its constructor subscribes the controller to the player's currency
/// updates, gives the view the player's values, asks the promotions once for the seasonal event,
/// and gives the view the chapters and their stars. `start` shows the map the first time (the
/// view, its music) and moves on to `MapStandByState`.
class MapSetUpState : public MapState {
public:
    explicit MapSetUpState(MapController& controller);

    void start() override;
};

} // namespace game::core::modules::map
