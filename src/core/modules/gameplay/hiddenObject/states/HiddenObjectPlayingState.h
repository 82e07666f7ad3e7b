#pragma once

#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "platform/host/Object.h"

#include <memory>

namespace platform::animation {
class DelayedCall;
}

namespace game::core::modules::gameplay {

/// The hidden-object play: each find (its sound, count, combo, points, the special objects, the
/// next label, the end of the level) and the hint, on top of the generic play rules.
class HiddenObjectPlayingState : public PlayingState {
public:
    /// The rising series of find sounds tops out at this step.
    static constexpr int FIND_SOUND_TOP = 9;
    /// Seconds between the last find and the finish.
    static constexpr double COMPLETION_DELAY = 1.5;
    /// Seconds the heroine says an item's message.
    static constexpr double MESSAGE_SECONDS = 2;

    using PlayingState::PlayingState;
    ~HiddenObjectPlayingState() override;

    /// One find {index, x, y, name} from the scene. A find of a name that is no active target
    /// (none, unknown, already found, a second report of one tap) is not counted (logged).
    virtual void objectFound(const platform::Object& data);

protected:
    /// The playing render with the targets and the label count; the first labelled targets become
    /// active.
    void updateView() override;
    std::shared_ptr<GameplayState> makeFinishState() override;
    /// The base cool-down and sound, then the first active target pulses.
    void activateHint() override;

private:
    void specialFound(const platform::Object& data);
    void handleFind(const platform::Object& data);

    std::shared_ptr<platform::animation::DelayedCall> finishDC_;
};

} // namespace game::core::modules::gameplay
