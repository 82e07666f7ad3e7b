/*
 * Drives toggle buttons and radios with injected touches and checks their selection, their change
 * events and the skin they show. The fixture supplies the stage, the touch source, the event
 * recorder and validation. Controls go on the stage and are validated before the first touch, so
 * that they have a size and a place to be hit. Selection is read straight after a tap, while skins
 * are read after a further validation.
 */
#include "platform/controls/ToggleButton.h"
#include "platform/controls/Button.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using display::TouchPhase;
using test_support::box;

class ToggleButtonTest : public test_support::ControlsFixture {};

TEST_F(ToggleButtonTest, SkinsFollowStateSelectionAndEnabled) {
    auto up = box(100, 50), down = box(100, 50), off = box(100, 50), selected = box(100, 50);
    auto b = std::make_shared<ToggleButton>();
    b->setHasLabelTextRenderer(false);
    // The default skin stands in for states without a skin of their own, here Up.
    b->setDefaultSkin(up);
    b->setSkin(ButtonState::Down, down);
    b->setSkin(ButtonState::Disabled, off);
    b->setDefaultSelectedSkin(selected);
    stage->addChild(b);
    validate();
    EXPECT_EQ(b->currentSkin(), up);
    touches.injectTouch(1, TouchPhase::Began, 50, 25);
    validate();
    EXPECT_EQ(b->currentSkin(), down);
    // Ending inside the button does two things at once: it leaves the Down state and flips the
    // selection, so the selected skin follows.
    touches.injectTouch(1, TouchPhase::Ended, 50, 25);
    validate();
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(b->currentSkin(), selected);
    b->setIsEnabled(false);
    validate();
    EXPECT_EQ(b->currentSkin(), selected); // no selected-disabled skin: the selected default
    // The button is still disabled. With the selection gone, the Disabled skin is no longer
    // outranked by the selected default.
    b->setIsSelected(false);
    validate();
    EXPECT_EQ(b->currentSkin(), off);
    EXPECT_EQ(up->parent(), nullptr); // only the current skin is a child
}

TEST_F(ToggleButtonTest, ToggleCheckAndRadioTaps) {
    auto toggle = std::make_shared<ToggleButton>();
    auto radio = std::make_shared<Radio>();
    // Both pointers are cast to the base class because a braced list in a range-for needs a single
    // element type.
    for (auto* t : {static_cast<ToggleButton*>(toggle.get()), static_cast<ToggleButton*>(radio.get())}) {
        t->setHasLabelTextRenderer(false);
        t->setDefaultSkin(display::Quad::create(50, 50));
    }
    // The toggle covers x 0 to 50 and the radio 100 to 150, so taps at 25 and 125 each reach just
    // one of them.
    radio->setX(100);
    stage->addChild(toggle);
    stage->addChild(radio);
    validate();
    recorded.record(*toggle, ToggleButton::CHANGE, "toggle changed");
    touches.injectTap(25, 25);
    touches.injectTap(25, 25);
    EXPECT_FALSE(toggle->isSelected());
    // One change for selecting and one for deselecting.
    EXPECT_EQ(recorded.events.size(), 2u);
    touches.injectTap(125, 25);
    touches.injectTap(125, 25);
    EXPECT_TRUE(radio->isSelected()); // a tap never deselects a radio
}

TEST_F(ToggleButtonTest, RadiosOfOneParentOrOneGroupNeverTwoSelected) {
    auto radio = [](double x) {
        auto r = std::make_shared<Radio>();
        r->setHasLabelTextRenderer(false);
        r->setDefaultSkin(display::Quad::create(50, 50));
        r->setX(x);
        return r;
    };
    // Writes the selection as one digit per radio in list order, so "010" means only the second is
    // selected.
    auto selected = [](const std::vector<std::shared_ptr<Radio>>& rs) {
        std::string out;
        for (const auto& r : rs)
            out += r->isSelected() ? '1' : '0';
        return out;
    };
    // Siblings without a group: a tap on the second deselects the first, as code does.
    auto row = display::Sprite::create();
    std::vector<std::shared_ptr<Radio>> siblings = {radio(0), radio(100), radio(200)};
    for (const auto& r : siblings)
        row->addChild(r);
    stage->addChild(row);
    siblings[0]->setIsSelected(true);
    validate();
    // Listening starts after the first radio was selected by code, so the single event expected
    // below is its deselection by the tap.
    recorded.record(*siblings[0], ToggleButton::CHANGE, "first changed");
    touches.injectTap(125, 25);
    EXPECT_EQ(selected(siblings), "010");
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"first changed"}));
    siblings[2]->setIsSelected(true);
    EXPECT_EQ(selected(siblings), "001");
    // One added already selected wins over the one selected before it.
    auto late = radio(300);
    // Selected while it has no parent, so nothing is deselected yet; joining the row is what
    // clears the third radio.
    late->setIsSelected(true);
    row->addChild(late);
    siblings.push_back(late);
    EXPECT_EQ(selected(siblings), "0001");

    // An explicit group spans parents and leaves the ungrouped radios alone.
    auto group = std::make_shared<ToggleGroup>();
    auto other = display::Sprite::create();
    // The second row lies 100 lower, so the tap at (125, 125) reaches b and misses the radios of
    // the first row.
    other->setY(100);
    stage->addChild(other);
    auto a = radio(0), b = radio(100);
    a->setToggleGroup(group);
    b->setToggleGroup(group);
    // a becomes a sibling of the ungrouped radios, yet selecting it leaves "0001" as it was: the
    // group takes the place of the shared parent.
    row->addChild(a);
    other->addChild(b);
    a->setIsSelected(true);
    validate();
    touches.injectTap(125, 125);
    EXPECT_EQ(selected({a, b}), "01");
    EXPECT_EQ(group->selectedItem(), b);
    EXPECT_EQ(selected(siblings), "0001");
    // Members are listed in the order in which they were given the group.
    EXPECT_EQ(group->items(), (std::vector<std::shared_ptr<Radio>>{a, b}));
}
