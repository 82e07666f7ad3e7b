#pragma once

#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::modules::map {

/// The map's events. Who sends and hears each:
/// - LOAD_CHAPTER (chapter id, bubbling): a chapter card of the map view; the view controller
///   opens the chapter.
/// - LOAD_LEVEL (level id, bubbling): the pre-play popup once its energy-spend animation has
///   ended; the map's stand-by state (and the level run on a replay) start the level.
/// - SELECT_BOOSTERS (level id, bubbling): the pre-play popup's boosters button; the same
///   listeners open the boosters selection. The name has no dot before "select".
/// - SHOW_PRE_PLAY_POPUP (level id, bubbling): a playable strip of the chapter popup, sent on the
///   map view; the view controller runs the energy check and the pre-play step.
/// - SHOW_SHOP ({tab}): the shop button and the energy pill; the results screen's top bar
///   ({tab, popupQueue}, bubbling).
/// - SHOW_SCOOP, SHOW_CHALLENGES, SHOW_SLOTS, SHOW_LEADERBOARDS (no data): the bottom bar's
///   buttons (and the level pill for the scoops); the leaderboard button opens the friend
///   invitations.
class MapEvent : public platform::events::Event {
public:
    static constexpr char LOAD_CHAPTER[] = "modules.map.events.load_chapter";
    static constexpr char LOAD_LEVEL[] = "modules.map.events.load_chapter_level";
    static constexpr char SELECT_BOOSTERS[] = "modules.map.eventsselect_boosters";
    static constexpr char SHOW_PRE_PLAY_POPUP[] = "modules.map.events.show_pre_play_popup";
    static constexpr char SHOW_SHOP[] = "modules.map.events.show_shop";
    static constexpr char SHOW_SCOOP[] = "modules.map.events.show_scoop";
    static constexpr char SHOW_CHALLENGES[] = "modules.map.events.show_challenges";
    static constexpr char SHOW_SLOTS[] = "modules.map.events.show_slots";
    static constexpr char SHOW_LEADERBOARDS[] = "modules.map.events.show_leaderboards";

    explicit MapEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::modules::map
