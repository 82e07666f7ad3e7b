/*
 * Drives a list of fifty labelled rows through simulated touches to check two things about the
 * default row renderer: the text it shows, and that a tap selects while a drag scrolls. The first
 * validation pass has to run before the renderer is fetched, because its measured height supplies
 * the touch coordinates.
 */
#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/List.h"
#include "platform/display/TouchProcessor.h"
#include "platform/host/Object.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using display::TouchPhase;

class DefaultListItemRendererTest : public test_support::ControlsFixture {};

TEST_F(DefaultListItemRendererTest, DefaultRowsShowTheirLabelAndSelectOnATapButNotOnADrag) {
    auto list = std::make_shared<List>();
    std::vector<std::any> rows;
    rows.reserve(50);
    for (int i = 0; i < 50; ++i)
        rows.emplace_back(Object{{"label", "row " + std::to_string(i)}});
    list->setDataProvider(std::make_shared<ListCollection>(rows));
    list->setSize(300, 300);
    stage->addChild(list);
    validate();
    auto first = std::dynamic_pointer_cast<DefaultListItemRenderer>(list->itemToItemRenderer(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelText(), "row 0");
    const double rowH = first->height();

    // One and a half row heights down is the middle of row 1, as nothing has scrolled yet.
    touches.injectTap(100, rowH * 1.5);
    EXPECT_EQ(list->selectedIndex(), 1);

    // The drag starts on row 2 and climbs 80 in four steps, so a selection still at 1 shows that
    // the release did not count as a tap.
    touches.injectTouch(1, TouchPhase::Began, 100, rowH * 2.5);
    for (int i = 1; i <= 4; ++i) {
        touches.injectTouch(1, TouchPhase::Moved, 100, rowH * 2.5 - 20 * i);
        validate();
    }
    touches.injectTouch(1, TouchPhase::Ended, 100, rowH * 2.5 - 80);
    validate();
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_GT(list->verticalScrollPosition(), 0);
}
