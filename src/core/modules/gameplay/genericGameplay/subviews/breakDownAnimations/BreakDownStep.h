#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/host/Object.h"

namespace game::core::modules::gameplay {

class BreakDownSubview;

/// One step of the results screen's presentation. A step reads the screen's results data and
/// named parts, animates them on the screen's juggler under the screen's animation owner (so
/// nothing of it runs once the screen is disposed) and calls the screen's `animationStep()`
/// exactly once, when it is done.
class BreakDownStep : public platform::events::EventDispatcher {
public:
    /// `bdView`: the results screen that owns the step (it outlives it).
    explicit BreakDownStep(BreakDownSubview& bdView) : bdView(bdView) {}

    /// Runs the step.
    virtual void start() = 0;
    /// Whether the step takes leaderboard replies (only the second does).
    [[nodiscard]] virtual bool offersLeaderboard() const { return false; }
    /// A leaderboard reply's entries list while the step runs (null: none yet).
    virtual void showLeaderboard(const platform::Object* data) { (void)data; }

protected:
    /// Tells the screen the step is over, once.
    void finish();

    BreakDownSubview& bdView;

private:
    bool finished_ = false;
};

} // namespace game::core::modules::gameplay
