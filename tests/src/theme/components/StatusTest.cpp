// The top-bar pills on the game's theme: the level derived from the experience and its
// announcement, the value text, tweens and bursts, the arrangement and its bad input; and the
// feed that keeps the pills on the player's currency updates.
#include "theme/components/Status.h"
#include "theme/components/StatusFeed.h"

#include "core/modules/player/PlayerController.h"
#include "core/modules/player/PlayerEvent.h"
#include "core/services/player/Player.h"
#include "platform/controls/Button.h"
#include "platform/controls/ProgressBar.h"
#include "platform/display/Image.h"
#include "platform/display/ParticleSystem.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/host/Object.h"
#include "tests/support/ThemedFixture.h"

#include <gtest/gtest.h>

namespace {

using game::core::modules::player::PlayerEvent;
using game::theme::components::Status;
using game::theme::components::StatusBasic;
using game::theme::components::StatusFeed;
using game::theme::components::StatusFeedSources;
using game::theme::components::StatusPills;
using platform::Object;

class StatusTest : public test_support::ThemedFixture {
protected:
    // Returns a pill that is on the stage and validated. It runs on the fixture's juggler, so its
    // tweens stand still until a test advances the time.
    std::shared_ptr<Status> pill(const std::string& kind, double max = 110, int width = 140) {
        auto p = std::make_shared<Status>(nullptr, kind, max, width, juggler);
        stage->addChild(p);
        validate();
        return p;
    }
    // Moves in frames of 1/60 s, as a running game would, and rounds up to whole frames: 0.06 s
    // takes four of them, about 0.067 s.
    void advance(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            juggler->advanceTime(1.0 / 60);
    }
};

TEST_F(StatusTest, TheLevelPillShowsTheExperienceWithinTheLevelItDerives) {
    struct Case {
        long long experience;
        int level;
        double within;
    };
    // Each level costs 30 more than the one before, so levels begin at 0, 30, 90, 180 and so on.
    // Level 7 begins at 30 * 28 = 840, which leaves 1000 - 840 = 160 within it. The pairs 29/30
    // and 89/90 check both sides of a boundary.
    for (const auto& c : {Case{0, 0, 0}, Case{29, 0, 29}, Case{30, 1, 0}, Case{89, 1, 59}, Case{90, 2, 0},
                          Case{100, 2, 10}, Case{180, 3, 0}, Case{1000, 7, 160}}) {
        auto p = pill(Status::LEVEL, 30.0 * (c.level + 1)); // as the map builds it
        p->setProgressValue(c.experience);
        EXPECT_EQ(p->announcedLevel(), c.level) << c.experience;
        EXPECT_EQ(p->getProgress()->value(), c.within) << c.experience;
        EXPECT_EQ(p->value, c.within) << c.experience;
        // Zero means that the level's text shows no " / maximum" part, unlike the energy's.
        EXPECT_EQ(p->textMaximum(), 0) << c.experience;
    }
}

TEST_F(StatusTest, ALevelGainedIsAnnouncedOnceOnTheMapView) {
    auto map = platform::display::Sprite::create();
    // Listens on the map and not on the pill, because that is where the announcement is sent.
    recorded.record(*map, Status::LEVEL_UP, "levelup");
    auto p = pill(Status::LEVEL, 30);
    p->setMapView(map);
    p->setProgressValue(20);
    EXPECT_TRUE(recorded.events.empty()) << "the first value only records its level";
    // 40 is past the boundary at 30, so level 1 begins. The bar is rescaled to that level's 60
    // points and holds 40 - 30 = 10 of them.
    p->setProgressValue(40);
    EXPECT_EQ(recorded.events, std::vector<std::string>{"levelup"});
    EXPECT_EQ(p->text()->text(), "LEVEL 1");
    EXPECT_EQ(p->textShadow()->text(), "LEVEL 1");
    EXPECT_EQ(p->getProgress()->maximum(), 60);
    EXPECT_EQ(p->getProgress()->value(), 10);

    // Lower again, within level 1 and below the first level it knew: nothing announced.
    p->setProgressValue(35);
    EXPECT_EQ(recorded.events.size(), 1U);
    EXPECT_EQ(p->getProgress()->value(), 5);
}

TEST_F(StatusTest, AFirstHighValueAnnouncesNothingAndALowerOneKeepsTheLevel) {
    auto map = platform::display::Sprite::create();
    recorded.record(*map, Status::LEVEL_UP, "levelup");
    auto p = pill(Status::LEVEL, 90);
    p->setMapView(map);
    // 100 is level 2 from the start, 10 points past its beginning at 90. A player who comes back
    // at a high level must not be congratulated for it. 95 is still level 2, now with 5 points.
    p->setProgressValue(100);
    p->setProgressValue(95);
    EXPECT_TRUE(recorded.events.empty());
    EXPECT_EQ(p->announcedLevel(), 2);
    EXPECT_EQ(p->getProgress()->value(), 5);
}

TEST_F(StatusTest, AGoneMapViewHearsNothingAndNothingFails) {
    auto p = pill(Status::LEVEL, 30);
    {
        // The test's handle to the map ends with this block, while the pill has already been told
        // about the view.
        auto map = platform::display::Sprite::create();
        p->setMapView(map);
    }
    p->setProgressValue(0);
    // A jump from level 0 to level 5, which begins at 450, is a gain that would be announced. With
    // the view gone it must still be recorded.
    p->setProgressValue(500);
    EXPECT_EQ(p->announcedLevel(), 5);
}

TEST_F(StatusTest, TheSameValueTwiceStartsNoTween) {
    auto p = pill(Status::ENERGY);
    p->setProgressValue(60, {.animated = true});
    EXPECT_TRUE(juggler->containsTweens(*p->getProgress()));
    // Long enough for the first tween to end. Were it still running, the check after the second
    // call could not tell an old tween from a new one.
    advance(0.5);
    EXPECT_DOUBLE_EQ(p->getProgress()->value(), 60);
    p->setProgressValue(60, {.animated = true});
    EXPECT_FALSE(juggler->containsTweens(*p->getProgress()));
}

TEST_F(StatusTest, TheEnergyTextShowsItsMaximumUnlessTold) {
    auto p = pill(Status::ENERGY);
    p->setInfo("85");
    EXPECT_EQ(p->text()->text(), "85 / 110");
    EXPECT_EQ(p->textShadow()->text(), "85 / 110");
    p->setInfo("85", false);
    EXPECT_EQ(p->text()->text(), "85");
    auto level = pill(Status::LEVEL, 30);
    // The level pill puts its own word before the number and adds no maximum, although the default
    // asks for one.
    level->setInfo("4");
    EXPECT_EQ(level->text()->text(), "LEVEL 4");
}

TEST_F(StatusTest, ABurstGreetsOnlyARiseFromBelowTheMaximum) {
    auto full = pill(Status::ENERGY); // starts at its maximum, 110
    full->setProgressValue(120, {.animated = true, .particlesAnimate = true});
    EXPECT_EQ(full->particles(), nullptr);

    auto p = pill(Status::ENERGY);
    p->setProgressValue(60);
    // A rise from 60 to 80, below the maximum of 110, starts the burst as a child of the pill.
    p->setProgressValue(80, {.animated = true, .particlesAnimate = true});
    ASSERT_NE(p->particles(), nullptr);
    EXPECT_EQ(p->particles()->parent(), p.get());
    // A fall starts no greeting of its own, but the burst already running must stay the last
    // child, or parts of the pill would cover it.
    p->setProgressValue(70, {.animated = true, .particlesAnimate = true});
    EXPECT_EQ(p->getChildIndex(p->particles()), p->numChildren() - 1) << "the burst is on top";
    advance(10);
    EXPECT_EQ(p->particles(), nullptr) << "a finished burst leaves the pill";
}

TEST_F(StatusTest, TheTextCountsUpOneByOne) {
    auto p = pill(Status::ENERGY);
    p->setProgressValue(10);
    p->setProgressValue(13, {.animated = true, .textAnimate = true});
    // The first step is taken at once, without waiting for the juggler, so 10 already reads 11.
    // The next numbers follow with time, and the count stops at 13.
    EXPECT_EQ(p->text()->text(), "11 / 110");
    advance(0.06);
    EXPECT_EQ(p->text()->text(), "12 / 110");
    advance(0.2);
    EXPECT_EQ(p->text()->text(), "13 / 110");
}

TEST_F(StatusTest, APillIsArrangedOnlyWithEveryPart) {
    auto p = std::make_shared<Status>(nullptr, Status::ENERGY, 110, 140, juggler);
    // Recorded before the pill joins the stage, since joining is what arranges it and sends the
    // event. No validate is needed in between.
    recorded.record(*p, Status::ARRANGED, "ok");
    stage->addChild(p);
    ASSERT_TRUE(p->arranged());
    EXPECT_EQ(recorded.events, std::vector<std::string>{"ok"});
    const auto& bar = p->getProgress();
    // The bar starts at the middle of the icon, which covers its left end, and is centred on the
    // icon's height; 45 is the height of the bar.
    EXPECT_EQ(bar->x(), p->getIcon()->width() / 2);
    EXPECT_EQ(bar->y(), p->getIcon()->height() / 2 - 45.0 / 2);
    const auto& plus = p->getAction();
    // The button ends 4 short of the bar's right edge, and the bar's right padding makes room for
    // it so that the fill does not run underneath.
    EXPECT_DOUBLE_EQ(plus->x(), bar->x() + 140 - plus->width() - 4);
    EXPECT_DOUBLE_EQ(bar->padding().right, plus->width() - 4);
    p->setInfo("85");
    // The text is aligned to the bar's right edge and sits directly below it, so a longer value
    // grows to the left. The shadow copy is set 1 to the right.
    EXPECT_DOUBLE_EQ(p->text()->x() + p->text()->width(), bar->x() + 140);
    EXPECT_DOUBLE_EQ(p->text()->y(), bar->y() + 45);
    EXPECT_EQ(p->textShadow()->x(), p->text()->x() + 1);

    // A kind without its parts stays unarranged and has no icon, and adding it to the stage must
    // still not fail.
    for (const char* kind : {"", "unknown"}) {
        auto odd = std::make_shared<Status>(nullptr, kind, 110, 140, juggler);
        stage->addChild(odd);
        EXPECT_FALSE(odd->arranged()) << kind;
        EXPECT_EQ(odd->getIcon(), nullptr);
    }
}

TEST_F(StatusTest, BadValuesStayInsideTheirBox) {
    auto p = pill(Status::ENERGY);
    // Below zero the bar stops at its minimum instead of running backwards.
    p->setProgressValue(-40);
    EXPECT_EQ(p->getProgress()->value(), 0);
    p->setInfo("123456789012345678");
    // A very long number is held within the bar's 140, with half a unit of tolerance, and keeps
    // its right edge where a short one has it.
    EXPECT_LE(p->text()->width(), 140.5);
    EXPECT_DOUBLE_EQ(p->text()->x() + p->text()->width(), p->getProgress()->x() + 140);

    auto basic = std::make_shared<StatusBasic>(nullptr, StatusBasic::CASH, 160, true);
    stage->addChild(basic);
    ASSERT_TRUE(basic->arranged());
    basic->setInfo("987654321098765432");
    EXPECT_LE(basic->text()->x() + basic->text()->width(), basic->background()->x() + 160);
}

TEST_F(StatusTest, ABasicPillSitsOnItsIconAndCentresItsText) {
    auto p = std::make_shared<StatusBasic>(nullptr, StatusBasic::STAR, 100, false);
    recorded.record(*p, StatusBasic::ARRANGED, "ok");
    stage->addChild(p);
    ASSERT_TRUE(p->arranged());
    EXPECT_EQ(recorded.events.size(), 1U);
    EXPECT_EQ(p->action(), nullptr);
    const auto& bg = p->background();
    EXPECT_EQ(bg->width(), 100);
    EXPECT_EQ(bg->x(), p->icon()->width() / 2);
    EXPECT_DOUBLE_EQ(bg->y() + bg->height() / 2, p->icon()->height() / 2);
    p->setInfo("12");
    // The text's box begins where the icon ends, half an icon's width into the background, and
    // runs to the background's right edge. The number is thus centred in the visible part.
    EXPECT_EQ(p->text()->x(), bg->x() + p->icon()->width() / 2) << "clear of the icon";
    EXPECT_DOUBLE_EQ(p->text()->x() + p->text()->width(), bg->x() + 100);
    EXPECT_DOUBLE_EQ(p->text()->y() + p->text()->height() / 2, bg->y() + bg->height() / 2);

    // "energy" belongs to the pills with a bar, so the basic one must leave itself unarranged.
    auto odd = std::make_shared<StatusBasic>(nullptr, "energy", 100, false);
    stage->addChild(odd);
    EXPECT_FALSE(odd->arranged()) << "not a basic pill's kind";
}

// -- the feed ---------------------------------------------------------------------------------

class StatusFeedTest : public StatusTest {
protected:
    // Stands between the test and the feed: the tests send player updates on it as the player's
    // side would, and the feed listens.
    std::shared_ptr<platform::events::EventDispatcher> bus =
        std::make_shared<platform::events::EventDispatcher>();
    // Read through a callback whenever the feed asks, so a test can change it between two updates.
    long long stars = 4;
    StatusPills pills;

