/*
 * These tests check calls that a juggler makes later, either once after a delay or repeatedly at
 * an interval. Each test schedules a function with an owner, moves time forward by hand with
 * advanceTime, and then compares the number of calls with the state of the returned handle.
 * Nothing runs between advances, so the results are exact. A call leaves the juggler when it
 * completes, is cancelled or loses its owner, and a handle that has left can be reset and added
 * again.
 */
#include "platform/animation/Juggler.h"

#include "tests/support/AnimationTargets.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform::animation;

namespace {

class DelayedCallTest : public testing::Test {
protected:
    Juggler juggler;
    test_support::Owner owner;
    int calls = 0;
    // Captures the fixture, so a test that passes it on reads the result in `calls`.
    std::function<void()> count = [this] { ++calls; };
};

} // namespace

TEST_F(DelayedCallTest, CallsOnceAfterTheDelay) {
    auto c = juggler.delayedCall(count, 1.0, owner);
    juggler.advanceTime(0.5);
    EXPECT_EQ(calls, 0);
    // Time is now 1.25 s, past the delay of 1 s; the excess causes no second call.
    juggler.advanceTime(0.75);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(c->isComplete());
    EXPECT_FALSE(juggler.contains(c));

    juggler.delayedCall(count, 0.0, owner);
    juggler.advanceTime(0.0); // no delay: the first advance calls
    EXPECT_EQ(calls, 2);
}

TEST_F(DelayedCallTest, CancelAndReset) {
    auto c = juggler.delayedCall(count, 1.0, owner);
    juggler.advanceTime(0.5);
    c->cancel();
    EXPECT_TRUE(c->isCancelled());
    EXPECT_FALSE(juggler.contains(c));
    juggler.add(c); // added again: leaves without calling
    juggler.advanceTime(2.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(juggler.contains(c));

    // Reset while pending: the delay starts again from the reset.
    int other = 0;
    auto d = juggler.delayedCall(count, 1.0, owner);
    juggler.advanceTime(0.75);
    // The 0.75 s already waited is dropped: 0.75 s after the reset nothing has run, and the next
    // 0.25 s completes the new second. The old function is replaced too, so `calls` stays 0.
    d->reset([&] { ++other; }, 1.0);
    juggler.advanceTime(0.75);
    EXPECT_EQ(other, 0);
    juggler.advanceTime(0.25);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(calls, 0);
}

TEST_F(DelayedCallTest, ReaddingAfterCompletion) {
    auto c = juggler.delayedCall(count, 0.5, owner);
    juggler.advanceTime(0.5);
    ASSERT_TRUE(c->isComplete());

    juggler.add(c); // complete and not reset: leaves at the next advance without calling
    juggler.advanceTime(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(juggler.contains(c));

    c->reset(0.5); // same function
    juggler.add(c);
    juggler.advanceTime(0.5);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(c->isComplete());
}

TEST_F(DelayedCallTest, ReArmedFromItsOwnCallRunsOncePerAdvance) {
    // Declared before the lambda, which reaches its own handle through this variable.
    std::shared_ptr<DelayedCall> tick;
    tick = juggler.delayedCall(
        [&] {
            if (++calls < 3) {
                tick->reset(0.01);
                juggler.add(tick);
            }
        },
        0.01, owner);
    for (int frame = 1; frame <= 4; ++frame) {
        // One advance is fifty times the delay of 0.01 s, yet a call added again from inside
        // itself waits for the next advance. The count goes 1, 2, 3 and then stays at 3.
        juggler.advanceTime(0.5);
        EXPECT_EQ(calls, std::min(frame, 3)) << "frame " << frame;
    }
    EXPECT_TRUE(tick->isComplete());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(DelayedCallTest, RepeatedCalls) {
    auto three = juggler.repeatCall(count, 1.0, 3, owner);
    for (int i = 0; i < 5; ++i)
        juggler.advanceTime(1.0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(three->isComplete());

    // Forever, keeping its rhythm over long and short frames, until stopped.
    calls = 0;
    auto forever = juggler.repeatCall(count, 0.25, 0, owner);
    juggler.advanceTime(1.125); // 4 intervals, 0.125 s carried
    EXPECT_EQ(calls, 4);
    juggler.advanceTime(0.125);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(forever->repeatCount(), 0);
    forever->cancel();
    juggler.advanceTime(1.0);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(DelayedCallTest, OwnerGoneNeverCalls) {
    auto mortal = std::make_unique<test_support::Owner>();
    auto c = juggler.delayedCall(count, 1.0, *mortal);
    auto r = juggler.repeatCall(count, 0.25, 0, std::shared_ptr<test_support::Owner>());
    mortal.reset();
    juggler.advanceTime(2.0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(c->isCancelled());
    EXPECT_TRUE(r->isCancelled()); // a null owner counts as gone
    EXPECT_EQ(juggler.size(), 0u);

    // Owner destroyed by an earlier call of a repeating call.
    auto shared = std::make_shared<test_support::Owner>();
    auto killer = juggler.repeatCall(
        [&] {
            ++calls;
            shared.reset();
        },
        0.25, 0, shared);
    // Four intervals fit into this advance. The first call releases the only reference to the
    // owner, so the other three must not run.
    juggler.advanceTime(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(killer->isCancelled());
}
