#include "core/modules/mainGame/AppVersion.h"

#include <gtest/gtest.h>

namespace {

using game::core::modules::mainGame::AppVersion;
using platform::Object;

TEST(AppVersion, ComparesByTheNumbersOfItsParts) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},      // ten is above nine, whatever the text says
        {"1.9", "1.10", -1},     //
        {"2.6", "2.6", 0},       //
        {"2.6.1", "2.6", 1},     // a longer version is above its own beginning
        {"2.6", "2.6.0", 0},     // a missing part counts as 0
        {"1.0And", "1.0", 0},    // letters after a part's digits do not count
        {"1.0And.b", "1.1", -1}, // nor does the segments mark
        {"10.0", "9.99", 1},     //
        {"", "0", 0},            //
        {"99999999999999999999.1", "99999999999999999999.2", -1}, // long parts do not overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(AppVersion::compare(c.a, c.b), c.expected);
        EXPECT_EQ(AppVersion::compare(c.b, c.a), -c.expected);
    }
}

TEST(AppVersion, AMinimumOfAnyFormBlocksOnlyOlderBuilds) {
    struct Case {
        const char* version;
        Object minVersion;
        bool below;
    };
    const Case cases[] = {
        {"1.10", "1.9", false},   {"1.9", "1.10", true},
        {"2.6", "2.6", false},    {"2.6.1", "2.6", false},
        {"2.5.9", "2.6", true},   {"1.0And", 2.6, true},
        {"3.0", 2.6, false},      {"build", 2.6, false}, // no number at all: never below a number
        {"1.0", Object(), false}, {"1.0", Object::object(), false},
        {"1.0", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " vs " + c.minVersion.dump());
        EXPECT_EQ(AppVersion::isBelowMinimum(c.version, c.minVersion), c.below);
    }
}

} // namespace
