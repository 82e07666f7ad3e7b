#pragma once

#include "core/services/player/Player.h"
#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::modules::boostersSelection {

/// The result of a boosters selection: the cards of the filled slots in slot order (one entry
/// per slot, so a card may stand more than once; each carries the units still free when play was
/// pressed) and the level they are for.
struct BoostersSelected {
    services::Player::CardList boosters;
    std::string levelId;
};

/// The boosters selection's events; none of them bubbles.
/// - SELECTION_END (the cards of the filled slots, `Player::CardList`): the view's play button;
///   heard by the controller.
/// - SUB_CARD_FROM_INVENTORY, ADD_CARD_FROM_INVENTORY (the card, `std::shared_ptr<Card>`): a card
///   went into a slot, or left it; heard by the controller, which counts the free units again.
/// - BOOSTERS_SELECTED (`BoostersSelected`): the result, on the controller; heard by whoever
///   opened the selection (the map, the level run on a replay).
/// - SHOW_SHOP (no data): the view's buy-booster button; heard by the controller.
class BoostersSelectionEvent : public platform::events::Event {
public:
    static constexpr char SELECTION_END[] = "modules.boosterSelection.events.selection_end";
    static constexpr char SUB_CARD_FROM_INVENTORY[] = "modules.boosterSelection.events.scfi";
    static constexpr char ADD_CARD_FROM_INVENTORY[] = "modules.boosterSelection.events.acfi";
    static constexpr char BOOSTERS_SELECTED[] = "modules.boosterSelection.events.boosters_selected";
    static constexpr char SHOW_SHOP[] = "modules.boosterSelection.events.show_shop";

    explicit BoostersSelectionEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::modules::boostersSelection
