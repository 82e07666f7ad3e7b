#pragma once

#include "platform/events/Trackable.h"

#include <memory>

namespace platform::events {
class EventDispatcher;
}

namespace game::core::modules::map {

class MapController;
class MapView;

/// Turns the map view's events into map-controller calls: the chapter, pre-play, shop, scoops,
/// challenges, slots and leaderboard requests of the view, "events.view_event.view_on_stage"
/// on the view and on the bus (a popup is drawn: the buttons unlock) and "Scoop_achieved" on the
/// bus. Its listeners go with it (or with `stopListening`).
class MapViewController : public platform::events::Trackable {
public:
    MapViewController(MapController& controller, const std::shared_ptr<MapView>& view,
                      const std::shared_ptr<platform::events::EventDispatcher>& bus);
    ~MapViewController() override;
    MapViewController(const MapViewController&) = delete;
    MapViewController& operator=(const MapViewController&) = delete;

    /// Removes every listener it added.
    void stopListening();

private:
    MapController& controller_;
    std::weak_ptr<MapView> view_;
    std::weak_ptr<platform::events::EventDispatcher> bus_;
};

} // namespace game::core::modules::map
