#pragma once

#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"

namespace game::core::modules::gameplay {

// The boosters every mode has (the base booster classes of `GameplayController`). Each names
// its effect on the play; the messages go to the heroine's speech balloon.

/// "stop_time": the model clock and the shown clock stand still for `time` seconds and then run
/// on from where they stood (the frozen seconds never count). A use during a freeze restarts it
/// from that moment; freezes do not add up. Countdown sound, timer badge, sparkles on the clock.
class StopTimeBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;

protected:
    void createBadge() override;
};

/// "ZeroTime": the play clock starts again from zero (a time attack's countdown from its full
/// length).
class ZeroTimeBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "hint": the play area's booster hint, without sound. It neither waits for nor starts the hint
/// cooldown and does not count as a hint. Modes derive their own with a target and a sound.
class HintBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "hintTime": the hint cooldown is 1 second from the next hint on, for the rest of the play.
class HintTimeBooster : public GenericBooster {
public:
    /// The cooldown it leaves, in milliseconds.
    static constexpr int HINT_TIME = 1000;
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "slow_combo": every combo ring lasts 8 seconds for the rest of the play; the ring restarts now.
class SlowComboBooster : public GenericBooster {
public:
    static constexpr int SLOW_COMBO_TIME = 8;
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "fixed_combo": the multiplier becomes the card's `multiplier` and stays, the ring stops, and
/// wrong taps no longer break the combo. No message.
class FixedComboBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "max_combo": the multiplier jumps to the maximum and its ring restarts; the combo then runs
/// as usual.
class MaxComboBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "min_combo": the minimum multiplier becomes the card's `multiplier` (the model's minimum when
/// the card has none) for the rest of the play; every combo restarts there and the top bar keeps
/// showing it between combos.
class MinComboBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;
};

/// "freeze_combo": for `time` seconds (1 when the card has none) the multiplier neither rises
/// nor runs out; then the ring runs on. Wrong taps still break the combo.
class FreezeComboBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;

protected:
    void createBadge() override;
};

/// "AntiPenalty": for `time` seconds (1 when the card has none) wrong taps bring neither the
/// penalty, nor a combo break, nor the wrong-tap sound; at the end the wrong-tap count clears
/// and both come back.
class AntiPenaltyBooster : public GenericBooster {
public:
    using GenericBooster::GenericBooster;
    void execute() override;

protected:
    void createBadge() override;
    /// The effect's length: `boosterTiming`, or 1 second.
    [[nodiscard]] int effectSeconds() const { return boosterTiming > 0 ? boosterTiming : 1; }
};

} // namespace game::core::modules::gameplay
