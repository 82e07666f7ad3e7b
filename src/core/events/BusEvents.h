#pragma once

namespace game::core::events {

/// The names of the module events that travel on the event bus besides `GameEvent`'s and
/// `ViewEvent`'s. Each belongs to its module's event class, which takes the text from here so
/// that senders and listeners in different modules cannot drift apart.
struct BusEvents {
    /// ShopEvents.SHOW_POPUP. Data: the shop opener record {tab ("energyScreen", "cardsScreen" or
    /// "packsScreen"), animation, closeCallback, popupQueue}, or none. Heard by the shop.
    static constexpr char SHOP_SHOW_POPUP[] = "modules.shop.events.show_popup";
    /// Opens the card library. Data: {animation, closeCallback}, or none.
    static constexpr char MAP_LOAD_INVENTORY[] = "modules.map.events.load_inventory";
    /// Opens the slot machine. No data. Heard by the daily bonus.
    static constexpr char SHOW_SLOTS[] = "show_slots";
    /// Opens the challenge-a-friend popup. No data.
    static constexpr char CHALLENGES_SHOW_FRIENDS_POPUP[] = "modules.challenges.events.show_friends_popup";
    /// A pushed challenge message to show; bubbling. Data: the backend message.
    static constexpr char CHALLENGES_SHOW_MESSAGE[] = "modules.challenges.events.show_message";
    /// The energy requests to friends are over. No data. Heard by the daily bonus.
    static constexpr char FACEBOOK_INVITE_ENERGY_FRIENDS_END[] =
        "modules.facebookInvite.events.energy_friends_end";
    /// DailyBonusEvent.DAILY_BONUS_ENDED. No data. Heard by the main flow.
    static constexpr char DAILY_BONUS_ENDED[] = "daily_bonus_ended";
    /// The player's currencies changed; bubbling. Data: the changed currencies.
    static constexpr char PLAYER_UPDATED_ENERGY[] = "modules.player.events.updated_energy";
    /// The player's goods changed; bubbling. No data.
    static constexpr char PLAYER_UPDATE_VIRTUAL_GOODS[] = "modules.player.events.update_player_virtual_goods";
    /// The level's leaderboard arrived; bubbling. Data: the leaderboard.
    static constexpr char PLAYER_LEADERBOARD[] = "modules.player.events.leaderboard";
    /// The player replays the level (the energy is taken again). No data.
    static constexpr char GAMEPLAY_REPLAY_GAME[] = "modules.gameplay.events.event.replay_game";
    /// A level run's first play begins: the energy of the level is taken now (not at "Load level",
    /// so a level that cannot be played costs nothing). Data: the run's `levelInfoAndBoosters`.
    static constexpr char GAMEPLAY_LEVEL_STARTED[] = "modules.gameplay.events.event.level_started";
};

} // namespace game::core::events
