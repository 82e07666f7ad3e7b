// The four social list panels on the game's theme: their lists (how they page and scroll, their
// styles, their rows), records given before and after the panel is shown, the empty list, and
// the rows' events reaching the panel.
#include "theme/components/SocialListPanels.h"

#include "platform/controls/Button.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/ScrollBar.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ThemedFixture.h"
#include "theme/components/ChallengeFriendItem.h"
#include "theme/components/ChallengeListItem.h"
#include "theme/components/FocusItem.h"
#include "theme/components/FriendItem.h"
#include "theme/components/MessageItem.h"
#include "theme/components/SocialEvents.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>

namespace {

using namespace game::theme::components;
using platform::controls::ListCollection;

// Runs the four social list panels through the same checks, driven by a table of what each is
// expected to have. A panel is built by kind, given its list's size, place and renderers, filled
// with records before or after it reaches the stage, and validated, since rows and pages exist
// only after that. Two panels scroll up and down in one column, the other two page sideways with
// arrows. The last test follows events from single rows to their panels in a fixed order.
enum class Kind { ChallengeList, Challenge, Inbox, InviteFriends };

// Returns the common base so the tests can treat the kinds alike. The challenge list takes its own
// options type, so the shared options cannot be passed to it.
std::shared_ptr<GenericScrollingPanel> make(Kind kind, bool pagination) {
    const GenericScrollingPanelOptions paged{.hasPagination = pagination};
    switch (kind) {
    case Kind::ChallengeList:
        return std::make_shared<ChallengeListPanel>(900, 600, "Challenges",
                                                    ChallengeListPanelOptions{.hasPagination = pagination});
    case Kind::Challenge:
        return std::make_shared<ChallengePanel>(900, 600, "Challenge", paged);
    case Kind::Inbox:
        return std::make_shared<InboxPanel>(900, 600, "Inbox", paged);
    case Kind::InviteFriends:
        return std::make_shared<InviteFriendsPanel>(900, 600, "Invite", paged);
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return nullptr;
}

// One record shape serves the four kinds: it carries the fields of all their rows at once, and the
// number in the texts and ids keeps the records apart.
std::shared_ptr<ListCollection> records(int count) {
    std::vector<std::any> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<SocialItemData>();
        r->fields = {{"id", "c" + std::to_string(i)},
                     {"messageId", "m" + std::to_string(i)},
                     {"label", "friend " + std::to_string(i)},
                     {"who", "friend " + std::to_string(i)},
                     {"text", "sent you energy"},
                     {"quantity", "1"},
                     {"challengerLabel", "ana"},
                     {"challengedLabel", "friend " + std::to_string(i)},
                     {"index", i},
                     {"selectable", true}};
        // Wrapped as SocialItem, because std::any gives its content back only under the exact type
        // stored.
        items.emplace_back(SocialItem(r));
    }
    return std::make_shared<ListCollection>(std::move(items));
}

class SocialListPanelsTest : public test_support::ThemedFixture {
protected:
    /// The panel as its screen builds it; the records go before the stage unless `after`.
    std::shared_ptr<GenericScrollingPanel> shown(Kind kind, int count, bool after = false,
                                                 bool pagination = true) {
        // The list's size, place and renderers are set before records or stage, so the first
        // layout already has them.
        auto p = make(kind, pagination);
        p->setInsideContainerDimensions(800, 420);
        p->setInsideContainerPosition(50, 60);
        p->setItemRendererSettings();
        if (!after) p->addData(records(count));
        stage->addChild(p);
        validate();
        // The panel has then been validated once without these records, so this way tests
        // refilling a list that is already laid out.
        if (after) {
            p->addData(records(count));
            validate();
        }
        return p;
    }
    /// Pages along the list's paging axis.
    static int pages(const GenericScrollingPanel& p, bool vertical) {
        return vertical ? p.insideContainer->verticalPageCount() : p.insideContainer->horizontalPageCount();
    }
};

// What one kind of panel is expected to show when it is built with pagination asked for.
struct PanelCase {
    const char* name;
    Kind kind;
    bool arrows;           // with pagination asked for
    bool vertical;         // rows in one column, scrolled up and down
    // Null for the panels that add no style of their own; the tests then skip the scroll bar
    // checks.
    const char* listStyle; // the style beside "insideItemsPanel"
};

const PanelCase kPanels[] = {
    {"challenge list", Kind::ChallengeList, true, true, ChallengeListPanel::LIST_STYLE},
    {"friend picker", Kind::Challenge, true, false, nullptr},
    {"inbox", Kind::Inbox, false, true, InboxPanel::LIST_STYLE},
    {"invite friends", Kind::InviteFriends, true, false, nullptr},
};

TEST_F(SocialListPanelsTest, EachPanelSetsUpItsListAndItsOwnRows) {
    for (const auto& c : kPanels) {
        SCOPED_TRACE(c.name);
        auto p = shown(c.kind, 3);
        const auto& list = p->insideContainer;
        // Pagination is asked for in each case, yet the inbox has to refuse it and make no arrows.
        EXPECT_EQ(p->hasPagination(), c.arrows) << "asked for arrows";
        EXPECT_EQ(p->nextButton() != nullptr, c.arrows);
        EXPECT_EQ(list->horizontalScrollPolicy(), platform::controls::ScrollPolicy::Off);
        EXPECT_TRUE(list->styleNameList().contains(GenericScrollingPanel::LIST_STYLE));
        // These are the two panels that scroll up and down. Their left margin must not be 40,
        // which is 5 percent of the list's width of 800 and would mean that the size-based margin
        // had replaced the style's.
        if (c.listStyle) {
            EXPECT_TRUE(list->styleNameList().contains(c.listStyle));
            EXPECT_EQ(list->verticalScrollPolicy(), platform::controls::ScrollPolicy::Auto);
            EXPECT_EQ(list->scrollBarDisplayMode(), platform::controls::ScrollBarDisplayMode::Fixed);
            EXPECT_EQ(list->interactionMode(), platform::controls::ScrollInteractionMode::TouchAndScrollBars);
            // The style's margins, not those of the list's size.
            EXPECT_NE(list->padding().left, 40);
        }
        auto r = list->itemToItemRenderer(0);
        // Stops here on null, since the inbox case below reads through the cast renderer.
        ASSERT_NE(r, nullptr);
        switch (c.kind) {
        case Kind::ChallengeList:
            EXPECT_NE(std::dynamic_pointer_cast<ChallengeListItemRenderer>(r), nullptr);
            break;
        case Kind::Challenge:
            EXPECT_NE(std::dynamic_pointer_cast<ChallengeItemRenderer>(r), nullptr);
            break;
        case Kind::Inbox: {
            auto inbox = std::dynamic_pointer_cast<MessageItemRenderer>(r);
            ASSERT_NE(inbox, nullptr);
            // As wide as a row made for the inner list's width.
            auto probe = std::make_shared<MessageItem>(list->width());
            stage->addChild(probe);
            // The expected width comes from a real row, not a fixed number, so the check holds
            // when the theme's art changes.
            EXPECT_DOUBLE_EQ(inbox->messageItem()->frame()->image()->width(),
                             probe->frame()->image()->width());
            break;
        }
        case Kind::InviteFriends:
            EXPECT_NE(std::dynamic_pointer_cast<FriendItemRenderer>(r), nullptr);
            break;
        }
    }
    // The option set to false must be honoured as well; this panel is only asked, never shown.
    EXPECT_FALSE(make(Kind::ChallengeList, false)->hasPagination());
    EXPECT_FALSE(std::make_shared<ChallengeListPanel>(900, 600, "Challenges")->hasPagination())
        << "the challenge list has no arrows by default";
}

// Both orders of filling and showing must end in the same pages, rows and arrows.
TEST_F(SocialListPanelsTest, ManyRecordsPageAlikeGivenBeforeOrAfterThePanelIsShown) {
    for (const auto& c : kPanels) {
        for (const bool after : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (after ? ", records after the panel is shown" : ""));
            auto p = shown(c.kind, 40, after);
            const auto& list = p->insideContainer;
            // 40 records give at least three pages along the paging axis and a single one across
            // it.
            EXPECT_GE(pages(*p, c.vertical), 3);
            EXPECT_EQ(pages(*p, !c.vertical), 1);
            EXPECT_GT(list->activeRendererCount(), 0);
            // Rows are made for the visible part only, so code must not expect a renderer for each
            // record.
            EXPECT_LT(list->activeRendererCount(), 40) << "only the rows in view";
            if (c.vertical) {
                EXPECT_GT(list->maxVerticalScrollPosition(), 0);
                ASSERT_NE(list->verticalScrollBar(), nullptr);
                EXPECT_TRUE(list->verticalScrollBar()->visible());
                // A drag up the list scrolls it.
                drag(list->x() + 300, list->y() + 350, list->x() + 300, list->y() + 50);
                // Lets the movement after the release settle before the position is read.
                run(1.1);
                EXPECT_GT(list->verticalScrollPosition(), 0);
            }
            // The arrows follow the sideways pages, and a column has just one, so the challenge
            // list's arrows exist but stay hidden. The inbox has none and is passed over.
            if (c.vertical && p->nextButton()) {
                EXPECT_FALSE(p->nextButton()->visible()) << "one page across: no arrows";
            }
            if (c.arrows && !c.vertical) {
                // The arrows turn the pages from the first to the last.
                ASSERT_NE(p->nextButton(), nullptr);
                EXPECT_TRUE(p->nextButton()->visible());
                EXPECT_TRUE(p->nextButton()->isEnabled());
                EXPECT_FALSE(p->previousButton()->isEnabled());
                // The index of the last page, which is also the number of presses needed: three
                // pages take two.
                const int last = pages(*p, false) - 1;
                for (int i = 0; i < last; ++i) {
                    p->nextButton()->trigger();
                    run(1.1);
                }
                EXPECT_EQ(list->horizontalPageIndex(), last);
                EXPECT_FALSE(p->nextButton()->isEnabled());
                EXPECT_TRUE(p->previousButton()->isEnabled());
                // A renderer exists for a record only while it is in view, so a non-null one for
                // record 39 proves the last page is really shown.
                EXPECT_NE(list->itemToItemRenderer(39), nullptr) << "the last record is in view";
            }
            // Clears the stage for the next round. The list above is a reference to the panel's
            // own field, so it must not be used past this point.
            p->removeFromParent(platform::display::Removal::Dispose);
        }
    }
}

