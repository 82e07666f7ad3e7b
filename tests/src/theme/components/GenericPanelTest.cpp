// The popup frame on the game's theme: its parts and their places with and without a header, the
// close button's one subscription, the controls row and its action button; and the paging of a
// scroller by two buttons.
#include "theme/components/GenericPanel.h"
#include "theme/components/PaginationControlsBehaviour.h"
#include "theme/components/Panel.h"

#include "core/events/ViewEvent.h"
#include "platform/controls/Button.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/display/TextField.h"
#include "tests/support/ThemedFixture.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <any>

namespace {

using game::core::events::ViewEvent;
using game::theme::components::GenericPanel;
using game::theme::components::GenericPanelOptions;
using game::theme::components::PaginationControls;
using game::theme::components::PaginationControlsBehaviour;
using platform::controls::Button;

// Checks the popup frame and the paging of a list by two buttons. The first fixture builds a 700
// by 430 panel, puts it on the stage, validates it and records the close event there, so a test
// sees a close only if it travels from the button up to the stage. The paging fixture fills a 300
// by 100 list and leaves the buttons off the stage, where the tests trigger them directly. Layout
// values are read after validation, because size and place are settled then.
class GenericPanelTest : public test_support::ThemedFixture {
protected:
    // Recording starts after the panel is on the stage, so the tests hear only what happens once
    // it is shown.
    std::shared_ptr<GenericPanel> shown(const GenericPanelOptions& options = {}) {
        auto p = std::make_shared<GenericPanel>(700, 430, "Play now", options);
        stage->addChild(p);
        validate();
        recorded.record(*stage, ViewEvent::CLOSE_POPUP, "close");
        return p;
    }
};

TEST_F(GenericPanelTest, AttachesItsPartsBackToFrontOnceShown) {
    auto p = std::make_shared<GenericPanel>(700, 430, "Play now");
    // The parts are attached when the panel reaches the stage; until then it has no children.
    EXPECT_EQ(p->numChildren(), 0);
    stage->addChild(p);
    // An assertion that stops the test, because the lookups below use indices up to 5.
    ASSERT_EQ(p->numChildren(), 6);
    EXPECT_EQ(p->getChildAt(0), p->body());
    EXPECT_EQ(p->getChildAt(1), p->header());
    EXPECT_EQ(p->getChildAt(3), p->title());
    EXPECT_EQ(p->getChildAt(5), p->controlsPanel());
    EXPECT_EQ(p->getChildByName(GenericPanel::CONTROLS_PANEL), p->controlsPanel());
    // The title is shown in upper case whatever case the caller passes.
    EXPECT_EQ(p->title()->text(), "PLAY NOW");
    EXPECT_EQ(p->backgroundWidth, 700);
}

TEST_F(GenericPanelTest, TheStripStraddlesTheBodyAndTheTitleSitsOnIt) {
    auto p = shown();
    const double strip = p->headerHeight();
    ASSERT_GT(strip, 0);
    // The body starts half a strip down, so the strip covers its top edge half above and half
    // below.
    EXPECT_EQ(p->body()->y(), strip / 2);
    EXPECT_DOUBLE_EQ(p->closeButton()->x(), 700 - 68 / 1.5);
    // 63 / 2.5 is 25.2, so the button stands that far above the body's top edge.
    EXPECT_DOUBLE_EQ(p->closeButton()->y(), strip / 2 - 63 / 2.5);
    const auto& t = p->title();
    EXPECT_NEAR(t->x() + t->width() / 2, 350, 0.5);
    EXPECT_NEAR(t->y() + t->height() / 2, p->header()->y() + strip / 2, 0.5);
    EXPECT_EQ(p->titleShadow()->x(), t->x() + 1);
    EXPECT_EQ(p->titleShadow()->y(), t->y() + 1);
    // The strip is as wide as the title plus its own height, half of it on either side: a title
    // 200 wide on a strip 60 high gives 260.
    EXPECT_NEAR(p->header()->width(), t->width() + strip, 0.5);
    EXPECT_NEAR(p->header()->x() + p->header()->width() / 2, 350, 0.5);
}

TEST_F(GenericPanelTest, WithoutHeaderTheBodyStartsAtTheTopAndTheCloseButtonStandsAbove) {
    auto p = shown({.showHeader = false});
    EXPECT_EQ(p->body()->y(), 0);
    // The same 25.2 above the body as with a header, but here the body's top is 0, so y is
    // negative.
    EXPECT_DOUBLE_EQ(p->closeButton()->y(), -25.2);
    EXPECT_FALSE(p->header()->visible());
    EXPECT_FALSE(p->title()->visible());
}

TEST_F(GenericPanelTest, HidingAndShowingTheCloseButtonLeavesOneSubscription) {
    auto p = shown();
    p->isClosable(false);
    EXPECT_FALSE(p->closeButton()->visible());
    // Asked for twice on purpose: a second subscription would record "close" twice for the one
    // trigger below.
    p->isClosable(true);
    p->isClosable(true);
    // Showing the button again puts it last among the children, above the controls row that was on
    // top at first.
    EXPECT_EQ(p->getChildIndex(p->closeButton()), p->numChildren() - 1);
    p->closeButton()->trigger();
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"close"}));
    p->isClosable(false);
    // The trigger reaches the hidden button directly, so the count stays at 1 only because hiding
    // also dropped the subscription.
    p->closeButton()->trigger();
    EXPECT_EQ(recorded.events.size(), 1u);
}

