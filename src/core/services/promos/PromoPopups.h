#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>

namespace game::core::services {

/// What the promotions need from the game around them: a place for their popups in the map's
/// popup queue, and whether the shop tutorial is done.
///
/// In the game start-up hands `PromosManager` a `ServicePromoPopups` (the popup service and the
/// game progress state); without one it shows no popup (logged).
class PromoPopups {
public:
    virtual ~PromoPopups() = default;
    /// Queues `view` in "map_queue" with the default animation, after the popups already there.
    virtual void show(std::shared_ptr<platform::display::DisplayObject> view) = 0;
    /// Closes `view` at once when it is on show (the next queued popup follows), or takes it out
    /// of the queue while it waits; other popups are left as they are.
    virtual void close(const platform::display::DisplayObject& view) = 0;
    /// Whether the tutorial "shop_1" is done.
    [[nodiscard]] virtual bool isShopTutorialDone() const = 0;
};

} // namespace game::core::services
