/*
 * Runs one table of texts through both number parsers and expects the same answer from each: a
 * double if the whole text is a number, otherwise an empty optional. Infinity and NaN have a test
 * of their own. The parser's name goes into each failure message, since the loops share their
 * checks.
 */
#include "platform/host/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace platform::host;

namespace {

// Both implementations must give the same answers: the native build uses std::from_chars, the
// web build the strtod one, and only the native build runs these tests.
const std::pair<const char*, std::function<std::optional<double>(std::string_view)>> kParsers[] = {
    {"parseDouble", parseDouble},
    {"parseDoubleWithStrtod", parseDoubleWithStrtod},
};

} // namespace

TEST(ParseDouble, AcceptsDecimalNumbersWhollyAndNothingElse) {
    struct Case {
        // A std::string, not a char pointer, so that a text can contain a zero byte.
        std::string text;
        std::optional<double> value;
    };
    // The whole text must be used up: "1px" starts with a number and "infinite" with "inf", yet
    // both are refused for what follows. The same holds for "1" with a zero byte after it, which
    // code working on C strings would take for a plain 1. A value too small for a double is
    // refused ("1e-400"), but "0e-999" is exactly zero and stays valid.
    const Case cases[] = {
        {"0", 0.0},
        {"1", 1.0},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"1.", 1.0},
        {"007", 7.0},
        {"2.5e1", 25.0},
        {"2.5E-1", 0.25},
        {"1e+2", 100.0},
        {"-1.25e-3", -0.00125},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"0.1", 0.1},
        {"1e308", 1e308},
        {"4.9e-324", 4.9e-324}, // the smallest subnormal still counts
        {"0e-999", 0.0},
        // Refused: empty, signs and spaces the caller must trim, trailing garbage, other bases.
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"1px", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1e5.5", std::nullopt},
        {"1..2", std::nullopt},
        {"--1", std::nullopt},
        {"e5", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
        {"fast", std::nullopt},
        {"infinite", std::nullopt},
        {"nan(", std::nullopt},
        {"nan(a b)", std::nullopt},
        // Out of the range of double.
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1e-400", std::nullopt},
    };
    for (const auto& [name, parse] : kParsers) {
        for (const auto& c : cases) {
            const auto got = parse(c.text);
            // Comparing optionals covers both the refusal and the value, and the values must match
            // exactly, without tolerance.
            EXPECT_EQ(got, c.value) << name << "(\"" << c.text << "\")";
            // 0.0 and -0.0 compare equal, so the sign needs its own check.
            if (got && c.value) {
                EXPECT_EQ(std::signbit(*got), std::signbit(*c.value)) << name << " " << c.text;
            }
        }
    }
}

TEST(ParseDouble, InfinityAndNanInAnyCase) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [name, parse] : kParsers) {
        for (const char* text : {"inf", "INF", "Infinity", "infinity"})
            EXPECT_EQ(parse(text), inf) << name << text;
        EXPECT_EQ(parse("-inf"), -inf) << name;
        for (const char* text : {"nan", "NaN", "nan()", "nan(abc_123)", "-nan"}) {
            const auto got = parse(text);
            // Must stop the test here, since reading an empty optional on the next line would be
            // undefined.
            ASSERT_TRUE(got) << name << " " << text;
            // NaN is unequal even to itself, so it cannot be checked by comparison as in the table
            // above.
            EXPECT_TRUE(std::isnan(*got)) << name << " " << text;
        }
    }
}
