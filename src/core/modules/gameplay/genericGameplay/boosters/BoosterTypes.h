#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayController.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game::core::modules::gameplay {

/// The booster cards' table: each short code's booster type and parameters. Static only.
///
/// A mode's definitions are `generateBoostersHash` of its booster classes: one entry per short
/// code whose type the mode has a class for, with the parameters {numUses, time (seconds, when
/// the row has one), multiplier (when the row has one)}.
class BoosterTypes {
public:
    BoosterTypes() = delete;

    /// Type keys.
    static constexpr char STOP_TIME_BOOSTER_TYPE[] = "stop_time";
    static constexpr char HINT_BOOSTER_TYPE[] = "hint";
    static constexpr char GLOW_BOOSTER_TYPE[] = "glow";
    static constexpr char SILHOUETTE_BOOSTER_TYPE[] = "silhouette_time";
    static constexpr char HINT_TIME_BOOSTER_TYPE[] = "hintTime";
    static constexpr char ZERO_TIME_BOOSTER_TYPE[] = "ZeroTime";
    static constexpr char SLOW_COMBO_BOOSTER_TYPE[] = "slow_combo";
    static constexpr char COMBO_FIXED_BOOSTER_TYPE[] = "fixed_combo";
    static constexpr char MAX_COMBO_BOOSTER_TYPE[] = "max_combo";
    static constexpr char FREEZE_COMBO_BOOSTER_TYPE[] = "freeze_combo";
    static constexpr char ANTIPENALTY_BOOSTER_TYPE[] = "AntiPenalty";
    static constexpr char MIN_COMBO_BOOSTER_TYPE[] = "min_combo";
    static constexpr char GLOW_ON_HOVER_BOOSTER_TYPE[] = "HoverGlow";

    /// Short codes of the booster cards.
    static constexpr char HINT_4_BOOSTER[] = "BOOSTER_HINT_4";
    static constexpr char HINT_2_BOOSTER[] = "BOOSTER_HINT_2";
    static constexpr char HINT_TIME_1_BOOSTER[] = "BOOSTER_HINT_TIME_1";
    static constexpr char GLOW_1_BOOSTER[] = "BOOSTER_GLOW_1";
    static constexpr char SLOW_COMBO_1_BOOSTER[] = "BOOSTER_SLOW_COMBO";
    static constexpr char COMBO_FIXED_X2_BOOSTER[] = "BOOSTER_COMBO_FIXED_2";
    static constexpr char COMBO_FIXED_X3_BOOSTER[] = "BOOSTER_COMBO_FIXED_3";
    static constexpr char MAX_COMBO_1_BOOSTER[] = "BOOSTER_MAX_COMBO";
    static constexpr char MIN_COMBO_X2_BOOSTER[] = "BOOSTER_MIN_COMBO_2";
    static constexpr char MIN_COMBO_X3_BOOSTER[] = "BOOSTER_MIN_COMBO_3";
    static constexpr char FREEZE_COMBO_8_SECONDS_1_USES[] = "BOOSTER_FREEZE_COMBO_8_1";
    static constexpr char FREEZE_COMBO_12_SECONDS_1_USES[] = "BOOSTER_FREEZE_COMBO_12_1";
    static constexpr char ANTIPENALTY_10_SECONDS_1_USES[] = "BOOSTER_ANTIPENALTY_10_1";
    static constexpr char ANTIPENALTY_20_SECONDS_1_USES[] = "BOOSTER_ANTIPENALTY_20_1";
    static constexpr char STOP_TIME_10_SECONDS_1_USES[] = "BOOSTER_STOP_TIME_10_1";
    static constexpr char STOP_TIME_10_SECONDS_2_USES[] = "BOOSTER_STOP_TIME_10_2";
    static constexpr char STOP_TIME_10_SECONDS_4_USES[] = "BOOSTER_STOP_TIME_10_4";
    static constexpr char STOP_TIME_5_SECONDS_1_USES[] = "BOOSTER_STOP_TIME_5_1";
    static constexpr char STOP_TIME_5_SECONDS_2_USES[] = "BOOSTER_STOP_TIME_5_2";
    static constexpr char STOP_TIME_5_SECONDS_4_USES[] = "BOOSTER_STOP_TIME_5_4";
    static constexpr char SILHOUETTE_1_BOOSTER[] = "BOOSTER_SILHOUETTE";
    static constexpr char ZERO_TIME_1_BOOSTER[] = "BOOSTER_ZERO_TIME";
    static constexpr char GLOW_ON_HOVER_20_SECONDS_1_USES[] = "BOOSTER_HOVERGLOW_20_1";
    static constexpr char GLOW_ON_HOVER_10_SECONDS_1_USES[] = "BOOSTER_HOVERGLOW_10_1";

    /// One row of the table; 0 stands for a parameter the row does not have.
    struct Row {
        const char* shortCode;
        const char* type;
        int numUses;
        int time;
        int multiplier;
    };

    /// The table's rows, in order.
    [[nodiscard]] static const std::vector<Row>& rows();

    /// Short code to its type and parameters, for every row whose type has a class in
    /// `boosterClasses`; a code that is not in the answer gets no booster in that mode.
    [[nodiscard]] static std::map<std::string, GameplayController::BoosterDefinition>
    generateBoostersHash(const std::map<std::string, GameplayController::BoosterClass>& boosterClasses);

    /// Whether `code` names a booster card the game knows: a row of the table, or a card some level
    /// type accepts before a level (a mode may accept cards the table has no row for).
    [[nodiscard]] static bool isKnownBooster(std::string_view code);
    /// Whether `code` is a booster card's code by its form ("BOOSTER_" first).
    [[nodiscard]] static bool isBoosterCode(std::string_view code);
};

} // namespace game::core::modules::gameplay
