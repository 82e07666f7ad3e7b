// The puzzle's rules without a screen: the grid a score chooses, where the tiles lie and what they
// show, the shuffle, the points of a chain of ordered tiles and the finish.

#include "core/modules/gameplay/puzzle/PuzzleModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/puzzle/PuzzleController.h"
#include "core/modules/gameplay/puzzle/PuzzleTile.h"
#include "core/modules/gameplay/puzzle/boosters/PuzzleBoosters.h"
#include "core/modules/gameplay/puzzle/states/PuzzlePlayingState.h"
#include "platform/animation/DelayedCall.h"
#include "platform/host/Random.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/ScriptedBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::PuzzleBoardGeometry;
using gameplay::PuzzleModel;
using platform::Object;

// The entries rise by points, which the walk through them relies on. The last has more tiles to
// order on a smaller grid, so a test can tell a change of the grid from a change of the count.
Object steps() {
    return Object::array({{{"points", 0}, {"pieces", 6}, {"columns", 12}, {"rows", 6}},
                          {{"points", 10000}, {"pieces", 12}, {"columns", 12}, {"rows", 6}},
                          {{"points", 20000}, {"pieces", 16}, {"columns", 8}, {"rows", 4}}});
}

TEST(PuzzleModel, TheLastDifficultyEntryTheScoreReachesChoosesTheGrid) {
    // The limit itself counts as reached: 9999 still gives 6 tiles and 10000 gives 12. In the row
    // at 60 the entry without usable numbers is skipped and the one at 100 ends the walk, so the
    // entry at 50 behind it is not considered, although 60 would reach it.
    const struct {
        Object difficulty;
        double score;
        // Three zeros mean that no entry was chosen, as for a score below the first entry, an
        // empty difficulty or a list without a single object.
        int pieces, columns, rows;
    } cases[] = {
        {steps(), 0, 6, 12, 6},
        {steps(), 9999, 6, 12, 6},
        {steps(), 10000, 12, 12, 6},
        {steps(), 250000, 16, 8, 4},
        {steps(), -1, 0, 0, 0},
        // An entry without its numbers is passed over; the walk stops at the first entry too high.
        {Object::array({{{"points", 0}, {"pieces", 4}, {"columns", 3}, {"rows", 2}},
                        {{"points", 5}, {"pieces", "many"}},
                        {{"points", 100}, {"pieces", 9}, {"columns", 5}, {"rows", 5}},
                        {{"points", 50}, {"pieces", 7}, {"columns", 4}, {"rows", 4}}}),
         60, 4, 3, 2},
        {Object(), 100, 0, 0, 0},
        {Object::array({7, "x", nullptr}), 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty.dump() + " at " + std::to_string(c.score));
        // A new model for every row, so that a grid chosen by the row before cannot pass for this
        // row's result.
        PuzzleModel m("01", "01", c.difficulty, "", "");
        m.calculateObjectsToFind(c.score);
        EXPECT_EQ(m.getPuzzlePiecesToOrder(), c.pieces);
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_EQ(m.rows, c.rows);
    }
}

TEST(PuzzleModel, AGridIsPlayableWithTwoToAllButOneTilesToOrder) {
    // With 72 tiles the count is held between 2 and 71: 0 and 1 become 2, and 72 becomes 71. Three
    // tiles allow just 2. The largest grid is 1129 x 680, the tiled area's size in units, so that
    // no tile is smaller than one unit; 1130 columns or 681 rows are refused.
    const struct {
        int columns, rows, pieces;
        bool playable;
        int clamped;
    } cases[] = {
        {12, 6, 6, true, 6},    {12, 6, 0, true, 2},   {12, 6, 1, true, 2},  {12, 6, 71, true, 71},
        {12, 6, 72, true, 71},  {3, 1, 5, true, 2},    {1, 3, -4, true, 2},  {1129, 680, 9, true, 9},
        {0, 6, 6, false, 0},    {12, 0, 6, false, 0},  {1, 2, 1, false, 0},  {1, 1, 2, false, 0},
        {1130, 2, 4, false, 0}, {2, 681, 4, false, 0}, {-3, 4, 4, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + ", " +
                     std::to_string(c.pieces));
        PuzzleModel m("01", "01", Object(), "", "");
        m.columns = c.columns;
        m.rows = c.rows;
        m.setPuzzlePiecesToOrder(c.pieces);
        EXPECT_EQ(m.gridProblem().empty(), c.playable) << m.gridProblem();
        // The clamp has meaning only on a playable grid: with one or two tiles the upper limit of
        // all but one falls below the lower limit of 2.
        if (!c.playable) continue;
        m.clampPiecesToOrder();
        EXPECT_EQ(m.getPuzzlePiecesToOrder(), c.clamped);
    }
}

