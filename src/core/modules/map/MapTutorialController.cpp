#include "core/modules/map/MapTutorialController.h"

namespace game::core::modules::map {

std::vector<MapTutorialClass>& MapTutorialController::tutorials() {
    static std::vector<MapTutorialClass> list;
    return list;
}

void MapTutorialController::initTutorials() {
    if (initialized_) return;
    initialized_ = true;
    // No map tutorial exists yet; the kinds are appended here, in the order they are offered.
}

const MapTutorialClass* MapTutorialController::checkTutorial() {
    for (const auto& tutorial : tutorials())
        if (tutorial.isDue && tutorial.isDue() && tutorial.make) return &tutorial;
    return nullptr;
}

} // namespace game::core::modules::map
