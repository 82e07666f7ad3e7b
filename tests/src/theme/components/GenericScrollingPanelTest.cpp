// The scrolling popup panel on the game's theme: its list (no drags, pages, several selected),
// the list's margins and place, the arrows following the pages, raw children and disposal.
#include "theme/components/GenericScrollingPanel.h"

#include "platform/controls/Button.h"
#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/display/Quad.h"
#include "tests/support/ThemedFixture.h"
#include "theme/components/PaginationControlsBehaviour.h"

#include <gtest/gtest.h>

#include <any>

namespace {

using game::theme::components::GenericScrollingPanel;
using game::theme::components::GenericScrollingPanelOptions;

// Tiles of 150 x 100, as the social lists' rows would be.
class TilesPanel : public GenericScrollingPanel {
public:
    using GenericScrollingPanel::GenericScrollingPanel;
    // Counts the calls to the factory below, so a test can tell that the list uses this panel's
    // renderers.
    int made = 0;

protected:
    // Makes a fresh renderer per call. Its fixed size decides how many tiles fit on a page, and
    // with that the page counts the tests expect.
    std::shared_ptr<platform::controls::ListItemRenderer> setItemRendererFactory() override {
        ++made;
        auto r = std::make_shared<platform::controls::DefaultListItemRenderer>();
        r->setDefaultSkin(platform::display::Quad::create(150, 100, 0x336699));
        r->setSize(150, 100);
        return r;
    }
};

class GenericScrollingPanelTest : public test_support::ThemedFixture {
protected:
    // Sets size, place, renderers and records before the panel reaches the stage, then validates
    // once, so the page count and the arrows are settled when it returns.
    std::shared_ptr<TilesPanel> shown(int records, const GenericScrollingPanelOptions& options = {}) {
        auto p = std::make_shared<TilesPanel>(700, 500, "Friends", options);
        // 600 by 340 at (50, 60) are the numbers behind the places and margins expected in the
        // tests below.
        p->setInsideContainerDimensions(600, 340);
        p->setInsideContainerPosition(50, 60);
        p->setItemRendererSettings();
        std::vector<std::any> items;
        items.reserve(std::size_t(records));
        for (int i = 0; i < records; ++i)
            items.emplace_back(std::string("friend ") + std::to_string(i));
        p->addData(std::make_shared<platform::controls::ListCollection>(std::move(items)));
        stage->addChild(p);
        validate();
        return p;
    }
};

TEST_F(GenericScrollingPanelTest, TheListPagesSidewaysAndTakesNoDrags) {
    auto p = shown(40);
    const auto& list = p->insideContainer;
    // Off stops drags only; the arrows still turn the pages, as a later test shows.
    EXPECT_EQ(list->horizontalScrollPolicy(), platform::controls::ScrollPolicy::Off);
    EXPECT_TRUE(list->snapToPages());
    EXPECT_TRUE(list->allowMultipleSelection());
    EXPECT_TRUE(list->styleNameList().contains(GenericScrollingPanel::LIST_STYLE));
    EXPECT_GE(list->horizontalPageCount(), 2);
    EXPECT_GT(p->made, 0) << "the panel's own renderers";
    // Taken before the drag and compared after it has had time to settle, since a scroll could
    // also start on release.
    const double before = list->horizontalScrollPosition();
    // A pull of 350 px to the left, more than half the list's width.
    drag(list->x() + 400, list->y() + 100, list->x() + 50, list->y() + 100);
    run(1.1);
    EXPECT_EQ(list->horizontalScrollPosition(), before);
}

TEST_F(GenericScrollingPanelTest, TheListSitsUnderTheStripWithItsMarginsAndTheArrowsOnItsEdges) {
    auto p = shown(40);
    const auto& list = p->insideContainer;
    EXPECT_DOUBLE_EQ(list->x(), 50);
    // The position given counts from the body's top, which lies half a strip down, so half the
    // strip is added.
    EXPECT_DOUBLE_EQ(list->y(), 60 + p->headerHeight() / 2);
    // The margins follow the list's size: 30 is 5 percent of the width of 600, and 6.8 is 2
    // percent of the height of 340.
    EXPECT_DOUBLE_EQ(list->padding().left, 30);
    EXPECT_DOUBLE_EQ(list->padding().right, 30);
    EXPECT_DOUBLE_EQ(list->padding().top, 6.8);
    EXPECT_DOUBLE_EQ(list->padding().bottom, 6.8);
    // 33 counts as half an arrow, so the arrow's middle falls on the list's edge: 617 + 33 = 650 =
    // 50 + 600.
    EXPECT_DOUBLE_EQ(p->nextButton()->x(), 50 + 600 - 33);
    EXPECT_DOUBLE_EQ(p->previousButton()->x(), 50 - 33);
    // 170 is half the list's height of 340, so the arrows are centred on it.
    EXPECT_DOUBLE_EQ(p->nextButton()->y() + 33, list->y() + 170);
    EXPECT_EQ(p->getChildIndex(p->previousButton()), p->numChildren() - 1) << "the arrows above the list";
}

TEST_F(GenericScrollingPanelTest, TheArrowsFollowThePages) {
    auto p = shown(40);
    const auto& list = p->insideContainer;
    const int pages = list->horizontalPageCount();
    EXPECT_TRUE(p->nextButton()->visible());
    EXPECT_FALSE(p->previousButton()->isEnabled());
    // The previous arrow is disabled on the first page, so even a direct trigger leaves the index
    // at 0.
    p->previousButton()->trigger();
    EXPECT_EQ(list->horizontalPageIndex(), 0);
    // Takes pages - 1 steps, each given time to finish, and so ends on the last page.
    for (int i = 1; i < pages; ++i) {
        p->nextButton()->trigger();
        run(1.1);
    }
    EXPECT_EQ(list->horizontalPageIndex(), pages - 1);
    EXPECT_FALSE(p->nextButton()->isEnabled());
    EXPECT_TRUE(p->previousButton()->isEnabled());
}

TEST_F(GenericScrollingPanelTest, FewRecordsOrNoneShowNoArrowsAndNoPaginationHasNone) {
    // Six tiles still fit on one page, and an empty list counts as one page, not none.
    for (int records : {0, 1, 6}) {
        auto p = shown(records);
        EXPECT_EQ(p->insideContainer->horizontalPageCount(), 1) << records;
        // The arrows exist here but are hidden.
        EXPECT_FALSE(p->nextButton()->visible()) << records;
        EXPECT_FALSE(p->previousButton()->visible()) << records;
    }
    // Without pagination neither arrows nor behaviour are created, so code using them has to check
    // for null.
    auto plain = shown(40, {.hasPagination = false});
    EXPECT_EQ(plain->nextButton(), nullptr);
    EXPECT_EQ(plain->paginationBehaviour, nullptr);

    // No collection: an empty list, no arrows.
    auto later = shown(0);
    // Null is replaced by an empty collection, so a reader of the data provider gets an object it
    // can query.
    later->addData(nullptr);
    EXPECT_NE(later->getDataProvider(), nullptr);
    EXPECT_TRUE(later->getDataProvider()->empty());
    EXPECT_FALSE(later->nextButton()->visible());
}

TEST_F(GenericScrollingPanelTest, EveryRecordCanBeSelectedAndRawChildrenComeAndGo) {
    auto p = shown(9);
    p->selectAllItems();
    // Works only because the list allows several items to be selected.
    EXPECT_EQ(p->insideContainer->selectedIndices().size(), 9U);
    auto marker = platform::display::Quad::create(10, 10, 0xFF0000);
    // The count before adding is also the index of the new child, which goes to the end: with 3
    // children the marker becomes number 3.
    const int before = p->insideContainer->numChildren();
    p->addItem(marker);
    EXPECT_EQ(p->getItemAt(before), marker);
    p->removeItem(marker);
    EXPECT_EQ(p->insideContainer->numChildren(), before);
    // An index below zero or past the end gives null.
    EXPECT_EQ(p->getItemAt(-1), nullptr);
    EXPECT_EQ(p->getItemAt(1000), nullptr);
}

TEST_F(GenericScrollingPanelTest, DisposingShownOrNeverShownPanelsFreesEachPartOnce) {
    auto p = shown(12);
    p->removeFromParent(platform::display::Removal::Dispose);
    // The panel object outlives its disposal through this pointer, but its list is released, so
    // the field must not be used afterwards.
    EXPECT_EQ(p->insideContainer, nullptr);
    EXPECT_EQ(p->numChildren(), 0);
    auto never = std::make_shared<TilesPanel>(500, 400, "Never shown");
    // Disposal must not rely on the panel having been shown: the list exists from construction and
    // is released here too.
    never->dispose();
    EXPECT_EQ(never->insideContainer, nullptr);
}

} // namespace