TEST(PuzzleBoardGeometry, TilesGoColumnByColumnAndOverlapTheirNeighboursByOneUnit) {
    // The size of one tile, about 94.08 by 113.33 units. The tiled area starts at 185.5, 50, and
    // an index splits by the 6 rows: 71 is column 11 and row 5, and 6 is the top of the second
    // column.
    const double w = 1129.0 / 12, h = 680.0 / 6;
    const struct {
        int index;
        double x, y;
    } cases[] = {
        {0, 185.5, 50},
        {1, 185.5, 50 + h},
        {5, 185.5, 50 + 5 * h},
        {6, 185.5 + w, 50},
        {71, 185.5 + 11 * w, 50 + 5 * h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const auto at = PuzzleBoardGeometry::place(c.index, 12, 6);
        EXPECT_DOUBLE_EQ(at.x, c.x);
        EXPECT_DOUBLE_EQ(at.y, c.y);
        // The region starts one unit earlier and is one unit larger, so its right and bottom edges
        // stay where the place ends. The next tile's region starts one unit before that edge,
        // which covers the seam between the two.
        const auto r = PuzzleBoardGeometry::region(c.index, 12, 6);
        EXPECT_DOUBLE_EQ(r.x, c.x - 1);
        EXPECT_DOUBLE_EQ(r.y, c.y - 1);
        EXPECT_DOUBLE_EQ(r.width, w + 1);
        EXPECT_DOUBLE_EQ(r.height, h + 1);
    }
    // The last tile ends at the tiled area's bottom-right corner.
    const auto last = PuzzleBoardGeometry::region(71, 12, 6);
    EXPECT_NEAR(last.x + last.width, 185.5 + 1129, 1e-9);
    EXPECT_NEAR(last.y + last.height, 50 + 680, 1e-9);
}

TEST(PuzzleModel, TheShuffleMovesDistinctTilesIntoEachOthersPlaces) {
    // A fixed seed makes a failing round come up again on the next run. The lambda refers to this
    // one generator, so the rounds go on through its sequence instead of repeating the same
    // shuffle.
    platform::host::SeededRandom random(7);
    const auto next = [&random] { return random.next(); };
    std::set<int> everPicked;
    for (const auto& [n, count] :
         std::vector<std::pair<int, int>>{{72, 6}, {72, 71}, {3, 2}, {12, 11}, {72, 16}}) {
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(std::to_string(n) + " tiles, " + std::to_string(count));
            // picks[i] is a tile's index and destinations[i] the place that tile is sent to, so
            // the two lists belong together entry by entry.
            const auto s = PuzzleModel::mix(n, count, next);
            ASSERT_EQ(int(s.picks.size()), count);
            ASSERT_EQ(std::set<int>(s.picks.begin(), s.picks.end()).size(), s.picks.size()) << "distinct";
            // A lambda cannot capture a name from a structured binding before C++20, hence the
            // plain copy.
            const int tiles = n;
            EXPECT_TRUE(std::all_of(s.picks.begin(), s.picks.end(), [tiles](int i) {
                return i >= 0 && i < tiles - 1;
            })) << "the last tile never moves";
            // Sorted copies are compared, as the destinations have to be the picks in another
            // order. A place missing or used twice would leave a hole on the board or put two
            // tiles on one place.
            auto sortedPicks = s.picks, sortedDestinations = s.destinations;
            std::sort(sortedPicks.begin(), sortedPicks.end());
            std::sort(sortedDestinations.begin(), sortedDestinations.end());
            EXPECT_EQ(sortedPicks, sortedDestinations) << "every place left is taken";
            for (std::size_t i = 0; i < s.picks.size(); ++i)
                EXPECT_NE(s.picks[i], s.destinations[i]) << "no moved tile stays home";
            // Gathered only from the boards of 72 tiles, so that index 71 means the last tile in
            // the check below.
            if (n == 72) everPicked.insert(s.picks.begin(), s.picks.end());
        }
    }
    EXPECT_GT(everPicked.size(), 60u) << "every index but the last can be picked";
    EXPECT_EQ(everPicked.count(71), 0u);

    // Counts out of range give no shuffle; a source stuck on one value still ends.
    for (const auto& [n, count] :
         std::vector<std::pair<int, int>>{{72, 1}, {72, 72}, {72, 0}, {2, 2}, {0, 2}})
        EXPECT_TRUE(PuzzleModel::mix(n, count, next).picks.empty()) << n << " " << count;
    // The values include 1.0 and -3.0, which lie outside the range from 0 up to 1 that an index is
    // usually scaled from. Nine of ten tiles means every index but the last has to be picked, so
    // drawing again until a new index turns up would not end with a constant source.
    for (const double stuck : {0.0, 0.5, 0.999999, 1.0, -3.0}) {
        const auto s = PuzzleModel::mix(10, 9, [stuck] { return stuck; });
        ASSERT_EQ(s.picks.size(), 9u) << stuck;
        for (std::size_t i = 0; i < s.picks.size(); ++i)
            EXPECT_NE(s.picks[i], s.destinations[i]) << stuck;
    }
}

