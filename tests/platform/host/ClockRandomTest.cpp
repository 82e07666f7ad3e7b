/*
 * Checks the host's clocks, its seeded random generator and the reading of a language from a
 * locale name. The groups are independent, but the system clock test changes the TZ variable of
 * the whole process and has to put it back.
 */
#include "platform/host/Clock.h"
#include "platform/host/DeviceInfo.h"
#include "platform/host/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform::host;

TEST(ManualClock, MovesOnlyWhenAdvanced) {
    // The start value sets the wall clock only; the monotonic one counts from zero.
    ManualClock clock(1'000'000);
    EXPECT_EQ(clock.wallMs(), 1'000'000);
    EXPECT_EQ(clock.monotonicMs(), 0);
    clock.advance(250);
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
    // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC-3", 1); // POSIX: three hours east of UTC
    tzset();
    EXPECT_EQ(clock.zoneOffsetMinutes(), 180);
    setenv("TZ", "UTC+5:30", 1);
    tzset();
    // POSIX signs are reversed: UTC+5:30 lies west, so the offset is -(5 * 60 + 30) = -330
    // minutes.
    EXPECT_EQ(clock.zoneOffsetMinutes(), -330);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(SeededRandom, SameSeedSameSequenceAndRanges) {
    SeededRandom a(42), b(42);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const double x = a.next();
        // Both generators must receive the same calls in the same order, or their sequences would
        // part.
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        const auto n = a.nextInt(-2, 2);
        EXPECT_EQ(n, b.nextInt(-2, 2));
        seen.insert(n);
    }
    // Both bounds are included: -2 to 2 gives five values.
    EXPECT_EQ(seen, (std::set<std::int64_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(a.nextInt(5, 5), 5);
    // A reversed range yields its first argument.
    EXPECT_EQ(a.nextInt(5, 1), 5);
}

TEST(DeviceInfo, LanguageFromLocale) {
    // Two letters followed by the end or a separator are lowercased and used; "deu", "1x" and "C"
    // fall back to "en".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"es_ES.UTF-8", "es"}, {"en-GB", "en"}, {"PT", "pt"}, {"fr@euro", "fr"}, {"C", "en"},
        {"POSIX", "en"},       {"", "en"},      {"1x", "en"}, {"deu", "en"},     {"de.UTF-8", "de"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(languageFromLocale(locale), language) << locale;
}
