/*
 * These tests check how tweens move an object's properties over time, with a juggler as the clock.
 * Most tests start a tween on the shared box, advance by chosen steps, and compare the position,
 * the order of the callbacks and the final state of the tween. Time flows from the juggler through
 * delay, passes and repeats, and what is left of a step carries into the next pass of the same
 * tween but not into a following tween. Tweens whose target or owner has gone must end without
 * further callbacks, and several tests destroy these from inside a callback to prove it.
 */
#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/host/Log.h"

#include "tests/support/AnimationTargets.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform::animation;
using test_support::ALPHA;
using test_support::Box;
using test_support::X;
using test_support::Y;

namespace {

class TweenTest : public testing::Test {
protected:
    Juggler juggler;
    std::shared_ptr<Box> box = std::make_shared<Box>();
    std::vector<std::string> log;

    // Replaces the four callbacks and keeps every other option passed in. A test that wants its
    // own callback must therefore set it on the returned copy, as assigning it beforehand would be
    // lost.
    TweenOptions logging(TweenOptions o = {}) {
        o.onStart = [this] { log.push_back("start"); };
        o.onUpdate = [this] { log.push_back("update"); };
        o.onRepeat = [this] { log.push_back("repeat"); };
        o.onComplete = [this] { log.push_back("complete"); };
        return o;
    }
    // Advances by each step and returns x after each.
    std::vector<double> xsAfter(std::initializer_list<double> steps) {
        std::vector<double> out;
        for (double s : steps) {
            juggler.advanceTime(s);
            out.push_back(box->x);
        }
        return out;
    }
};

} // namespace

TEST_F(TweenTest, ValuesAlongTheTimeWithTransitionAndSeveralProperties) {
    box->y = 10;
    auto t = juggler.tween(box, 1.0, {{X, 100}, {Y, 20}, {ALPHA, 0}});
    // The steps add up: x is 25 at 0.25 s and 50 at 0.5 s. The other properties follow the same
    // progress, so y is halfway from 10 to 20.
    EXPECT_EQ(xsAfter({0.25, 0.25}), (std::vector<double>{25, 50}));
    EXPECT_DOUBLE_EQ(box->y, 15);
    EXPECT_FLOAT_EQ(box->alpha, 0.5f);
    EXPECT_FLOAT_EQ(t->progress(), 0.5f);
    EXPECT_EQ(xsAfter({0.75}), (std::vector<double>{100})); // overshooting time ends exactly on the end
    EXPECT_TRUE(t->isComplete());
    EXPECT_FALSE(juggler.contains(t));

    box->x = 0;
    juggler.tween(box, 1.0, {{X, 100}}, {.transition = "easeIn"});
    // easeIn gives 0.125 at half time, so x is 12.5 instead of 50.
    EXPECT_EQ(xsAfter({0.5, 0.5}), (std::vector<double>{12.5, 100}));
}

TEST_F(TweenTest, DelayReadsStartValuesWhenThePassStarts) {
    auto t = juggler.tween(box, 1.0, {{X, 100}}, logging({.delay = 0.5}));
    juggler.advanceTime(0.25);
    EXPECT_FALSE(t->isStarted());
    EXPECT_TRUE(log.empty());
    box->x = 20;                                          // moved by someone else during the delay
    EXPECT_EQ(xsAfter({0.5}), (std::vector<double>{40})); // 0.25 s into the pass: 20 + 80 / 4
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));
}

TEST_F(TweenTest, RepeatWithReverseCarriesTimeAcrossPasses) {
    auto t = juggler.tween(box, 1.0, {{X, 100}}, logging({.repeatCount = 3, .reverse = true}));
    EXPECT_EQ(xsAfter({0.5, 0.75, 0.5, 0.5, 0.75}), (std::vector<double>{50, 75, 25, 25, 100}));
    // pass 1: 50; pass 1 ends (100) and 0.25 s carry into reversed pass 2: 75; then 25; pass 2
    // ends on 0 and 0.25 s carry into pass 3: 25; pass 3 ends on 100.
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(std::count(log.begin(), log.end(), "repeat"), 2);
    // onStart belongs to the whole tween, not to a pass, and onRepeat runs between passes: three
    // passes give one start and two repeats.
    EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 1);
    EXPECT_EQ(log.back(), "complete");
}

