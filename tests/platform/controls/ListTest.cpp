// The list: renderers only for the rows in view, reused while scrolling 1000 records; record
// updates re-committed; selection in its single, multiple and unselectable forms.
#include "platform/controls/List.h"
#include "platform/controls/LinearLayout.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace platform;
using namespace platform::controls;

namespace {

// A row of a fixed measured size that counts how often a record was committed to it.
class CountingRenderer : public ListItemRenderer {
public:
    // The default 300 by 40 suits the fixture's list of 300 by 400, so ten rows fill the view
    // exactly.
    explicit CountingRenderer(double w = 300, double h = 40) : w_(w), h_(h) {}
    int commits = 0;
    int shownRecord = -1; // the int record drawn last
    bool refuseSelection = false;

    // Swallows only requests to select; a deselect still reaches the base class, so a refusing
    // renderer can lose a selection but never gain one.
    void setIsSelected(bool s) override {
        if (refuseSelection && s) return;
        ListItemRenderer::setIsSelected(s);
    }

protected:
    void draw() override {
        // A draw for another reason, such as size or selection, leaves the counter alone, so a
        // higher count means the record itself was committed again.
        if (isInvalid(INVALIDATION_DATA)) {
            ++commits;
            // A record that is not an int leaves the last number in place.
            if (const int* v = dataAs<int>()) shownRecord = *v;
        }
        // Reported on every draw, whatever was invalid, so the layout gets the same size before
        // and after a record arrives.
        saveMeasurements(w_, h_);
    }

private:
    double w_, h_;
};

// Each record equals its starting index, so a renderer at index i that shows i has the right
// record. A count of 0 gives an empty collection, not null.
std::shared_ptr<ListCollection> numbers(int count) {
    std::vector<std::any> items;
    for (int i = 0; i < count; ++i)
        items.emplace_back(i);
    return std::make_shared<ListCollection>(std::move(items));
}

class ListTest : public ::testing::Test {
protected:
    std::shared_ptr<display::Stage> stage = display::Stage::create(1500, 844);
    std::shared_ptr<List> list = std::make_shared<List>();
    int made = 0;
    // These strong references keep renderers alive after the list drops them; a test that checks
    // their destruction must clear the vector first.
    std::vector<std::shared_ptr<CountingRenderer>> renderers;
    int changes = 0;
    events::Trackable owner;

    void SetUp() override {
        ValidationQueue::of(*stage).validateNow();
        list->setItemRendererFactory([this] {
            ++made;
            auto r = std::make_shared<CountingRenderer>();
            renderers.push_back(r);
            return r;
        });
        // The height divided by the row height of 40 gives the ten rows the tests count on.
        list->setSize(300, 400);
        list->addEventListener(List::CHANGE, owner, "count", [this] { ++changes; });
        stage->addChild(list);
    }
    void TearDown() override { ValidationQueue::of(*stage).validateNow(); }
    void validate() { ValidationQueue::of(*stage).validateNow(); }

    // Every renderer in view shows the record of its index, at the layout's place.
    void expectRenderersMatchTheirRows() {
        // Asks for 1000 indexes and skips those without a renderer. A list with nothing in view
        // would therefore pass, so callers check the renderer count or a certain row as well.
        for (int i = 0; i < 1000; ++i) {
            auto r = std::dynamic_pointer_cast<CountingRenderer>(list->itemToItemRenderer(i));
            if (!r) continue;
            EXPECT_EQ(r->index(), i);
            EXPECT_EQ(r->shownRecord, i);
            EXPECT_TRUE(r->visible());
            // The place is in the content, not in the view: row 999 stays at 39960 however far the
            // list is scrolled.
            EXPECT_DOUBLE_EQ(r->y(), i * 40.0);
            EXPECT_DOUBLE_EQ(r->width(), 300); // stretched to the list's width
        }
    }
};

} // namespace

