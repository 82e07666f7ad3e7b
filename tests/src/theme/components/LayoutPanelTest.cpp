// The layout panel: when it lays out (children counted as they reach the stage), the even spread
// with fixed gaps, alignment across the axis, placement in the container and the entry animation.
#include "theme/components/Panel.h"

#include "core/events/ViewEvent.h"
#include "platform/animation/Juggler.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

namespace {

using game::theme::components::Panel;
using game::theme::components::PanelEvent;
using test_support::box;

// Checks how the panel spreads, aligns, places and animates its children. A layout needs the panel
// on the stage; from then on, adding or removing a child lays out again and dispatches an event,
// which the fixture records beside the end of the entry animation. The tests rest on one formula:
// the gap is the free length divided by the number of children plus one, cut to a whole number,
// and is used before the first child as well as between children. Animation time moves only when a
// test advances its own juggler.
class LayoutPanelTest : public test_support::ControlsFixture {
protected:
    // Builds a row 66 thick and records both of its events in one list, so their order can be
    // checked too. The panel is left off the stage for the test to fill first.
    std::shared_ptr<Panel> row(int width = 1000, bool animated = false) {
        auto p = std::make_shared<Panel>(width, 66, animated);
        recorded.record(*p, PanelEvent::ELEMENTS_DISTRIBUTED, "laid out");
        recorded.record(*p, game::core::events::ViewEvent::ANIMATION_END, "entered");
        return p;
    }
};

TEST_F(LayoutPanelTest, LaysOutOnceEveryChildIsOnTheStageAndAfterEachChange) {
    auto p = row();
    auto a = p->addElement(box(100, 40));
    auto b = p->addElement(box(100, 40));
    p->distributeElements(); // not on the stage: nothing
    EXPECT_TRUE(recorded.events.empty());
    EXPECT_EQ(a->x(), 0);

    stage->addChild(p); // filled before it is shown: one layout
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"laid out"}));
    // 266.67 is cut to 266; the second child then starts at 266 + 100 + 266 = 632.
    EXPECT_EQ(p->getGap(), 266); // (1000 - 200) / 3
    EXPECT_EQ(a->x(), 266);
    EXPECT_EQ(b->x(), 632);

    auto c = p->addElement(box(100, 40));
    EXPECT_EQ(recorded.events.size(), 2u);
    // Three children leave 700 px for four gaps.
    EXPECT_EQ(p->getGap(), 175);
    p->removeElement(c, platform::display::Removal::Dispose);
    EXPECT_EQ(recorded.events.size(), 3u);
    EXPECT_EQ(p->getGap(), 266);
    EXPECT_EQ(p->removeElement(box(1, 1)), nullptr); // not a child: no layout
    EXPECT_EQ(recorded.events.size(), 3u);
}

TEST_F(LayoutPanelTest, AnEmptyPanelLaysOutAtOnceAndEntersAtOnce) {
    auto p = row(1000, true);
    stage->addChild(p);
    EXPECT_EQ(p->maxSize(), 0);
    // No children still means one gap, 1000 / 1, so nothing is divided by zero.
    EXPECT_EQ(p->getGap(), 1000);
    // With nobody to bring in, the end event comes during the call, without a juggler, so a caller
    // waiting for it is not left hanging.
    p->starAnimation();
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"laid out", "entered"}));
}

TEST_F(LayoutPanelTest, SpreadsChildrenWithTheComputedOrTheFixedGaps) {
    // A gap of 0 stands for the computed one, so it cannot be used to ask for touching children.
    struct Case {
        int firstGap, secondGap;
        std::vector<double> xs;
    };
    // The computed gap is (1000 - 300) / 4 = 175 in each case, and a fixed gap replaces it only at
    // its own place. With 10 and 0 the children start at 175, 175 + 100 + 10 = 285 and 285 + 100 +
    // 175 = 560. The row is not centred again.
    for (const auto& c :
         {Case{0, 0, {175, 450, 725}}, Case{10, 0, {175, 285, 560}}, Case{10, 20, {175, 285, 405}}}) {
        auto p = row();
        p->firstGap = c.firstGap;
        p->secondGap = c.secondGap;
        std::vector<std::shared_ptr<platform::display::Quad>> kids;
        kids.reserve(3);
        for (int i = 0; i < 3; ++i)
            kids.push_back(p->addElement(box(100, 40)));
        stage->addChild(p);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(kids[i]->x(), c.xs[i]) << c.firstGap << "/" << c.secondGap << " child " << i;
        stage->removeChild(p, platform::display::Removal::Dispose);
    }
}

