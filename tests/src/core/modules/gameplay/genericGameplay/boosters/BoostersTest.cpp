// The boosters on the finding mode of the test support: the cards' table, each booster's effect
// on the rules of a play (clock, combo, wrong taps and penalty, hints), the uses and the badge,
// and the card's consumption on its first use as the server answers it (accepted, refused, lost,
// late). Time is the headless manual clock, advanced frame by frame (20 ms).

#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"
#include "core/modules/gameplay/genericGameplay/boosters/EffectBoosters.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "platform/animation/DelayedCall.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/display/TextField.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/ScriptedBackend.h"
#include "theme/components/Badge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::BoosterTypes;
using gameplay::GenericBooster;
using test_support::FindController;

class BoostersTest : public ::testing::Test, public platform::events::Trackable {
protected:
    // Registered before any play is created, so the first use of each booster reaches the scripted
    // backend.
    void SetUp() override { services.sc->setService("backend", backend); }

    // A play of the finding mode with the cards `codes` picked, past its start popup, with many
    // targets so that no test here completes it unless it says so.
    std::shared_ptr<FindController> play(const std::vector<std::string>& codes) {
        // Each code becomes a picked card. Codes the mode cannot serve are accepted here too, and
        // the controller skips them, so the instances may be fewer than the codes.
        auto data = test_support::startRecord();
        for (const auto& code : codes) {
            game::core::services::Card card;
            card.shortCode = code;
            data.boosters.push_back(card);
        }
        auto c = gameplay::GameplayController::create<FindController>(data);
        services.root->addChild(c->view);
        // start() leaves the play at its start popup; startGame() moves on from it without a tap.
        c->start(test_support::levelMovieClass());
        c->startGame();
        c->findModel().targets = 100;
        // Counts the uses that took effect, not the taps: a refused or unanswered use leaves
        // usedEvents as it was.
        c->view->addEventListener(gameplay::GameplayEvent::BOOSTER_USED, *this, "used",
                                  [this] { ++usedEvents; });
        return c;
    }
    // The index counts created boosters, not picked cards, and the two differ once a card has been
    // skipped.
    static GenericBooster& booster(const FindController& c, std::size_t i = 0) {
        return dynamic_cast<GenericBooster&>(*c.model->boostersInstances.at(i));
    }
    // A tap's use, the server accepting the card when it is asked.
    void use(GenericBooster& b) {
        // Only the first use of a card has a request to answer. On later uses nothing is pending,
        // so the result of answer() is ignored on purpose.
        b.use();
        (void)backend->answer();
    }
    // Frames of 20 ms, so that the model's clock (whole milliseconds) and the frame loop agree.
    void wait(double seconds) { services.runtime.runFrames(int(std::lround(seconds * 50)), 50); }
    // One find at a fixed spot; its points depend only on the multiplier, 5000 at x1.
    static void find(FindController& c) { c.objectFound({{"x", 400}, {"y", 300}}); }

    test_support::GameplayServices services;
    std::shared_ptr<test_support::ScriptedBackend> backend =
        std::make_shared<test_support::ScriptedBackend>();
    int usedEvents = 0;
};

