// The social rows and tiles on the game's theme: the photo and item frames, the challenge row's
// record, forms, expiry and events, the picker tiles' looks and taps, the friend tiles' checks
// and time left, the inbox rows, the challenge message frame, and lists of 500 friends that keep
// a constant number of renderers while they scroll.
#include "theme/components/ChallengeFriendItem.h"
#include "theme/components/ChallengeListItem.h"
#include "theme/components/ChallengeMessagesPanel.h"
#include "theme/components/FocusItem.h"
#include "theme/components/FriendItem.h"
#include "theme/components/MessageItem.h"
#include "theme/components/SocialEvents.h"

#include "core/events/ViewEvent.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "tests/support/ThemedFixture.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>

namespace {

using namespace game::theme::components;
using platform::controls::List;
using platform::controls::ListCollection;
using platform::display::TouchPhase;

// Builds a record as a shared handle. A test that keeps the handle can change `fields` later, and
// a list holding the same record sees the change once it is told to refresh that item.
SocialItem item(platform::Object fields) {
    auto r = std::make_shared<SocialItemData>();
    r->fields = std::move(fields);
    return r;
}

/// Every event of the given types that reaches the stage, with its data.
struct Heard : platform::events::Trackable {
    // Kept in order of arrival. The data stays a std::any, so a test must cast to the exact type
    // the event carries: a string id from the row buttons, an int index from the picker tiles, a
    // whole SocialItem from the challenge renderer. A wrong type throws and fails the test.
    std::vector<std::pair<std::string, std::any>> events;
    // The callback keeps the raw `type` pointer, so the names passed in must live as long as the
    // listener. String constants do; the c_str() of a temporary would not.
    void listen(platform::events::EventDispatcher& on, std::initializer_list<const char*> types) {
        for (const char* type : types)
            on.addEventListener(
                type, *this, std::string("heard ") + type,
                [this, type](platform::events::Event& e) { events.emplace_back(type, e.data()); });
    }
    // Drops the data and keeps the order, so comparing the result with a full vector also proves
    // that no extra event arrived in between.
    [[nodiscard]] std::vector<std::string> types() const {
        std::vector<std::string> out;
        out.reserve(events.size());
        for (const auto& [t, d] : events)
            out.push_back(t);
        return out;
    }
};

class SocialRowsTest : public test_support::ThemedFixture {
protected:
    Heard heard;
    // The listeners sit on the stage and not on the rows, so an event counts only if it travels up
    // from a row that has been added there. A row that is never added would look silent.
    void SetUp() override {
        ThemedFixture::SetUp();
        heard.listen(*stage, {SocialEvents::ITEM_CHECKED, SocialEvents::PENDING_CHALLENGE_ACCEPTED,
                              SocialEvents::DISCARD_CHALLENGE, SocialEvents::GOTO_PENDING_CHALLENGES,
                              SocialEvents::ITEM_UNCHECKED, SocialEvents::DISCARD_MESSAGE,
                              game::core::events::ViewEvent::CLOSE_POPUP});
    }
    // A square source on purpose useful for the frame test: 32 x 32 comes out there as 80 x 64,
    // which shows that the photo is stretched to its share of the frame and does not keep its
    // proportions.
    std::shared_ptr<platform::display::Texture> photo() {
        return platform::display::Texture::fromColor(32, 32, 0xFF8800);
    }
    // Takes stage coordinates. Press and release use the same touch id and the same point, so they
    // make a tap and not a drag. The validate between them applies whatever the press changed
    // before the release is looked at.
    void tapAt(double x, double y) {
        touches.injectTouch(1, TouchPhase::Began, x, y);
        validate();
        touches.injectTouch(1, TouchPhase::Ended, x, y);
        validate();
    }
    // The bounds are asked for in stage space because tapAt injects there. The object must already
    // be laid out, or the centre is that of a stale box.
    template <class T> void tapCentre(const T& object) {
        auto b = object->getBounds(stage.get());
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }
    /// A list of `records` with `factory`, `w` x `h`, on the stage.
    std::shared_ptr<List> list(std::vector<SocialItem> records, List::ItemRendererFactory factory, double w,
                               double h, bool tiled = false) {
        auto l = std::make_shared<List>();
        if (tiled) l->setLayout(std::make_shared<platform::controls::TiledRowsLayout>());
        l->setItemRendererFactory(std::move(factory));
        // Copies the shared handles, not the records, so the list and the test go on looking at
        // the same data. Several tests below depend on this when they edit a record and then call
        // updateItemAt.
        std::vector<std::any> items(records.begin(), records.end());
        l->setDataProvider(std::make_shared<ListCollection>(std::move(items)));
        l->setSize(w, h);
        stage->addChild(l);
        // Layout, factory, data and size are all set by now, so this one pass creates the
        // renderers in their final arrangement and the caller can look them up straight away.
        validate();
        return l;
    }
};

// -- frames ---------------------------------------------------------------------------------

TEST_F(SocialRowsTest, ThePhotoFillsEightyPerCentOfItsFrameAndTheGreenFrameComesOnce) {
    auto f = std::make_shared<FocusItem>();
    stage->addChild(f);
    EXPECT_EQ(f->photo(), nullptr);
    // With a frame of 100 x 80 the photo gets 80 x 64, and half of what remains goes to each side:
    // (100 - 80) / 2 = 10 across and (80 - 64) / 2 = 8 down.
    f->setContainerDimensions(100, 80);
    // A null texture is accepted and leaves the frame without a photo, as for a friend whose
    // picture has not been loaded.
    f->addPhoto(nullptr);
    EXPECT_EQ(f->photo(), nullptr);
    f->addPhoto(photo());
    ASSERT_NE(f->photo(), nullptr);
    EXPECT_DOUBLE_EQ(f->photo()->width(), 80);
    EXPECT_DOUBLE_EQ(f->photo()->height(), 64);
    EXPECT_DOUBLE_EQ(f->photo()->x(), 10);
    EXPECT_DOUBLE_EQ(f->photo()->y(), 8);
    // Deselecting before any selection must not build the green frame; it is made on the first
    // real selection and the plain container stays in view.
    f->toogleSelect(false);
    EXPECT_EQ(f->selectedContainer(), nullptr);
    EXPECT_TRUE(f->container()->visible());
    f->toogleSelect(true);
    auto green = f->selectedContainer();
    ASSERT_NE(green, nullptr);
    EXPECT_FALSE(f->container()->visible());
    EXPECT_EQ(f->getChildAt(f->numChildren() - 1), f->photo()) << "the photo stays on top of the green frame";
    // A full round trip has to bring back the same green object. A new one per selection would
    // pile up children each time the choice moves.
    f->toogleSelect(false);
    f->toogleSelect(true);
    EXPECT_EQ(f->selectedContainer(), green);
    EXPECT_DOUBLE_EQ(green->width(), 100);
}

// Both kinds of frame add 20 in each direction and drop the fraction instead of rounding: 148.9 +
// 20 = 168.9 gives 168, and 235.2 + 20 = 255.2 gives 255.
TEST_F(SocialRowsTest, ItemAndHeaderFramesAddTheirPaddingAndCutFractions) {
    FocusItemContainer item(148.9, 235.2);
    HeaderItemContainer header(122.8, 106.3);
    EXPECT_DOUBLE_EQ(item.image()->width(), 168);
    EXPECT_DOUBLE_EQ(item.image()->height(), 255);
    EXPECT_DOUBLE_EQ(header.image()->width(), 142);
    EXPECT_DOUBLE_EQ(header.image()->height(), 126);
    // A later resize takes the size as given: 50 stays 50, without the 20 that the constructor
    // adds.
    item.setContainerDimensions(50, 40);
    EXPECT_DOUBLE_EQ(item.image()->width(), 50);
}

// -- challenge row --------------------------------------------------------------------------

TEST_F(SocialRowsTest, MinutesLeftAreWholeMinutesOnTheUtcTimeLine) {
    using namespace std::chrono;
    // A fixed clock at 10:00 UTC, passed in as an argument, so the results do not depend on when
    // or in which time zone the test runs.
    const auto now = sys_days{year{2026} / 12 / 28} + hours{10};
    const sys_time<milliseconds> nowMs = time_point_cast<milliseconds>(now);
    // The difference is rounded down, not towards zero. Thirty seconds ahead gives 0, but thirty
    // seconds past gives -1, so a negative result marks an expired challenge from its first
    // moment. The case with .999 checks that milliseconds are parsed and do not push 59 up to 60.
    struct Case {
        const char* end;
        long long minutes;
    } cases[] = {
        {"2026-12-29T10:00:00.000Z", 1440}, {"2026-12-29T09:59:00.000Z", 1439},
        {"2026-12-28T11:01:00.000Z", 61},   {"2026-12-28T10:59:00.999Z", 59},
        {"2026-12-28T10:01:00.000Z", 1},    {"2026-12-28T10:00:30.000Z", 0},
        {"2026-12-28T09:59:30.000Z", -1},   {"2026-12-28T09:55:00.000Z", -5},
    };
    for (const auto& c : cases) {
        auto m = ChallengeListItem::minutesLeft(c.end, nowMs);
        ASSERT_TRUE(m) << c.end;
        EXPECT_EQ(*m, c.minutes) << c.end;
    }
    // Text that is no date gives an empty optional, which keeps it apart from 0, a valid answer
    // for the last minute.
    EXPECT_FALSE(ChallengeListItem::minutesLeft("not a date", nowMs));
    // The unit changes with the size: 1440 minutes read as 1 day, 1439 as 23 whole hours, 61 as 1
    // hour, and -5 stays in minutes with its sign. The comparison stops after the number and its
    // space, so the wording of the unit is free to change.
    ChallengeListItem row;
    EXPECT_EQ(row.expiryText(1440).substr(0, 2), "1 ");
    EXPECT_EQ(row.expiryText(1439).substr(0, 3), "23 ");
    EXPECT_EQ(row.expiryText(61).substr(0, 2), "1 ");
    EXPECT_EQ(row.expiryText(-5).substr(0, 3), "-5 ");
}

TEST_F(SocialRowsTest, AChallengeRecordFillsTheRowAndMissingFieldsLeaveItAsItWas) {
    auto row = std::make_shared<ChallengeListItem>();
    stage->addChild(row);
    EXPECT_EQ(row->challengerName()->text(), "Challenger");
    EXPECT_EQ(row->expiryValue()->text(), " 3 days");
    // A null record must be harmless. The next update starts from the default texts checked above.
    row->updateData(nullptr);
    // The record mixes forms deliberately: "win" is a number and "loose" a text, and both must be
    // read. The score is their difference, 3 - 5 = -2.
    auto r = item({{"id", "c1"},
                   {"challengerLabel", "Ana"},
                   {"challengedLabel", ""},
                   {"win", 3},
                   {"loose", "5"},
                   {"reward", {{"currency", 1}, {"amount", 20}}}});
    // The picture travels beside the fields, not inside them. It belongs to the challenged side,
    // so the challenger's frame must stay empty.
    r->thumbnail = photo();
    row->updateData(r);
    EXPECT_EQ(row->challengeId(), "c1");
    EXPECT_EQ(row->challengerName()->text(), "Ana");
    EXPECT_EQ(row->challengedName()->text(), "Challenged") << "an empty name counts as missing";
    EXPECT_EQ(row->winValue()->text(), "3");
    EXPECT_EQ(row->lostValue()->text(), "5");
    EXPECT_EQ(row->scoreValue()->text(), "-2");
    EXPECT_EQ(row->rewardIconRegion(), "icons/energy");
    EXPECT_EQ(row->rewardValue()->text(), "+20");
    EXPECT_NE(row->challengedPhoto()->photo(), nullptr);
    EXPECT_EQ(row->challengerPhoto()->photo(), nullptr);
    EXPECT_TRUE(row->playButton()->visible());
    // The reward's currency picks the icon, 1 for energy and 4 for coins. A score of 2 - 0 is
    // shown as "2", without a plus sign, unlike the reward.
    row->updateData(item({{"win", 2}, {"loose", 0}, {"reward", {{"currency", 4}, {"amount", 7}}}}));
    EXPECT_EQ(row->scoreValue()->text(), "2");
    EXPECT_EQ(row->rewardIconRegion(), "icons/coins");
    // There is no reward in this record, so the icon and the "+7" of the one before must survive.
    // The player's own challenge can be neither played nor declined, hence both buttons go.
    row->updateData(item({{"ownChallenge", true}}));
    EXPECT_EQ(row->rewardIconRegion(), "icons/coins");
    EXPECT_EQ(row->rewardValue()->text(), "+7");
    EXPECT_FALSE(row->playButton()->visible());
    EXPECT_FALSE(row->declineButton()->visible());
}

TEST_F(SocialRowsTest, ALostChallengeShowsTheScoreDifferenceAndStaysResolved) {
    auto row = std::make_shared<ChallengeListItem>();
    stage->addChild(row);
    auto lost = item({{"id", "c9"},
                      {"resolution", 2},
                      {"challengerScore", 1200},
                      {"challengedScore", 3400},
                      {"reward", {{"currency", 4}, {"amount", 50}}}});
    // Applied twice because the first pass takes the reward icon, its frame and the expiry value
    // out of the row. The second must cope with parts that are already gone.
    row->updateData(lost);
    row->updateData(lost);
    EXPECT_TRUE(row->isResolved());
    // For a lost challenge the reward text gives way to the gap between the scores, 3400 - 1200 =
    // 2200, followed by words that are not compared.
    EXPECT_EQ(row->rewardValue()->text().substr(0, 5), "2200 ");
    EXPECT_EQ(row->rewardIcon()->parent(), nullptr);
    EXPECT_EQ(row->rewardFrame()->parent(), nullptr);
    EXPECT_EQ(row->expiryValue()->parent(), nullptr);
    // Resolution is one-way: a later record with 0 does not reopen the row, whose removed parts
    // are not put back.
    row->updateData(item({{"resolution", 0}}));
    EXPECT_TRUE(row->isResolved());
    // On a resolved row the same two buttons mean something else: play leads to the pending
    // challenges and decline closes the popup. Neither reports a challenge as accepted or
    // discarded.
    row->playButton()->trigger();
    row->declineButton()->trigger();
    EXPECT_EQ(heard.types(), (std::vector<std::string>{SocialEvents::GOTO_PENDING_CHALLENGES,
                                                       game::core::events::ViewEvent::CLOSE_POPUP}));
}

// Resolution 1 drops the expiry caption as a loss does, but the reward icon stays a child of the
// row and the text is still the amount won, "+5".
TEST_F(SocialRowsTest, AWonChallengeKeepsItsReward) {
    auto row = std::make_shared<ChallengeListItem>();
    stage->addChild(row);
    row->updateData(item({{"resolution", 1}, {"reward", {{"currency", 1}, {"amount", 5}}}}));
    EXPECT_EQ(row->rewardValue()->text(), "+5");
    EXPECT_EQ(row->rewardIcon()->parent(), row.get());
    EXPECT_EQ(row->expiryCaption()->parent(), nullptr);
}

TEST_F(SocialRowsTest, PlayReportsAtOnceAndDeclineAfterTheFade) {
    auto row = std::make_shared<ChallengeListItem>();
    // The row's fade runs on the fixture's juggler, so time passes only when the test advances it.
    row->setJuggler(juggler);
    stage->addChild(row);
    row->updateData(item({{"id", "c7"}}));
    row->playButton()->trigger();
    ASSERT_EQ(heard.events.size(), 1U);
    EXPECT_EQ(std::any_cast<std::string>(heard.events[0].second), "c7");
    row->declineButton()->trigger();
    // Half the alpha after 0.25 s fits an even fade of 0.5 s. The discard must wait for its end,
    // so there is still just the one event from the play button here.
    juggler->advanceTime(0.25);
    EXPECT_NEAR(row->alpha(), 0.5, 1e-6);
    EXPECT_EQ(heard.events.size(), 1U);
    // Brings the total to 0.55 s, just past the end of the fade. The report carries the id of the
    // record that was declined.
    juggler->advanceTime(0.3);
    ASSERT_EQ(heard.events.size(), 2U);
    EXPECT_EQ(heard.events[1].first, SocialEvents::DISCARD_CHALLENGE);
    EXPECT_EQ(std::any_cast<std::string>(heard.events[1].second), "c7");
    EXPECT_EQ(row->alpha(), 0);
    // Lists reuse rows, so new data must undo the fade. Otherwise the next challenge would be
    // there but invisible.
    row->updateData(item({{"id", "c8"}}));
    EXPECT_EQ(row->alpha(), 1) << "a row reused for another record shows again";
}

TEST_F(SocialRowsTest, DisposingARowDuringItsFadeReportsNothing) {
    auto row = std::make_shared<ChallengeListItem>();
    row->setJuggler(juggler);
    stage->addChild(row);
    row->updateData(item({{"id", "c7"}}));
    row->declineButton()->trigger();
    juggler->advanceTime(0.2);
    // Disposed at 0.2 s, in the middle of the fade. The second that follows would be ample for it
    // to finish, so silence shows that the pending report ended with the row.
    row->removeFromParent(platform::display::Removal::Dispose);
    juggler->advanceTime(1);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(SocialRowsTest, TheChallengeRendererCopiesTheRecordsSelectionAndReportsTheRecord) {
    auto first = item({{"id", "a"}});
    auto l = list(
        {first, item({{"id", "b"}})}, [] { return std::make_shared<ChallengeListItemRenderer>(); }, 1000,
        600);
    // A fresh renderer starts selected; records without "selected" clear it and say so, with the
    // whole record.
    ASSERT_GE(heard.events.size(), 2U);
    // Here the event carries the record itself, where the buttons of the row send just its id.
    // Comparing handles proves it is the same record and not a copy.
    EXPECT_EQ(std::any_cast<SocialItem>(heard.events[0].second), first);
    for (const auto& [type, data] : heard.events)
        EXPECT_FALSE(std::any_cast<SocialItem>(data)->fields["selected"].get<bool>());
    auto r = std::dynamic_pointer_cast<ChallengeListItemRenderer>(l->itemToItemRenderer(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->friendItem()->challengeId(), "a");
    EXPECT_GT(r->height(), 150);
}

// -- picker tiles ---------------------------------------------------------------------------

TEST_F(SocialRowsTest, PickerTilesReportTheirIndexAndBlockedOnesNothing) {
    // The "index" field differs from the position in the list: the random tile sits at 0 with
    // index -1, and bob sits at 2 with index 1. Events must carry the field.
    std::vector<SocialItem> records = {
        item({{"label", "Random"}, {"index", -1}, {"selectable", true}}),
        item({{"label", "ana maría"}, {"index", 0}, {"selectable", false}}),
        item({{"label", "bob"}, {"index", 1}, {"selectable", true}, {"selected", true}})};
    auto l = list(
        records, [] { return std::make_shared<ChallengeItemRenderer>(); }, 900, 300, true);
    auto tile = [&](int i) {
        return std::dynamic_pointer_cast<ChallengeItemRenderer>(l->itemToItemRenderer(i));
    };
    ASSERT_NE(tile(2), nullptr);
    // Names are put in capitals beyond ASCII too, so the í of the second name has to become Í.
    EXPECT_EQ(tile(0)->friendItem()->nameLabel()->text(), "RANDOM");
    EXPECT_EQ(tile(1)->friendItem()->nameLabel()->text(), "ANA MARÍA");
    EXPECT_TRUE(tile(1)->friendItem()->cover()->parent()->visible());
    EXPECT_TRUE(tile(2)->friendItem()->isGreen());
    EXPECT_TRUE(tile(2)->friendItem()->getCheckElement()->isSelected());
    // The tile reports itself selected although its record is not, and refuses to be deselected.
    // The green look therefore comes from the record's "selected" field and not from the list's
    // own selection state.
    EXPECT_TRUE(tile(0)->isSelected());
    tile(0)->setIsSelected(false);
    EXPECT_TRUE(tile(0)->isSelected());
    // Three taps but two events: the middle friend is not selectable and must swallow its tap
    // without a report.
    tapCentre(tile(0)->friendItem()->photoFrame());
    tapCentre(tile(1)->friendItem()->photoFrame());
    tapCentre(tile(2)->friendItem()->photoFrame());
    ASSERT_EQ(heard.events.size(), 2U);
    EXPECT_EQ(std::any_cast<int>(heard.events[0].second), -1);
    EXPECT_EQ(std::any_cast<int>(heard.events[1].second), 1);
    // The popup moves the choice: the tiles follow their records.
    records[2]->fields["selected"] = false;
    records[0]->fields["selected"] = true;
    // Editing the shared record tells the list nothing by itself. updateItemAt announces the
    // change and the validate after it brings the tiles up to date.
    l->dataProvider()->updateItemAt(2);
    l->dataProvider()->updateItemAt(0);
    validate();
    EXPECT_FALSE(tile(2)->friendItem()->isGreen());
    EXPECT_TRUE(tile(0)->friendItem()->isGreen());
    // A blocked friend becomes selectable: the cover goes, touches come back.
    records[1]->fields["selectable"] = true;
    l->dataProvider()->updateItemAt(1);
    validate();
    EXPECT_FALSE(tile(1)->friendItem()->cover()->parent()->visible());
    tapCentre(tile(1)->friendItem()->photoFrame());
    EXPECT_EQ(heard.events.size(), 3U);
}

TEST_F(SocialRowsTest, DeselectingAFreshTileAndReselectingAChosenOneChangeNothing) {
    auto tile = std::make_shared<ChallengeFriendItem>();
    stage->addChild(tile);
    // Just one frame is in the tile at a time. Selecting swaps the plain one for the green one and
    // takes the plain one off the tile, while a repeated state must leave the current frame object
    // untouched.
    auto plain = tile->currentFrame();
    tile->toogleSelect(false);
    EXPECT_EQ(tile->currentFrame(), plain);
    EXPECT_EQ(plain->parent(), tile.get());
    tile->toogleSelect(true);
    auto green = tile->currentFrame();
    EXPECT_TRUE(green->selected());
    tile->toogleSelect(true);
    EXPECT_EQ(tile->currentFrame(), green);
    EXPECT_EQ(green->parent(), tile.get());
    EXPECT_EQ(plain->parent(), nullptr);
    // The win and loss counts shown before any record has been applied.
    EXPECT_EQ(tile->winValue()->text(), "2");
    EXPECT_EQ(tile->lostValue()->text(), "3");
}

// -- friend tiles ---------------------------------------------------------------------------

TEST_F(SocialRowsTest, TimeLeftShowsHoursAndMinutes) {
    // Seconds are dropped, not rounded: 5 h 7 min 59 s is "05:07 h". Both parts are padded to two
    // digits, and a negative time is shown as zero.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{5 * 3600 + 7 * 60 + 59, "05:07 h"},
                 {7 * 60, "00:07 h"},
                 {17 * 3600 + 55 * 60, "17:55 h"},
                 {0, "00:00 h"},
                 {-30, "00:00 h"}};
    for (const auto& c : cases)
        EXPECT_EQ(FriendItem::formatTimeLeft(c.seconds), c.text) << c.seconds;
}

TEST_F(SocialRowsTest, FriendTilesCheckByTapAndOnlyUncheckingIsAnnounced) {
    // "date" holds the seconds still to wait, so 7 * 60 reads "00:07 h" on the tile. The friends
    // without it can be checked at once.
    std::vector<SocialItem> records = {item({{"label", "ana"}}), item({{"label", "bob"}, {"date", 7 * 60}}),
                                       item({{"label", "cy"}})};
    auto l = list(
        records, [] { return std::make_shared<FriendItemRenderer>(); }, 900, 300, true);
    // Needed before selectAll, as this test relies on several tiles being selected together.
    l->setAllowMultipleSelection(true);
    auto tile = [&](int i) {
        return std::dynamic_pointer_cast<FriendItemRenderer>(l->itemToItemRenderer(i));
    };
    ASSERT_NE(tile(2), nullptr);
    // The popup checks every tile at the start; the one with a time left stays unchecked.
    l->selectAll();
    validate();
    EXPECT_TRUE(tile(0)->friendItem()->getCheckElement()->isSelected());
    EXPECT_TRUE(records[0]->fields["selected"].get<bool>());
    // The tile that is waiting has to refuse in three places that could drift apart: the list's
    // selection, the record and the check box.
    EXPECT_FALSE(l->isSelectedIndex(1));
    // Read with a default because the field may never have been written to this record.
    EXPECT_FALSE(records[1]->fields.value("selected", false));
    EXPECT_FALSE(tile(1)->friendItem()->getCheckElement()->isSelected());
    EXPECT_TRUE(tile(1)->friendItem()->timeLeftOn());
    EXPECT_EQ(tile(1)->friendItem()->timeLeftLabel()->text(), "00:07 h");
    EXPECT_TRUE(tile(1)->friendItem()->cover()->visible());
    // Forgets whatever the initial selection caused, so the counts below belong to the taps alone.
    heard.events.clear();
    // Unchecking through the photo, then through the check box itself.
    tapCentre(tile(2)->friendItem()->photoFrame());
    EXPECT_FALSE(records[2]->fields["selected"].get<bool>());
    EXPECT_FALSE(l->isSelectedIndex(2));
    // The check box lies within a tile that reacts to taps as well, so one tap here must count
    // once. Handled twice, it would uncheck and check again.
    tapCentre(tile(0)->friendItem()->getCheckElement());
    EXPECT_FALSE(records[0]->fields["selected"].get<bool>());
    EXPECT_FALSE(tile(0)->friendItem()->getCheckElement()->isSelected());
    EXPECT_EQ(heard.types(),
              (std::vector<std::string>{SocialEvents::ITEM_UNCHECKED, SocialEvents::ITEM_UNCHECKED}));
    // Checking one again: only the list hears it.
    heard.events.clear();
    tapCentre(tile(2)->friendItem()->photoFrame());
    EXPECT_TRUE(records[2]->fields["selected"].get<bool>());
    EXPECT_TRUE(l->isSelectedIndex(2));
    EXPECT_TRUE(heard.events.empty());
    // A tap on the tile with a time left does nothing.
    tapCentre(tile(1)->friendItem()->frame());
    EXPECT_FALSE(tile(1)->isSelected());
    // Once the wait is over the same tile reacts again.
    records[1]->fields.erase("date");
    // Taking the field out lets the tile out of its waiting state: the refresh must remove the
    // time and the cover and make taps work again, on the same renderer.
    l->dataProvider()->updateItemAt(1);
    validate();
    EXPECT_FALSE(tile(1)->friendItem()->timeLeftOn());
    EXPECT_FALSE(tile(1)->friendItem()->cover()->visible());
    tapCentre(tile(1)->friendItem()->frame());
    EXPECT_TRUE(records[1]->fields["selected"].get<bool>());
    EXPECT_TRUE(l->isSelectedIndex(1));
}

// -- inbox rows -----------------------------------------------------------------------------

TEST_F(SocialRowsTest, InboxRowsShowTheirRecordInCapitalsAndDiscardAfterTheFade) {
    auto row = std::make_shared<MessageItem>(1000);
    row->setJuggler(juggler);
    stage->addChild(row);
    // A row 1000 wide leaves 80 for margins, so its frame is 920 wide. The discard button is
    // checked against that frame below, not against the row.
    EXPECT_DOUBLE_EQ(row->frame()->image()->width(), 920);
    // The quantity comes as text here and is shown with a plus sign. Sender and text are
    // capitalised, accents included.
    auto r = item({{"messageId", "m1"}, {"who", "ana"}, {"text", "te envía energía"}, {"quantity", "1"}});
    row->updateData(r);
    row->updateView();
    EXPECT_EQ(row->amountLabel()->text(), "+1");
    EXPECT_EQ(row->senderLabel()->text(), "ANA");
    EXPECT_EQ(row->textLabel()->text(), "TE ENVÍA ENERGÍA");
    EXPECT_LE(row->discardButton()->x() + row->discardButton()->width(), row->frame()->image()->width());
    row->discardButton()->trigger();
    // Still fading at 0.4 s and done at 0.6 s. The message id is reported once the row has
    // disappeared, not at the moment of the tap.
    juggler->advanceTime(0.4);
    EXPECT_TRUE(heard.events.empty());
    juggler->advanceTime(0.2);
    ASSERT_EQ(heard.events.size(), 1U);
    EXPECT_EQ(heard.events[0].first, SocialEvents::DISCARD_MESSAGE);
    EXPECT_EQ(std::any_cast<std::string>(heard.events[0].second), "m1");
    // A null record clears the message text but leaves the sender, so an emptied row still shows
    // the last name.
    row->updateData(nullptr);
    EXPECT_EQ(row->textLabel()->text(), "");
    EXPECT_EQ(row->senderLabel()->text(), "ANA");
}

TEST_F(SocialRowsTest, DisposingAnInboxRowDuringItsFadeReportsNothing) {
    auto row = std::make_shared<MessageItem>(800);
    row->setJuggler(juggler);
    stage->addChild(row);
    row->updateData(item({{"messageId", "m2"}}));
    row->discardButton()->trigger();
    juggler->advanceTime(0.3);
    // As with the challenge row, disposal in mid-fade cancels the report; the extra second proves
    // that nothing fires later.
    row->removeFromParent(platform::display::Removal::Dispose);
    juggler->advanceTime(1);
    EXPECT_TRUE(heard.events.empty());
}

// -- challenge message frame ----------------------------------------------------------------

TEST_F(SocialRowsTest, TheChallengeMessageNamesTheChallengerOrTheOutcome) {
    // Never added to the stage: a panel must accept its data and build its row before it is shown.
    ChallengeMessagesPanel open(1100, 500, "challenge");
    open.addData(item({{"resolution", 0}, {"challengerLabel", "Ana"}}));
    EXPECT_EQ(open.message()->text().substr(0, 4), "Ana ");
    ASSERT_NE(open.item(), nullptr);
    EXPECT_EQ(open.item()->parent(), open.insideContainer.get());
    // Held by a shared pointer because it is added to the stage further down. Until it has data,
    // the message speaks of "Someone".
    auto lost = std::make_shared<ChallengeMessagesPanel>(1100, 500, "challenge");
    EXPECT_EQ(lost->message()->text().substr(0, 8), "Someone ");
    // With an outcome to tell, the message no longer names the challenger, even though the record
    // has the name.
    lost->addData(item({{"resolution", 2}, {"challengerLabel", "Ana"}}));
    EXPECT_EQ(lost->message()->text().find("Ana"), std::string::npos);
    stage->addChild(lost);
    validate();
    // The container with the row must remain the last child, and so the topmost, after the panel
    // has been laid out.
    EXPECT_EQ(lost->getChildAt(lost->numChildren() - 1), lost->insideContainer);
    EXPECT_TRUE(lost->item()->isResolved());
}

// -- virtualisation -------------------------------------------------------------------------

TEST_F(SocialRowsTest, FiveHundredFriendsScrollWithAConstantNumberOfRenderers) {
    std::vector<SocialItem> records;
    records.reserve(500);
    // One set of records serves all three kinds of renderer and has just the fields given here, so
    // each kind must also cope with the many it misses. Even numbers start selected, which mixes
    // both states while renderers are reused.
    for (int i = 0; i < 500; ++i)
        records.push_back(
            item({{"label", "friend" + std::to_string(i)}, {"id", i}, {"selected", i % 2 == 0}}));
    struct Kind {
        const char* name;
        List::ItemRendererFactory factory;
        bool tiled;
    };
    const Kind kinds[] = {
        {"friends", [] { return std::make_shared<FriendItemRenderer>(); }, true},
        {"inbox", [] { return std::make_shared<MessageItemRenderer>([] { return 1000.0; }); }, false},
        {"challenges", [] { return std::make_shared<ChallengeListItemRenderer>(); }, false},
    };
    for (const auto& k : kinds) {
        auto l = list(records, k.factory, 1000, 600, k.tiled);
        const int first = l->rendererCount();
        ASSERT_GT(first, 0) << k.name;
        // Without a real scroll range the loop below would stay in place and prove nothing.
        ASSERT_GT(l->maxVerticalScrollPosition(), 0) << k.name;
        for (int step = 1; step <= 40; ++step) {
            // Forty equal steps, the last landing exactly on the maximum, so the end of the list
            // is covered too.
            l->setVerticalScrollPosition(l->maxVerticalScrollPosition() * step / 40);
            validate();
            // Scrolling may need a little more than the first view, with a partly visible row at
            // either edge. The allowance is 2 * 6 = 12 tiles in the grid or 2 rows in a plain
            // list, and it does not grow with the distance scrolled.
            EXPECT_LE(l->rendererCount(), first + 2 * (k.tiled ? 6 : 1)) << k.name << " step " << step;
        }
        EXPECT_LT(l->rendererCount(), 60) << k.name;
        // Taken off before the next kind is built, so the lists do not stack up on the stage and
        // each count starts afresh.
        l->removeFromParent(platform::display::Removal::Dispose);
    }
}

} // namespace