TEST_F(LayoutPanelTest, TooLongChildrenOverlapWithANegativeGap) {
    auto p = row(100);
    auto a = p->addElement(box(80, 10));
    auto b = p->addElement(box(80, 10));
    stage->addChild(p);
    // (100 - 160) / 3 is -20. The first child starts at -20, the second at -20 + 80 - 20 = 40, so
    // they overlap by 20 px and the row sticks out by 20 px at both ends.
    EXPECT_EQ(p->getGap(), -20);
    EXPECT_EQ(a->x(), -20);
    EXPECT_EQ(b->x(), 40);
}

TEST_F(LayoutPanelTest, AlignsOnlyTheChildrenThinnerThanTheThickest) {
    auto p = row();
    auto a = p->addElement(box(10, 66.5));
    auto b = p->addElement(box(10, 70.9));
    a->setY(5);
    b->setY(5);
    stage->addChild(p);
    // The thickness is cut to a whole number, 70.9 to 70, and the children are aligned against
    // that.
    EXPECT_EQ(p->maxSize(), 70);
    // (70 - 66.5) / 2.
    EXPECT_NEAR(a->y(), 1.75, 1e-9);
    // (70 - 70.9) / 2: a fraction over the cut thickness is enough for the child to be aligned and
    // lose its y of 5.
    EXPECT_NEAR(b->y(), -0.45, 1e-9);

    auto bottom = row();
    bottom->setAlign(Panel::BOTTOM_ALIGN);
    auto small = bottom->addElement(box(10, 20));
    auto big = bottom->addElement(box(10, 60));
    big->setY(3);
    stage->addChild(bottom);
    // The bottom edges meet: 60 - 20 = 40.
    EXPECT_EQ(small->y(), 40);
    EXPECT_EQ(big->y(), 3); // as thick as the row: keeps its own y

    // A column at the default middle alignment keeps every child's x.
    auto column = std::make_shared<Panel>(0, 500);
    column->setType(Panel::VERTICAL);
    auto narrow = column->addElement(box(20, 50));
    narrow->setX(7);
    column->addElement(box(80, 50));
    stage->addChild(column);
    EXPECT_EQ(narrow->x(), 7);
    // A column shares out its height: (500 - 100) / 3, cut to 133.
    EXPECT_EQ(narrow->y(), 133);
    column->setAlign(Panel::RIGHT_ALIGN);
    // The column is already laid out, so the new alignment is followed by an explicit layout.
    column->distributeElements();
    // 80 - 20, the right edges meeting; the x of 7 is overwritten now.
    EXPECT_EQ(narrow->x(), 60);
}

TEST_F(LayoutPanelTest, SettersAcceptOnlyTheValuesOfTheirAxis) {
    Panel p(100, 100);
    p.setAlign(Panel::CENTER_ALIGN); // a row: ignored
    EXPECT_EQ(p.align(), Panel::MIDDLE_ALIGN);
    p.setAlign(Panel::TOP_ALIGN);
    EXPECT_EQ(p.align(), Panel::TOP_ALIGN);
    // An unknown type is ignored and the panel stays a row.
    p.setType(7);
    EXPECT_EQ(p.type(), Panel::HORIZONTAL);

    // When both values are valid the vertical one is taken and the horizontal one dropped, though
    // the call returns true.
    EXPECT_TRUE(p.setPosition(Panel::LEFT_ALIGN, Panel::TOP_ALIGN));
    EXPECT_EQ(p.verticalPosition(), Panel::TOP_ALIGN);
    EXPECT_EQ(p.horizontalPosition(), Panel::NONE);
    EXPECT_TRUE(p.setPosition(Panel::RIGHT_ALIGN, 0));
    EXPECT_EQ(p.horizontalPosition(), Panel::RIGHT_ALIGN);
    // Neither value is an alignment of its axis, so the call reports failure.
    EXPECT_FALSE(p.setPosition(5, 5));

    Panel q(100, 100);
    // Each argument is read by itself: an alignment value is stored as the position on its axis,
    // another number becomes the coordinate.
    q.setCustomPosition(0, Panel::BOTTOM_ALIGN);
    EXPECT_EQ(q.x(), 0);
    EXPECT_EQ(q.verticalPosition(), Panel::BOTTOM_ALIGN);
    q.setCustomPosition(Panel::LEFT_ALIGN, 10);
    EXPECT_EQ(q.horizontalPosition(), Panel::LEFT_ALIGN);
    EXPECT_EQ(q.y(), 10);
}