// The function gives the points before the combo is multiplied in. They start at 4000 and rise by
// 1000 for each further tile in the chain up to the fourth, so a chain of 9 still gives 7000, and
// a chain of 0 counts like 1.
TEST(PuzzlePlayingState, AChainScoresFourToSevenThousandTimesTheCombo) {
    const struct {
        double chain;
        int points;
    } cases[] = {{0, 4000}, {1, 4000}, {2, 5000}, {3, 6000}, {4, 7000}, {9, 7000}};
    for (const auto& c : cases)
        EXPECT_EQ(gameplay::PuzzlePlayingState::chainPoints(c.chain), c.points) << c.chain;
}

/// A puzzle play on the tests' level movie, its grid chosen by `difficulty`, with the booster
/// cards of `cards` picked.
class PuzzlePlay : public ::testing::Test {
protected:
    // Starts the play and goes straight to the playing state, without a popup or a shuffle flight.
    // The backend and the cards are handed over before the controller starts, so a test has to
    // fill `cards` before it calls this.
    void start(const Object& difficulty = steps()) {
        services.sc->setService("backend", backend);
        auto record = test_support::startRecord();
        record.gametype = "puzzle";
        record.difficulty = difficulty;
        for (const auto& code : cards) {
            game::core::services::Card card;
            card.shortCode = code;
            record.boosters.push_back(card);
        }
        controller = gameplay::GameplayController::create<gameplay::PuzzleController>(record);
        services.root->addChild(controller->view);
        controller->start(test_support::levelMovieClass());
        ASSERT_TRUE(controller->unplayableReason.empty()) << controller->unplayableReason;
        controller->startGame();
        ASSERT_NE(playing(), nullptr);
    }
    void TearDown() override {
        // The controller is null if no play was started. A test may also have disposed of it
        // already, as the last one here does, so dispose() has to bear a second call.
        if (controller) controller->dispose();
    }
    // Null in any other state, which is how start() finds out whether the play has really begun.
    [[nodiscard]] gameplay::PuzzlePlayingState* playing() const {
        return dynamic_cast<gameplay::PuzzlePlayingState*>(controller->currentState().get());
    }
    [[nodiscard]] PuzzleModel& model() const { return *controller->puzzleModel(); }
    // Reports an ordered tile straight to the controller. No tile changes its place, so the counts
    // and points advance while the board itself stays as shuffled.
    void order() { controller->pieceOrdered({{"x", 300}, {"y", 200}}); }
    [[nodiscard]] gameplay::GenericBooster& booster(std::size_t i = 0) const {
        return dynamic_cast<gameplay::GenericBooster&>(*controller->model->boostersInstances.at(i));
    }
    // A tap's use, the server accepting the card when it is asked.
    void use(gameplay::GenericBooster& b) {
        // The answer's result is dropped because not every use asks the backend: a card with two
        // uses is consumed once, and the second use finds nothing waiting.
        b.use();
        (void)backend->answer();
    }
    // Frames of 20 ms, so that the model's clock and the frame loop agree.
    void wait(double seconds) { services.runtime.runFrames(int(std::lround(seconds * 50)), 50); }
    [[nodiscard]] std::vector<std::shared_ptr<gameplay::PuzzlePiece>> glowing() const {
        std::vector<std::shared_ptr<gameplay::PuzzlePiece>> out;
        for (const auto& p : model().puzzlePieces)
            if (p->filter()) out.push_back(p);
        return out;
    }