TEST_F(SocialListPanelsTest, AnEmptyListShowsNoRowsNoArrowsAndNoScrollBar) {
    for (const auto& c : kPanels) {
        for (const bool after : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (after ? ", emptied after it was shown" : ""));
            auto p = shown(c.kind, 0, after);
            const auto& list = p->insideContainer;
            EXPECT_EQ(list->activeRendererCount(), 0);
            // An empty list still counts as one page, which keeps the arrows hidden.
            EXPECT_EQ(pages(*p, c.vertical), 1);
            // The inbox has no arrows to ask.
            if (p->nextButton()) {
                EXPECT_FALSE(p->nextButton()->visible());
                EXPECT_FALSE(p->previousButton()->visible());
            }
            // A list that pages sideways may have no scroll bar at all.
            if (list->verticalScrollBar()) {
                EXPECT_FALSE(list->verticalScrollBar()->visible());
            }
            // Records arriving later fill it.
            p->addData(records(2));
            validate();
            EXPECT_NE(list->itemToItemRenderer(0), nullptr);
            // Two records give two rows in three of the panels, but a challenge row takes the
            // whole height, so only the first is in view.
            EXPECT_EQ(list->activeRendererCount(), c.kind == Kind::ChallengeList ? 1 : 2)
                << "a challenge row fills the list's height";
            p->removeFromParent(platform::display::Removal::Dispose);
        }
    }
}

