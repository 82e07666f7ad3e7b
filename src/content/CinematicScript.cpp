/*
 * Registers frame scripts that drive a movie's timeline from its `scriptData`. The cinematic
 * script checks the balloon and end frames once, at attach, and the frame scripts it adds then
 * rely on the checked values. Control alternates from there: a balloon frame fills its text and
 * stops the movie, and a click on the next button plays on to the following stop. The first
 * balloon frame parses the texts into a root property that the later ones read. The padlock script
 * has a single stop, at its end, where it dispatches its own event.
 */
#include "content/CinematicScript.h"

#include "platform/host/Log.h"
#include "platform/movie/TimelineMovie.h"

#include <string>

namespace game::content {

namespace {
constexpr char TAG[] = "cinematics";

// A whole frame number of the movie, or 0.
int frameOf(const platform::Object& value, int frames) {
    // A fraction such as 12.0 is refused too, since JSON holds it as a float.
    if (!value.is_number_integer()) return 0;
    // Read as 64 bits so that a large number fails the range check below before it is narrowed to
    // int.
    const auto frame = value.get<long long>();
    return frame >= 1 && frame <= frames ? static_cast<int>(frame) : 0;
}
} // namespace

void CinematicScript::attach(platform::movie::TimelineMovie& movie) {
    const auto& data = movie.definition().scriptData;
    const int frames = movie.totalFrames();
    endFrame_ = data.is_object() ? frameOf(data.value("endFrame", platform::Object()), frames) : 0;
    if (endFrame_ == 0) {
        platform::host::log::warn(TAG, "a cinematic without a usable end frame ends on its last frame");
        endFrame_ = frames;
    }
    const platform::Object balloons =
        data.is_object() ? data.value("balloonFrames", platform::Object::array()) : platform::Object::array();
    if (balloons.is_array()) {
        for (const auto& value : balloons) {
            const int frame = frameOf(value, frames);
            const int previous = balloonFrames_.empty() ? 0 : balloonFrames_.back();
            // Kept frames rise strictly and stay below the end frame: 10, 10, 30, 20 with end
            // frame 40 keeps 10 and 30.
            if (frame > previous && frame < endFrame_)
                balloonFrames_.push_back(frame);
            else
                platform::host::log::warn(TAG, "a cinematic's balloon frame is left out: " + value.dump());
        }
    }

    movie.addFrameScript(1, [&movie] { movie.onClick(NEXT_BUTTON, [&movie] { movie.play(); }); });
    // Balloons are numbered by kept frames, so one left out moves the later ones down a number.
    // The lambdas hold `this` and the movie by reference, so both must outlive the frame scripts.
    for (std::size_t i = 0; i < balloonFrames_.size(); ++i)
        movie.addFrameScript(balloonFrames_[i], [this, &movie, i] { showBalloon(movie, i, i == 0); });
    movie.addFrameScript(endFrame_, [&movie] {
        movie.stop();
        movie.dispatchMovieEnded();
    });
}

void CinematicScript::showBalloon(platform::movie::TimelineMovie& movie, std::size_t index, bool first) {
    if (first) {
        const auto& texts = movie.property(TEXTS);
        if (texts.is_string()) {
            // Parsing without exceptions gives a discarded value for bad JSON, which the object
            // test below turns away.
            auto parsed = platform::Object::parse(texts.get<std::string>(), nullptr, false);
            if (parsed.is_object())
                movie.setProperty(PARSED_TEXTS, std::move(parsed));
            else
                platform::host::log::warn(
                    TAG, "the cinematic's texts are not a JSON object: the movie's own show");
        }
    }
    const auto& parsed = movie.property(PARSED_TEXTS);
    const std::string name = BALLOON_PREFIX + std::to_string(index + 1);
    if (parsed.is_object()) {
        const auto it = parsed.find(name);
        if (it != parsed.end() && it->is_string()) movie.setText(name, it->get<std::string>());
    }
    movie.stop();
}

void PadlockScript::attach(platform::movie::TimelineMovie& movie) {
    const auto& data = movie.definition().scriptData;
    int end = data.is_object() ? frameOf(data.value("endFrame", platform::Object()), movie.totalFrames()) : 0;
    if (end == 0) end = movie.totalFrames();
    movie.addFrameScript(end, [&movie] {
        movie.stop();
        movie.dispatchEventWith(ANIM_ENDED, true);
    });
}

} // namespace game::content