    // Declared before the controller and so destroyed after it, since the controller's view hangs
    // on the root and its events go over the bus held here.
    test_support::GameplayServices services;
    std::shared_ptr<test_support::ScriptedBackend> backend =
        std::make_shared<test_support::ScriptedBackend>();
    std::vector<std::string> cards;
    std::shared_ptr<gameplay::PuzzleController> controller;
};

TEST_F(PuzzlePlay, OrderedTilesScoreByTheChainAndTheComboAndABadMoveBreaksBoth) {
    start();
    ASSERT_EQ(model().getPuzzlePiecesToOrder(), 6);
    std::vector<double> totals;
    // The additions are 4000 x 1, 5000 x 2, 6000 x 3, 7000 x 4 and 7000 x 5. The chain's points
    // stop rising at the fourth tile, while the multiplier goes on.
    for (int i = 0; i < 5; ++i) {
        order();
        totals.push_back(model().puzzlePiecesPoints);
    }
    // Chains of 1..5 at multipliers 1..5.
    EXPECT_EQ(totals, (std::vector<double>{4000, 14000, 32000, 60000, 95000}));
    EXPECT_EQ(model().numPuzzlePiecesOrdered, 5);

    controller->badClick();
    EXPECT_EQ(model().currentChainClicks, 0);
    EXPECT_EQ(model().comboMultiplier, 1);
    EXPECT_EQ(model().numConsecutiveBadClicks, 0) << "the puzzle counts no wrong moves";
    // After the bad move the scoring starts over with 4000 and then 5000 x 2. These are the sixth
    // and seventh reports on a board with six to order; the seventh still scores, as no frame has
    // run and the finish waits for its delay.
    order();
    order();
    EXPECT_EQ(model().puzzlePiecesPoints, 95000 + 4000 + 5000 * 2);
    EXPECT_TRUE(model().hasCompleted());
}

TEST_F(PuzzlePlay, ABadMoveWithTheWrongMoveSwitchOffKeepsTheCombo) {
    // Ten tiles to order leave the board unfinished after the three orders below, so no finish
    // gets in the way of the combo.
    start(Object::array({{{"points", 0}, {"pieces", 10}, {"columns", 4}, {"rows", 3}}}));
    order();
    order();
    ASSERT_EQ(model().comboMultiplier, 2);
    controller->setBadClickOn(false);
    controller->badClick();
    EXPECT_EQ(model().currentChainClicks, 0);
    EXPECT_EQ(model().comboMultiplier, 2);
    // The chain was reset, so this tile scores the first step's 4000 again, but at the kept and
    // now raised multiplier of 3: 14000 + 12000 = 26000.
    order();
    EXPECT_EQ(model().puzzlePiecesPoints, 4000 + 5000 * 2 + 4000 * 3);
}

