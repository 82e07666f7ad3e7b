#pragma once

#include "core/controller/Controller.h"

namespace game::core::modules::challenges {

/// The challenges module's controller, made by start-up and living for the whole run.
///
/// Still minimal: it builds no view and listens to nothing yet (the challenge popups and the
/// pushed challenge messages come with the challenges module).
class ChallengesController : public controller::Controller {
public:
    ChallengesController() = default;
};

} // namespace game::core::modules::challenges
