/*
 * Checks the container side of the display tree: child order, moves between parents, refusal of
 * cycles, and the events that tell objects they joined or left a stage. Small trees are built from
 * shared pointers and then changed, sometimes from inside a listener while the notification is
 * still running. An EventRecorder collects "label:type" strings in order, so one comparison covers
 * both the set of events and their sequence.
 */
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/EventRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::display;
using platform::events::Event;
using platform::events::Trackable;

namespace {

// Which of the stage events each object itself received.
void listenStageEvents(test_support::EventRecorder& rec, DisplayObject& object, const std::string& label) {
    // Each object needs its own label, since the log entries of all objects end up in one list.
    rec.recordOwn(
        object,
        {EventType::ADDED, EventType::ADDED_TO_STAGE, EventType::REMOVED, EventType::REMOVED_FROM_STAGE},
        label);
}

} // namespace

TEST(DisplayObjectContainer, ChildOrderAndLookups) {
    auto parent = Sprite::create();
    auto a = Quad::create(1, 1), b = Quad::create(1, 1), c = Quad::create(1, 1);
    a->setName("a");
    b->setName("b");
    c->setName("c");
    parent->addChild(a);
    parent->addChild(b);
    // Goes in front of the others, giving c, a, b.
    parent->addChildAt(c, 0);
    EXPECT_EQ(parent->getChildIndex(c), 0);
    EXPECT_EQ(parent->getChildAt(2), b);
    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
    EXPECT_EQ(parent->getChildAt(7), nullptr);

    parent->addChild(c); // re-adding moves to the top
    EXPECT_EQ(parent->numChildren(), 3);
    EXPECT_EQ(parent->getChildAt(2), c);

    // Swaps the ends of a, b, c, giving c, b, a.
    parent->swapChildren(a.get(), c.get());
    EXPECT_EQ(parent->getChildAt(0), c);
    // 99 is beyond the last index, so c lands at the end: b, a, c.
    parent->setChildIndex(c, 99);
    EXPECT_EQ(parent->getChildAt(2), c);

    auto other = Sprite::create();
    other->addChild(a); // moving to another parent removes it here
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_EQ(parent->numChildren(), 2);
    EXPECT_TRUE(other->contains(a));
    EXPECT_FALSE(parent->contains(a));

    // The old parent no longer holds a, so it has nothing to hand back and returns null.
    EXPECT_EQ(parent->removeChild(a.get()), nullptr);
    parent->removeChildren();
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(DisplayObjectContainer, RefusesCycles) {
    auto outer = Sprite::create();
    auto inner = outer->addChild(Sprite::create());
    // inner sits inside outer, so accepting this would make each an ancestor of the other. Parent
    // and child count must stay unchanged.
    inner->addChild(outer);
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_EQ(inner->numChildren(), 0);
}

TEST(DisplayObjectContainer, StageEventsReachEveryDescendantInOrder) {
    auto stage = Stage::create(100, 100);
    auto branch = Sprite::create();
    auto leaf = branch->addChild(Quad::create(1, 1));
    test_support::EventRecorder rec;
    // Registered after leaf was put into branch, so the log starts empty.
    listenStageEvents(rec, *branch, "branch");
    listenStageEvents(rec, *leaf, "leaf");

    stage->addChild(branch);
    // Only branch changed parent, so only branch reports "added"; the stage event then runs from
    // parent to child.
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"branch:added", "branch:addedToStage", "leaf:addedToStage"}));
    EXPECT_EQ(leaf->stage(), stage.get());

    rec.events.clear();
    branch->removeFromParent();
    // Leaving mirrors joining: the parent's two events first, then the child's.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"branch:removed", "branch:removedFromStage",
                                                    "leaf:removedFromStage"}));
    EXPECT_EQ(leaf->stage(), nullptr);

    // Off the stage, only added/removed.
    rec.events.clear();
    auto detached = Sprite::create();
    // Without a stage above it, a change of parent is announced to branch and goes no further
    // down.
    detached->addChild(branch);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"branch:added"}));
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
        // Shrinks the child list while the stage event is working through it; second has not had
        // its turn yet.
        second->removeFromParent();
        first->addChild(Quad::create(2, 2));
    });
    second->addEventListener(EventType::ADDED_TO_STAGE, owner, "count", [&] { ++secondAdded; });
    stage->addChild(branch);
    // The listener on second was attached before the stage was joined, so 0 means the event was
    // withheld and not merely missed.
    EXPECT_EQ(secondAdded, 0) << "an object taken off the stage before its turn is not told it was added";
    EXPECT_EQ(branch->numChildren(), 1);
    EXPECT_EQ(first->numChildren(), 1);

    // A removed-from-stage listener that re-adds its object elsewhere.
    auto shelf = Sprite::create();
    first->addEventListener(EventType::REMOVED_FROM_STAGE, owner, "rescue", [&] { shelf->addChild(first); });
    branch->removeFromParent();
    // The move made inside the listener has to win over the removal in progress. If the tree were
    // restored afterwards, first would be back under branch.
    EXPECT_EQ(first->parent(), shelf.get());
    EXPECT_EQ(branch->numChildren(), 0);
}

TEST(DisplayObjectContainer, AddedToStageCanBeDispatchedAgainByUserCode) {
    auto stage = Stage::create(100, 100);
    auto view = stage->addChild(Sprite::create());
    Trackable owner;
    int count = 0;
    view->addEventListener(EventType::ADDED_TO_STAGE, owner, "count", [&] { ++count; });
    // Attaching the listener after the view joined the stage leaves this dispatch as the one
    // source of the count.
    view->dispatchEventWith(EventType::ADDED_TO_STAGE);
    EXPECT_EQ(count, 1);
}

TEST(DisplayObjectContainer, StageWatchersRunBeforeTheObjectsOwnListeners) {
    auto stage = Stage::create(100, 100);
    Trackable theme;
    std::vector<std::string> log;
    // Registered before panel is added, so the watcher sees both panel and the label inside it.
    stage->watchAddedToStage(theme, [&](DisplayObject& o) { log.push_back("watch:" + o.name()); });
    auto panel = Sprite::create();
    panel->setName("panel");
    auto label = panel->addChild(Quad::create(1, 1));
    label->setName("label");
    Trackable owner;
    panel->addEventListener(EventType::ADDED_TO_STAGE, owner, "x", [&] { log.push_back("own:panel"); });
    stage->addChild(panel);
    // For one object the watcher comes before its own listeners, and the parent is done with both
    // before its child begins. A watcher can therefore set an object up before that object's own
    // handler runs.
    EXPECT_EQ(log, (std::vector<std::string>{"watch:panel", "own:panel", "watch:label"}));
}