TEST_F(SocialListPanelsTest, TheRowsEventsReachThePanel) {
    // One recorder listens to the four panels, so the final check covers the order across them as
    // well as the events.
    test_support::EventRecorder heard;
    auto challenges = shown(Kind::ChallengeList, 3);
    auto inbox = shown(Kind::Inbox, 3);
    auto friends = shown(Kind::InviteFriends, 3);
    // Shown last on purpose: the four lists share one place on the stage, and the tap below has to
    // land on the topmost one.
    auto picker = shown(Kind::Challenge, 3);
    // The recorder listens on the panels, not on the rows, so an event counts only if it has
    // travelled up from the row.
    heard.record(*challenges, SocialEvents::PENDING_CHALLENGE_ACCEPTED, "challenges:accepted");
    heard.record(*challenges, SocialEvents::DISCARD_CHALLENGE, "challenges:declined");
    heard.record(*inbox, SocialEvents::DISCARD_MESSAGE, "inbox:discarded");
    heard.record(*friends, SocialEvents::ITEM_UNCHECKED, "friends:unchecked");
    heard.record(*picker, SocialEvents::ITEM_CHECKED, "picker:checked");
    auto row = [](const std::shared_ptr<GenericScrollingPanel>& p, int i) {
        return p->insideContainer->itemToItemRenderer(i);
    };

    auto challenge = std::dynamic_pointer_cast<ChallengeListItemRenderer>(row(challenges, 0));
    ASSERT_NE(challenge, nullptr);
    // Accepting is heard during the trigger, ahead of the decline that follows.
    challenge->friendItem()->playButton()->trigger();
    challenge->friendItem()->declineButton()->trigger();
    runtime->juggler().advanceTime(0.6); // the declined row fades first
    auto message = std::dynamic_pointer_cast<MessageItemRenderer>(row(inbox, 0));
    ASSERT_NE(message, nullptr);
    message->messageItem()->discardButton()->trigger();
    // Time runs here too before the next step, because the discard is expected ahead of the
    // unchecked event.
    runtime->juggler().advanceTime(0.6);
    // The tile must be selected first, or clearing its selection below would change nothing and
    // send no event. The checked events this may cause are not recorded for this panel.
    friends->selectAllItems();
    validate();
    auto tile = std::dynamic_pointer_cast<FriendItemRenderer>(row(friends, 2));
    ASSERT_NE(tile, nullptr);
    // Goes through the renderer, as the list does, so the row turns the change into its own
    // unchecked event.
    tile->setIsSelected(false);
    auto pick = std::dynamic_pointer_cast<ChallengeItemRenderer>(row(picker, 1));
    ASSERT_NE(pick, nullptr);
    // Bounds in the stage's coordinates, which the injected touches use.
    const auto b = pick->getBounds(stage.get());
    // A tap in the middle of the tile: press and release at the same point, so it is not taken for
    // a drag, with a validation after each.
    touches.injectTouch(1, platform::display::TouchPhase::Began, b.x + b.width / 2, b.y + b.height / 2);
    validate();
    touches.injectTouch(1, platform::display::TouchPhase::Ended, b.x + b.width / 2, b.y + b.height / 2);
    validate();
    // Compares the whole list, so an event sent twice or out of turn fails the test as surely as
    // one that is lost.
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"challenges:accepted", "challenges:declined", "inbox:discarded",
                                        "friends:unchecked", "picker:checked"}));
}

} // namespace
