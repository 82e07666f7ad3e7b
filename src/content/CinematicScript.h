#pragma once
// The script of the story cinematics and of the padlock movie (README.md beside this file).

#include "platform/movie/MovieScript.h"

#include <string>
#include <vector>

namespace game::content {

/// Drives a story cinematic: a scene that waits at each speech balloon for a tap on its next
/// button and announces its end with "MOVIE_ENDED".
///
/// The movie's `scriptData`: `balloonFrames`, the frames of the balloons `bocadillo1`,
/// `bocadillo2`, ... in order, and `endFrame`. Frame scripts:
/// - frame 1: a click on `nextButton` plays the timeline on from where it stands;
/// - the first balloon frame: the root property `textos` (the texts file of the player's
///   language, unparsed; null when there is none) is parsed into the root property
///   `bocadillos`; with texts, `bocadillo1` shows the text under "bocadillo1"; the movie stops;
/// - each further balloon frame n: with texts, `bocadillo<n>` shows the text under its own
///   name; the movie stops;
/// - the end frame: the movie stops and dispatches "MOVIE_ENDED" (bubbling) from its root.
///
/// Without texts (or with texts that are not a JSON object, or lack a balloon's key, or hold
/// something else than a text there) a balloon keeps the text the movie carries. Balloon frames
/// outside the movie, out of order or at or after the end frame are left out (logged); without
/// a usable end frame the last frame ends the movie.
class CinematicScript : public platform::movie::MovieScript {
public:
    static constexpr char NAME[] = "cinematic.v1";
    static constexpr char TEXTS[] = "textos";
    static constexpr char PARSED_TEXTS[] = "bocadillos";
    static constexpr char NEXT_BUTTON[] = "nextButton";
    static constexpr char BALLOON_PREFIX[] = "bocadillo";

    void attach(platform::movie::TimelineMovie& movie) override;

    /// The balloon frames and the end frame as the script uses them, after the checks above.
    [[nodiscard]] const std::vector<int>& balloonFrames() const { return balloonFrames_; }
    [[nodiscard]] int endFrame() const { return endFrame_; }

private:
    void showBalloon(platform::movie::TimelineMovie& movie, std::size_t index, bool first);

    std::vector<int> balloonFrames_;
    int endFrame_ = 1;
};

/// Drives the padlock movie: an unlock animation that stops on its last frame (`scriptData`
/// `endFrame` when given inside the movie) and dispatches "ANIM_ENDED" (bubbling) there.
class PadlockScript : public platform::movie::MovieScript {
public:
    static constexpr char NAME[] = "padlock.v1";
    static constexpr char ANIM_ENDED[] = "ANIM_ENDED";

    void attach(platform::movie::TimelineMovie& movie) override;
};

} // namespace game::content