TEST_F(PuzzlePlay, TheFinishComesOnceAfterTheLastTileAndCountsTheTilesPoints) {
    start(Object::array({{{"points", 0}, {"pieces", 2}, {"columns", 4}, {"rows", 3}}}));
    std::vector<Object> results;
    services.bus->addEventListener(
        "Earned Points", *services.bus, "results",
        [&results](platform::events::Event& e) { results.push_back(std::any_cast<Object>(e.data())); });
    int asked = 0;
    controller->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *services.bus, "cinematic",
                                 [&asked] { ++asked; });
    order();
    order();
    services.runtime.runFrames(80); // 1.33 s
    EXPECT_EQ(asked, 0);
    // Two causes now ask for the finish. The 30 frames that follow take the time to about 1.8 s,
    // past the 1.5 s delay, and the cinematic must still have been asked for just once.
    controller->timeAttackEnd(); // the time attack ending inside the delay
    services.runtime.runFrames(30);
    EXPECT_EQ(asked, 1);
    order(); // after the finish: nothing
    EXPECT_EQ(model().puzzlePiecesPoints, 4000 + 5000 * 2);
    controller->postCinematicEnd();
    ASSERT_EQ(results.size(), 1u);
    const auto& m = *controller->model;
    EXPECT_EQ(m.finalPoints, m.timePoints + 14000 + gameplay::FinishState::POINTS_PER_HINT);
}

TEST_F(PuzzlePlay, TheHintPairIsTheFirstWrongTileAndTheOneThatBelongsWhereItSits) {
    start();
    const auto [piece, partner] = gameplay::PuzzlePlayingState::hintPair(model().puzzlePieces);
    ASSERT_TRUE(piece && partner);
    // Walks the tiles in the model's order up to the reported one. All before it have to be right,
    // which makes it the first wrong tile and the choice repeatable for a given board.
    for (const auto& p : model().puzzlePieces) {
        if (p == piece) break;
        EXPECT_TRUE(p->isCorrect()) << "nothing wrong before it";
    }
    EXPECT_EQ(partner->correctPosition, piece->actualPosition);
    // With every tile at home there is nothing to hint at, so both pointers come back null, and
    // callers have to check them before use.
    for (const auto& p : model().puzzlePieces)
        p->actualPosition = p->correctPosition;
    const auto none = gameplay::PuzzlePlayingState::hintPair(model().puzzlePieces);
    EXPECT_EQ(none.first, nullptr);
    EXPECT_EQ(none.second, nullptr);
}

TEST_F(PuzzlePlay, ThePuzzleHasItsOwnHintAndAntiPenaltyBoosters) {
    cards = {"BOOSTER_HINT_2", "BOOSTER_ANTIPENALTY_10_1", "BOOSTER_MAX_COMBO"};
    start();
    ASSERT_EQ(controller->model->boostersInstances.size(), 3u);
    // The cast tests the class that was created, not the card's code, so a code that leads to the
    // general booster instead of the puzzle's own would give null here.
    EXPECT_NE(dynamic_cast<gameplay::PuzzleHintBooster*>(&booster(0)), nullptr);
    EXPECT_NE(dynamic_cast<gameplay::PuzzleAntiPenaltyBooster*>(&booster(1)), nullptr);
    EXPECT_NE(dynamic_cast<gameplay::MaxComboBooster*>(&booster(2)), nullptr) << "the base ones stay";
    EXPECT_EQ(controller->boosterClasses.size(), 10u);
}

