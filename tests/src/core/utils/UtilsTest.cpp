/*
 * Checks how Utils reads date stamps and works out when a wait is over. The clock is set through
 * setClock() and shared by the whole process, so a test that installs one must put null back.
 * Tests based on the fixture repeat their checks under several time zones, because the results
 * must not depend on the device's zone. checkDateInterval() gives the end of a wait, and
 * timeLeft() measures that end against the same clock.
 */
#include "core/utils/Utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using game::core::utils::Date;
using game::core::utils::Utils;
using namespace std::chrono;

namespace {

// A clock standing at `moment`.
std::shared_ptr<platform::host::ManualClock> clockAt(Date moment) {
    return std::make_shared<platform::host::ManualClock>(moment.time_since_epoch().count());
}

// Built from calendar days in UTC without asking the C library for local time, so expected values
// stay the same while TZ changes.
Date at(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return time_point_cast<milliseconds>(sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} +
                                         seconds{ss});
}

// Runs the body under each of a few device time zones (POSIX rules, so no zone database is
// needed), restoring the original zone afterwards.
class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied, because the pointer from getenv() may become invalid with the next
        // setenv().
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // Changing the variable is not enough: tzset() makes the C library read it again.
        tzset();
        Utils::setClock(nullptr);
    }
    template <class Body> void forEachZone(Body body) {
        // In POSIX rules the sign is reversed, so IST-5:30 lies five and a half hours east of UTC.
        // The four cover no change of clocks, summer time in the north, a half-hour offset and
        // summer time in the south.
        for (const char* zone :
             {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
            SCOPED_TRACE(zone);
            setenv("TZ", zone, 1);
            tzset();
            body();
        }
    }

private:
    // Empty when TZ was not set at all, which is restored by unsetting it and not by storing an
    // empty text.
    std::optional<std::string> saved_;
};

} // namespace

TEST_F(UtilsTest, DateFormatterReadsBackendStampsAsTheirWallClockTime) {
    struct Case {
        const char* stamp;
        std::optional<Date> expected;
    };
    const Date june = at(2015, 6, 1, 12, 34, 56);
    // Fractions are cut and not rounded: 59.999 seconds read as 59. Impossible dates give nothing
    // instead of rolling over, so 29 February passes in 2016 and fails in 2015.
    const std::vector<Case> cases = {
        {"2015-06-01T12:34:56.789Z", june},
        {"2015-06-01T12:34:56Z", june},
        {"2015-06-01t12:34:56.1z", june},
        {"2015-06-01T12:34Z", at(2015, 6, 1, 12, 34, 0)},
        {"2015-06-01", at(2015, 6, 1, 0, 0, 0)},
        {"2016-02-29T23:59:59.999Z", at(2016, 2, 29, 23, 59, 59)},
        {"", std::nullopt},
        {"not a date", std::nullopt},
        {"2015-13-01T00:00:00Z", std::nullopt},
        {"2015-02-29T00:00:00Z", std::nullopt},
        {"2015-06-01T24:00:00Z", std::nullopt},
        {"2015-06-01T12:60:00Z", std::nullopt},
        {"2015-06-01T12:34:56+02:00", std::nullopt},
        {"2015-06-01T12:34:56Z words", june}, // letters are spaces, whatever they spell
        {"2015-06-01T12:34:56Z 7", std::nullopt},
    };
    forEachZone([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.stamp);
            EXPECT_EQ(Utils::dateFormatter(c.stamp), c.expected);
        }
    });
}

TEST_F(UtilsTest, CheckDateIntervalGivesTheEndOfARunningWaitOrNone) {
    const Date now = at(2021, 3, 14, 6, 30, 0); // a daylight-saving change lies within the hours before
    const double limit = 18;
    struct Case {
        const char* name;
        milliseconds writtenAgo; // negative: in the future
        std::optional<milliseconds> expectedLeft;
    };
    // The limit is 18 hours, so five hours ago leaves 13, and a stamp two hours ahead leaves 20.
    // At exactly 18 hours the wait is over; one millisecond earlier it still runs.
    const std::vector<Case> cases = {
        {"five hours ago", hours{5}, hours{13}},
        {"exactly the limit ago", hours{18}, std::nullopt},
        {"just under the limit", hours{18} - milliseconds{1}, milliseconds{1}},
        {"long ago", hours{19}, std::nullopt},
        {"in the future", -hours{2}, hours{20}},
    };
    auto clock = clockAt(now);
    Utils::setClock(clock);
    forEachZone([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Date written = now - c.writtenAgo;
            const auto end = Utils::checkDateInterval(written, limit);
            ASSERT_EQ(end.has_value(), c.expectedLeft.has_value());
            if (end) {
                EXPECT_EQ(*end, written + hours{18});
                EXPECT_EQ(Utils::timeLeft(*end), *c.expectedLeft);
            }
        }
    });
}

TEST(DateInterval, LimitIsCutToWholeMillisecondsAndBrokenLimitsCountAsOver) {
    const Date now = at(2020, 1, 1, 0, 0, 0);
    Utils::setClock(clockAt(now));
    // Half an hour is 30 minutes, counted from the stamp: 10 have passed, so the end lies 20
    // minutes ahead.
    EXPECT_EQ(Utils::checkDateInterval(now - minutes{10}, 0.5), now + minutes{20});
    // 1e-7 hours is 0.36 ms, cut to 0: any past or present stamp is over.
    EXPECT_EQ(Utils::checkDateInterval(now, 1e-7), std::nullopt);
    EXPECT_EQ(Utils::checkDateInterval(now, std::nan("")), std::nullopt);
    EXPECT_EQ(Utils::checkDateInterval(now, std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_TRUE(Utils::checkDateInterval(now, 1e300).has_value()); // held back from overflowing
    // These tests do not use the fixture, so the clock has to be put back here.
    Utils::setClock(nullptr);
}

TEST(DateInterval, WorksOnStampsReadByDateFormatter) {
    const auto written = Utils::dateFormatter("2015-06-01T12:34:56.789Z");
    ASSERT_TRUE(written.has_value());
    Utils::setClock(clockAt(*written + hours{5}));
    const auto end = Utils::checkDateInterval(*written, 18);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(duration_cast<minutes>(Utils::timeLeft(*end)), hours{13});
    Utils::setClock(nullptr);
}
