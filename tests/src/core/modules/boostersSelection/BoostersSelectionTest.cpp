/*
 * Tests the filter that picks the choosable booster cards and the view in which cards move between
 * a library and a row of slots. The filter is called directly, while the view runs on a headless
 * stage. A small harness answers the view's events by changing the card's quantity and listing the
 * library again, so choosing a card or emptying a slot drives the whole loop through shared card
 * objects. Playing ends the loop and reports the chosen cards.
 */
#include "core/modules/boostersSelection/BoostersSelectionController.h"
#include "core/modules/boostersSelection/BoostersSelectionView.h"
#include "core/modules/boostersSelection/events/BoostersSelectionEvent.h"
#include "embedded/BuiltInFiles.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::core::modules::boostersSelection {
namespace {

using services::Card;
using services::Player;

// Code and name are the same text, so slots and library tiles can be compared with the same
// strings.
std::shared_ptr<Card> card(const std::string& code, int quantity) {
    auto c = std::make_shared<Card>();
    c->shortCode = code;
    c->name = code;
    c->quantity = quantity;
    c->tags = {"card", "booster"};
    return c;
}

// The table with C and A expects indexes 0, 3 and 4: the order comes from the player's cards, not
// from the table, and the null at index 2 is skipped. Pointers are compared, because the result
// must hold the player's own objects.
TEST(BoostersSelectionTest, OnlyTheCardsTheModeAcceptsAreChoosableInThePlayersOrderAndTheSameObjects) {
    const Player::CardList cards = {card("A", 1), card("B", 2), nullptr, card("C", 1), card("A", 4)};
    struct Case {
        const char* what;
        gameplay::AcceptedBoosters table;
        std::vector<int> expected; // indexes into `cards`
    };
    const std::vector<Case> cases = {
        {"nothing accepted", {}, {}},
        {"a false value", {{"A", false}, {"C", true}}, {3}},
        {"unknown codes", {{"Z", true}}, {}},
        {"order kept, duplicates kept", {{"C", true}, {"A", true}}, {0, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto choosable = BoostersSelectionController::filterChoosableBoosters(cards, c.table);
        ASSERT_EQ(choosable.size(), c.expected.size());
        for (std::size_t i = 0; i < choosable.size(); ++i)
            EXPECT_EQ(choosable[i].get(), cards[c.expected[i]].get());
    }
}

// A selection view on the stage, with what it reports written down.
struct Selection {
    // Cards and listeners are in place before the view joins the stage, so a report made while it
    // is being added would be recorded too.
    Selection() : view(std::make_shared<BoostersSelectionView>()) {
        game::embedded::registerBuiltInFiles();
        view->cards = {card("ONE", 1), card("THREE", 3)};
        for (const char* type : {BoostersSelectionEvent::SUB_CARD_FROM_INVENTORY,
                                 BoostersSelectionEvent::ADD_CARD_FROM_INVENTORY}) {
            view->addEventListener(
                type, *view, std::string("test") + type,
                [this, type](platform::events::Event&, const std::any& data) {
                    // The cast needs this exact pointer type and throws otherwise. It yields the
                    // same object that view->cards holds, so the new quantity shows there at once.
                    const auto moved = std::any_cast<std::shared_ptr<Card>>(data);
                    // What the controller does: count the unit, list again.
                    moved->quantity +=
                        type == std::string(BoostersSelectionEvent::SUB_CARD_FROM_INVENTORY) ? -1 : 1;
                    // Despite the name, true means the card stays listed. ONE starts with 1 unit,
                    // drops to 0 when chosen and leaves the library.
                    for (const auto& c : view->cards)
                        c->filtered = c->quantity > 0;
                    view->renderFilteredCards();
                });
        }
        view->addEventListener(BoostersSelectionEvent::SELECTION_END, *view, "end",
                               [this](platform::events::Event&, const std::any& data) {
                                   ended.push_back(std::any_cast<Player::CardList>(data));
                               });
        runtime.stage()->addChild(view);
    }
    // Runs while the runtime and `ended` still exist, since members are destroyed after the
    // destructor's body.
    ~Selection() { view->dispose(); }
    // The listeners hold `this`, so a copy would leave them writing into the original.
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // Lists the slots from left to right, with "-" for an empty one.
    [[nodiscard]] std::vector<std::string> slots() const {
        std::vector<std::string> out;
        out.reserve(BoostersSelectionView::MAX_DROP_AREAS);
        for (int i = 0; i < BoostersSelectionView::MAX_DROP_AREAS; ++i)
            out.push_back(view->slotCard(i) ? view->slotCard(i)->shortCode : "-");
        return out;
    }
    [[nodiscard]] std::vector<std::string> library() const {
        std::vector<std::string> out;
        for (const auto& tile : view->libraryTiles())
            out.push_back(tile->name());
        return out;
    }

    // Declared before the view, so it is made first and destroyed last.
    test_support::HeadlessRuntime runtime;
    std::shared_ptr<BoostersSelectionView> view;
    // One list per reported end, so a test can also see how often play() reported.
    std::vector<Player::CardList> ended;
};

// The cards have 1 + 3 units, exactly enough for the four slots, so the library runs empty just as
// the row fills up.
TEST(BoostersSelectionTest, SlotsFillFromTheLeftAndTheLibraryFollowsTheFreeUnits) {
    Selection s;
    ASSERT_EQ(s.library(), std::vector<std::string>({"ONE", "THREE"}));
    auto one = s.view->cards[0], three = s.view->cards[1];
    s.view->chooseCard(one);
    EXPECT_EQ(s.library(), std::vector<std::string>({"THREE"})); // its only unit is placed
    s.view->chooseCard(one);                                     // none left: nothing happens
    s.view->chooseCard(three);
    s.view->chooseCard(three);
    s.view->chooseCard(three);
    EXPECT_EQ(s.slots(), std::vector<std::string>({"ONE", "THREE", "THREE", "THREE"}));
    EXPECT_TRUE(s.library().empty());
    // An emptied slot is filled again before the slots to its right.
    s.view->emptySlot(1);
    // Emptying slot 1 gives a unit back to THREE, from 0 to 1, which lists it again.
    EXPECT_EQ(s.library(), std::vector<std::string>({"THREE"}));
    s.view->emptySlot(1); // already empty
    s.view->emptySlot(7); // no such slot
    s.view->chooseCard(three);
    EXPECT_EQ(s.slots(), std::vector<std::string>({"ONE", "THREE", "THREE", "THREE"}));
    s.runtime.runFrames(40); // the tiles reach their slots
    s.view->play();
    ASSERT_EQ(s.ended.size(), 1u);
    ASSERT_EQ(s.ended[0].size(), 4u);
    EXPECT_EQ(s.ended[0][0].get(), one.get());
    EXPECT_EQ(s.ended[0][3].get(), three.get());
}

// Each switch stops its own action and nothing else. Choosing stays off to the end, while taking
// out is switched on again to reach the empty choice, which play() still reports.
TEST(BoostersSelectionTest, TheTutorialSwitchesStopChoosingAndTakingOut) {
    Selection s;
    s.view->chooseCard(s.view->cards[1]);
    s.view->canDeleteBooster(false);
    s.view->emptySlot(0);
    EXPECT_EQ(s.view->filledSlots(), 1);
    s.view->canSelectBoosters(false);
    s.view->chooseCard(s.view->cards[1]);
    EXPECT_EQ(s.view->filledSlots(), 1);
    // Play with what is there; an empty choice is a valid one too.
    s.view->canDeleteBooster(true);
    s.view->emptySlot(0);
    s.view->play();
    ASSERT_EQ(s.ended.size(), 1u);
    EXPECT_TRUE(s.ended[0].empty());
}

} // namespace
} // namespace game::core::modules::boostersSelection
