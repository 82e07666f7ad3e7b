#pragma once

#include "core/controller/Controller.h"

#include <memory>

namespace platform::animation {
class DelayedCall;
}
namespace platform::movie {
class TimelineMovie;
}
namespace game::core::modules::gameplay {
class CinematicView;
}

namespace game::core::modules::loadingAnimation {

/// The loading animation a level run shows while it prepares the level, when that lasts longer
/// than `DELAY_SECONDS`: the built-in loading movie (`Loading_Quenra` of the embedded assets)
/// played full screen behind a veil.
///
/// Waiting starts at construction: a delayed call on the frame juggler. When it ends the movie is
/// made from the built-in package and arrives on the next frame; then, unless `stop` came
/// meanwhile, a `CinematicView` plays it (`renderView` with the veil) and is shown above
/// everything with the display service's `show`. `stop` ends the animation at whatever point it
/// has reached; the owner then disposes the manager and drops it. The emptied view stays on the
/// display until the next screen replaces everything.
///
/// Without the built-in movie (or without the display service) nothing is shown, with a warning.
class LoadingAnimationManager : public controller::Controller {
public:
    static constexpr double DELAY_SECONDS = 0.4;

    LoadingAnimationManager();
    ~LoadingAnimationManager() override;

    /// Ends the animation: the pending wait is cancelled, a movie still on its way is never
    /// shown, a movie on show is cleaned away. A second call does nothing.
    void stop();

    [[nodiscard]] bool isStopped() const { return stopped_; }
    /// The view once the movie shows, else null.
    [[nodiscard]] const std::shared_ptr<gameplay::CinematicView>& animationView() const {
        return animationView_;
    }

    void dispose() override;

private:
    void onDelayEnded();
    void onMovieLoaded(const std::shared_ptr<platform::movie::TimelineMovie>& movie);
    [[nodiscard]] static std::shared_ptr<platform::movie::TimelineMovie> makeMovie();

    bool stopped_ = false;
    std::shared_ptr<platform::animation::DelayedCall> delay_;
    std::shared_ptr<platform::animation::DelayedCall> arrival_;
    std::shared_ptr<gameplay::CinematicView> animationView_;
};

} // namespace game::core::modules::loadingAnimation
