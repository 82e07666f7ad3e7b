// Each stage validates its own controls: a control that moves between stages, or outlives its
// stage, is validated where it is now, once.
#include "platform/controls/ValidationQueue.h"
#include "platform/controls/Control.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace platform::controls;

namespace {

class Counted : public Control {
public:
    int draws = 0;

protected:
    void draw() override {
        ++draws;
        saveMeasurements(10, 10, 0, 0);
    }
};

} // namespace

TEST(ValidationQueue, EachStageValidatesOnlyTheControlsOnIt) {
    auto a = display::Stage::create(100, 100);
    auto b = display::Stage::create(100, 100);
    auto onA = std::make_shared<Counted>();
    a->addChild(onA);
    ValidationQueue::of(*b).validateNow();
    EXPECT_EQ(onA->draws, 0);
    EXPECT_FALSE(ValidationQueue::of(*a).empty());
    ValidationQueue::of(*a).validateNow();
    EXPECT_EQ(onA->draws, 1);

    // Queued on a, moved to b before a validates: b validates it, a skips it.
    onA->invalidate();
    b->addChild(onA);
    ValidationQueue::of(*b).validateNow();
    EXPECT_EQ(onA->draws, 2);
    ValidationQueue::of(*a).validateNow();
    EXPECT_EQ(onA->draws, 2);
}

TEST(ValidationQueue, AControlThatOutlivesItsStageIsQueuedOnTheNext) {
    auto control = std::make_shared<Counted>();
    {
        auto first = display::Stage::create(100, 100);
        first->addChild(control);
        control->invalidate(); // queued on the first stage, which goes before it validates
        control->removeFromParent();
    }
    auto second = display::Stage::create(100, 100);
    second->addChild(control);
    ValidationQueue::of(*second).validateNow();
    EXPECT_EQ(control->draws, 1);
    EXPECT_TRUE(ValidationQueue::of(*second).empty());
}