TEST_F(ListTest, BuildsRenderersOnlyForTheRowsInViewAndReusesThemWhileScrolling) {
    list->setDataProvider(numbers(1000));
    validate();
    // 400 high at 40 a row: rows 0..9 are in view.
    EXPECT_EQ(list->activeRendererCount(), 10);
    EXPECT_LE(list->rendererCount(), 11);
    // 1000 rows of 40 make 40000, less the 400 in view: 39600.
    EXPECT_DOUBLE_EQ(list->maxVerticalScrollPosition(), 1000 * 40.0 - 400);
    expectRenderersMatchTheirRows();

    // Steps of 37 do not line up with rows of 40, so the view often cuts a row at both ends. At 37
    // it covers 37 to 437, which touches rows 0 to 10: eleven active renderers instead of ten.
    for (double position = 0; position <= list->maxVerticalScrollPosition(); position += 37) {
        list->setVerticalScrollPosition(position);
        validate();
        ASSERT_LE(list->rendererCount(), 12) << "at " << position;
        EXPECT_LE(list->activeRendererCount(), 11);
    }
    // The last step of the loop is 1070 * 37 = 39590, ten short of the end, so the end is set
    // explicitly.
    list->setVerticalScrollPosition(list->maxVerticalScrollPosition());
    validate();
    ASSERT_NE(list->itemToItemRenderer(999), nullptr);
    EXPECT_EQ(list->itemToItemRenderer(0), nullptr);
    expectRenderersMatchTheirRows();
    // Counts factory calls over the whole test. A list that threw renderers away and made new ones
    // could keep rendererCount() low but would fail here.
    EXPECT_LE(made, 12); // the same few renderers all the way down
}

TEST_F(ListTest, AnItemUpdateRecommitsTheSameRecordToItsRowOnly) {
    auto data = numbers(50);
    list->setDataProvider(data);
    validate();
    auto r3 = std::dynamic_pointer_cast<CountingRenderer>(list->itemToItemRenderer(3));
    auto r4 = std::dynamic_pointer_cast<CountingRenderer>(list->itemToItemRenderer(4));
    ASSERT_TRUE(r3 && r4);
    // The first validation has already committed the records, so the test compares against these
    // counts rather than against zero.
    const int before3 = r3->commits, before4 = r4->commits;
    data->updateItemAt(3);
    validate();
    EXPECT_EQ(r3->commits, before3 + 1);
    EXPECT_EQ(r4->commits, before4);
    // Row 40 starts at 1600, far below the 400 in view. Row 3 is checked again to show that the
    // update did not land on a renderer already in use.
    data->updateItemAt(40); // out of view: nothing to redraw
    validate();
    EXPECT_EQ(r3->commits, before3 + 1);
}

