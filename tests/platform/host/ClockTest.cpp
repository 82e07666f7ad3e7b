/*
 * Checks that the manual clock moves its wall and monotonic times as told, and that the system
 * clock reads its zone offset afresh after TZ changes.
 */
#include "platform/host/Clock.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform::host;

TEST(ManualClock, MovesOnlyWhenAdvanced) {
    ManualClock clock(1'000'000);
    EXPECT_EQ(clock.wallMs(), 1'000'000);
    EXPECT_EQ(clock.monotonicMs(), 0);
    clock.advance(250);
    // Were this step back applied, both clocks would show 150 instead of 250 milliseconds gone by.
    clock.advance(-100); // ignored
    EXPECT_EQ(clock.wallMs(), 1'000'250);
    EXPECT_EQ(clock.monotonicMs(), 250);
    clock.setWallMs(5); // the user changed the system time: the monotonic clock does not follow
    EXPECT_EQ(clock.monotonicMs(), 250);
    clock.setZoneOffsetMinutes(120);
    EXPECT_EQ(clock.zoneOffsetMinutes(), 120);
}

TEST(SystemClock, ZoneOffsetFollowsTheTZVariable) {
    SystemClock clock;
    EXPECT_GE(clock.monotonicMs(), 0);
    EXPECT_GT(clock.wallMs(), 1'600'000'000'000); // after 2020
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC-3", 1); // POSIX: three hours east of UTC
    // Makes the C library read the new TZ value before the offset is asked for.
    tzset();
    EXPECT_EQ(clock.zoneOffsetMinutes(), 180);
    setenv("TZ", "UTC+5:30", 1);
    tzset();
    EXPECT_EQ(clock.zoneOffsetMinutes(), -330);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Reloads the restored zone, so later tests in this process do not run with the one set above.
    tzset();
}
