#pragma once

#include "core/modules/gameplay/GameplayTypes.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"

#include <string>

namespace game::core::modules::gameplay {

class SevenDiffModel;
class SevenDiffView;

/// The seven-differences mode ("7Diff" levels): the scene's window shown twice side by side, the
/// player taps the items one copy lacks. Made through `GameplayController::create`.
class SevenDiffController : public GameplayController {
public:
    /// The booster codes a seven-differences level takes. Inline, so that it is made before the
    /// level types' table that copies it (that table's file includes this header).
    inline static const AcceptedBoosters acceptedBoosters = {
        {"BOOSTER_HINT_4", true},           {"BOOSTER_HINT_2", true},
        {"BOOSTER_COMBO_FIXED_2", true},    {"BOOSTER_COMBO_FIXED_3", true},
        {"BOOSTER_SLOW_COMBO", true},       {"BOOSTER_MAX_COMBO", true},
        {"BOOSTER_FREEZE_COMBO_8_1", true}, {"BOOSTER_FREEZE_COMBO_12_1", true},
        {"BOOSTER_MIN_COMBO_2", true},      {"BOOSTER_MIN_COMBO_3", true},
        {"BOOSTER_STOP_TIME_10_1", true},   {"BOOSTER_STOP_TIME_10_2", true},
        {"BOOSTER_STOP_TIME_10_4", true},   {"BOOSTER_STOP_TIME_5_1", true},
        {"BOOSTER_STOP_TIME_5_2", true},    {"BOOSTER_STOP_TIME_5_4", true},
        {"BOOSTER_HINT_TIME_1", true},      {"BOOSTER_ZERO_TIME", true},
        {"BOOSTER_ANTIPENALTY_10_1", true}, {"BOOSTER_ANTIPENALTY_5_2", true},
    };

    using GameplayController::GameplayController;

    /// A tap's candidate list (SevenDiffEvent::OBJECT_FOUND); only the playing state acts on it.
    void objectFound(const platform::Object& candidates);

    /// The mode's model and view (null after `dispose`).
    [[nodiscard]] SevenDiffModel* diffModel() const;
    [[nodiscard]] SevenDiffView* diffView() const;

protected:
    /// Model from the start record (chapter, level, difficulty, names, extraData, type,
    /// challenge), view from its extraData, view controller, then the special-event check.
    void initializeMVC(const ModeStartData& data) override;
    /// The base boosters, with the mode's own "hint".
    void initializeBoosterClasses() override;
    std::shared_ptr<GameplayState> makeSetUpState() override;
};

} // namespace game::core::modules::gameplay
