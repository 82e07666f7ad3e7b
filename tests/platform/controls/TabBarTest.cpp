/*
 * Connects a tab bar to a screen navigator and follows a tap from one to the other. The tap
 * changes the selected index, the change handler reads the id from the selected record, and the
 * navigator shows the screen of that name. The navigator's own change event is what gets recorded.
 */
#include "platform/controls/TabBar.h"
#include "platform/controls/List.h"
#include "platform/controls/ScreenNavigator.h"
#include "platform/controls/ThemeWatcher.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/TouchProcessor.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using test_support::box;

class TabBarTest : public test_support::ControlsFixture {};

TEST_F(TabBarTest, TabBarSelectsTabsAndDrivesAScreenNavigator) {
    ThemeWatcher theme(*stage);
    theme.registerInitializer<ToggleButton>(
        [](ToggleButton& t) {
            t.setDefaultSkin(box(100, 40));
            // Wider than the skin's 100, so the measured width tells which of the two decided.
            t.setMinWidth(181);
        },
        std::string("shop_tab"));
    auto tabs = std::make_shared<TabBar>();
    tabs->setCustomTabStyleName("shop_tab");
    tabs->setDistributeTabSizes(false);
    tabs->setHorizontalAlign(HorizontalAlign::Center);
    tabs->setSize(600, 40);
    std::vector<std::any> items;
    for (const char* id : {"energyScreen", "cardsScreen"})
        items.emplace_back(Object{{"label", id}, {"id", id}});
    tabs->setDataProvider(std::make_shared<ListCollection>(items));
    // Giving the bar its records selects the first tab. This happens before the change listener is
    // added, so the first screen has to be shown by hand below.
    EXPECT_EQ(tabs->selectedIndex(), 0);

    auto nav = std::make_shared<ScreenNavigator>();
    nav->addScreen("energyScreen", box(300, 200));
    nav->addScreen("cardsScreen", box(300, 200));
    tabs->addEventListener(TabBar::CHANGE, owner, "show", [&] {
        // The pointer form of any_cast yields null instead of throwing when the selection holds no
        // Object.
        const auto* item = std::any_cast<Object>(&tabs->selectedItem());
        if (item) nav->showScreen((*item)["id"].get<std::string>());
    });
    nav->addEventListener(ScreenNavigator::CHANGE, owner, "nav",
                          [&] { recorded.events.push_back(nav->activeScreenID()); });
    nav->setY(100);
    stage->addChild(tabs);
    stage->addChild(nav);
    nav->showScreen("energyScreen");
    validate();
    ASSERT_EQ(tabs->tabs().size(), 2u);
    EXPECT_DOUBLE_EQ(tabs->tabs()[0]->width(), 181); // the minimum wins over the skin
    // Two tabs of 181 take 362 of the 600, which leaves 119 on either side.
    EXPECT_DOUBLE_EQ(tabs->tabs()[0]->x(), (600 - 362) / 2.0);
    EXPECT_TRUE(tabs->tabs()[0]->isSelected());

    touches.injectTap(tabs->tabs()[1]->x() + 50, 20);
    validate();
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(tabs->tabs()[1]->isSelected());
    EXPECT_FALSE(tabs->tabs()[0]->isSelected());
    touches.injectTap(tabs->tabs()[1]->x() + 50, 20); // the selected tab again: no change
    EXPECT_EQ(nav->activeScreenID(), "cardsScreen");
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"energyScreen", "cardsScreen"}));
    // The screen shown before has left the navigator.
    EXPECT_EQ(nav->numChildren(), 1);

    host::log::Capture log;
    // An unknown id returns null, and the log names it.
    EXPECT_EQ(nav->showScreen("nope"), nullptr);
    EXPECT_TRUE(log.contains("nope"));
}
