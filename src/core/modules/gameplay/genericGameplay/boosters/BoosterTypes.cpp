/*
 * Keeps the booster cards' table and answers from it which definitions a mode gets and which codes
 * are known. Several rows can share one type and differ in parameters, so a mode supplies one
 * class per type and receives one definition per card.
 */
#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"

#include "core/modules/gameplay/GameLevelController.h"

#include <algorithm>

namespace game::core::modules::gameplay {

const std::vector<BoosterTypes::Row>& BoosterTypes::rows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The numbers are uses, seconds and multiplier: 2, 10, 0 means two uses of ten seconds
    // and no multiplier.
    static const std::vector<Row> table = {
        {HINT_4_BOOSTER, HINT_BOOSTER_TYPE, 4, 0, 0},
        {HINT_2_BOOSTER, HINT_BOOSTER_TYPE, 2, 0, 0},
        {HINT_TIME_1_BOOSTER, HINT_TIME_BOOSTER_TYPE, 1, 0, 0},
        {GLOW_1_BOOSTER, GLOW_BOOSTER_TYPE, 1, 0, 0},
        {SLOW_COMBO_1_BOOSTER, SLOW_COMBO_BOOSTER_TYPE, 1, 0, 0},
        {COMBO_FIXED_X2_BOOSTER, COMBO_FIXED_BOOSTER_TYPE, 1, 0, 2},
        {COMBO_FIXED_X3_BOOSTER, COMBO_FIXED_BOOSTER_TYPE, 1, 0, 3},
        {MAX_COMBO_1_BOOSTER, MAX_COMBO_BOOSTER_TYPE, 1, 0, 0},
        {MIN_COMBO_X2_BOOSTER, MIN_COMBO_BOOSTER_TYPE, 1, 0, 2},
        {MIN_COMBO_X3_BOOSTER, MIN_COMBO_BOOSTER_TYPE, 1, 0, 3},
        {FREEZE_COMBO_8_SECONDS_1_USES, FREEZE_COMBO_BOOSTER_TYPE, 1, 8, 0},
        {FREEZE_COMBO_12_SECONDS_1_USES, FREEZE_COMBO_BOOSTER_TYPE, 1, 12, 0},
        {ANTIPENALTY_10_SECONDS_1_USES, ANTIPENALTY_BOOSTER_TYPE, 1, 10, 0},
        {ANTIPENALTY_20_SECONDS_1_USES, ANTIPENALTY_BOOSTER_TYPE, 1, 20, 0},
        {STOP_TIME_10_SECONDS_1_USES, STOP_TIME_BOOSTER_TYPE, 1, 10, 0},
        {STOP_TIME_10_SECONDS_2_USES, STOP_TIME_BOOSTER_TYPE, 2, 10, 0},
        {STOP_TIME_10_SECONDS_4_USES, STOP_TIME_BOOSTER_TYPE, 4, 10, 0},
        {STOP_TIME_5_SECONDS_1_USES, STOP_TIME_BOOSTER_TYPE, 1, 5, 0},
        {STOP_TIME_5_SECONDS_2_USES, STOP_TIME_BOOSTER_TYPE, 2, 5, 0},
        {STOP_TIME_5_SECONDS_4_USES, STOP_TIME_BOOSTER_TYPE, 4, 5, 0},
        {SILHOUETTE_1_BOOSTER, SILHOUETTE_BOOSTER_TYPE, 1, 0, 0},
        {ZERO_TIME_1_BOOSTER, ZERO_TIME_BOOSTER_TYPE, 1, 0, 0},
        {GLOW_ON_HOVER_20_SECONDS_1_USES, GLOW_ON_HOVER_BOOSTER_TYPE, 1, 20, 0},
        {GLOW_ON_HOVER_10_SECONDS_1_USES, GLOW_ON_HOVER_BOOSTER_TYPE, 1, 10, 0},
    };
    return table;
}

std::map<std::string, GameplayController::BoosterDefinition> BoosterTypes::generateBoostersHash(
    const std::map<std::string, GameplayController::BoosterClass>& boosterClasses) {
    std::map<std::string, GameplayController::BoosterDefinition> hash;
    for (const auto& row : rows()) {
        const auto found = boosterClasses.find(row.type);
        // A type listed with an empty class is skipped just like a type that is not listed.
        if (found == boosterClasses.end() || !found->second) continue;
        platform::Object params = {{"numUses", row.numUses}};
        // Zeros are left out instead of stored, so "BOOSTER_COMBO_FIXED_2" yields numUses 1 and
        // multiplier 2 with no "time" key.
        if (row.time != 0) params["time"] = row.time;
        if (row.multiplier != 0) params["multiplier"] = row.multiplier;
        // Keyed by short code, so a code repeated in the table would keep only its last row.
        hash[row.shortCode] = {row.type, std::move(params)};
    }
    return hash;
}

// Looks at the prefix alone, so a code with no row in the table still passes.
bool BoosterTypes::isBoosterCode(std::string_view code) {
    return code.starts_with("BOOSTER_");
}

bool BoosterTypes::isKnownBooster(std::string_view code) {
    const auto& table = rows();
    // `code` is a string view, so this compares characters and not pointers.
    if (std::any_of(table.begin(), table.end(), [code](const Row& row) { return code == row.shortCode; }))
        return true;
    return std::any_of(GameLevelController::GAMEPLAY_TYPES.begin(), GameLevelController::GAMEPLAY_TYPES.end(),
                       [code](const auto& type) {
                           const auto found = type.second.acceptedBoosters.find(code);
                           // Being listed is not enough: a card stored with false counts as not
                           // accepted by that level type.
                           return found != type.second.acceptedBoosters.end() && found->second;
                       });
}

} // namespace game::core::modules::gameplay
