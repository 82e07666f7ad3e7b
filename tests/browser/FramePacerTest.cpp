// Which animation frames run a game frame, fed with made-up animation frame times.
#include "platform/backends/web/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::backends::web::FramePacer;

// Frames run out of `ticks` animation frames of a display at `hz` (with an alternating jitter).
int framesOver(FramePacer& pacer, double hz, int ticks, int fps, double jitterMs = 0, double startMs = 0,
               std::vector<int>* which = nullptr) {
    int frames = 0;
    for (int i = 0; i < ticks; ++i) {
        const double t = startMs + i * 1000.0 / hz + (i % 2 ? jitterMs : -jitterMs);
        if (pacer.due(t, fps)) {
            ++frames;
            if (which) which->push_back(i);
        }
    }
    return frames;
}

TEST(FramePacer, KeepsTheFrameRateOnAnyDisplay) {
    const struct {
        double hz;
        int fps;
        double jitter;
        int expected; // frames in 10 s
    } cases[] = {
        {60, 60, 0, 600}, {60, 60, 1.5, 600}, {120, 60, 0, 600}, {144, 60, 0, 600}, {50, 60, 0, 500},
        {60, 25, 0, 250}, {60, 25, 1.5, 250}, {144, 25, 0, 250}, {30, 25, 0, 250},  {24, 25, 0, 240},
    };
    for (const auto& c : cases) {
        FramePacer pacer;
        const int frames = framesOver(pacer, c.hz, int(c.hz * 10), c.fps, c.jitter);
        EXPECT_NEAR(frames, c.expected, 1) << c.hz << " Hz at " << c.fps << " fps";
    }
}

TEST(FramePacer, TwentyFiveOnSixtyHertzRunsTwoOrThreeAnimationFramesApart) {
    FramePacer pacer;
    std::vector<int> which;
    framesOver(pacer, 60, 600, 25, 0, 0, &which);
    for (std::size_t i = 1; i < which.size(); ++i) {
        const int gap = which[i] - which[i - 1];
        EXPECT_TRUE(gap == 2 || gap == 3) << "gap " << gap << " at " << i;
    }
}

TEST(FramePacer, AfterAPauseItStartsAfreshInsteadOfCatchingUp) {
    FramePacer pacer;
    framesOver(pacer, 60, 60, 25);
    // Five seconds without animation frames (a hidden page), then the display goes on.
    std::vector<int> which;
    framesOver(pacer, 60, 60, 25, 0, 6000, &which);
    ASSERT_FALSE(which.empty());
    EXPECT_EQ(which.front(), 0); // the first animation frame after the pause runs
    for (std::size_t i = 1; i < which.size(); ++i)
        EXPECT_GE(which[i] - which[i - 1], 2) << "a burst at " << i;
    EXPECT_NEAR(int(which.size()), 25, 1);
}

TEST(FramePacer, AChangeOfRateAppliesFromTheNextFrame) {
    FramePacer pacer;
    EXPECT_EQ(framesOver(pacer, 60, 60, 60), 60);
    EXPECT_NEAR(framesOver(pacer, 60, 60, 25, 0, 1000), 25, 1);
    EXPECT_NEAR(framesOver(pacer, 60, 60, 60, 0, 2000), 60, 1);
    pacer.restart();
    EXPECT_TRUE(pacer.due(2000.5, 25)); // right after a restart
}

} // namespace
