#pragma once

#include "core/services/backend/Card.h"
#include "platform/host/Object.h"

#include <string>
#include <vector>

namespace game::core::modules::gameplay {

/// The start record of one play, built anew by the level run for every play and handed to the
/// game-mode controller's constructor. A null `Object` field is one the level entry did not have.
struct ModeStartData {
    /// Two-digit chapter and level ("00", "01").
    std::string chapter;
    std::string level;
    /// The entry's difficulty list (null when the entry has none).
    platform::Object difficulty;
    std::string levelName;
    /// The entry's share picture path.
    std::string levelScreenshot;
    /// The booster cards chosen before the level, in slot order.
    std::vector<services::Card> boosters;
    bool tutorialMode = false;
    /// 1, 2 or 3 in tutorial mode.
    int tutorialNumber = 0;
    /// The entry's extraData, or an empty object.
    platform::Object extraData = platform::Object::object();
    /// The entry's type, or "timeAttack" for a time-attack entry.
    std::string gametype;
    /// Star rewards (null when the entry has none).
    platform::Object virtualGoodsRewards;
    bool isChallenge = false;
    /// The challenge record (null outside a challenge).
    platform::Object challengeData;
};

} // namespace game::core::modules::gameplay
