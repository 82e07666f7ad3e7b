#include "platform/animation/Juggler.h"

#include "tests/support/AnimationTargets.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform::animation;
using test_support::Box;
using test_support::Clip;
using test_support::Counter;
using test_support::X;

TEST(Juggler, AddedDuringAnAdvanceStartsOnTheNextOne) {
    Juggler juggler;
    auto a = std::make_shared<Counter>();
    auto b = std::make_shared<Counter>();
    a->onAdvance = [&] { juggler.add(b); };
    juggler.add(a);
    juggler.add(a); // twice: no effect
    juggler.advanceTime(0.5);
    EXPECT_EQ(b->calls, 0);
    juggler.advanceTime(0.25);
    EXPECT_EQ(a->calls, 2);
    EXPECT_EQ(b->calls, 1);
    EXPECT_DOUBLE_EQ(b->total, 0.25);
    EXPECT_EQ(juggler.size(), 2u);
    EXPECT_DOUBLE_EQ(juggler.elapsedTime(), 0.75);
}

TEST(Juggler, RemovedDuringAnAdvanceStopsAtOnce) {
    Juggler juggler;
    auto first = std::make_shared<Counter>();
    auto later = std::make_shared<Counter>();
    auto readded = std::make_shared<Counter>();
    std::weak_ptr<Counter> self;
    {
        auto selfRemoving = std::make_shared<Counter>();
        self = selfRemoving;
        // Removes itself (the juggler holds the only reference), a later one, and one it re-adds.
        selfRemoving->onAdvance = [&juggler, raw = selfRemoving.get(), &later, &readded] {
            juggler.remove(raw);
            juggler.remove(later);
            juggler.remove(readded);
            juggler.add(readded);
        };
        juggler.add(first);
        juggler.add(selfRemoving);
        juggler.add(later);
        juggler.add(readded);
    }
    juggler.advanceTime(0.1);
    EXPECT_TRUE(self.expired()); // released once its advance returned
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(later->calls, 0);
    EXPECT_EQ(readded->calls, 0); // back on the juggler, but from the next advance
    EXPECT_FALSE(juggler.contains(later));
    juggler.advanceTime(0.1);
    EXPECT_EQ(readded->calls, 1);
    EXPECT_EQ(juggler.size(), 2u);
}

TEST(Juggler, RemovalRequestedByEvent) {
    Juggler a;
    Juggler b;
    auto clip = std::make_shared<Clip>(2);
    a.add(clip);
    b.add(clip);
    a.advanceTime(0.1);
    EXPECT_TRUE(a.contains(clip));
    a.advanceTime(0.1); // asks to leave: every juggler holding it drops it
    EXPECT_FALSE(a.contains(clip));
    EXPECT_FALSE(b.contains(clip));
    b.advanceTime(0.1);
    EXPECT_EQ(clip->calls, 2);

    // A request bubbling up from a child does not remove the parent.
    auto parent = std::make_shared<Clip>(100);
    auto child = std::make_shared<Clip>(100);
    child->parent = parent.get();
    a.add(parent);
    child->dispatchEventWith(Animatable::REMOVE_FROM_JUGGLER, /*bubbles*/ true);
    EXPECT_TRUE(a.contains(parent));

    // An object that outlives its juggler can still dispatch the request.
    auto survivor = std::make_shared<Clip>(1);
    {
        Juggler gone;
        gone.add(survivor);
    }
    survivor->advanceTime(0.1);
    EXPECT_FALSE(survivor->hasEventListener(Animatable::REMOVE_FROM_JUGGLER));
}

TEST(Juggler, RemoveTweensOfATargetAndByOwner) {
    Juggler juggler;
    auto a = std::make_shared<Box>();
    auto b = std::make_shared<Box>();
    test_support::Owner popup;
    juggler.tween(a, 1.0, {{X, 10}});
    juggler.tween(a, 1.0, {{test_support::Y, 10}}, {.owner = popup});
    juggler.tween(b, 1.0, {{X, 10}}, {.owner = popup});
    auto call = juggler.delayedCall([] {}, 1.0, popup);
    auto other = juggler.delayedCall([] {}, 1.0, *a);
    EXPECT_EQ(juggler.size(), 5u);

    EXPECT_TRUE(juggler.containsTweens(*a)); // a reference names the same object as its shared_ptr
    EXPECT_EQ(juggler.removeTweens(a), 2u);
    EXPECT_FALSE(juggler.containsTweens(a));
    EXPECT_TRUE(juggler.containsTweens(b));
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(a->x, 0);
    EXPECT_DOUBLE_EQ(b->x, 5);

    EXPECT_EQ(juggler.removeByOwner(&popup), 2u); // b's tween and the call
    EXPECT_FALSE(juggler.contains(call));
    EXPECT_TRUE(juggler.contains(other)); // owned by a: the delayed call is no tween of a
    EXPECT_EQ(juggler.removeByOwner(platform::events::Owner::none()), 0u);
    EXPECT_EQ(juggler.size(), 1u);
}

TEST(Juggler, NestedJugglersAndPurge) {
    Juggler outer;
    auto inner = std::make_shared<Juggler>();
    auto box = std::make_shared<Box>();
    inner->tween(box, 1.0, {{X, 100}});
    outer.add(inner);
    outer.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(box->x, 50);
    EXPECT_DOUBLE_EQ(inner->elapsedTime(), 0.5);
    outer.remove(inner);
    outer.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(box->x, 50);

    // Purge during an advance: nothing after the purging object moves, and all are released.
    auto purger = std::make_shared<Counter>();
    auto after = std::make_shared<Counter>();
    std::weak_ptr<Counter> watch = after;
    purger->onAdvance = [&] { outer.purge(); };
    outer.add(purger);
    outer.add(after);
    after.reset();
    outer.advanceTime(0.1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(outer.size(), 0u);
    outer.add(purger);
    outer.add(purger);
    outer.add(nullptr);
    EXPECT_EQ(outer.size(), 1u);
}