TEST_F(GenericPanelTest, ActionButtonsGoInTheRowAndCallbacksToTheLastOne) {
    auto p = shown();
    // This callback must not be kept for a later button: if it were, the single trigger of the
    // second button would raise the count to 2 instead of 1.
    platform::events::Trackable early;
    int runs = 0;
    p->addCallbackToActionButton(early, [&] { ++runs; }); // no action button yet: nothing
    auto first = p->addActionButton("Later");
    auto second = p->addActionButton("Play");
    validate();
    EXPECT_EQ(p->controlsPanel()->numChildren(), 2);
    // The action button is the one added last, so adding another moves the target of later
    // callbacks.
    EXPECT_EQ(p->actionButton(), second);
    EXPECT_EQ(second->text(), "PLAY");

    platform::events::Trackable key;
    p->addCallbackToActionButton(key, [&] { ++runs; });
    first->trigger();
    EXPECT_EQ(runs, 0);
    second->trigger();
    EXPECT_EQ(runs, 1);
    // The Trackable passed when adding is also the key for removing, so a caller has to keep it.
    p->removeCallbackToActionButton(key);
    second->trigger();
    EXPECT_EQ(runs, 1);

    // The row sits 20 px above the body's bottom.
    const auto& row = p->controlsPanel();
    // The body's bottom is at 430 plus half a strip, and the row's thickness and the 20 px come
    // off that. A strip of 60 and a row of 66 would give 430 + 30 - 66 - 20 = 374.
    EXPECT_DOUBLE_EQ(row->y(), 430 + p->headerHeight() / 2 - row->maxSize() - 20);
}

TEST_F(GenericPanelTest, DisposingBeforeOrAfterShowingFreesTheParts) {
    auto never = std::make_shared<GenericPanel>(400, 200, "Leave");
    // Never on the stage, so its parts were never attached as children; dispose has to release
    // them all the same.
    never->dispose();
    EXPECT_EQ(never->body(), nullptr);
    auto p = shown();
    p->addActionButton("ok");
    // The test still holds the panel, so it can be asked for its children after disposal.
    stage->removeChild(p, platform::display::Removal::Dispose);
    EXPECT_EQ(p->numChildren(), 0);
}

// Paging: a list of tiles, three pages wide.
class PagingTest : public test_support::ThemedFixture {
protected:
    std::shared_ptr<platform::controls::List> list = std::make_shared<platform::controls::List>();
    std::shared_ptr<Button> next = test_support::plainButton(66, 66);
    std::shared_ptr<Button> previous = test_support::plainButton(66, 66);
    std::shared_ptr<platform::controls::PageIndicator> indicator =
        std::make_shared<platform::controls::PageIndicator>();

    // Fills the list with equal records in rows of tiles that page sideways, then shows and
    // validates it, since the page count is known only after layout.
    void fill(int records) {
        auto tiles = std::make_shared<platform::controls::TiledRowsLayout>();
        tiles->setPaging(platform::controls::Paging::Horizontal);
        list->setLayout(tiles);
        list->setSnapToPages(true);
        std::vector<std::any> items(records, std::any(std::string("friend")));
        list->setDataProvider(std::make_shared<platform::controls::ListCollection>(items));
        list->setWidth(300);
        list->setHeight(100);
        stage->addChild(list);
        validate();
    }
};

TEST_F(PagingTest, ButtonsFollowThePageAndDisabledEndsChangeNothing) {
    fill(60);
    const int pages = list->horizontalPageCount();
    // With a single page the loop below would not run and the ends could not be told apart.
    ASSERT_GE(pages, 2);
    indicator->setPageCount(pages);
    PaginationControlsBehaviour paging(list,
                                       {.next = next, .previous = previous, .pageIndicator = indicator});
    // Creating the behaviour is enough to disable the previous button on the first page, before
    // the explicit update.
    EXPECT_FALSE(previous->isEnabled());
    paging.updateButtonsStatus();
    EXPECT_TRUE(next->visible());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled());

    previous->trigger(); // the first page: nothing
    EXPECT_EQ(list->horizontalPageIndex(), 0);
    for (int i = 1; i < pages; ++i) {
        next->trigger();
        // Checked before time runs on: the list's index and the indicator change at the trigger
        // itself, and the run afterwards gives the scroll time to finish before the next press.
        EXPECT_EQ(list->horizontalPageIndex(), i);
        EXPECT_EQ(indicator->selectedIndex(), i);
        run(1.1);
    }
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    next->trigger(); // the last page: nothing
    run(1.1);
    EXPECT_EQ(list->horizontalPageIndex(), pages - 1);
    previous->trigger();
    EXPECT_EQ(list->horizontalPageIndex(), pages - 2);
    EXPECT_TRUE(next->isEnabled());

    // After disposal the button still triggers but no longer turns pages: with three pages the
    // index stays at 1.
    paging.dispose();
    previous->trigger();
    EXPECT_EQ(list->horizontalPageIndex(), pages - 2);
}

TEST_F(PagingTest, OnePageHidesBothButtons) {
    fill(1);
    // The page indicator is optional and is left out here.
    PaginationControlsBehaviour paging(list, {.next = next, .previous = previous});
    paging.updateButtonsStatus();
    EXPECT_FALSE(next->visible());
    EXPECT_FALSE(previous->visible());
}

} // namespace
