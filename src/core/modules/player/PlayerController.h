#pragma once

#include "core/controller/Controller.h"

namespace game::core::modules::player {

/// The player module's controller: the player's balances, goods and cards, kept in step with the
/// backend. Start-up makes it and hands it to the "player" service.
///
/// Still minimal: it holds no state and listens to nothing yet (the account, the energy and the
/// periodic currency read come with the player module).
class PlayerController : public controller::Controller {
public:
    PlayerController() = default;
};

} // namespace game::core::modules::player
