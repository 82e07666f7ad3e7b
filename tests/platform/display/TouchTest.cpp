/*
 * Checks how touches and mouse input reach display objects: which object is hit, which phases it
 * hears, and in which coordinates. Input is either injected, which dispatches at once, or queued
 * and dispatched by advanceTime. Listeners record what they find in each event, and the tests
 * compare those records with the processor's current touches. The fixture supplies a stage with
 * two quads side by side.
 */
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/TouchProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::display;
using platform::events::Trackable;

namespace {

// Locations are stored as values during the event, because the touch moves on afterwards.
struct Seen {
    TouchPhase phase;
    int id;
    Point local;
    Point previousLocal;
};

/// Records what each object's touch listener finds for itself.
struct TouchLog : Trackable {
    std::vector<Seen> seen;
    int eventsWithoutOwnTouch = 0;
    int events = 0;
    void watch(DisplayObject& object) {
        // The listener refers to the log and the object without owning them, so both must be alive
        // when it runs. An event may hold no touch for this object, which is how a hover exit
        // shows, so events and seen are counted apart.
        object.addEventListener(EventType::TOUCH, *this, "log", [this, &object](TouchEvent& e) {
            ++events;
            auto mine = e.getTouches(&object);
            if (mine.empty()) ++eventsWithoutOwnTouch;
            for (Touch* t : mine)
                seen.push_back(
                    {t->phase(), t->id(), t->getLocation(&object), t->getPreviousLocation(&object)});
        });
    }
};

// The left quad covers x from 0 to 100 and the right one from 100 to 200, so a local x in the
// right quad is the stage x less 100. The processor is declared last and therefore destroyed
// before the stage and quads.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = Stage::create(200, 100);
        left = stage->addChild(Quad::create(100, 100));
        right = stage->addChild(Quad::create(100, 100));
        right->setX(100);
        processor = std::make_unique<TouchProcessor>(stage);
    }
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Quad> left, right;
    std::unique_ptr<TouchProcessor> processor;
};

} // namespace

TEST_F(TouchTest, EndedTouchGoesToTheObjectWhereItBegan) {
    TouchLog leftLog, rightLog;
    leftLog.watch(*left);
    rightLog.watch(*right);
    processor->injectTouch(1, TouchPhase::Began, 10, 10);
    processor->injectTouch(1, TouchPhase::Moved, 150, 20);
    processor->injectTouch(1, TouchPhase::Ended, 160, 30);
    ASSERT_EQ(leftLog.seen.size(), 3u);
    EXPECT_EQ(leftLog.seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(leftLog.seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(leftLog.seen[2].phase, TouchPhase::Ended);
    // The location is still given in the left quad's space, although 160 lies outside its 100 px
    // width.
    EXPECT_EQ(leftLog.seen[2].local, (Point{160, 30}));
    EXPECT_EQ(leftLog.seen[2].previousLocal, (Point{150, 20}));
    EXPECT_EQ(rightLog.events, 0) << "moving over another object does not hand the touch over";
    EXPECT_TRUE(processor->currentTouches().empty());
}

TEST_F(TouchTest, TouchesBubbleAndLocationsConvertToAnySpace) {
    auto panel = stage->addChild(Sprite::create());
    panel->setPosition(50, 20);
    panel->setScale(2);
    auto button = panel->addChild(Quad::create(10, 10));
    TouchLog panelLog;
    panelLog.watch(*panel);
    processor->injectTouch(3, TouchPhase::Began, 60, 30);
    ASSERT_EQ(panelLog.seen.size(), 1u);
    // The panel's position and scale are undone in turn: (60 - 50) / 2 = 5 and (30 - 20) / 2 = 5.
    // The button is the target, so the panel hears of the touch only through bubbling.
    EXPECT_EQ(panelLog.seen[0].local, (Point{5, 5}));
    EXPECT_EQ(processor->currentTouches().front()->target(), button.get());
}

TEST_F(TouchTest, MultitouchReportsStationaryTouchesAndPreviousPositions) {
    TouchLog leftLog, rightLog;
    leftLog.watch(*left);
    rightLog.watch(*right);
    // Two fingers down in one batch, then only the right one moves.
    processor->touchBegan(1, 10, 10);
    processor->touchBegan(2, 110, 10);
    processor->advanceTime(0.016);
    EXPECT_EQ(leftLog.events, 1);
    EXPECT_EQ(rightLog.events, 1);
    processor->touchMoved(2, 120, 15);
    processor->advanceTime(0.016);
    ASSERT_EQ(rightLog.seen.size(), 2u);
    EXPECT_EQ(rightLog.seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(rightLog.seen[1].previousLocal, (Point{10, 10}));
    EXPECT_EQ(rightLog.seen[1].local, (Point{20, 15}));
    EXPECT_EQ(leftLog.events, 1) << "the still finger's target gets no new event";

    // A listener on the common parent sees both fingers, one of them stationary.
    Trackable owner;
    std::vector<TouchPhase> phases;
    stage->addEventListener(EventType::TOUCH, owner, "all", [&](TouchEvent& e) {
        // Cleared per event, so the list holds just the phases of the latest one.
        phases.clear();
        for (Touch* t : e.getTouches(stage.get()))
            phases.push_back(t->phase());
    });
    processor->touchMoved(1, 12, 12);
    processor->advanceTime(0.016);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Moved, TouchPhase::Stationary}));

    // The same id twice in the queue makes two batches, in order.
    processor->touchMoved(1, 13, 12);
    processor->touchMoved(1, 14, 12);
    processor->advanceTime(0.016);
    // If the two moves were merged, the previous position would be (12, 12) instead of (13, 12).
    EXPECT_EQ(leftLog.seen.back().previousLocal, (Point{13, 12}));
}

