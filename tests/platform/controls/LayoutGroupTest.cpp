// The layout group: a control that lays out its children with a layout, or measures them without.
#include "platform/controls/LayoutGroup.h"
#include "platform/controls/LinearLayout.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace platform::controls;

namespace {

// Measures itself as `naturalW` x `naturalH`.
class Measured : public Control {
public:
    Measured(double w, double h) : naturalW(w), naturalH(h) {}
    double naturalW, naturalH;

protected:
    // The size is reported at each draw, so a changed naturalW has no effect until the control is
    // drawn again.
    void draw() override { saveMeasurements(naturalW, naturalH, 0, 0); }
};

class LayoutGroupTest : public ::testing::Test {
protected:
    std::shared_ptr<display::Stage> stage = display::Stage::create(1500, 844);
};

} // namespace

TEST_F(LayoutGroupTest, LaysOutAndFollowsItsChildren) {
    auto group = std::make_shared<LayoutGroup>();
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setGap(5);
    group->setLayout(layout);
    auto a = std::make_shared<Measured>(30, 10);
    auto b = display::Quad::create(20, 40);
    group->addChild(a);
    group->addChild(b);
    stage->addChild(group);
    ValidationQueue::of(*stage).validateNow();
    // 30 + 5 = 35; the group is then 35 + 20 = 55 wide and as tall as its tallest child, 40.
    EXPECT_DOUBLE_EQ(b->x(), 35);
    EXPECT_DOUBLE_EQ(group->width(), 55);
    EXPECT_DOUBLE_EQ(group->height(), 40);

    a->naturalW = 50; // the child grows: the group follows at the next pass
    // naturalW is a plain field, so writing it announces nothing; this call is what asks for a new
    // measurement.
    a->invalidate();
    ValidationQueue::of(*stage).validateNow();
    EXPECT_DOUBLE_EQ(b->x(), 55);

    // The gap change and the new child are both picked up by one pass: 50 + 20 with no gaps puts
    // the third child at 70.
    layout->setGap(0);
    auto c = display::Quad::create(10, 10);
    group->addChild(c);
    ValidationQueue::of(*stage).validateNow();
    EXPECT_DOUBLE_EQ(c->x(), 70);
    group->removeChild(b.get());
    ValidationQueue::of(*stage).validateNow();
    // With the middle child gone the last one closes up to 50, and the height falls from 40 to 10.
    EXPECT_DOUBLE_EQ(c->x(), 50);
    EXPECT_DOUBLE_EQ(group->height(), 10);
}

TEST_F(LayoutGroupTest, WithoutLayoutMeasuresItsChildrenAndSizesItsBackground) {
    auto group = std::make_shared<LayoutGroup>();
    auto bg = display::Quad::create(5, 5);
    group->setBackgroundSkin(bg);
    auto q = display::Quad::create(20, 30);
    q->setPosition(10, 5);
    group->addChild(q);
    // Validated directly, as this group is on no stage and so has no queue to run it.
    group->validate();
    // The size reaches the child's far edges: 10 + 20 = 30 and 5 + 30 = 35.
    EXPECT_DOUBLE_EQ(group->width(), 30);
    EXPECT_DOUBLE_EQ(group->height(), 35);
    // The background is stretched from 5 to the group's width, and it is not counted among the
    // children to lay out.
    EXPECT_DOUBLE_EQ(bg->width(), 30);
    EXPECT_EQ(group->layoutChildren().size(), 1u);
}
