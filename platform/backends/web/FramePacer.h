#pragma once
// Which of the browser's animation frames run a game frame, so that frames keep the host's frame
// rate whatever the display's refresh rate: a schedule of due times one period apart; an
// animation frame at or just before the due time (within kToleranceMs, since animation frame times
// jitter) runs a frame and moves the schedule on by one period. When the schedule has fallen more
// than a period behind (a display slower than the frame rate, or a page that was hidden), it starts
// afresh from the frame just run, so frames never come in a burst to catch up.
//
// At 25 fps on a 60 Hz display this runs two or three animation frames apart, 25 frames a second
// on average; at 60 fps on 120 Hz every other one; on a display at or below the frame rate, every
// one. Plain arithmetic on the given times (milliseconds), so it is tested without a clock.

namespace platform::backends::web {

class FramePacer {
public:
    static constexpr double kToleranceMs = 3;

    /// True when the animation frame at `timeMs` should run a frame at `framesPerSecond`.
    bool due(double timeMs, int framesPerSecond) {
        const double period = 1000.0 / (framesPerSecond > 0 ? framesPerSecond : 60);
        if (started_ && timeMs < next_ - kToleranceMs) return false;
        next_ = (!started_ || next_ + period < timeMs) ? timeMs + period : next_ + period;
        started_ = true;
        return true;
    }
    /// The next animation frame runs a frame, and the schedule starts from it.
    void restart() { started_ = false; }

private:
    double next_ = 0;
    bool started_ = false;
};

} // namespace platform::backends::web
