#pragma once

#include "core/modules/gameplay/GameplayTypes.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"

#include <memory>

namespace game::core::modules::gameplay {

class HiddenObjectModel;
class HiddenObjectView;

/// The controller of the hidden-object mode (level type "ho"): the generic game-mode controller
/// with the mode's model, view, view controller and set-up state, the label count of the device
/// (`NUM_LABELS`: 6, or 3 on a small phone) and the finds, which it forwards to the current state.
class HiddenObjectController : public GameplayController {
public:
    /// The booster cards a hidden-object level takes before it starts. Inline, so that it is made
    /// before the level types' table that copies it.
    static inline const AcceptedBoosters acceptedBoosters = {
        {"BOOSTER_HINT_4", true},           {"BOOSTER_HINT_2", true},
        {"BOOSTER_COMBO_FIXED_2", true},    {"BOOSTER_COMBO_FIXED_3", true},
        {"BOOSTER_SLOW_COMBO", true},       {"BOOSTER_MAX_COMBO", true},
        {"BOOSTER_FREEZE_COMBO_8_1", true}, {"BOOSTER_FREEZE_COMBO_12_1", true},
        {"BOOSTER_MIN_COMBO_2", true},      {"BOOSTER_MIN_COMBO_3", true},
        {"BOOSTER_STOP_TIME_10_1", true},   {"BOOSTER_STOP_TIME_10_2", true},
        {"BOOSTER_STOP_TIME_10_4", true},   {"BOOSTER_STOP_TIME_5_1", true},
        {"BOOSTER_STOP_TIME_5_2", true},    {"BOOSTER_STOP_TIME_5_4", true},
        {"BOOSTER_GLOW_1", true},           {"BOOSTER_SILHOUETTE", true},
        {"BOOSTER_HINT_TIME_1", true},      {"BOOSTER_ZERO_TIME", true},
        {"BOOSTER_ANTIPENALTY_10_1", true}, {"BOOSTER_ANTIPENALTY_5_2", true},
        {"BOOSTER_HOVERGLOW_5_1", true},    {"BOOSTER_HOVERGLOW_10_1", true},
    };
    /// Labels shown at once on most devices.
    static constexpr int LABELS = 6;
    /// Labels shown at once on a small phone.
    static constexpr int SMALL_PHONE_LABELS = 3;

    /// Decides the label count (`SmallPhone::current()`); `create` runs the rest.
    explicit HiddenObjectController(PassKey key);

    /// Labels shown at once.
    int NUM_LABELS = LABELS;

    /// A find from the scene ({index, x, y, name}) for the current state; with no current state an
    /// analytics error (severity "critical") and nothing else. A state that takes no finds
    /// (set-up, finish) ignores it.
    void objectFound(const platform::Object& data);

    /// The mode's model and view (null after `dispose`).
    [[nodiscard]] HiddenObjectModel* hoModel() const;
    [[nodiscard]] HiddenObjectView* hoView() const;

protected:
    /// The base booster classes, then the mode's own: "hint" `HOHintBooster`, "glow"
    /// `HOGlowingBooster`, "silhouette_time" `HOSilhouetteBooster`, "HoverGlow" `HOGlowHoverBooster`.
    void initializeBoosterClasses() override;
    void initializeMVC(const ModeStartData& data) override;
    std::shared_ptr<GameplayState> makeSetUpState() override;
};

} // namespace game::core::modules::gameplay
