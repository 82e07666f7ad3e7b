#pragma once

#include "core/controller/Controller.h"

namespace game::core::modules::dailyBonus {

/// The daily bonus module's controller, made by start-up and living for the whole run.
///
/// Still minimal: it listens to nothing yet (the calendar, the slot machine and
/// "daily_bonus_ended" come with the daily bonus module).
class DailyBonusController : public controller::Controller {
public:
    DailyBonusController() = default;
};

} // namespace game::core::modules::dailyBonus
