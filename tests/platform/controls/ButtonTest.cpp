/*
 * Checks how a button finds its size, where it puts its icon, and which touches trigger it. Sizes
 * and positions are read after validate(), because label, skin and icon changes are laid out
 * there. Touches go through the fixture's processor in stage coordinates, and each trigger adds an
 * entry to the recorded events, so an unchanged count means that a touch was ignored.
 */
#include "platform/controls/Button.h"
#include "platform/display/Quad.h"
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
using test_support::plainButton;

class ButtonTest : public test_support::ControlsFixture {};

TEST_F(ButtonTest, ButtonMeasuresSkinOrContentAndPlacesTheIcon) {
    auto b = std::make_shared<Button>();
    b->setDefaultSkin(box(200, 66));
    b->setLabel("GO");
    b->setPadding(10);
    stage->addChild(b);
    b->validate();
    EXPECT_DOUBLE_EQ(b->width(), 200); // the skin is larger than the content
    EXPECT_DOUBLE_EQ(b->height(), 66);
    EXPECT_DOUBLE_EQ(b->currentSkin()->width(), 200);

    b->setLabel("A MUCH LONGER LABEL THAN THE SKIN");
    b->validate();
    // Now the content is wider than the 200 of the skin, so the width is the label plus 10 of
    // padding on either side.
    EXPECT_DOUBLE_EQ(b->width(), b->labelTextRenderer()->width() + 20);

    struct Case {
        IconPosition position;
        // Names the position in the trace when a check in the loop fails.
        const char* what;
    };
    for (const Case c : {Case{IconPosition::Top, "top"}, Case{IconPosition::Right, "right"},
                         Case{IconPosition::Bottom, "bottom"}, Case{IconPosition::Left, "left"}}) {
        SCOPED_TRACE(c.what);
        auto icon = box(20, 20);
        // Each round replaces the icon of the round before; its coordinates count only after the
        // validation below.
        b->setDefaultIcon(icon);
        b->setIconPosition(c.position);
        b->validate();
        const auto& l = *b->labelTextRenderer();
        // Only the order and the lack of overlap are checked, not the gap: with Top, the icon's
        // lower edge at y + 20 may touch the label's top but not pass it.
        switch (c.position) {
        case IconPosition::Top:
            EXPECT_LE(icon->y() + 20, l.y());
            break;
        case IconPosition::Bottom:
            EXPECT_GE(icon->y(), l.y() + l.height());
            break;
        case IconPosition::Left:
            EXPECT_LE(icon->x() + 20, l.x());
            break;
        case IconPosition::Right:
            EXPECT_GE(icon->x(), l.x() + l.width());
            break;
        }
    }
}

TEST_F(ButtonTest, ATapBeganAndEndedOnTheButtonTriggersIt) {
    auto b = plainButton(100, 50);
    b->setPosition(10, 10);
    stage->addChild(b);
    validate();
    recorded.record(*b, Button::TRIGGERED, "triggered");

    // The button covers 10 to 110 across and 10 to 60 down, so this point and the one where the
    // touch ends are both inside, and the small move between them does not spoil the tap.
    touches.injectTouch(1, TouchPhase::Began, 50, 30);
    validate();
    EXPECT_EQ(b->currentState(), ButtonState::Down);
    touches.injectTouch(1, TouchPhase::Ended, 60, 35);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"triggered"}));
    EXPECT_EQ(b->currentState(), ButtonState::Up);

    // Began on the button, ended elsewhere: no tap. Began elsewhere, ended on it: no tap.
    touches.injectTouch(1, TouchPhase::Began, 50, 30);
    // Leaving the button ends the Down state at once, before the finger is lifted.
    touches.injectTouch(1, TouchPhase::Moved, 500, 500);
    EXPECT_EQ(b->currentState(), ButtonState::Up);
    touches.injectTouch(1, TouchPhase::Ended, 500, 500);
    touches.injectTouch(1, TouchPhase::Began, 500, 500);
    touches.injectTouch(1, TouchPhase::Ended, 50, 30);
    // Still the one trigger from the first tap.
    EXPECT_EQ(recorded.events.size(), 1u);

    // Disabled: ignored.
    b->setIsEnabled(false);
    touches.injectTap(50, 30);
    EXPECT_EQ(recorded.events.size(), 1u);
    EXPECT_EQ(b->currentState(), ButtonState::Disabled);
}

TEST_F(ButtonTest, UntouchableObjectsLetTouchesThrough) {
    auto b = plainButton(100, 100);
    auto cover = display::Quad::create(100, 100, 0xFF0000);
    cover->setTouchable(false);
    stage->addChild(b);
    // Added last, so it lies on top of the button and covers it fully.
    stage->addChild(cover);
    validate();
    recorded.record(*b, Button::TRIGGERED, "under");
    touches.injectTap(50, 50);
    EXPECT_EQ(recorded.events.size(), 1u);
    // Once touchable, the cover takes the tap itself and the button's count stays at one.
    cover->setTouchable(true);
    touches.injectTap(50, 50);
    EXPECT_EQ(recorded.events.size(), 1u);
}