TEST(BoosterTypesTable, EveryCardHasItsTypeAndParameters) {
    const auto& rows = BoosterTypes::rows();
    ASSERT_EQ(rows.size(), 24u);
    std::set<std::string> codes;
    // The set drops repeats, so 24 entries from 24 rows prove the codes distinct.
    for (const auto& row : rows)
        codes.insert(row.shortCode);
    EXPECT_EQ(codes.size(), 24u) << "no code twice";

    // Every type has a class, so every row is defined.
    std::map<std::string, gameplay::GameplayController::BoosterClass> all;
    for (const auto& row : rows)
        all[row.type] = GenericBooster::boosterClass<gameplay::HintBooster>();
    const auto hash = BoosterTypes::generateBoostersHash(all);
    struct Case {
        const char* code;
        const char* type;
        platform::Object params;
    };
    const Case cases[] = {
        {"BOOSTER_HINT_4", "hint", {{"numUses", 4}}},
        {"BOOSTER_HINT_2", "hint", {{"numUses", 2}}},
        {"BOOSTER_HINT_TIME_1", "hintTime", {{"numUses", 1}}},
        {"BOOSTER_GLOW_1", "glow", {{"numUses", 1}}},
        {"BOOSTER_SLOW_COMBO", "slow_combo", {{"numUses", 1}}},
        {"BOOSTER_COMBO_FIXED_2", "fixed_combo", {{"numUses", 1}, {"multiplier", 2}}},
        {"BOOSTER_COMBO_FIXED_3", "fixed_combo", {{"numUses", 1}, {"multiplier", 3}}},
        {"BOOSTER_MAX_COMBO", "max_combo", {{"numUses", 1}}},
        {"BOOSTER_MIN_COMBO_2", "min_combo", {{"numUses", 1}, {"multiplier", 2}}},
        {"BOOSTER_MIN_COMBO_3", "min_combo", {{"numUses", 1}, {"multiplier", 3}}},
        {"BOOSTER_FREEZE_COMBO_8_1", "freeze_combo", {{"numUses", 1}, {"time", 8}}},
        {"BOOSTER_FREEZE_COMBO_12_1", "freeze_combo", {{"numUses", 1}, {"time", 12}}},
        {"BOOSTER_ANTIPENALTY_10_1", "AntiPenalty", {{"numUses", 1}, {"time", 10}}},
        {"BOOSTER_ANTIPENALTY_20_1", "AntiPenalty", {{"numUses", 1}, {"time", 20}}},
        {"BOOSTER_STOP_TIME_10_1", "stop_time", {{"numUses", 1}, {"time", 10}}},
        {"BOOSTER_STOP_TIME_10_2", "stop_time", {{"numUses", 2}, {"time", 10}}},
        {"BOOSTER_STOP_TIME_10_4", "stop_time", {{"numUses", 4}, {"time", 10}}},
        {"BOOSTER_STOP_TIME_5_1", "stop_time", {{"numUses", 1}, {"time", 5}}},
        {"BOOSTER_STOP_TIME_5_2", "stop_time", {{"numUses", 2}, {"time", 5}}},
        {"BOOSTER_STOP_TIME_5_4", "stop_time", {{"numUses", 4}, {"time", 5}}},
        {"BOOSTER_SILHOUETTE", "silhouette_time", {{"numUses", 1}}},
        {"BOOSTER_ZERO_TIME", "ZeroTime", {{"numUses", 1}}},
        {"BOOSTER_HOVERGLOW_20_1", "HoverGlow", {{"numUses", 1}, {"time", 20}}},
        {"BOOSTER_HOVERGLOW_10_1", "HoverGlow", {{"numUses", 1}, {"time", 10}}},
    };
    // Equal sizes together with a hit for every listed code rule out both missing and extra rows.
    ASSERT_EQ(hash.size(), std::size(cases));
    for (const auto& k : cases) {
        const auto found = hash.find(k.code);
        ASSERT_NE(found, hash.end()) << k.code;
        EXPECT_EQ(found->second.type, k.type) << k.code;
        EXPECT_EQ(found->second.params, k.params) << k.code;
    }
}

TEST_F(BoostersTest, TheBaseModeDefinesTheCardsOfItsTenTypesOnly) {
    auto c = play({});
    // The table has 13 types; glow, silhouette_time and HoverGlow have no class here, which leaves
    // 10.
    EXPECT_EQ(c->boosterClasses.size(), 10u);
    // The first four codes are rows whose type lacks a class. The last two are not in the table at
    // all, so no class could define them.
    for (const char* code : {"BOOSTER_GLOW_1", "BOOSTER_SILHOUETTE", "BOOSTER_HOVERGLOW_20_1",
                             "BOOSTER_HOVERGLOW_10_1", "BOOSTER_ANTIPENALTY_5_2", "BOOSTER_HOVERGLOW_5_1"})
        EXPECT_FALSE(c->boosterDefinitions.contains(code)) << code << ": no class in the base mode";
    // 24 rows less one glow, one silhouette and two HoverGlow cards.
    EXPECT_EQ(c->boosterDefinitions.size(), 20u);
    c->dispose();
}

