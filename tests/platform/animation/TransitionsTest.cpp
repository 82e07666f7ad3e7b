/*
 * These tests check the easing curves that map a time ratio to a progress ratio, both the built-in
 * ones and those registered at run time. Curves are looked up by name, either through find, which
 * reports an unknown name as empty, or by making a Transition, which falls back to linear. The
 * built-in curves are tested at their ends, at points worked out by hand, and over a fine sampling
 * for their extremes. Registered names stay visible through the static functions of Transitions,
 * so checks on the list of names must allow for additions at its end.
 */
#include "platform/animation/Transitions.h"
#include "platform/animation/Transition.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using platform::animation::Transition;
using platform::animation::Transitions;

namespace {

struct Midpoint {
    const char* name;
    // Time ratio passed to the curve, from 0 to 1.
    float at;
    // Value the curve must return there, within 1e-5.
    float expected;
};

// Values of the curves' formulas at points where they are easy to work out by hand.
const Midpoint kMidpoints[] = {
    {"linear", 0.3f, 0.3f},
    {"easeIn", 0.5f, 0.125f},
    {"easeOut", 0.5f, 0.875f},
    {"easeInOut", 0.25f, 0.0625f}, // half of easeIn(0.5)
    {"easeInOut", 0.5f, 0.5f},
    {"easeInOut", 0.75f, 0.9375f},                 // 0.5 + half of easeOut(0.5)
    {"easeOutIn", 0.25f, 0.4375f},                 // half of easeOut(0.5)
    {"easeOutIn", 0.75f, 0.5625f},                 // 0.5 + half of easeIn(0.5)
    {"easeOutBounce", 0.5f, 0.765625f},            // second parabola: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75
    {"easeInBounce", 0.5f, 0.234375f},             // 1 - easeOutBounce(0.5)
    {"easeOutElastic", 0.15f, 1.0f + 0.35355339f}, // crest of the first swing: 1 + 2^-1.5
    {"easeInElastic", 0.85f, -0.35355339f},        // mirror of the above
    {"easeInOutBack", 0.5f, 0.5f},
    {"easeInOutElastic", 0.5f, 0.5f},
    {"easeInOutBounce", 0.5f, 0.5f},
};

// Samples 1001 evenly spaced points, both ends included. The search starts from 0, so the result
// is never above 0: a curve that does not dip below its start gives 0.
float minOver(const Transition& t) {
    float m = 0;
    for (int i = 0; i <= 1000; ++i)
        m = std::min(m, t(static_cast<float>(i) / 1000.0f));
    return m;
}

// Also starts from 0, which does no harm here because the curves tested end at 1.
float maxOver(const Transition& t) {
    float m = 0;
    for (int i = 0; i <= 1000; ++i)
        m = std::max(m, t(static_cast<float>(i) / 1000.0f));
    return m;
}

} // namespace

TEST(Transitions, EveryBuiltInStartsAtZeroAndEndsAtOne) {
    const char* names[] = {
        "linear",          "easeIn",           "easeOut",          "easeInOut",     "easeOutIn",
        "easeInBack",      "easeOutBack",      "easeInOutBack",    "easeOutInBack", "easeInElastic",
        "easeOutElastic",  "easeInOutElastic", "easeOutInElastic", "easeInBounce",  "easeOutBounce",
        "easeInOutBounce", "easeOutInBounce",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto f = Transitions::find(name);
        ASSERT_TRUE(f.has_value());
        EXPECT_NEAR((*f)(0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR((*f)(1.0f), 1.0f, 1e-5f);
        EXPECT_EQ(Transition(name).name(), name);
    }
    auto listed = Transitions::names();
    // Compares only the first 17 entries, in order. Names registered later may follow them without
    // failing the test.
    EXPECT_TRUE(std::equal(std::begin(names), std::end(names), listed.begin()));
}

TEST(Transitions, Midpoints) {
    for (const auto& m : kMidpoints) {
        SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(m.at));
        EXPECT_NEAR(Transition(m.name)(m.at), m.expected, 1e-5f);
    }
}

TEST(Transitions, BackAndElasticOvershootBounceStaysInside) {
    // Back: about 10 % beyond the range, on the side where the curve is slow.
    EXPECT_NEAR(minOver(Transition("easeInBack")), -0.1f, 0.005f);
    EXPECT_NEAR(maxOver(Transition("easeOutBack")), 1.1f, 0.005f);
    // Each half of an in-out curve is a half-size copy, so an overshoot of about 0.1 shrinks to
    // about 0.05. In the same way the elastic crest of 1.354 becomes 0.5 + 1.354 / 2, about 1.18,
    // hence the limit of 1.1 below.
    EXPECT_LT(minOver(Transition("easeInOutBack")), -0.04f);
    EXPECT_GT(maxOver(Transition("easeInOutBack")), 1.04f);
    EXPECT_GT(maxOver(Transition("easeOutElastic")), 1.3f);
    EXPECT_LT(minOver(Transition("easeInElastic")), -0.3f);
    EXPECT_GT(maxOver(Transition("easeInOutElastic")), 1.1f);
    for (const char* name : {"linear", "easeInOut", "easeOutBounce", "easeInBounce", "easeInOutBounce"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(minOver(Transition(name)), -1e-5f);
        EXPECT_LE(maxOver(Transition(name)), 1.0f + 1e-5f);
    }
}

TEST(Transitions, UnknownNameFallsBackToLinearAndIsReportedOnce) {
    // Must exist before the transitions are made, since the warning comes while they are being
    // constructed.
    platform::host::log::Capture capture;
    const Transition a("bogusCurve");
    const Transition b(std::string("bogusCurve"));
    const Transition c("otherBogusCurve");

    EXPECT_EQ(a.name(), "linear");
    EXPECT_FLOAT_EQ(a(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(b(0.7f), 0.7f);
    EXPECT_FALSE(Transitions::find("bogusCurve").has_value());
    std::size_t count = 0;
    // Adds 1 for each line that holds the name in quotes. Two transitions used it, but only one
    // line may appear.
    for (const auto& line : capture.lines())
        count += line.message.find("\"bogusCurve\"") != std::string::npos;
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(capture.contains("otherBogusCurve"));
    EXPECT_EQ(Transition("").name(), "linear");
    EXPECT_EQ(Transition(static_cast<const char*>(nullptr)).name(), "linear");
}

TEST(Transitions, CustomRegistration) {
    Transitions::registerTransition("squareForTest", [](float r) { return r * r; });
    const Transition t("squareForTest");
    EXPECT_EQ(t.name(), "squareForTest");
    EXPECT_FLOAT_EQ(t(0.5f), 0.25f);
    // A new name goes to the end of the list.
    EXPECT_EQ(Transitions::names().back(), "squareForTest");

    // Replacing it changes later lookups; a transition already made keeps its curve.
    Transitions::registerTransition("squareForTest", [](float r) { return r * r * r; });
    EXPECT_FLOAT_EQ(t(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Transition("squareForTest")(0.5f), 0.125f);

    platform::host::log::Capture capture;
    Transitions::registerTransition("", [](float r) { return r; });
    Transitions::registerTransition("emptyForTest", nullptr);
    // One warning for the empty name and one for the null function; the null one is not stored
    // either.
    EXPECT_EQ(capture.count(platform::host::log::Level::Warn), 2u);
    EXPECT_FALSE(Transitions::find("emptyForTest").has_value());
}