    void SetUp() override {
        StatusTest::SetUp();
        pills = {.energy = pill(Status::ENERGY),
                 .level = pill(Status::LEVEL, 30),
                 .stars = basic(StatusBasic::STAR),
                 .coins = basic(StatusBasic::CASH),
                 .dollars = basic(StatusBasic::MONEY)};
    }
    std::shared_ptr<StatusBasic> basic(const char* kind) {
        auto p = std::make_shared<StatusBasic>(nullptr, kind, 150, false);
        stage->addChild(p);
        return p;
    }
    std::unique_ptr<StatusFeed> feed() {
        // The callback reaches into the fixture, so the feed must not outlive it. A unique_ptr
        // also lets a test end the feed early.
        return std::make_unique<StatusFeed>(bus, pills, StatusFeedSources{.stars = [this] { return stars; }});
    }
    void send(const Object& update) {
        bus->dispatchEventWith(PlayerEvent::UPDATED_PLAYER_DATA, true, update);
    }
    // Wraps a balance the way one currency's entry looks in an update, with the new balance under
    // "total".
    static Object total(const Object& value) { return Object{{"total", value}}; }
};

TEST_F(StatusFeedTest, ThePillsFollowTheCurrencyUpdates) {
    auto f = feed();
    // The stars are filled in when the feed is built, before any update has arrived.
    EXPECT_EQ(pills.stars->text()->text(), "4");
    send(Object{
        {"energy", total(75)}, {"experience", total(20)}, {"coins", total(1250)}, {"dollars", total(9)}});
    EXPECT_EQ(pills.energy->text()->text(), "75 / 110");
    // The energy text is right at once, but its bar is animated and needs this time to reach 75.
    advance(0.5);
    EXPECT_DOUBLE_EQ(pills.energy->getProgress()->value(), 75);
    EXPECT_EQ(pills.level->text()->text(), "LEVEL 0");
    EXPECT_EQ(pills.level->getProgress()->maximum(), 30);
    EXPECT_DOUBLE_EQ(pills.level->getProgress()->value(), 20);
    EXPECT_EQ(pills.coins->text()->text(), "1250");
    EXPECT_EQ(pills.dollars->text()->text(), "9");

    // An update of the energy alone: the other texts stay, the stars are asked again.
    stars = 5;
    // The pill takes the new balance, 55, and not the change of -20 that comes along with it.
    send(Object{{"energy", Object{{"amount", -20}, {"total", 55}}}});
    EXPECT_EQ(pills.energy->text()->text(), "55 / 110");
    EXPECT_EQ(pills.coins->text()->text(), "1250");
    EXPECT_EQ(pills.stars->text()->text(), "5");
}

TEST_F(StatusFeedTest, ThePillsStartFromThePlayersBalances) {
    auto player = std::make_shared<game::core::services::Player>();
    player->setPlayerController(std::make_shared<game::core::modules::player::PlayerController>());
    // Balances are set before the feed exists and no update is sent, so what the pills show must
    // come from the feed's constructor. 100 points of experience are level 2 with 10 of its 90.
    player->setPlayerEnergy(64);
    player->setPlayerExperience(100);
    player->setPlayerCoins(300);
    player->setPlayerDollars(12);
    StatusFeed f(bus, pills, {.player = player});
    EXPECT_EQ(pills.energy->text()->text(), "64 / 110");
    EXPECT_EQ(pills.energy->getProgress()->value(), 64) << "at once, not animated";
    EXPECT_EQ(pills.level->text()->text(), "LEVEL 2");
    EXPECT_EQ(pills.level->getProgress()->maximum(), 90);
    EXPECT_EQ(pills.level->getProgress()->value(), 10);
    EXPECT_EQ(pills.coins->text()->text(), "300");
    EXPECT_EQ(pills.dollars->text()->text(), "12");
    EXPECT_EQ(pills.stars->text()->text(), "") << "no star source";
}

TEST_F(StatusFeedTest, ALevelGainedThroughTheUpdatesIsAnnounced) {
    auto map = platform::display::Sprite::create();
    recorded.record(*map, Status::LEVEL_UP, "levelup");
    pills.level->setMapView(map);
    auto f = feed();
    // The first total only records level 0. 40 crosses the boundary at 30 and is announced; 45 is
    // still level 1 and must not be announced again.
    send(Object{{"experience", total(20)}});
    send(Object{{"experience", total(40)}});
    send(Object{{"experience", total(45)}});
    EXPECT_EQ(recorded.events, std::vector<std::string>{"levelup"});
    EXPECT_EQ(pills.level->text()->text(), "LEVEL 1");
    EXPECT_EQ(pills.level->getProgress()->maximum(), 60);
}

TEST_F(StatusFeedTest, BadTotalsLeaveTheirPillOrShowThePlaceholder) {
    auto f = feed();
    send(Object{{"coins", total(10)}, {"dollars", total(3)}});
    // An entry that yields no usable number leaves the pill at its last value. A negative total is
    // a number, but no possible balance, so it shows "-" instead.
    struct Case {
        const char* what;
        Object update;
        const char* coins;
    };
    const Case cases[] = {
        {"no total", Object{{"coins", Object{{"amount", 5}}}}, "10"},
        {"a text", Object{{"coins", total("12")}}, "10"},
        {"not an entry", Object{{"coins", 12}}, "10"},
        {"null", Object{{"coins", total(nullptr)}}, "10"},
        {"too large", Object{{"coins", total(1e300)}}, "10"},
        {"negative", Object{{"coins", total(-7)}}, "-"},
    };
    for (const auto& c : cases) {
        // Puts the coins back to 10 before each case, so a value left by the case before cannot
        // pass for an untouched pill.
        send(Object{{"coins", total(10)}});
        send(c.update);
        EXPECT_EQ(pills.coins->text()->text(), c.coins) << c.what;
        EXPECT_EQ(pills.dollars->text()->text(), "3") << c.what;
    }
    // The event may also carry something other than a record, here a string and then an array.
    // Both must be ignored without disturbing the pills.
    bus->dispatchEventWith(PlayerEvent::UPDATED_PLAYER_DATA, true, std::string("not a record"));
    send(Object::array());
    EXPECT_EQ(pills.dollars->text()->text(), "3");
    // With a bar the placeholder keeps its maximum, "- / 110", and the bar itself goes to zero.
    send(Object{{"energy", total(-5)}});
    advance(0.5);
    EXPECT_EQ(pills.energy->text()->text(), "- / 110");
    EXPECT_EQ(pills.energy->getProgress()->value(), 0);
}

TEST_F(StatusFeedTest, AFeedThatIsGoneMovesNothing) {
    auto f = feed();
    send(Object{{"coins", total(10)}});
    // The bus lives on, so the next send would still reach a listener left behind. The coins
    // staying at 10 shows that there is none.
    f.reset();
    send(Object{{"coins", total(99)}});
    EXPECT_EQ(pills.coins->text()->text(), "10");
    // Built with one pill and no sources. The energy in the update has no pill to go to and must
    // be skipped, while the coins still arrive.
    StatusFeed partial(bus, {.coins = pills.coins});
    send(Object{{"coins", total(11)}, {"energy", total(5)}});
    EXPECT_EQ(pills.coins->text()->text(), "11");
}

} // namespace