TEST_F(TweenTest, RepeatWithoutReverseRestartsAndRepeatDelayWaits) {
    juggler.tween(box, 1.0, {{X, 100}}, {.repeatCount = 2, .repeatDelay = 0.5});
    // Step by step: pass 1 ends on 100; 0.25 s of the pause leaves x there; the next 0.5 s uses up
    // the remaining 0.25 s of pause and goes 0.25 s into pass 2, which restarts from 0, so x is
    // 25; the last 0.75 s ends it on 100.
    EXPECT_EQ(xsAfter({1.0, 0.25, 0.5, 0.75}), (std::vector<double>{100, 100, 25, 100}));
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, ForeverYoyoNeverCompletes) {
    auto t = juggler.tween(box, 0.5, {{X, 10}}, {.repeatCount = 0, .reverse = true});
    for (int i = 0; i < 11; ++i)
        juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(box->x, 10); // an odd number of passes ends on the end value
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(box->x, 0);
    EXPECT_FALSE(t->isComplete());
    EXPECT_TRUE(juggler.contains(t));
    EXPECT_EQ(t->repeatCount(), 0);
}

TEST_F(TweenTest, CallbackOrderAndCounts) {
    std::optional<bool> stillOnJugglerAtComplete;
    auto options = logging({.repeatCount = 2});
    // Declared before the callback that captures it by reference. It is filled when tween()
    // returns, before any advance can complete the tween.
    std::shared_ptr<Tween> held;
    options.onComplete = [&] {
        log.push_back("complete");
        stillOnJugglerAtComplete = juggler.contains(held);
    };
    held = juggler.tween(box, 1.0, {{X, 100}}, options);
    for (int i = 0; i < 5; ++i)
        juggler.advanceTime(0.5);
    // Two passes of two half-second steps. The first pass closes with repeat, the last one with
    // complete, and the fifth advance adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "repeat", "update", "update",
                                             "complete"}));
    ASSERT_TRUE(stillOnJugglerAtComplete.has_value());
    EXPECT_FALSE(*stillOnJugglerAtComplete); // the removal request comes before onComplete
}

TEST_F(TweenTest, ZeroDurationReachesTheEndOnTheFirstAdvance) {
    auto t = juggler.tween(box, 0.0, {{X, 100}}, logging());
    juggler.advanceTime(0.0);
    EXPECT_DOUBLE_EQ(box->x, 100);
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "complete"}));

    log.clear();
    box->x = 0;
    juggler.tween(box, 0.0, {{X, 50}}, logging({.delay = 0.5}));
    // The second step uses up the delay exactly, and the pass of zero length runs in that same
    // advance.
    EXPECT_EQ(xsAfter({0.25, 0.25, 1.0}), (std::vector<double>{0, 50, 50}));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "complete"}));

    // Repeating forever with no length: one pass per advance, not a hang.
    int repeats = 0;
    juggler.tween(box, 0.0, {{X, 10}}, {.repeatCount = 0, .onRepeat = [&] { ++repeats; }});
    juggler.advanceTime(1.0);
    juggler.advanceTime(1.0);
    EXPECT_EQ(repeats, 2);
}

