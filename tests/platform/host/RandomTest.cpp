/*
 * Checks that equal seeds give equal sequences and that results stay in range.
 */
#include "platform/host/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform::host;

TEST(SeededRandom, SameSeedSameSequenceAndRanges) {
    SeededRandom a(42), b(42);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const double x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        const auto n = a.nextInt(-2, 2);
        EXPECT_EQ(n, b.nextInt(-2, 2));
        seen.insert(n);
    }
    // Seeing all five values shows that both ends can be drawn; a bound left out would be missing
    // from the set.
    EXPECT_EQ(seen, (std::set<std::int64_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(a.nextInt(5, 5), 5);
    EXPECT_EQ(a.nextInt(5, 1), 5);
}
