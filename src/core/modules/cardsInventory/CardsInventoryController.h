#pragma once

#include "core/controller/Controller.h"

#include <string>
#include <utility>

namespace game::core::modules::cardsInventory {

/// The card library's controller, made by start-up and living for the whole run. It opens its
/// popup in `popupQueue`.
///
/// Still minimal: it builds no view and listens to nothing yet ("modules.map.events.load_inventory"
/// and the card library popup come with the card library module).
class CardsInventoryController : public controller::Controller {
public:
    explicit CardsInventoryController(std::string popupQueue = "map_queue")
        : popupQueue_(std::move(popupQueue)) {}

    [[nodiscard]] const std::string& popupQueue() const { return popupQueue_; }

private:
    std::string popupQueue_;
};

} // namespace game::core::modules::cardsInventory
