/*
 * Checks single display objects: disposal during and outside an event, the mapping between local,
 * parent and stage coordinates, sizing, and hit testing. The geometry tests place objects with
 * simple numbers so that each expected point or rectangle can be worked out by hand. Hit tests
 * start from the stage with a point in stage coordinates and expect the object found there, the
 * stage itself, or null.
 */
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/GeometryExpect.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

using namespace platform::display;
using platform::events::Event;
using platform::events::Trackable;
using test_support::expectPoint;
using test_support::expectRect;

TEST(DisplayObject, DisposingItselfInsideItsOwnHandlerIsSafe) {
    auto stage = Stage::create(100, 100);
    auto parent = stage->addChild(Sprite::create());
    std::weak_ptr<DisplayObject> watch;
    {
        auto view = parent->addChild(Sprite::create());
        view->addChild(Quad::create(5, 5));
        // Watches the view's lifetime without extending it; once this block ends, the tree holds
        // the view.
        watch = view;
        // The view stores this closure, so a shared pointer in it would be a cycle that keeps the
        // view alive. The raw pointer is valid whenever the view's own listener runs.
        view->addEventListener("close", *view, "close", [v = view.get()] { v->dispose(); });
    }
    Trackable owner;
    int bubbled = 0;
    parent->addEventListener("close", owner, "seen", [&] { ++bubbled; });
    // The locked temporary holds the view until the statement ends, so dispose() can detach it in
    // the middle of the dispatch. With the temporary gone the weak pointer expires.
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
    // Disposal goes down the whole subtree, which is why grandchild is checked too.
    parent->removeChild(child, Removal::Dispose);
    EXPECT_TRUE(child->isDisposed());
    EXPECT_TRUE(grandchild->isDisposed());
    EXPECT_EQ(grandchild->parent(), nullptr);
    // owner still exists, so silence here is due to the disposal and not to a lost owner.
    grandchild->dispatchEventWith("ping");
    EXPECT_EQ(calls, 0);
    child->dispose(); // twice is harmless
}

TEST(DisplayObject, TransformWithPivotScaleAndRotation) {
    auto stage = Stage::create(500, 500);
    auto holder = stage->addChild(Sprite::create());
    holder->setPosition(100, 50);
    holder->setScale(2);
    auto quad = holder->addChild(Quad::create(10, 20));
    // Half of 10 by 20, so the quad turns around its centre.
    quad->setPivotX(5);
    quad->setPivotY(10);
    quad->setPosition(20, 30);
    quad->setRotation(std::numbers::pi / 2);

    // The pivot sits at the quad's position in the holder, then the holder maps to the stage.
    expectPoint(quad->localToGlobal({5, 10}), {100 + 2 * 20, 50 + 2 * 30});
    // Rotating by 90 degrees maps +x of the quad to +y of the holder.
    expectPoint(quad->localToGlobal({6, 10}), {140, 112});
    // Mapping there and back must give the same point, which ties the inverse to the forward
    // transform.
    expectPoint(quad->globalToLocal(quad->localToGlobal({3, 4})), {3, 4});

    // Bounds in various spaces: 10x20 rotated is 20x10 in the holder, centred on (20, 30).
    expectRect(quad->getBounds(holder.get()), {10, 25, 20, 10});
    // From the holder's rectangle: x 10 * 2 + 100 = 120, y 25 * 2 + 50 = 100, and both sides
    // doubled.
    expectRect(quad->getBounds(stage.get()), {120, 100, 40, 20});
    expectRect(quad->getBounds(quad.get()), {0, 0, 10, 20});
    // A null target gives the same result as the stage at the top of this tree.
    expectRect(quad->getBounds(nullptr), quad->getBounds(stage.get()));
    // Width and height are measured in the parent's space, so the quarter turn swaps 10 and 20,
    // while the holder's scale of 2 does not count.
    EXPECT_NEAR(quad->width(), 20, 1e-9);
    EXPECT_NEAR(quad->height(), 10, 1e-9);

    // Bounds of a sibling's space go through the common ancestor.
    auto sibling = holder->addChild(Sprite::create());
    // Puts the sibling's origin on the top left corner of the quad's bounds in the holder, so the
    // expected rectangle starts at 0, 0.
    sibling->setPosition(10, 25);
    expectRect(quad->getBounds(sibling.get()), {0, 0, 20, 10});
    // Holder's bounds contain the child's.
    expectRect(holder->getBounds(stage.get()), {120, 100, 40, 20});
}