TEST_F(TweenTest, NextTweenStartsOnTheNextAdvanceFromWhereThePreviousEnded) {
    auto second = std::make_shared<TweenOf<Box>>(box, 1.0, TweenOf<Box>::Goals{{X, 0}});
    auto first = juggler.tween(box, 1.0, {{X, 100}}, {.nextTween = second});
    // The tween ends 0.25 s into this step, but that rest is not handed on. The second tween reads
    // its start value of 100 later, so 0.25 s brings it to 75, not 50.
    EXPECT_EQ(xsAfter({1.25}), (std::vector<double>{100}));
    EXPECT_TRUE(juggler.contains(second));
    EXPECT_FALSE(second->isStarted());
    EXPECT_EQ(xsAfter({0.25, 0.75}), (std::vector<double>{75, 0}));
    EXPECT_EQ(juggler.size(), 0u);

    // A tween stopped before completing does not chain.
    auto third = std::make_shared<TweenOf<Box>>(box, 1.0);
    auto stopped = juggler.tween(box, 1.0, {{X, 100}});
    stopped->setNextTween(third);
    juggler.advanceTime(0.5);
    stopped->stop();
    juggler.advanceTime(1.0);
    EXPECT_FALSE(juggler.contains(third));
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, GoneTargetEndsSilentlyAndIsReleased) {
    auto before = juggler.tween(box, 1.0, {{X, 100}}, logging());
    std::weak_ptr<Box> watch = box;
    // This was the only strong reference. `before` is still held, yet the box is destroyed, so a
    // tween does not keep its target alive.
    box.reset(); // gone before the first advance
    juggler.advanceTime(0.5);
    EXPECT_TRUE(before->isStopped());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(juggler.size(), 0u);
    EXPECT_TRUE(watch.expired());

    // Gone while running: no completion, no further update.
    box = std::make_shared<Box>();
    auto running = juggler.tween(box, 1.0, {{X, 100}}, logging());
    juggler.advanceTime(0.5);
    box.reset();
    juggler.advanceTime(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));
    EXPECT_TRUE(running->isStopped());
    EXPECT_FALSE(running->isComplete());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, TrackableTargetDestroyedInsideACallbackStopsTheRest) {
    // A target without a shared_ptr. The optional allows it to be destroyed at a chosen moment,
    // here in onUpdate, after which the tween must neither touch it nor call onComplete.
    std::optional<Box> local(std::in_place);
    auto options = logging();
    options.onUpdate = [&] {
        log.push_back("update");
        local.reset(); // destroyed while its tween runs
    };
    auto t = juggler.tween(*local, 1.0, {{X, 100}, {Y, 100}}, options);
    juggler.advanceTime(1.0); // this pass would complete
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));
    EXPECT_TRUE(t->isStopped());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, OwnerGoneEndsTheTweenSilently) {
    auto owner = std::make_unique<test_support::Owner>();
    auto options = logging({.owner = *owner});
    auto t = juggler.tween(box, 1.0, {{X, 100}}, options);
    juggler.advanceTime(0.5);
    owner.reset();
    juggler.advanceTime(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));
    // x stays where the first half left it: losing the owner does not jump to the end value.
    EXPECT_DOUBLE_EQ(box->x, 50);
    EXPECT_TRUE(t->isStopped());

    // Owner destroyed by the tween's own onUpdate: onComplete stays silent.
    log.clear();
    owner = std::make_unique<test_support::Owner>();
    options = logging({.owner = owner.get()});
    // Replaces the logging onUpdate, which is why the log below holds no "update". The step of 1 s
    // is longer than the tween, so only the lost owner keeps "complete" out.
    options.onUpdate = [&] { owner.reset(); };
    juggler.tween(box, 0.5, {{X, 0}}, options);
    juggler.advanceTime(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

TEST_F(TweenTest, StopAndResetFromInsideCallbacks) {
    std::shared_ptr<TweenOf<Box>> t;
    int updates = 0;
    t = juggler.tween(box, 1.0, {{X, 100}}, {.onUpdate = [&] {
                          // The stop happens at x = 50, and the third advance moves nothing.
                          if (++updates == 2) t->stop();
                      }});
    juggler.advanceTime(0.25);
    juggler.advanceTime(0.25);
    juggler.advanceTime(0.25);
    EXPECT_EQ(updates, 2);
    EXPECT_DOUBLE_EQ(box->x, 50);
    EXPECT_TRUE(t->isStopped());
    EXPECT_FALSE(juggler.contains(t));

    // Reuse: a completed tween resets itself in onComplete to run back, and is added again.
    box->x = 0;
    // Filled once tween() has returned, which is early enough because `back` first runs during an
    // advance.
    std::weak_ptr<TweenOf<Box>> weak;
    auto back = [&] {
        weak.lock()->reset(box, 1.0).animate(X, 0);
        juggler.add(weak.lock());
    };
    auto reused = juggler.tween(box, 1.0, {{X, 100}}, {.onComplete = back});
    weak = reused;
    // The tween reaches 100, then runs from there back to 0 over the next second. It ends complete
    // and off the juggler, which shows that reset also dropped onComplete: otherwise `back` would
    // start it once more.
    EXPECT_EQ(xsAfter({1.0, 0.5, 0.5}), (std::vector<double>{100, 50, 0}));
    EXPECT_TRUE(reused->isComplete());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, PropertiesOfABaseClassAndAddedLater) {
    struct Base {
        virtual ~Base() = default;
        float v = 0;
        [[nodiscard]] float value() const { return v; }
        void setValue(float n) { v = n; }
    };
    struct Derived : Base {
        int extra = 0;
    };
    // Reads and writes through member functions of the base class, and is then used on a Derived
    // target.
    const Property<Base> VALUE{&Base::value, &Base::setValue};
    auto d = std::make_shared<Derived>();
    d->extra = 4;
    auto t = juggler.tween(d, 1.0, {{VALUE, 8}});
    juggler.advanceTime(0.5);
    EXPECT_FLOAT_EQ(d->v, 4);
    t->animate(Property<Derived>(&Derived::extra), 0); // reads 4 now, halfway through: goes 4 -> 0
    juggler.advanceTime(0.25);
    // A property added late follows the progress of the whole tween, not a shorter run of its own:
    // at 0.75 it is 4 - 4 * 0.75 = 1.
    EXPECT_EQ(d->extra, 1);
    // The target is matched as an object, whatever pointer type names it.
    EXPECT_TRUE(juggler.removeTweens(std::shared_ptr<Base>(d)) == 1);

    platform::host::log::Capture capture;
    auto noop = std::make_shared<TweenOf<Derived>>(d, 1.0);
    // A property with no accessors is reported in the log.
    noop->animate(Property<Derived>{}, 1);
    EXPECT_TRUE(capture.contains("property"));
}
