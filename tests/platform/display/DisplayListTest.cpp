/*
 * Builds small display trees in memory and checks how they keep child order, announce stage
 * changes, dispose objects and pass on frame time. Nothing is rendered. Recorder subscribes to an
 * object's four tree events and appends one string per event to a shared log, so comparing the log
 * checks both which events came and in what order. Listeners are registered with a Trackable as
 * owner, usually a local that lives as long as the test.
 */
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::display;
using platform::events::Event;
using platform::events::Trackable;

namespace {

// Passes itself as owner of the listeners it adds. The lambdas write to log through a raw this, so
// a recorder must not be copied or moved once it is listening.
struct Recorder : Trackable {
    std::vector<std::string> log;
    void listen(DisplayObject& object, const std::string& label) {
        for (const char* type : {EventType::ADDED, EventType::ADDED_TO_STAGE, EventType::REMOVED,
                                 EventType::REMOVED_FROM_STAGE}) {
            // The id joins label and type, for example "branchadded", so it differs for each
            // object and event. Label and type are captured by value because both change or go
            // away after listen returns, while the lambda stays registered.
            object.addEventListener(type, *this, label + type, [this, label, type](Event& e) {
                // Bubbling events are only logged where they were dispatched.
                if (e.target() == e.currentTarget()) log.push_back(label + ":" + type);
            });
        }
    }
};

} // namespace

TEST(DisplayObjectContainer, ChildOrderAndLookups) {
    auto parent = Sprite::create();
    auto a = Quad::create(1, 1), b = Quad::create(1, 1), c = Quad::create(1, 1);
    a->setName("a");
    b->setName("b");
    c->setName("c");
    parent->addChild(a);
    parent->addChild(b);
    // Inserting at 0 pushes the others up: a, b becomes c, a, b.
    parent->addChildAt(c, 0);
    EXPECT_EQ(parent->getChildIndex(c), 0);
    EXPECT_EQ(parent->getChildAt(2), b);
    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
    EXPECT_EQ(parent->getChildAt(7), nullptr);

    parent->addChild(c); // re-adding moves to the top
    EXPECT_EQ(parent->numChildren(), 3);
    EXPECT_EQ(parent->getChildAt(2), c);

    // The order before this is a, b, c, so swapping the two ends gives c, b, a.
    parent->swapChildren(a.get(), c.get());
    EXPECT_EQ(parent->getChildAt(0), c);
    // An index past the end is taken as the last place: c, b, a becomes b, a, c.
    parent->setChildIndex(c, 99);
    EXPECT_EQ(parent->getChildAt(2), c);

    auto other = Sprite::create();
    other->addChild(a); // moving to another parent removes it here
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_EQ(parent->numChildren(), 2);
    EXPECT_TRUE(other->contains(a));
    EXPECT_FALSE(parent->contains(a));

    // Asking the former parent to remove a yields null, because a now belongs to other.
    EXPECT_EQ(parent->removeChild(a.get()), nullptr);
    parent->removeChildren();
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(DisplayObjectContainer, RefusesCycles) {
    auto outer = Sprite::create();
    auto inner = outer->addChild(Sprite::create());
    // outer already holds inner, so this call would close a loop in which each owns the other. It
    // has to leave both objects as they were.
    inner->addChild(outer);
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_EQ(inner->numChildren(), 0);
}

TEST(DisplayObjectContainer, StageEventsReachEveryDescendantInOrder) {
    auto stage = Stage::create(100, 100);
    auto branch = Sprite::create();
    auto leaf = branch->addChild(Quad::create(1, 1));
    Recorder rec;
    // Listening starts after leaf has joined branch, so that earlier addChild leaves no entry in
    // the log.
    rec.listen(*branch, "branch");
    rec.listen(*leaf, "leaf");

    stage->addChild(branch);
    // The leaf logs no "added" since its own parent did not change; it only learns about the
    // stage, and after its parent does.
    EXPECT_EQ(rec.log,
              (std::vector<std::string>{"branch:added", "branch:addedToStage", "leaf:addedToStage"}));
    EXPECT_EQ(leaf->stage(), stage.get());

    rec.log.clear();
    branch->removeFromParent();
    // Removal keeps the same order, parent before child, with the change of parent announced
    // before the loss of the stage.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"branch:removed", "branch:removedFromStage",
                                                 "leaf:removedFromStage"}));
    EXPECT_EQ(leaf->stage(), nullptr);

    // Off the stage, only added/removed.
    rec.log.clear();
    auto detached = Sprite::create();
    // The new parent has no stage, so leaf hears nothing and branch gets a single event.
    detached->addChild(branch);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"branch:added"}));
}

