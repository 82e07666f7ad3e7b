#pragma once

#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::services {

/// The events of the backend service, dispatched on the service itself. Data and listeners:
/// - BACKEND_LOADED: no data; every time the backend becomes available (first connection and
///   every reconnection); the main flow offers the login choice.
/// - BACKEND_USER_LOGGED (bubbles): the account details (`platform::Object`); after an accepted
///   login and at every account refresh; main flow, player state, game state, shop.
/// - BACKEND_CHALLENGES_RECEIVED (bubbles): the reply listing the first ten received challenges,
///   after a login.
/// - USER_NOT_LOGGED (bubbles): the login reply that carries "error".
/// - MESSAGE_RECEIVED (bubbles): a message the server pushed, as it came; main flow.
/// - BACKEND_VARIABLES_RECEIVED (bubbles): the whole game-variables reply
///   (`scriptData.variables`); game state.
/// - BACKEND_SERVICE_FAILED (bubbles): the text "Backend not initialized" (`std::string`), at the
///   tenth report of unavailability of the run; main flow.
/// The last three names are reserved and never raised.
class BackendServiceEvent : public platform::events::Event {
public:
    static constexpr char BACKEND_LOADED[] = "backend_loaded";
    static constexpr char BACKEND_USER_LOGGED[] = "backend_user_logged";
    static constexpr char BACKEND_CHALLENGES_RECEIVED[] = "backend_challenge_received";
    static constexpr char USER_NOT_LOGGED[] = "backend_user_not_logged";
    static constexpr char MESSAGE_RECEIVED[] = "backend_message_received";
    static constexpr char BACKEND_VARIABLES_RECEIVED[] = "backend_variables_received";
    static constexpr char BACKEND_SERVICE_FAILED[] = "backend_service_failed";
    static constexpr char BACKEND_USER_INFO_LOADED[] = "backend_user_info_loaded";
    static constexpr char BACKEND_USER_FRIENDS[] = "backend_user_friends";
    static constexpr char BACKEND_PROMOS_UPDATED[] = "backend_promos_updated";

    explicit BackendServiceEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::services
