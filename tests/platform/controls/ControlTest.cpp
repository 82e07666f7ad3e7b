// The control base: sizes, the invalidate/validate cycle and its queue, bounds and hit area.
#include "platform/controls/Control.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;

namespace {

// Measures itself as `natural`, records its draws into a shared log.
class Sized : public Control {
public:
    // The log may be null for tests that look only at sizes; draws is counted either way.
    Sized(std::string id, std::vector<std::string>* log, double w = 10, double h = 10)
        : naturalW(w), naturalH(h), id_(std::move(id)), log_(log) {}
    // Plain fields: a new value is measured only in the next draw, so a test has to call
    // invalidate() after changing one.
    double naturalW, naturalH;
    int draws = 0;
    std::uint32_t invalidateInDraw = 0; // raised once during the next draw
    // Invalidated during the next draw and then let go, so it happens once.
    std::shared_ptr<Control> invalidateOther;
    using Control::setHitsOwnArea;

protected:
    void draw() override {
        ++draws;
        if (log_) log_->push_back(id_);
        // The natural size comes first, then the minimum: the 2 is read back through
        // actualMinWidth().
        saveMeasurements(naturalW, naturalH, 2, 3);
        if (invalidateInDraw) {
            // Cleared before invalidate(), or each redraw would raise it again and a pass would
            // not settle.
            auto f = invalidateInDraw;
            invalidateInDraw = 0;
            invalidate(f);
        }
        if (invalidateOther) std::exchange(invalidateOther, nullptr)->invalidate();
    }

private:
    std::string id_;
    std::vector<std::string>* log_;
};

class ControlTest : public ::testing::Test {
protected:
    std::shared_ptr<display::Stage> stage = display::Stage::create(1500, 844);
    // The controls keep a bare pointer to this log, so it has to outlive their last draw, which
    // may be the one in TearDown.
    std::vector<std::string> log;
    // Starts each test with nothing waiting in the queue, so that the log holds only draws the
    // test caused.
    void SetUp() override { ValidationQueue::of(*stage).validateNow(); }
    void TearDown() override { ValidationQueue::of(*stage).validateNow(); }
};

} // namespace

TEST_F(ControlTest, ExplicitSizeWinsOverMeasuredAndBothStayWithinMinAndMax) {
    auto c = std::make_shared<Sized>("c", nullptr, 40, 20);
    // The control is not on a stage here: a direct validate() does not need the queue.
    c->validate();
    EXPECT_DOUBLE_EQ(c->width(), 40);
    EXPECT_DOUBLE_EQ(c->actualMinWidth(), 2);
    c->setWidth(100);
    EXPECT_DOUBLE_EQ(c->width(), 100); // at once, before the next validation
    c->validate();
    EXPECT_DOUBLE_EQ(c->width(), 100);
    EXPECT_DOUBLE_EQ(c->height(), 20);
    c->setMaxWidth(80);
    c->setMinHeight(30);
    c->validate();
    // Both limits act: the explicit 100 is cut to 80, and the measured 20 is raised to 30.
    EXPECT_DOUBLE_EQ(c->width(), 80);
    EXPECT_DOUBLE_EQ(c->height(), 30);
    // NaN means that no width is set. The measured 40 is within the maximum of 80, so it is used
    // unchanged.
    c->setWidth(kNaN); // back to measuring
    c->validate();
    EXPECT_DOUBLE_EQ(c->width(), 40);

    c->setScale(2);
    c->setWidth(100); // in the parent's units
    // The explicit width is kept in the control's own units, 100 / 2 = 50, and width() scales it
    // back to 100.
    EXPECT_DOUBLE_EQ(c->explicitWidth(), 50);
    EXPECT_DOUBLE_EQ(c->width(), 100);
}

TEST_F(ControlTest, ResizeIsAnnouncedOnlyWhenTheSizeChanges) {
    auto c = std::make_shared<Sized>("c", nullptr, 40, 20);
    int resizes = 0;
    events::Trackable owner;
    c->addEventListener(Control::RESIZE, owner, "count", [&] { ++resizes; });
    c->validate();
    c->invalidate();
    c->validate();
    // The first validation sets 40 by 20 and counts once; the second measures the same size and
    // stays silent.
    EXPECT_EQ(resizes, 1);
    c->naturalW = 41;
    c->invalidate();
    c->validate();
    EXPECT_EQ(resizes, 2);
}

TEST_F(ControlTest, TheQueueValidatesOnStageControlsOnceParentsFirst) {
    auto parent = std::make_shared<Sized>("parent", &log);
    auto child = std::make_shared<Sized>("child", &log);
    auto offStage = std::make_shared<Sized>("off", &log);
    parent->addChild(child);
    stage->addChild(parent);
    // The child is invalidated first and twice, yet the log has to show it once and after its
    // parent.
    child->invalidate();
    child->invalidate();
    parent->invalidate();
    offStage->invalidate();
    ValidationQueue::of(*stage).validateNow();
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(offStage->draws, 0);
    EXPECT_TRUE(ValidationQueue::of(*stage).empty());
    log.clear();
    ValidationQueue::of(*stage).validateNow();
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlTest, InvalidationsDuringAPassAreValidatedInTheSamePass) {
    auto a = std::make_shared<Sized>("a", &log);
    auto b = std::make_shared<Sized>("b", &log);
    stage->addChild(a);
    stage->addChild(b);
    // Uses up the first draw of both controls, so that the log below holds only what the draw of a
    // sets off.
    ValidationQueue::of(*stage).validateNow();
    log.clear();
    a->invalidateInDraw = Control::INVALIDATION_DATA; // itself, raised while drawing
    a->invalidateOther = b;                           // another control
    a->invalidate();
    ValidationQueue::of(*stage).validateNow();
    // The first draw of a invalidates a itself and then b. Both are handled before validateNow()
    // returns, b ahead of the second draw of a. That draw raises nothing more, so the pass ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_FALSE(a->isInvalid());
}

TEST_F(ControlTest, DisposedOrRemovedControlsAreSkipped) {
    auto a = std::make_shared<Sized>("a", &log);
    auto b = std::make_shared<Sized>("b", &log);
    stage->addChild(a);
    stage->addChild(b);
    // Both controls leave the stage before the queue has run, so neither may be drawn.
    a->dispose();
    b->removeFromParent();
    ValidationQueue::of(*stage).validateNow();
    EXPECT_TRUE(log.empty());
    stage->addChild(b); // still invalid: queued again when it comes back
    ValidationQueue::of(*stage).validateNow();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(ControlTest, BoundsAndHitAreaAreTheControlsRectangle) {
    auto c = std::make_shared<Sized>("c", nullptr, 100, 50);
    // Three times as wide and six times as high as the control, yet the bounds below stay at 100
    // by 50.
    auto overflowing = display::Quad::create(300, 300);
    c->addChild(overflowing);
    c->setPosition(10, 20);
    stage->addChild(c);
    c->validate();
    const auto b = c->getBounds(stage.get());
    EXPECT_EQ(b, (display::Rectangle{10, 20, 100, 50}));
    overflowing->setVisible(false);
    // With its child hidden, the control has nothing to hit until it counts its own area.
    EXPECT_EQ(c->hitTest({50, 25}), nullptr);
    c->setHitsOwnArea(true);
    EXPECT_EQ(c->hitTest({50, 25}), c.get());
    EXPECT_EQ(c->hitTest({150, 25}), nullptr);
    // Being untouchable wins over the control's own hit area.
    c->setTouchable(false);
    EXPECT_EQ(c->hitTest({50, 25}), nullptr);
}
