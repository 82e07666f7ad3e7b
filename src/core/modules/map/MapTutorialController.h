#pragma once

#include "core/modules/map/MapController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::core::modules::map {

class MapTutorialController;

/// One kind of map tutorial: its name, whether it is due now, and how to make its controller.
struct MapTutorialClass {
    std::string name;
    std::function<bool()> isDue;
    std::function<std::shared_ptr<MapTutorialController>()> make;
};

/// The base of the map tutorials: a map controller that guides the player through one feature.
///
/// `initTutorials` makes the ordered list of tutorial kinds once; `checkTutorial` answers the
/// first of them that is due, or none. Deliberately small: no tutorial kind exists yet, so none is
/// ever due; the map's tutorials fill the list when they land.
class MapTutorialController : public MapController {
public:
    /// Makes the list of tutorial kinds once; later calls keep it.
    static void initTutorials();
    /// The first tutorial kind that is due; null when none is.
    [[nodiscard]] static const MapTutorialClass* checkTutorial();
    /// The list itself (empty until `initTutorials`).
    [[nodiscard]] static std::vector<MapTutorialClass>& tutorials();

protected:
    [[nodiscard]] std::string caption() const override { return "Map tutorial"; }

private:
    inline static bool initialized_ = false;
};

} // namespace game::core::modules::map