TEST(BoosterCountDown, TheTwoSecondTickRepeatsOverTheEffect) {
    // Whole two-second ticks, rounded down but at least one: 5 s gives 2, while 1 s and 0 s, which
    // would round to none, give 1.
    const std::pair<int, int> cases[] = {{10, 5}, {5, 2}, {8, 4}, {12, 6}, {20, 10}, {1, 1}, {0, 1}};
    for (const auto& [seconds, repeats] : cases)
        EXPECT_EQ(GenericBooster::countDownRepeats(seconds), repeats) << seconds << " s";
}

TEST_F(BoostersTest, AHintCardGivesFourUsesAndIsConsumedOnce) {
    auto c = play({"BOOSTER_HINT_4"});
    auto& b = booster(*c);
    ASSERT_TRUE(b.uses);
    EXPECT_EQ(b.uses->count(), 4);
    EXPECT_EQ(b.view->parent(),
              static_cast<platform::display::DisplayObjectContainer*>(c->view->topBar()->boosterRow().get()))
        << "the icon is in the booster row";
    std::vector<int> counts;
    // One use more than the card gives: the fifth must leave the count at 0 instead of going below
    // it, and must not raise another event.
    for (int n = 0; n < 5; ++n) {
        use(b);
        counts.push_back(b.uses->count());
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 0, 0}));
    // consumed lists the requests sent, so a single entry shows that the three later uses stayed
    // local.
    EXPECT_EQ(backend->consumed, (std::vector<std::string>{"BOOSTER_HINT_4"})) << "one consumption request";
    EXPECT_EQ(usedEvents, 4);
    EXPECT_TRUE(b.isDeactivated());
    EXPECT_FALSE(b.view->touchable());
    EXPECT_TRUE(b.consumedBoosterInBackEnd);
    EXPECT_EQ(c->model->lastHintTime, 0)
        << "a booster hint is not a hint: no cooldown, the no-hint bonus kept";
    c->dispose();
}

TEST_F(BoostersTest, StopTimeFreezesTheModelClockAndTheShownClock) {
    auto c = play({"BOOSTER_STOP_TIME_10_1"});
    const auto& bar = c->view->topBar();
    // Slightly over 20 s, so that the label has surely turned to 00:20 before the freeze starts.
    wait(20.01);
    use(booster(*c));
    // The freeze puts the model's time below zero and lets it climb, so a negative value means it
    // is still running. The time played before it is kept apart and added to finalTime.
    EXPECT_LT(c->model->getTime(), 0) << "the clock stands still";
    wait(10);
    EXPECT_EQ(bar->clockText()->text(), "00:20") << "the shown clock skipped the frozen seconds";
    wait(5);
    EXPECT_EQ(bar->clockText()->text(), "00:25");
    // finalTime is read only after both calls, the change to the finish state and the end of its
    // cinematic.
    c->goFinishState();
    c->postCinematicEnd();
    EXPECT_NEAR(c->model->finalTime, 25000, 100)
        << "20 s before the freeze and 5 s after; the freeze not counted";
    c->dispose();
}

TEST_F(BoostersTest, ASecondStopTimeDuringAFreezeRestartsItWithoutAddingUp) {
    auto c = play({"BOOSTER_STOP_TIME_5_2"});
    auto& b = booster(*c);
    wait(3);
    use(b);
    // The second use falls 2 s into the first freeze, with 3 s of it left.
    wait(2);
    use(b);
    EXPECT_TRUE(b.isDeactivated());
    wait(5);
    // Restarted, the freeze ends 5 s after the second use and the time is back at 0. Had the
    // remaining 3 s been added, it would still read about -3000 here.
    EXPECT_NEAR(c->model->getTime(), 0, 50) << "the second freeze ran 5 s from its own use";
    wait(1);
    c->goFinishState();
    c->postCinematicEnd();
    // 11 s have passed in all, 7 of them frozen.
    EXPECT_NEAR(c->model->finalTime, 4000, 100) << "3 s before the freezes and 1 s after them";
    c->dispose();
}

