/*
 * Checks that advancing the stage reaches a listener on a nested object, with the frame's time.
 */
#include "platform/display/Stage.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "tests/support/EventRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::display;
using platform::events::Event;
using platform::events::Trackable;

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
        // Removing a takes b off the stage with it, so the second advanceFrame() no longer reaches
        // the listener and count stays 1.
        a->removeFromParent(); // changing the tree mid-broadcast is fine
    });
    stage->advanceFrame(0.016);
    stage->advanceFrame(0.016);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(seen, 0.016);
}