TEST_F(TouchTest, HoverFollowsTheMouseAndTellsThePreviousTargetItLeft) {
    TouchLog leftLog, rightLog;
    leftLog.watch(*left);
    rightLog.watch(*right);
    processor->mouseMove(10, 10);
    // Zero seconds still flushes the queue, without adding time.
    processor->advanceTime(0);
    ASSERT_EQ(leftLog.seen.size(), 1u);
    EXPECT_EQ(leftLog.seen[0].phase, TouchPhase::Hover);
    EXPECT_EQ(leftLog.seen[0].id, 0);

    processor->mouseMove(150, 10);
    processor->advanceTime(0);
    EXPECT_EQ(rightLog.seen.back().phase, TouchPhase::Hover);
    EXPECT_EQ(leftLog.eventsWithoutOwnTouch, 1) << "hover exit: an event without a touch for the left quad";

    // Pressing turns the hover into a touch; releasing goes back to hovering.
    processor->mouseDown(150, 10);
    processor->mouseMove(40, 10);
    processor->mouseUp(40, 10);
    processor->advanceTime(0);
    std::vector<TouchPhase> phases;
    for (const auto& s : rightLog.seen)
        phases.push_back(s.phase);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Hover, TouchPhase::Began, TouchPhase::Moved,
                                               TouchPhase::Ended}));
    processor->mouseMove(45, 10);
    processor->advanceTime(0);
    EXPECT_EQ(leftLog.seen.back().phase, TouchPhase::Hover);

    left->setUseHandCursor(true);
    // The answer follows the object now hovered, without a new mouse event; leaving the stage
    // resets it.
    EXPECT_TRUE(processor->wantsHandCursor());
    processor->mouseLeave();
    processor->advanceTime(0);
    EXPECT_EQ(leftLog.eventsWithoutOwnTouch, 2);
    EXPECT_FALSE(processor->wantsHandCursor());
}