TEST_F(BoostersTest, ZeroTimeStartsTheClockAgain) {
    auto c = play({"BOOSTER_ZERO_TIME"});
    wait(30);
    use(booster(*c));
    // Unlike a stop time, this discards the 30 s already played, so the model and the label both
    // restart from zero.
    EXPECT_NEAR(c->model->getTime(), 0, 20);
    EXPECT_EQ(c->view->topBar()->clockText()->text(), "00:00");
    wait(2.01);
    EXPECT_EQ(c->view->topBar()->clockText()->text(), "00:02");
    c->dispose();
}

TEST_F(BoostersTest, HintTimeLowersTheHintCooldownForTheRestOfThePlay) {
    auto c = play({"BOOSTER_HINT_TIME_1"});
    ASSERT_EQ(c->TIME_HINT, 2500);
    // This ordinary hint starts the cooldown, so the next one has to wait for TIME_HINT
    // milliseconds.
    c->showHint();
    const double first = c->model->lastHintTime;
    use(booster(*c));
    EXPECT_EQ(c->TIME_HINT, 1000);
    // 1.1 s lies between the lowered cooldown of 1000 ms and the old 2500 ms, so the second hint
    // can only come from the booster's change.
    wait(1.1);
    c->showHint();
    EXPECT_GT(c->model->lastHintTime, first) << "a second hint after one second";
    c->dispose();
}

