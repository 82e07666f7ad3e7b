#pragma once

#include "core/view/GenericView.h"

#include <memory>

namespace platform::display {
class Quad;
}
namespace platform::movie {
class TimelineMovie;
}

namespace game::core::modules::gameplay {

/// A timeline movie played full screen: the movie on the overlay layer (native pixels, above
/// everything), placed and scaled over the 1500 x 844 design space as the display list shows
/// it, and, for a closable movie, a black veil at alpha 0.9 over the design space inside this
/// view (which goes on the display list like any screen).
///
/// While it plays the application runs at 25 frames a second; `cleanCinematic` takes the veil
/// and the movie away, sets 60 frames a second again and dispatches `CINEMATIC_END` (bubbling).
///
/// Still minimal: it plays what the loading animation needs (a looping movie, ended from
/// outside); the level's cinematics with their own ending and controls come with the level run.
class CinematicView : public view::GenericView {
public:
    static constexpr char CINEMATIC_END[] = "modules.gameplay.cinematics.end";
    static constexpr int CINEMATIC_FRAME_RATE = 25;
    static constexpr int NORMAL_FRAME_RATE = 60;
    static constexpr double VEIL_ALPHA = 0.9;

    struct RenderOptions {
        /// Lays the black veil behind the movie.
        bool closable = false;
    };

    explicit CinematicView(std::shared_ptr<platform::movie::TimelineMovie> movie);
    ~CinematicView() override;

    /// Puts the movie on the overlay layer and plays it from its first frame (see the class
    /// comment). A second call while it shows changes nothing.
    void renderView(const RenderOptions& options);
    /// `renderView` without the veil.
    void renderView();
    /// Ends the showing: veil and movie gone, 60 frames a second, `CINEMATIC_END`. Nothing
    /// happens when the movie is not showing.
    void cleanCinematic();

    [[nodiscard]] bool isShowing() const { return showing_; }
    [[nodiscard]] const std::shared_ptr<platform::movie::TimelineMovie>& movie() const { return movie_; }
    /// The veil while a closable movie shows; null otherwise.
    [[nodiscard]] const std::shared_ptr<platform::display::Quad>& veil() const { return veil_; }

private:
    std::shared_ptr<platform::movie::TimelineMovie> movie_;
    std::shared_ptr<platform::display::Quad> veil_;
    bool showing_ = false;
};

} // namespace game::core::modules::gameplay