TEST_F(ListTest, StructuralChangesReassignRecordsAndMoveTheSelection) {
    auto data = numbers(20);
    list->setDataProvider(data);
    list->setSelectedIndex(5);
    validate();
    // Selecting index 5 already raised a change; the counter restarts so that the insertion is
    // counted alone.
    changes = 0;
    // The first argument is the record, the second its index. The selected index follows at once,
    // before any validation, while the renderers are looked at after one.
    data->addItemAt(100, 0); // inserted before: the selected record is now at 6
    EXPECT_EQ(list->selectedIndex(), 6);
    EXPECT_EQ(changes, 1);
    validate();
    auto first = std::dynamic_pointer_cast<CountingRenderer>(list->itemToItemRenderer(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shownRecord, 100);
    // The records are now 100, 0, 1, 2, 3, 4, 5 and so on, so index 6 holds the 5 that was
    // selected at the start.
    data->removeItemAt(6); // the selected record goes
    EXPECT_EQ(list->selectedIndex(), -1);
    data->setItems({});
    validate();
    EXPECT_EQ(list->activeRendererCount(), 0);
}

TEST_F(ListTest, SingleSelectionFromCodeAndFromRenderers) {
    list->setDataProvider(numbers(30));
    validate();
    list->setSelectedIndex(2);
    validate();
    EXPECT_TRUE(list->itemToItemRenderer(2)->isSelected());
    // Still one change after the validation: passing the selection on to the renderers does not
    // report it a second time.
    EXPECT_EQ(changes, 1);

    // A renderer selected from inside (a tap) takes the selection over.
    list->itemToItemRenderer(4)->setIsSelected(true);
    // The list takes the new index immediately; the old row is checked after a validation, when
    // the renderers have been brought into line.
    EXPECT_EQ(list->selectedIndex(), 4);
    EXPECT_EQ(changes, 2);
    validate();
    EXPECT_FALSE(list->itemToItemRenderer(2)->isSelected());
    // Deselecting the selected row clears the selection.
    list->itemToItemRenderer(4)->setIsSelected(false);
    EXPECT_EQ(list->selectedIndex(), -1);
    // Setting the same selection again changes nothing.
    changes = 0;
    list->setSelectedIndex(-1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(list->selectedItem().has_value());
}

TEST_F(ListTest, MultipleSelectionSelectAllAndRefusingRenderers) {
    list->setAllowMultipleSelection(true);
    list->setDataProvider(numbers(30));
    validate();
    // The duplicate 3 counts once, 99 lies outside the 30 records and is dropped, and the rest
    // comes back in ascending order: 3, 7.
    list->setSelectedIndices({7, 3, 3, 99});
    EXPECT_EQ(list->selectedIndices(), (std::vector<int>{3, 7}));
    validate(); // the renderers learn their selection
    EXPECT_TRUE(list->itemToItemRenderer(7)->isSelected());
    // With multiple selection on, a renderer adds its index to the others instead of replacing
    // them, and deselecting takes out just that one.
    list->itemToItemRenderer(1)->setIsSelected(true);
    EXPECT_EQ(list->selectedIndices(), (std::vector<int>{1, 3, 7}));
    list->itemToItemRenderer(3)->setIsSelected(false);
    EXPECT_EQ(list->selectedIndices(), (std::vector<int>{1, 7}));

    list->selectAll();
    // The selection lives in the list, not in the renderers: about ten rows are in view, yet 30
    // indices are selected.
    EXPECT_EQ(list->selectedIndices().size(), 30u);
    auto refusing = std::dynamic_pointer_cast<CountingRenderer>(list->itemToItemRenderer(0));
    // Must be set before the validation that hands out the new selection, since the flag blocks a
    // request to select but does not undo one.
    refusing->refuseSelection = true;
    list->clearSelection();
    list->selectAll();
    validate();
    EXPECT_FALSE(refusing->isSelected()); // the renderer kept its own say
    EXPECT_TRUE(list->itemToItemRenderer(1)->isSelected());

    list->setAllowMultipleSelection(false);
    // Going back to single selection keeps the first index of 0 to 29. That it is 0 also shows
    // that the list still counted the row whose renderer refused.
    EXPECT_EQ(list->selectedIndices(), (std::vector<int>{0}));
}

TEST_F(ListTest, AnUnselectableListKeepsNoSelection) {
    list->setIsSelectable(false);
    list->setDataProvider(numbers(10));
    validate();
    list->setSelectedIndex(1);
    // Tries the second way in: the line before selects from code, this one from a renderer.
    // Neither may change the index or raise an event.
    list->itemToItemRenderer(2)->setIsSelected(true);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(changes, 0);
    validate();
    EXPECT_FALSE(list->itemToItemRenderer(2)->isSelected());
}

TEST_F(ListTest, TiledPagesCountPagesAndShowOnlyTheCurrentOnes) {
    auto tiles = std::make_shared<TiledRowsLayout>();
    tiles->setPaging(Paging::Horizontal);
    tiles->setUseSquareTiles(false);
    list->setLayout(tiles);
    // Replaces the fixture's factory before there are records, so no 300 by 40 renderer is made.
    // These renderers are counted but not kept in the vector.
    list->setItemRendererFactory([this] {
        ++made;
        return std::make_shared<CountingRenderer>(100, 100);
    });
    // A page of 300 by 200 holds three columns and two rows of 100 by 100 tiles, hence six
    // records.
    list->setSize(300, 200);
    list->setDataProvider(numbers(20)); // 6 a page: 4 pages
    validate();
    EXPECT_EQ(list->horizontalPageCount(), 4);
    EXPECT_EQ(list->activeRendererCount(), 6);
    list->scrollToPageIndex(3, 0, 0);
    validate();
    EXPECT_EQ(list->horizontalPageIndex(), 3);
    // Page 3 starts at 3 * 300. The three pages before it take 18 records, which leaves 18 and 19
    // for this one.
    EXPECT_DOUBLE_EQ(list->horizontalScrollPosition(), 900);
    EXPECT_EQ(list->activeRendererCount(), 2);
    ASSERT_NE(list->itemToItemRenderer(19), nullptr);
    EXPECT_EQ(list->itemToItemRenderer(0), nullptr);
}

TEST_F(ListTest, DisposingTheListDisposesItsRenderersAndLetsTheCollectionGo) {
    auto data = numbers(5);
    list->setDataProvider(data);
    validate();
    // A weak pointer, so that the test does not keep the renderer alive; the fixture's vector has
    // to be cleared for the same reason.
    std::weak_ptr<ListItemRenderer> r = list->itemToItemRenderer(0);
    renderers.clear();
    list->dispose();
    list.reset();
    EXPECT_TRUE(r.expired());
    data->updateItemAt(0); // nobody listens any more: no crash
}

TEST_F(ListTest, RecordsGivenAfterAnEmptyListWasShownArePagedLikeRecordsGivenBefore) {
    auto tiles = std::make_shared<TiledRowsLayout>();
    tiles->setPaging(Paging::Horizontal);
    tiles->setUseSquareTiles(false);
    list->setLayout(tiles);
    list->setItemRendererFactory([] { return std::make_shared<CountingRenderer>(100, 100); });
    list->setSize(300, 200);
    // Both rounds use the same list, so the second one also covers going from a paged list back to
    // an empty one.
    for (const bool withCollection : {false, true}) {
        SCOPED_TRACE(withCollection ? "an empty collection first" : "no collection first");
        list->setDataProvider(withCollection ? numbers(0) : nullptr);
        validate();
        // An empty list counts as one page, not zero.
        EXPECT_EQ(list->horizontalPageCount(), 1);
        list->setDataProvider(numbers(20)); // 6 a page: 4 pages
        validate();
        EXPECT_EQ(list->horizontalPageCount(), 4);
        EXPECT_EQ(list->activeRendererCount(), 6);
        list->scrollToPageIndex(2, 0, 0);
        validate();
        EXPECT_EQ(list->horizontalPageIndex(), 2);
        list->scrollToPageIndex(0, 0, 0);
        // Records added one by one to a shown list page too.
        auto grown = numbers(0);
        list->setDataProvider(grown);
        validate();
        // Seven records are one more than a page holds, the smallest number that needs a second
        // page.
        for (int i = 0; i < 7; ++i)
            grown->addItem(i);
        validate();
        EXPECT_EQ(list->horizontalPageCount(), 2);
        // And a shown empty collection given all its records at once.
        auto refilled = numbers(0);
        list->setDataProvider(refilled);
        validate();
        // 13 records fill two pages of six and start a third.
        refilled->setItems(numbers(13)->items());
        validate();
        EXPECT_EQ(list->horizontalPageCount(), 3);
    }
    // Rows in a column: shown empty, then 40 rows of 40 in 200.
    list->setLayout(std::make_shared<VerticalLayout>());
    list->setItemRendererFactory([] { return std::make_shared<CountingRenderer>(300, 40); });
    list->setDataProvider(nullptr);
    validate();
    EXPECT_EQ(list->verticalPageCount(), 1);
    list->setDataProvider(numbers(40));
    validate();
    // The list is still 200 high from the tiled part: 40 * 40 = 1600, and 1600 / 200 = 8.
    EXPECT_EQ(list->verticalPageCount(), 8);
}