// Each case is a fresh play: one booster used after a second, then finds at set gaps. The score
// difference reveals the multiplier that each find was given, including a rise caused by that same
// find.
TEST_F(BoostersTest, ComboBoostersChangeTheMultiplierOfLaterFinds) {
    struct Case {
        const char* name;
        const char* code;
        double afterUse;                 // the multiplier right after the use
        std::vector<double> gaps;        // seconds before each find after the use
        std::vector<double> multipliers; // the multiplier each find scores with
    };
    // With min x2, the find 1 s after the use scores x3, because the use has already started a
    // ring. With slow, the first find scores x1 and only then starts one, so 6 s later is still
    // inside the 8 s ring and gives x2, while 9 s is outside and gives x1. With max, 5 is not
    // exceeded, and a lapse of 5 s falls to 1.
    const Case cases[] = {
        {"fixed x3: every find x3 whatever its timing", "BOOSTER_COMBO_FIXED_3", 3, {0.5, 6, 10}, {3, 3, 3}},
        {"max: 5 at once, back to the minimum after the ring",
         "BOOSTER_MAX_COMBO",
         5,
         {0.5, 5, 0.5},
         {5, 1, 2}},
        {"min x2: 2 at once, a quick find raises, a lapsed ring falls to 2",
         "BOOSTER_MIN_COMBO_2",
         2,
         {1, 5, 0.5},
         {3, 2, 3}},
        {"slow: a ring of 8 s keeps a find 6 s later in the combo",
         "BOOSTER_SLOW_COMBO",
         1,
         {0.5, 6, 9},
         {1, 2, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = play({k.code});
        wait(1);
        use(booster(*c));
        EXPECT_EQ(c->model->comboMultiplier, k.afterUse);
        for (std::size_t i = 0; i < k.gaps.size(); ++i) {
            wait(k.gaps[i]);
            // Taken after the wait and just before the find, so the difference is this find's
            // points alone: at x3 it is 15000.
            const double before = c->model->itemPoints;
            find(*c);
            EXPECT_EQ(c->model->itemPoints - before, 5000 * k.multipliers[i]) << "find " << i;
        }
        c->dispose();
    }
}

TEST_F(BoostersTest, AFixedComboKeepsItsMultiplierThroughWrongTaps) {
    auto c = play({"BOOSTER_COMBO_FIXED_2"});
    use(booster(*c));
    // One wrong tap is enough to break an ordinary combo, so three that leave x2 standing show the
    // taps are ignored, not just tolerated once.
    for (int n = 0; n < 3; ++n)
        c->badClick();
    EXPECT_EQ(c->model->comboMultiplier, 2);
    EXPECT_EQ(c->view->topBar()->comboMultiplier->text(), "X2");
    c->dispose();
}

TEST_F(BoostersTest, AFrozenComboNeitherRisesNorRunsOutThenRunsOn) {
    auto c = play({"BOOSTER_FREEZE_COMBO_8_1"});
    // Two finds half a second apart raise the combo to 2, so there is something above the minimum
    // for the freeze to hold.
    find(*c);
    wait(0.5);
    find(*c);
    ASSERT_EQ(c->model->comboMultiplier, 2);
    use(booster(*c));
    wait(3);
    find(*c);
    EXPECT_EQ(c->model->comboMultiplier, 2) << "finds do not raise it";
    // Now 7.5 s into the freeze and 4.5 s after the last find, long enough for an ordinary ring to
    // lapse.
    wait(4.5);
    EXPECT_EQ(c->model->comboMultiplier, 2) << "the ring does not run out";
    // Passes the 8 s mark at 8.5 s. The next find reaches 3, so the combo continues from the
    // frozen 2 instead of starting over.
    wait(1);
    EXPECT_FALSE(c->model->comboMultiplierFixed) << "released after 8 s";
    find(*c);
    EXPECT_EQ(c->model->comboMultiplier, 3);
    wait(5);
    EXPECT_EQ(c->model->comboMultiplier, 1) << "the ring runs out again";
    c->dispose();
}

TEST_F(BoostersTest, AntiPenaltyMakesWrongTapsFreeForItsTime) {
    auto c = play({"BOOSTER_ANTIPENALTY_10_1"});
    find(*c);
    wait(0.5);
    find(*c);
    use(booster(*c));
    // More wrong taps than the five that bring the penalty further down, so its absence is due to
    // the booster.
    for (int n = 0; n < 6; ++n)
        c->badClick();
    EXPECT_EQ(c->view->playArea()->penaltyLayer(), nullptr) << "no penalty";
    EXPECT_EQ(c->model->comboMultiplier, 2) << "no combo break";
    // Just past the booster's 10 s. The counter must still be 0: had the six taps been counted
    // silently, the next one could bring the penalty at once.
    wait(10.1);
    EXPECT_EQ(c->model->numConsecutiveBadClicks, 0);
    // The old combo has lapsed during the wait, so it is built up to 2 again to give the wrong tap
    // something to break.
    find(*c);
    wait(0.5);
    find(*c);
    ASSERT_EQ(c->model->comboMultiplier, 2);
    c->badClick();
    EXPECT_EQ(c->model->comboMultiplier, 1) << "wrong taps break the combo again";
    // With the tap above, five wrong ones in a row.
    for (int n = 0; n < 4; ++n)
        c->badClick();
    EXPECT_NE(c->view->playArea()->penaltyLayer(), nullptr) << "and bring the penalty";
    c->dispose();
}

TEST_F(BoostersTest, AnAntiPenaltyEndSwitchesWrongTapsBackOnAfterAFixedCombo) {
    auto c = play({"BOOSTER_COMBO_FIXED_3", "BOOSTER_ANTIPENALTY_10_1"});
    // Both boosters affect wrong taps: the fixed combo switches them off for good, the antipenalty
    // for 10 s. Its end switches them on without regard to the other.
    use(booster(*c, 0));
    use(booster(*c, 1));
    wait(10.1);
    c->badClick();
    // Without the antipenalty a fixed combo survives wrong taps; here the tap counts again and the
    // 3 is lost.
    EXPECT_EQ(c->model->comboMultiplier, 1) << "back to the minimum";
    find(*c);
    wait(0.5);
    find(*c);
    // Two finds this close would normally reach 2, but comboMultiplierFixed is still set and
    // blocks the rise.
    EXPECT_EQ(c->model->comboMultiplier, 1) << "where it stays while still marked fixed";
    c->dispose();
}

TEST_F(BoostersTest, CardsWithoutABoosterInTheModeAreSkippedAndNeverConsumed) {
    auto c = play({"BOOSTER_NO_SUCH_CARD", "BOOSTER_ANTIPENALTY_5_2", "BOOSTER_GLOW_1", "BOOSTER_MAX_COMBO"});
    // Three cards drop out for different reasons: one code is unknown, one has no row in the
    // table, and the glow type has no class in this mode. The remaining card moves up to index 0.
    ASSERT_EQ(c->model->boostersInstances.size(), 1u);
    EXPECT_EQ(booster(*c).shortCode, "BOOSTER_MAX_COMBO");
    EXPECT_EQ(c->view->topBar()->boosterRow()->numChildren(), 1);
    use(booster(*c));
    EXPECT_EQ(backend->consumed, (std::vector<std::string>{"BOOSTER_MAX_COMBO"}));
    c->dispose();
}

TEST_F(BoostersTest, TheFirstUseWaitsForTheServerAndARefusalAppliesNothing) {
    auto c = play({"BOOSTER_MAX_COMBO"});
    auto& b = booster(*c);
    b.use();
    // The first request is still unanswered, so this tap must not send a second one, which could
    // cost another card.
    b.use();
    EXPECT_TRUE(b.isWaitingForServer());
    EXPECT_EQ(backend->consumed.size(), 1u) << "a second tap while waiting asks nothing more";
    EXPECT_EQ(c->model->comboMultiplier, 1) << "nothing before the answer";
    // The refusal ends the wait and retires the booster without passing through its effect, so
    // neither the multiplier nor the event count moves.
    ASSERT_TRUE(backend->refuse());
    EXPECT_EQ(c->model->comboMultiplier, 1) << "a refused card gives nothing";
    EXPECT_EQ(usedEvents, 0);
    EXPECT_FALSE(b.consumedBoosterInBackEnd);
    EXPECT_TRUE(b.isDeactivated()) << "the icon greys out";
    b.use();
    EXPECT_EQ(backend->consumed.size(), 1u) << "and asks no more";
    c->dispose();
}

TEST_F(BoostersTest, ALostConnectionLeavesTheCardForAnotherTry) {
    auto c = play({"BOOSTER_MAX_COMBO"});
    auto& b = booster(*c);
    b.use();
    // A lost connection is neither acceptance nor refusal: the wait ends, but the booster stays
    // active so the player can tap again.
    ASSERT_TRUE(backend->lose());
    EXPECT_FALSE(b.isDeactivated());
    EXPECT_EQ(c->model->comboMultiplier, 1);
    use(b);
    // Both attempts count here, since the list records requests; only the accepted one applies the
    // effect and raises the event.
    EXPECT_EQ(backend->consumed.size(), 2u);
    EXPECT_EQ(c->model->comboMultiplier, 5);
    EXPECT_EQ(usedEvents, 1);
    c->dispose();
}

TEST_F(BoostersTest, AnAnswerAfterTheFinishOrTheDisposeChangesNothing) {
    auto c = play({"BOOSTER_MAX_COMBO", "BOOSTER_ANTIPENALTY_10_1"});
    // Two requests are left open on purpose, one to be answered after the finish and one after the
    // controller is gone.
    booster(*c, 0).use();
    booster(*c, 1).use();
    c->goFinishState();
    ASSERT_NE(dynamic_cast<gameplay::FinishState*>(c->currentState().get()), nullptr);
    // An acceptance alone is not enough: the effect is also tied to the play still running.
    ASSERT_TRUE(backend->answer());
    EXPECT_EQ(c->model->comboMultiplier, 1) << "the play is over";
    EXPECT_EQ(usedEvents, 0);
    c->dispose();
    // Drops the test's own hold on the controller, so the last answer arrives with no live play
    // behind it. It returns true because the request was still queued.
    c.reset();
    EXPECT_TRUE(backend->answer()) << "an answer for a booster that is gone";
}

TEST_F(BoostersTest, ATimedEndPendingWhenThePlayIsLeftIsDropped) {
    auto c = play({"BOOSTER_ANTIPENALTY_10_1"});
    auto& b = booster(*c);
    use(b);
    // A handle of its own, so the delayed call can still be examined after the dispose, without
    // going through the booster.
    const auto end = b.delayDC;
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->isComplete());
    c->dispose();
    EXPECT_TRUE(end->isCancelled());
    // Longer than the effect's 10 s: a call that was still scheduled would have fired and be
    // complete by now.
    wait(11);
    EXPECT_FALSE(end->isComplete());
}

} // namespace