TEST(DisplayObject, TransformMatrixIsRecomputedOnlyAfterChanges) {
    auto q = Quad::create(4, 4);
    q->setX(3);
    const Matrix* first = &q->transformationMatrix();
    // Taken by value, because the reference points at the object's own matrix, which later changes
    // may overwrite.
    const Matrix copy = *first;
    EXPECT_EQ(copy.tx, 3);
    q->setX(3); // same value: nothing changes
    EXPECT_EQ(q->transformationMatrix(), copy);
    q->setScaleX(2);
    // With no rotation, a is simply the x scale.
    EXPECT_EQ(q->transformationMatrix().a, 2);
}

TEST(DisplayObject, SettingWidthAndHeightScales) {
    auto sprite = Sprite::create();
    sprite->addChild(Quad::create(40, 10));
    // The content is 40 by 10, so 80 / 40 gives a scale of 2, and 5 / 10 below gives 0.5.
    sprite->setWidth(80);
    sprite->setHeight(5);
    EXPECT_DOUBLE_EQ(sprite->scaleX(), 2);
    EXPECT_DOUBLE_EQ(sprite->scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(sprite->width(), 80);
    // This brings the scale to 0, and a width of 0 cannot be divided by. The next call must work
    // from the content's own width of 40 to get back to 1.
    sprite->setWidth(0);
    sprite->setWidth(40); // from zero width back again
    EXPECT_DOUBLE_EQ(sprite->scaleX(), 1);
    auto empty = Sprite::create();
    empty->setWidth(100); // no content: nothing to scale
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

TEST(HitTest, VisibilityTouchabilityClipAndOrder) {
    auto stage = Stage::create(200, 200);
    auto bottom = stage->addChild(Quad::create(100, 100));
    auto top = stage->addChild(Quad::create(50, 50));
    // Covers 25 to 75 on both axes, on top of bottom, so (30, 30) lies in both and (10, 10) in
    // bottom alone.
    top->setPosition(25, 25);

    // setup changes the shared scene just before the hit test, and what names the case when it
    // fails.
    struct Case {
        const char* what;
        std::function<void()> setup;
        Point at;
        DisplayObject* expected;
    };
    auto layer = stage->addChild(Sprite::create());
    auto clipped = layer->addChild(Quad::create(100, 100));
    layer->setPosition(100, 100);
    // The clip is in the layer's own units, so on the stage it spans 100 to 140. (150, 150) is
    // inside the quad but beyond the clip, and the hit falls through to the stage.
    layer->setClipRect(Rectangle{0, 0, 40, 40});

    const std::vector<Case> cases = {
        {"top-most wins", [] {}, {30, 30}, top.get()},
        {"beneath the top one", [] {}, {10, 10}, bottom.get()},
        {"empty stage area hits the stage", [] {}, {190, 20}, stage.get()},
        {"outside the stage hits nothing", [] {}, {-5, 20}, nullptr},
        {"alpha 0 still hits", [&] { top->setAlpha(0); }, {30, 30}, top.get()},
        {"invisible is skipped", [&] { top->setVisible(false); }, {30, 30}, bottom.get()},
        {"untouchable is skipped", [&] { top->setTouchable(false); }, {30, 30}, bottom.get()},
        {"untouchable parent hides its subtree",
         [&] { layer->setTouchable(false); },
         {110, 110},
         stage.get()},
        {"inside the clip", [] {}, {110, 110}, clipped.get()},
        {"outside the clip", [] {}, {150, 150}, stage.get()},
    };
    for (const auto& c : cases) {
        // Undoes what an earlier case changed. Without these four lines an invisible or
        // untouchable top would leak into the cases after it.
        top->setAlpha(1);
        top->setVisible(true);
        top->setTouchable(true);
        layer->setTouchable(true);
        c.setup();
        EXPECT_EQ(stage->hitTest(c.at), c.expected) << c.what;
    }
}

TEST(HitTest, RotatedAndScaledObjects) {
    auto stage = Stage::create(200, 200);
    auto q = stage->addChild(Quad::create(100, 10));
    q->setPosition(100, 100);
    q->setRotation(std::numbers::pi / 2); // now covers x 90..100, y 100..200
    EXPECT_EQ(stage->hitTest({95, 150}), q.get());
    // This point would be inside the quad if it were not rotated (x 100 to 200, y 100 to 110), so
    // it shows that the rotation is taken into account.
    EXPECT_EQ(stage->hitTest({150, 105}), stage.get());
    q->setScaleY(0);
    EXPECT_EQ(stage->hitTest({95, 150}), stage.get()) << "a zero scale collapses the object";
}
