/*
 * Checks the bounds a sprite reports when a clip rectangle cuts its content and when it has none.
 */
#include "platform/display/Sprite.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "tests/support/GeometryExpect.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform::display;

using test_support::expectPoint;
using test_support::expectRect;

TEST(Sprite, ClipRectCutsBounds) {
    auto stage = Stage::create(3000, 3000);
    auto strip = stage->addChild(Sprite::create());
    strip->setPosition(100, 0);
    strip->addChild(Quad::create(3000, 50));
    // Bounds are the content cut by the clip: width 3000 becomes 1129, while height stays 50, less
    // than the clip's 844.
    strip->setClipRect(Rectangle{0, 0, 1129, 844});
    expectRect(strip->getBounds(stage.get()), {100, 0, 1129, 50});
    strip->setClipRectWidth(10);
    expectRect(strip->getBounds(strip.get()), {0, 0, 10, 50});
}

TEST(Sprite, EmptyContainerBoundsSitAtItsOrigin) {
    auto parent = Sprite::create();
    auto empty = parent->addChild(Sprite::create());
    empty->setPosition(7, 9);
    expectRect(empty->getBounds(parent.get()), {7, 9, 0, 0});
}