TEST(DisplayObjectContainer, ListenersMayChangeTheTreeDuringStageEvents) {
    auto stage = Stage::create(100, 100);
    auto branch = Sprite::create();
    auto first = branch->addChild(Sprite::create());
    auto second = branch->addChild(Quad::create(1, 1));
    Trackable owner;
    int secondAdded = 0;
    // The first child, once on the stage, removes its sibling and builds a new child.
    first->addEventListener(EventType::ADDED_TO_STAGE, owner, "build", [&] {
        // At this moment second is still waiting for its own stage event. Taking it out here means
        // the running walk must notice that it has left the stage.
        second->removeFromParent();
        first->addChild(Quad::create(2, 2));
    });
    second->addEventListener(EventType::ADDED_TO_STAGE, owner, "count", [&] { ++secondAdded; });
    stage->addChild(branch);
    EXPECT_EQ(secondAdded, 0) << "an object taken off the stage before its turn is not told it was added";
    EXPECT_EQ(branch->numChildren(), 1);
    EXPECT_EQ(first->numChildren(), 1);

    // A removed-from-stage listener that re-adds its object elsewhere.
    auto shelf = Sprite::create();
    // Capturing first by reference works because the local outlives both the listener's call and
    // the checks below.
    first->addEventListener(EventType::REMOVED_FROM_STAGE, owner, "rescue", [&] { shelf->addChild(first); });
    branch->removeFromParent();
    // Removing branch takes first off the stage too, and the listener moves it during that
    // notification. The move must survive the rest of the removal, and branch ends up empty
    // because second left earlier.
    EXPECT_EQ(first->parent(), shelf.get());
    EXPECT_EQ(branch->numChildren(), 0);
}

TEST(DisplayObjectContainer, AddedToStageCanBeDispatchedAgainByUserCode) {
    auto stage = Stage::create(100, 100);
    auto view = stage->addChild(Sprite::create());
    Trackable owner;
    int count = 0;
    view->addEventListener(EventType::ADDED_TO_STAGE, owner, "count", [&] { ++count; });
    // The view joined the stage before the listener was attached, so the count of 1 comes from
    // this manual dispatch alone.
    view->dispatchEventWith(EventType::ADDED_TO_STAGE);
    EXPECT_EQ(count, 1);
}

TEST(DisplayObjectContainer, StageWatchersRunBeforeTheObjectsOwnListeners) {
    auto stage = Stage::create(100, 100);
    Trackable theme;
    std::vector<std::string> log;
    stage->watchAddedToStage(theme, [&](DisplayObject& o) { log.push_back("watch:" + o.name()); });
    auto panel = Sprite::create();
    panel->setName("panel");
    auto label = panel->addChild(Quad::create(1, 1));
    label->setName("label");
    Trackable owner;
    panel->addEventListener(EventType::ADDED_TO_STAGE, owner, "x", [&] { log.push_back("own:panel"); });
    stage->addChild(panel);
    // Panel is finished, watcher first and own listener second, before the walk goes down to
    // label. Label has no listener of its own, hence three entries.
    EXPECT_EQ(log, (std::vector<std::string>{"watch:panel", "own:panel", "watch:label"}));
}

TEST(DisplayObject, DisposingItselfInsideItsOwnHandlerIsSafe) {
    auto stage = Stage::create(100, 100);
    auto parent = stage->addChild(Sprite::create());
    // A weak pointer lets the test see when the view is freed without keeping it alive.
    std::weak_ptr<DisplayObject> watch;
    {
        // The strong local ends with this block, which leaves the tree as the view's owner.
        auto view = parent->addChild(Sprite::create());
        view->addChild(Quad::create(5, 5));
        watch = view;
        // The closure is stored in the view itself, so it captures a raw pointer; a shared one
        // would make the view own itself and the expiry check below would fail.
        view->addEventListener("close", *view, "close", [v = view.get()] { v->dispose(); });
    }
    Trackable owner;
    int bubbled = 0;
    parent->addEventListener("close", owner, "seen", [&] { ++bubbled; });
    // The temporary from lock() keeps the view alive until the end of this statement, even though
    // the handler detaches it halfway. The second argument asks for bubbling, which is how parent
    // hears of it.
    watch.lock()->dispatchEventWith("close", true);
    EXPECT_EQ(bubbled, 1) << "the bubble path was taken before the view detached itself";
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_TRUE(watch.expired()) << "memory goes with the last reference";
}

TEST(DisplayObject, DisposeDetachesReleasesListenersAndChildren) {
    auto parent = Sprite::create();
    auto child = parent->addChild(Sprite::create());
    auto grandchild = child->addChild(Quad::create(1, 1));
    Trackable owner;
    int calls = 0;
    grandchild->addEventListener("ping", owner, "p", [&] { ++calls; });
    parent->removeChild(child, /*dispose*/ true);
    EXPECT_TRUE(child->isDisposed());
    EXPECT_TRUE(grandchild->isDisposed());
    EXPECT_EQ(grandchild->parent(), nullptr);
    // The owner is still alive here, so a count of 0 shows that disposing the object itself
    // dropped its listeners.
    grandchild->dispatchEventWith("ping");
    EXPECT_EQ(calls, 0);
    child->dispose(); // twice is harmless
}

TEST(Stage, EnterFrameReachesListenersWithTheFrameTime) {
    auto stage = Stage::create(100, 100);
    auto a = stage->addChild(Sprite::create());
    auto b = a->addChild(Quad::create(1, 1));
    Trackable owner;
    double seen = 0;
    int count = 0;
    b->addEventListener(EventType::ENTER_FRAME, owner, "t", [&](EnterFrameEvent& e) {
        seen = e.passedTime();
        ++count;
        // Removing a takes b off the stage with it, so the second advanceFrame finds no listener
        // and count stays at 1.
        a->removeFromParent(); // changing the tree mid-broadcast is fine
    });
    stage->advanceFrame(0.016);
    stage->advanceFrame(0.016);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(seen, 0.016);
}
