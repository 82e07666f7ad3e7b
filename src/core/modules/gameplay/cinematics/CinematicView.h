#pragma once

#include "core/modules/gameplay/cinematics/CinematicEvent.h"
#include "core/view/GenericView.h"

#include <memory>
#include <string>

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
/// view (which goes on the display list like any screen, under the overlay, and takes the
/// touches meant for the screen below).
///
/// On a device whose system text names an "iPad2" the movie is drawn at 0.95 of that size,
/// centred on the same space.
///
/// While it plays the application runs at 25 frames a second. The movie ends the showing itself
/// with its bubbling "MOVIE_ENDED" (the view listens from construction on); a caller can end it
/// at any time with `cleanCinematic`, which takes the veil and the movie away, sets 60 frames a
/// second again and dispatches `CINEMATIC_END` (bubbling). Showings are not counted: the end
/// of any one sets 60 frames a second.
class CinematicView : public view::GenericView {
public:
    static constexpr const char* CINEMATIC_END = CinematicEvent::CINEMATIC_END;
    static constexpr int CINEMATIC_FRAME_RATE = 25;
    static constexpr int NORMAL_FRAME_RATE = 60;
    static constexpr double VEIL_ALPHA = 0.9;
    /// The movie's size on the small tablet, of the design space's.
    static constexpr double SMALL_TABLET_SCALE = 0.95;

    struct RenderOptions {
        /// Lays the black veil behind the movie.
        bool closable = false;
    };

    /// Keeps the movie (null: nothing is ever shown) and listens for its "MOVIE_ENDED".
    explicit CinematicView(std::shared_ptr<platform::movie::TimelineMovie> movie);
    ~CinematicView() override;

    /// Puts the movie on the overlay layer and plays it from its first frame (see the class
    /// comment). A second call, a call after the showing ended and a call without a movie
    /// change nothing.
    void renderView(const RenderOptions& options);
    /// `renderView` without the veil.
    void renderView();
    /// Ends the showing: veil and movie gone, 60 frames a second, the movie no longer heard,
    /// `CINEMATIC_END`. Nothing happens when the movie is not showing.
    void cleanCinematic();

    /// Lets go of the movie (ending a showing that still runs, without `CINEMATIC_END`) and
    /// disposes the view. The caller takes the view off the screen first.
    void dispose() override;

    [[nodiscard]] bool isShowing() const { return showing_; }
    [[nodiscard]] const std::shared_ptr<platform::movie::TimelineMovie>& movie() const { return movie_; }
    /// The veil while a closable movie shows; null otherwise.
    [[nodiscard]] const std::shared_ptr<platform::display::Quad>& veil() const { return veil_; }

    /// Whether a device's system text is that of the small tablet the movie is drawn smaller on.
    [[nodiscard]] static bool isSmallTablet(const std::string& osText);

private:
    void onMovieEnded();
    void takeMovieAway();

    std::shared_ptr<platform::movie::TimelineMovie> movie_;
    std::shared_ptr<platform::display::Quad> veil_;
    bool showing_ = false;
};

} // namespace game::core::modules::gameplay
