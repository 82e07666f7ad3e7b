/*
 * Checks where a header puts its left, right and centre items once it has a fixed size, side
 * paddings and bottom alignment and a validation pass has run.
 */
#include "platform/controls/Header.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using test_support::box;

class HeaderTest : public test_support::ControlsFixture {};

TEST_F(HeaderTest, HeaderPlacesLeftCentreAndRightItems) {
    auto header = std::make_shared<Header>();
    auto left = box(40, 20), right = box(30, 40), centre = box(100, 10);
    header->setLeftItems({left});
    header->setRightItems({right});
    header->setCenterItems({centre});
    header->setPadding({.left = 150, .right = 150});
    header->setVerticalAlign(VerticalAlign::Bottom);
    header->setSize(1000, 88);
    stage->addChild(header);
    validate();
    EXPECT_DOUBLE_EQ(left->x(), 150);
    EXPECT_DOUBLE_EQ(right->x(), 1000 - 150 - 30);
    // (1000 - 100) / 2 = 450; equal side paddings leave the middle where it is.
    EXPECT_DOUBLE_EQ(centre->x(), 450);
    // Bottom alignment gives 88 - 20 = 68 here and 88 - 40 = 48 for the taller item.
    EXPECT_DOUBLE_EQ(left->y(), 68);
    EXPECT_DOUBLE_EQ(right->y(), 48);
}