TEST_F(LayoutPanelTest, PlacesItselfInItsContainerByItsThickness) {
    struct Case {
        int horizontal, vertical;
        double x, y;
    };
    // With margins of 12 and 20 and a thickness of 50, the middle is (800 - 50) / 2 = 375 and the
    // bottom 800 - 50 - 20 = 730. The right side also uses the thickness, 1000 - 50 - 12 = 938,
    // not the row's length.
    for (const auto& c :
         {Case{Panel::LEFT_ALIGN, Panel::TOP_ALIGN, 12, 20}, Case{Panel::NONE, Panel::MIDDLE_ALIGN, 0, 375},
          Case{Panel::NONE, Panel::BOTTOM_ALIGN, 0, 730}, Case{Panel::RIGHT_ALIGN, Panel::NONE, 938, 0}}) {
        auto p = row();
        p->setContainerSize(1000, 800);
        p->setVerticalMargin(20);
        p->setHorizontalMargin(12);
        // NONE is passed as 0, a plain coordinate on that axis.
        p->setCustomPosition(c.horizontal == Panel::NONE ? 0 : c.horizontal,
                             c.vertical == Panel::NONE ? 0 : c.vertical);
        p->addElement(box(100, 50));
        stage->addChild(p);
        EXPECT_EQ(p->x(), c.x) << c.horizontal << "/" << c.vertical;
        EXPECT_EQ(p->y(), c.y) << c.horizontal << "/" << c.vertical;
        stage->removeChild(p, platform::display::Removal::Dispose);
    }
}

TEST_F(LayoutPanelTest, ChildrenEnterOneAfterAnotherAndEachOnlyOnce) {
    auto juggler = std::make_shared<platform::animation::Juggler>();
    auto p = row(1000, true);
    p->setJuggler(juggler);
    auto a = p->addElement(box(100, 40));
    auto b = p->addElement(box(100, 40));
    stage->addChild(p);
    // An animated panel hides its children when it lays them out; they appear as their turn to
    // enter comes.
    EXPECT_FALSE(a->visible());
    EXPECT_FALSE(b->visible());

    p->starAnimation(Panel::ANIMATION_FORM_LEFT, 0.5);
    EXPECT_TRUE(a->visible());
    EXPECT_FALSE(b->visible());
    // The first child starts 1500 px left of its place, at -1234, while the second stays hidden.
    EXPECT_EQ(a->x(), 266 - 1500);
    juggler->advanceTime(0.5);
    EXPECT_EQ(a->x(), 266);
    // The step that lands the first child also starts the second, so two children need two full
    // durations.
    EXPECT_TRUE(b->visible());
    juggler->advanceTime(0.5);
    EXPECT_EQ(b->x(), 632);
    EXPECT_EQ(recorded.events.back(), "entered");

    // A later call brings in only the child added since, fading in where it lies.
    auto c = p->addElement(box(100, 40));
    // Adding the child has already caused a layout event; clearing it leaves only what the second
    // animation dispatches.
    recorded.events.clear();
    p->starAnimation(Panel::ANIMATION_FADE, 0.2);
    EXPECT_TRUE(c->visible());
    EXPECT_EQ(c->alpha(), 0);
    // The first child moved to the new computed place, 175, with the layout and is not sent in
    // again.
    EXPECT_EQ(a->x(), 175);
    juggler->advanceTime(0.2);
    EXPECT_EQ(c->alpha(), 1);
    // 175 + 2 * (100 + 175) = 725: a fade changes only the alpha, not the place.
    EXPECT_EQ(c->x(), 725);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"entered"}));
}

} // namespace
