#pragma once

#include "core/modules/gameplay/genericGameplay/boosters/EffectBoosters.h"

#include <string>
#include <vector>

namespace game::core::modules::gameplay {

class HiddenObjectModel;
class HiddenObjectView;

// The hidden-object mode's own boosters. The framework's `GenericBooster` owns the icon, the
// card's consumption, the uses and the grey-out; these say what one use does to the scene and
// the label panel. "Targets on show" are the targets on a label and not yet found, in target
// order.

/// The mode's "hint": the use sound, then the first target on show pulses in the scene (on a
/// small phone the scene zooms out first). The hint button is left alone: no cooldown, no hint
/// time, so the bonus for a level played without the hint button stays. With no target on show
/// (the last one was found) nothing is revealed and the use is spent.
class HOHintBooster : public HintBooster {
public:
    using HintBooster::HintBooster;
    void execute() override;
};

/// "glow": the use sound, then every target on show pulses at once. With none on show only the
/// sound plays.
class HOGlowingBooster : public GenericBooster {
public:
    /// The seconds handed to the scene with the names (the scene does not use them).
    static constexpr double GLOW_SECONDS = 3;
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "silhouette_time": the use sound; a held label uncovers its object's picture in
/// `SILHOUETTE_TIME` seconds for the rest of the level (an uncovering under way keeps its
/// length); the heroine says so for 3 seconds.
class HOSilhouetteBooster : public GenericBooster {
public:
    static constexpr double SILHOUETTE_TIME = 0.25;
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "HoverGlow": for `hoverTime` seconds the target on a label under a hovering mouse pointer
/// glows (touch screens have no hover, so there nothing glows; taps find as before), with the
/// countdown sound and a timer badge whose ring runs over the effect. The heroine announces it
/// for 3 seconds. The pending end is the booster's timed end, so disposing the booster (leaving
/// the level, a replay) cancels it. With two hover-glow cards used in one play the glow lasts
/// until the later end.
class HOGlowHoverBooster : public GenericBooster {
public:
    /// The effect's length when the card gives none.
    static constexpr int DEFAULT_HOVER_TIME = 10;
    /// `hoverTime` from the card's `time`, else `DEFAULT_HOVER_TIME`.
    HOGlowHoverBooster(GameplayController& controller, std::string shortCode, const platform::Object& params);
    void execute() override;

    /// Seconds the hover glow lasts.
    int hoverTime = DEFAULT_HOVER_TIME;
    /// True while this card's hover glow runs (its end is pending).
    [[nodiscard]] bool effectRuns() const;

protected:
    /// A `BadgeTimer` of `hoverTime` seconds and the card's uses.
    void createBadge() override;

private:
    [[nodiscard]] bool anotherHoverGlowRuns() const;
};

/// The names of the targets on show of `model`, in target order.
[[nodiscard]] std::vector<std::string> targetsOnShow(const HiddenObjectModel& model);

} // namespace game::core::modules::gameplay