TEST_F(PuzzlePlay, TheHintBoosterGlowsTheHintPairAndKeepsTheNoHintBonus) {
    cards = {"BOOSTER_HINT_2"};
    start(Object::array({{{"points", 0}, {"pieces", 2}, {"columns", 4}, {"rows", 3}}}));
    auto& hint = booster();
    const struct {
        const char* what;
        bool allRight;
    } cases[] = {{"tiles out of place: the pair glows", false}, {"every tile right: nothing glows", true}};
    // Both rows use the same booster on the same play, so their order matters: the second sets
    // every tile right for good and spends the card's second use.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [piece, partner] = gameplay::PuzzlePlayingState::hintPair(model().puzzlePieces);
        if (c.allRight) {
            for (const auto& p : model().puzzlePieces)
                p->actualPosition = p->correctPosition;
        }
        const int usesBefore = hint.boosterUses;
        use(hint);
        EXPECT_EQ(hint.boosterUses, usesBefore - 1) << "the use is spent either way";
        if (c.allRight) {
            EXPECT_TRUE(glowing().empty());
        } else {
            ASSERT_TRUE(piece && partner);
            const auto lit = glowing();
            // Compared as sets, because glowing() lists tiles in the model's order, while the pair
            // names the wrong tile first and its partner second, wherever they stand in that list.
            EXPECT_EQ(std::set(lit.begin(), lit.end()), (std::set{piece, partner}));
        }
        EXPECT_EQ(model().lastHintTime, 0) << "no cooldown started";
        wait(4.1);
        EXPECT_TRUE(glowing().empty()) << "the glow ends";
    }
    EXPECT_TRUE(hint.isDeactivated());
    EXPECT_EQ(backend->consumed, (std::vector<std::string>{"BOOSTER_HINT_2"}));

    // The tiles were put right by hand above, but the model counts reported tiles, not correct
    // ones, so the two reports are still needed to complete the play. The 1.6 s then pass the
    // finish delay.
    order();
    order();
    wait(1.6);
    controller->postCinematicEnd();
    const auto& m = *controller->model;
    EXPECT_EQ(m.finalPoints, m.timePoints + 4000 + 5000 * 2 + gameplay::FinishState::POINTS_PER_HINT)
        << "the booster is no hint: the bonus stays";
}

TEST_F(PuzzlePlay, TheAntiPenaltyBoosterKeepsTheComboThroughBadMovesForItsTime) {
    cards = {"BOOSTER_ANTIPENALTY_10_1"};
    start(Object::array({{{"points", 0}, {"pieces", 10}, {"columns", 4}, {"rows", 3}}}));
    order();
    order();
    ASSERT_EQ(model().comboMultiplier, 2);
    use(booster());
    // The switches are read through the current state, so the pointer holds only as long as the
    // play stays in that state.
    auto* flags = dynamic_cast<gameplay::PlayingFlags*>(controller->currentState().get());
    ASSERT_NE(flags, nullptr);
    EXPECT_FALSE(flags->badClickOn);
    EXPECT_TRUE(flags->penaltyOn) << "the puzzle's booster leaves the penalty switch alone";
    controller->badClick();
    EXPECT_EQ(model().currentChainClicks, 0) << "a bad move still resets the chain";
    EXPECT_EQ(model().comboMultiplier, 2) << "but keeps the multiplier";
    // Set by hand, since the puzzle does not count wrong moves itself. A value other than 0 makes
    // it visible when the booster's end clears it, and that nothing clears it before.
    model().numConsecutiveBadClicks = 3;
    wait(9.5);
    EXPECT_FALSE(flags->badClickOn);
    EXPECT_EQ(model().numConsecutiveBadClicks, 3);
    // 9.5 s and 0.6 s make 10.1 s, so the two waits close in on the booster's 10 s from both
    // sides.
    wait(0.6);
    EXPECT_TRUE(flags->badClickOn) << "bad moves count again";
    EXPECT_EQ(model().numConsecutiveBadClicks, 0) << "and the wrong-tap count starts again";
    // Two orders bring the multiplier to 2 and not to 4, so the 2 kept through the bad move had
    // fallen back during the long wait, and the chain and combo build up from the start.
    order();
    order();
    ASSERT_EQ(model().comboMultiplier, 2);
    controller->badClick();
    EXPECT_EQ(model().comboMultiplier, 1) << "a bad move breaks the combo again";
}

TEST_F(PuzzlePlay, TheAntiPenaltyEndIsDroppedWhenThePlayIsLeft) {
    cards = {"BOOSTER_ANTIPENALTY_10_1"};
    start();
    auto& b = booster();
    use(b);
    // The handle is copied before the play is disposed of, so that the delayed call can still be
    // asked about its state afterwards.
    const auto end = b.delayDC;
    ASSERT_TRUE(end);
    controller->dispose();
    EXPECT_TRUE(end->isCancelled());
    // Longer than the booster's 10 s, so a call that was still running would have come due. It has
    // to end as cancelled and not as complete, since it would otherwise act on a play that has
    // been left.
    wait(11);
    EXPECT_FALSE(end->isComplete());
}

} // namespace