TEST_F(TouchTest, HitTestingHonoursTouchabilityAndTheOverlayComesFirst) {
    right->setTouchable(false);
    TouchLog stageLog;
    stageLog.watch(*stage);
    processor->injectTap(150, 50);
    // A tap is a Began and an Ended, hence two records.
    EXPECT_EQ(stageLog.seen.size(), 2u) << "through the untouchable quad to the stage";

    auto overlay = Stage::create(200, 100);
    auto popup = overlay->addChild(Quad::create(20, 20));
    popup->setPosition(5, 5);
    processor->setOverlay(overlay);
    TouchLog popupLog, leftLog;
    popupLog.watch(*popup);
    leftLog.watch(*left);
    processor->injectTap(10, 10);
    processor->injectTap(50, 50); // the overlay's empty area lets the touch through
    EXPECT_EQ(popupLog.seen.size(), 2u);
    // Only the second tap may arrive here; had the first passed through the popup, there would be
    // four records.
    EXPECT_EQ(leftLog.seen.size(), 2u);
}

TEST_F(TouchTest, ViewportMapsNativePixelsToStageCoordinates) {
    stage->setViewport({-50, 0, 400, 200}); // twice the size, overhanging the screen on the left
    TouchLog rightLog;
    rightLog.watch(*right);
    // The offset is removed before scaling: (250 + 50) * 200 / 400 = 150 and 40 * 100 / 200 = 20.
    // The right quad starts at 100, so its local x is 50.
    processor->touchBegan(1, 250, 40); // native: stage (150, 20)
    processor->advanceTime(0);
    ASSERT_EQ(rightLog.seen.size(), 1u);
    EXPECT_EQ(rightLog.seen[0].local, (Point{50, 20}));
}

TEST_F(TouchTest, PointerReleaseAnywhereAndTapCounts) {
    Trackable owner;
    int releases = 0;
    Point where;
    // The release event carries its stage position as data and is sent to the stage itself, so it
    // arrives although one quad is untouchable and the other invisible.
    stage->addEventListener(EventType::NATIVE_POINTER_UP, owner, "up", [&](platform::events::Event& e) {
        ++releases;
        where = *e.dataAs<Point>();
    });
    right->setTouchable(false);
    left->setVisible(false);
    processor->injectTouch(1, TouchPhase::Began, 10, 10);
    processor->injectTouch(1, TouchPhase::Ended, 180, 90);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(where, (Point{180, 90}));

    left->setVisible(true);
    // Without this gap the earlier press could count as the first tap of a double tap.
    processor->advanceTime(1.0); // long after that press
    std::vector<int> taps;
    left->addEventListener(EventType::TOUCH, owner, "taps", [&](TouchEvent& e) {
        // Reading the count at Began alone gives one entry per tap. The second tap follows after
        // 0.1 s and a few pixels away, so it counts as 2; a full second later the count restarts
        // at 1.
        if (auto* t = e.getTouch(left.get(), TouchPhase::Began)) taps.push_back(t->tapCount());
    });
    processor->injectTap(10, 10);
    processor->advanceTime(0.1);
    processor->injectTap(12, 11);
    processor->advanceTime(1.0);
    processor->injectTap(12, 11);
    EXPECT_EQ(taps, (std::vector<int>{1, 2, 1}));
}

TEST_F(TouchTest, TargetRemovedOrDisposedMidTouchIsSafe) {
    TouchLog leftLog;
    leftLog.watch(*left);
    Trackable owner;
    // Disposes the target from inside its own dispatch. The fixture's shared pointer keeps the
    // object alive, so the later Ended and the isDisposed check still have a valid object.
    left->addEventListener(EventType::TOUCH, owner, "close", [&](TouchEvent& e) {
        if (e.getTouch(left.get(), TouchPhase::Began)) left->removeFromParent(Removal::Dispose);
    });
    processor->injectTouch(1, TouchPhase::Began, 10, 10);
    processor->injectTouch(1, TouchPhase::Ended, 10, 10);
    EXPECT_TRUE(left->isDisposed());
    EXPECT_TRUE(processor->currentTouches().empty());
}
