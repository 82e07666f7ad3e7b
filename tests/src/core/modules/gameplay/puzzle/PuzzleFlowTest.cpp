// The puzzle of the generated level 01_01 played as the player plays it, headless with the game's
// theme: the start popup over the whole picture, the shuffle flight, drags that swap tiles, drops
// that send a tile back, and the finish with its result. The board at the start, in the middle of
// a drag and solved is saved to <build>/screenshots/ for a person to look at.

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/modules/gameplay/puzzle/PuzzleController.h"
#include "core/modules/gameplay/puzzle/PuzzleModel.h"
#include "core/modules/gameplay/puzzle/PuzzleTile.h"
#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/modules/gameplay/puzzle/events/PuzzleEvent.h"
#include "core/modules/gameplay/puzzle/states/PuzzlePlayingState.h"
#include "core/modules/gameplay/puzzle/subviews/PuzzleBottomSubview.h"
#include "core/modules/gameplay/puzzle/subviews/PuzzleGamePlaySubview.h"
#include "core/services/analytics/Analytics.h"
#include "platform/controls/Button.h"
#include "platform/display/SliceImage.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/host/Input.h"
#include "tests/support/GameplayScreenshots.h"
#include "tests/support/ScriptedBackend.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::PuzzlePiece;
using platform::display::Point;
using platform::host::PointerEvent;

/// The start record of level 01_01 with its generated difficulty's first step: 6 of 12 x 6 tiles.
gameplay::ModeStartData puzzleRecord() {
    // A full record by value, so a test can change its copy, such as adding booster cards or
    // replacing the difficulty, before handing it to startLevel.
    gameplay::ModeStartData d;
    d.chapter = "01";
    d.level = "01";
    d.levelName = "The Garden Puzzle";
    d.gametype = "puzzle";
    // Two entries, so that the choice between them shows: a play at a score of 0 does not reach
    // the entry at 10000 points, and 6 tiles are shuffled, not 12.
    d.difficulty =
        platform::Object::array({{{"points", 0}, {"pieces", 6}, {"columns", 12}, {"rows", 6}},
                                 {{"points", 10000}, {"pieces", 12}, {"columns", 12}, {"rows", 6}}});
    return d;
}

// Drives one play through injected pointer events and stepped time, and collects what the view and
// the bus report. The collected lists and counts add up over the whole test and are not cleared
// between steps, so a check after a later step has to allow for what came before.
class PuzzleFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)game::core::services::Analytics::takeHeldState();
        // A skip here ends the set-up and the test body does not run, but TearDown still does, so
        // that has to cope with a null game and a null controller.
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        // The payload is copied out while the event is being handled. A payload of another type
        // would make the any_cast throw, so a change of the event's data shows up here.
        game->bus->addEventListener(game::core::events::GameEvent::POINTS_EARNED, *game->bus, "results",
                                    [this](platform::events::Event& e) {
                                        results.push_back(std::any_cast<platform::Object>(e.data()));
                                    });
    }
    // The controller goes first, while the bus, the root and the services of the game it was
    // started in still exist. The listeners capture the fixture, so the bus is also gone before
    // the fixture's own lists are destroyed.
    void TearDown() override {
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
        (void)game::core::services::Analytics::takeHeldState();
    }

    // Starts a play up to its start popup and then listens to the view, which exists only once the
    // controller does. It replaces the controller without disposing of an earlier one, so a test
    // that starts several plays has to dispose of each before the next call.
    void startLevel(const gameplay::ModeStartData& record = puzzleRecord()) {
        controller = gameplay::GameplayController::create<gameplay::PuzzleController>(record);
        game->root->addChild(controller->view);
        controller->start(test_support::generatedLevelClass("01/01", "LevelData_VERT"));
        shot.app->step(2);
        auto* view = controller->puzzleView();
        ASSERT_NE(view, nullptr);
        view->addEventListener(gameplay::PuzzleEvent::PIECE_ORDERED, *game->bus, "seen",
                               [this](platform::events::Event& e) {
                                   ordered.push_back(std::any_cast<platform::Object>(e.data()));
                               });
        view->addEventListener(gameplay::PuzzleEvent::BAD_MOVEMENT, *game->bus, "seen",
                               [this] { ++badMoves; });
    }
    [[nodiscard]] gameplay::PuzzleModel& model() const { return *controller->puzzleModel(); }
    [[nodiscard]] gameplay::PuzzleGamePlaySubview& board() const {
        return *controller->puzzleView()->board();
    }
    // A fresh snapshot on each call, in the model's tile order. Tiles that have come home since
    // the last call are missing from it, while an older snapshot still holds them.
    [[nodiscard]] std::vector<std::shared_ptr<PuzzlePiece>> moved() const {
        std::vector<std::shared_ptr<PuzzlePiece>> out;
        for (const auto& p : model().puzzlePieces)
            if (!p->isCorrect()) out.push_back(p);
        return out;
    }
    // Looks a tile up by where it lies now, not by where it belongs. It throws when no tile claims
    // the place, so a broken exchange of places ends the test rather than sending a drag to a
    // wrong spot.
    [[nodiscard]] PuzzlePiece& at(unsigned place) const {
        for (const auto& p : model().puzzlePieces)
            if (p->actualPosition == place) return *p;
        throw std::runtime_error("no tile at a place");
    }
    void pressPlay() {
        const auto popup = controller->view->startPopup;
        ASSERT_NE(popup, nullptr);
        const auto play = shot.app->nativeCentreOf(*popup->playButton());
        shot.app->tapAt(play.x, play.y);
        shot.app->step(2);
    }
    // Takes stage coordinates and converts them for the injected event. A frame runs after every
    // event, so that a press, a move and a release never fall into the same frame.
    void pointer(PointerEvent::Kind kind, Point stagePoint) {
        const auto native = shot.app->stage()->stageToNative(stagePoint);
        PointerEvent e;
        e.kind = kind;
        e.x = native.x;
        e.y = native.y;
        shot.app->inject(e);
        shot.app->step(1);
    }
    // Measured against the stage, as that is the space pointer() expects; the tile's own x and y
    // are relative to its parent. The result holds for this moment only, so points for a drag are
    // read before the press.
    static Point centre(const PuzzlePiece& p) {
        const auto b = p.getBounds(p.stage());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // A drag from `from` to `to` in a few moves, then the release and the swap's time.
    void drag(Point from, Point to, double settleMs = 400) {
        // The moves end on the drop point itself: from x 100 to x 500 they go to 200, 300, 400 and
        // 500. The release therefore adds no distance of its own, and the target under the tile is
        // already settled when it comes.
        pointer(PointerEvent::Kind::Down, from);
        for (int i = 1; i <= 4; ++i)
            pointer(PointerEvent::Kind::Move,
                    {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        pointer(PointerEvent::Kind::Up, to);
        shot.app->advance(settleMs);
    }
    // Every tile stands on the grid place of its actualPosition.
    void expectOnGrid() const {
        for (const auto& p : model().puzzlePieces) {
            const auto place =
                gameplay::PuzzleBoardGeometry::place(int(p->actualPosition), model().columns, model().rows);
            const auto b = p->getBounds(&board());
            // The geometry's region() starts one unit left of and above place(), so a difference
            // of one unit is accepted, and the 0.01 on top takes up rounding.
            EXPECT_NEAR(b.x, place.x, 1.01) << "tile " << p->correctPosition;
            EXPECT_NEAR(b.y, place.y, 1.01) << "tile " << p->correctPosition;
        }
    }

    // Declared first so that it is destroyed last: the themed game is built on this app and has to
    // go before it.
    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<gameplay::PuzzleController> controller;
    std::vector<platform::Object> results;
    std::vector<platform::Object> ordered;
    int badMoves = 0;
};

TEST_F(PuzzleFlowTest, FromTheWholePictureThroughSwapsToTheFinish) {
    startLevel();
    ASSERT_EQ(model().columns, 12);
    ASSERT_EQ(model().rows, 6);
    ASSERT_EQ(model().puzzlePieces.size(), 72u);
    ASSERT_EQ(moved().size(), 6u) << "the first difficulty step at a score of 0";
    EXPECT_TRUE(model().puzzlePieces.back()->isCorrect()) << "the last tile never moves";
    for (const auto& p : model().puzzlePieces)
        EXPECT_EQ(p->cover() != nullptr, !p->isCorrect()) << "covers on the moved tiles only";
    ASSERT_NE(board().layer("cover")->numChildren(), 0) << "the whole picture over the tiles";
    ASSERT_TRUE(shot.save("puzzle_start.png"));

    // Fix the shuffle to a pair and a ring of four, so that the swaps below are known.
    auto tiles = moved();
    // The shuffle only trades places among the moved tiles, so their home places are exactly the
    // places they occupy. Dealing these same places out again keeps one tile on every place.
    std::vector<unsigned> homes;
    homes.reserve(tiles.size());
    for (const auto& t : tiles)
        homes.push_back(t->correctPosition);
    // Entry i names the tile whose home tile i gets. Tiles 0 and 1 sit on each other's homes; tile
    // 2 sits on 3's, 3 on 4's, 4 on 5's and 5 on 2's. No entry equals its own index, so all six
    // stay out of place.
    const std::vector<std::size_t> takes{1, 0, 3, 4, 5, 2};
    // This has to happen before Play is pressed, since the flight carries the tiles to the places
    // the model holds, as expectOnGrid checks after the landing.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->actualPosition = homes[takes[i]];

    pressPlay();
    ASSERT_NE(dynamic_cast<gameplay::PuzzlePlayingState*>(controller->currentState().get()), nullptr);
    EXPECT_EQ(board().layer("cover")->numChildren(), 0) << "the whole picture went";
    EXPECT_EQ(board().movingPieces(), 6);
    // Kept to show that the start time is set again at the last landing: the seconds of the flight
    // are not to count against the player.
    const double playStarted = controller->model->startedTime;

    // During the flight a tile that has landed takes no drag.
    shot.app->advance(2400); // the first tile (0.3 s + 2 s) has landed, the last has not
    ASSERT_GT(board().movingPieces(), 0);
    // Tiles 0 and 1 are the pair, so an accepted drag would put both right and report them. The
    // empty list therefore proves that the drag was ignored. The short settle time keeps the rest
    // of the flight from ending meanwhile.
    drag(centre(*tiles[0]), centre(*tiles[1]), 100);
    EXPECT_TRUE(ordered.empty());
    EXPECT_EQ(badMoves, 0);
    shot.app->advance(2000);
    ASSERT_EQ(board().movingPieces(), 0);
    expectOnGrid();
    EXPECT_GT(controller->model->startedTime, playStarted) << "the clock starts when the last tile lands";

    // A drop on a margin, on a tile never moved and outside the window: back, nothing reported.
    const auto& still = **std::find_if(model().puzzlePieces.begin(), model().puzzlePieces.end(),
                                       [](const auto& p) { return p->isCorrect(); });
    // The list holds drops that must not become a swap. The tile already at home matters most, as
    // trading places with it would push a right tile out again. The 1200 ms leave time for the way
    // back, where a swap needs only the default 400.
    for (const Point drop : {Point{60, 400}, centre(still), Point{1499, 843}}) {
        drag(centre(*tiles[2]), drop, 1200);
        SCOPED_TRACE(drop.x);
        EXPECT_TRUE(ordered.empty());
        EXPECT_EQ(badMoves, 0);
        expectOnGrid();
    }
    // A finger that leaves the window: the tile stays on the board and goes back on the release.
    pointer(PointerEvent::Kind::Down, centre(*tiles[3]));
    pointer(PointerEvent::Kind::Move, {-400, -300});
    // The tile's right and bottom edges must not pass the board's left and top origin, however far
    // the pointer goes; otherwise the tile could be dragged wholly out of sight.
    EXPECT_GE(tiles[3]->x() + tiles[3]->width(), 0);
    EXPECT_GE(tiles[3]->y() + tiles[3]->height(), 0);
    pointer(PointerEvent::Kind::Up, {-400, -300});
    shot.app->advance(1200);
    EXPECT_TRUE(ordered.empty());
    expectOnGrid();

    // The pair: one swap puts both right, the held tile's report first, each where it lands.
    const Point heldLands{tiles[1]->x(), tiles[1]->y()};
    // Both landing points are read before the drag, because the swap exchanges them: the held tile
    // 0 ends where tile 1 lies now, and tile 1 ends where tile 0 lies now.
    const Point targetLands{tiles[0]->x(), tiles[0]->y()};
    drag(centre(*tiles[0]), centre(*tiles[1]));
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0]["x"].get<double>(), heldLands.x);
    EXPECT_EQ(ordered[0]["y"].get<double>(), heldLands.y);
    EXPECT_NEAR(ordered[1]["x"].get<double>(), targetLands.x, 1);
    EXPECT_NEAR(ordered[1]["y"].get<double>(), targetLands.y, 1);
    EXPECT_TRUE(tiles[0]->isCorrect() && tiles[1]->isCorrect());
    EXPECT_EQ(tiles[0]->cover(), nullptr);
    EXPECT_EQ(model().numPuzzlePiecesOrdered, 2);
    EXPECT_EQ(controller->puzzleView()->puzzleBottomBar()->piecesFoundCounter()->text(), "2 of 6");
    EXPECT_FALSE(tiles[0]->touchable()) << "a right tile never moves again";
    // The first tile scores 4000 at a multiplier of 1 and the second 5000 at a multiplier of 2,
    // which makes 14000. One swap therefore counts as two ordered tiles, not as one.
    EXPECT_EQ(model().puzzlePiecesPoints, 4000 + 5000 * 2)
        << "the second with the longer chain and the combo";

    // A swap in the ring that puts no tile right is a bad move: the chain and the combo go.
    drag(centre(*tiles[2]), centre(at(tiles[5]->correctPosition)));
    // Tile 4 sits on tile 5's home, so the drag swapped tiles 2 and 4: tile 2 now lies on 5's home
    // and tile 4 on 3's, both still wrong. The ring has become two pairs, 2 with 5 and 3 with 4.
    EXPECT_EQ(badMoves, 1);
    EXPECT_EQ(controller->model->currentChainClicks, 0);
    EXPECT_EQ(controller->model->comboMultiplier, 1);
    expectOnGrid();

    // Halfway through a drag onto its home place.
    const auto& next =
        *std::find_if(tiles.begin() + 2, tiles.end(), [](const auto& t) { return !t->isCorrect(); });
    // Both points are fixed before the press, since the held tile's own centre moves with the
    // pointer. The first wrong tile is now tile 2, whose home is taken by tile 5, so the drop puts
    // both right.
    const Point from = centre(*next), to = centre(at(next->correctPosition));
    pointer(PointerEvent::Kind::Down, from);
    pointer(PointerEvent::Kind::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    EXPECT_EQ(board().heldPiece(), next);
    EXPECT_EQ(board().getChildIndex(next.get()), board().numChildren() - 1) << "held above everything";
    ASSERT_TRUE(shot.save("puzzle_mid_drag.png"));
    pointer(PointerEvent::Kind::Up, to);
    shot.app->advance(400);
    EXPECT_TRUE(next->isCorrect());

    // The rest, each onto its home place; the finish 1.5 s after the last.
    std::vector<std::string> asked;
    controller->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *game->bus, "cinematic",
                                 [&asked] { asked.emplace_back("closing cinematic"); });
    // Each pass brings the first wrong tile home, so the list shrinks every time; after the swaps
    // above one pass settles the last pair. The guard of 10 ends the loop if a drag has no effect,
    // and the assertion after it then fails.
    for (int guard = 0; guard < 10 && !model().hasCompleted(); ++guard) {
        const auto open = moved();
        ASSERT_FALSE(open.empty());
        drag(centre(*open.front()), centre(at(open.front()->correctPosition)));
    }
    ASSERT_TRUE(model().hasCompleted());
    EXPECT_EQ(model().numPuzzlePiecesOrdered, 6);
    EXPECT_EQ(controller->puzzleView()->puzzleBottomBar()->piecesFoundCounter()->text(), "6 of 6");
    expectOnGrid();
    // The drag has already let 400 ms pass since the release, so this reaches about 1.4 s, just
    // short of the 1.5 s delay. The 600 ms further down carry the time past it.
    shot.app->advance(1000);
    ASSERT_TRUE(shot.save("puzzle_solved.png"));
    EXPECT_TRUE(asked.empty());
    shot.app->advance(600);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_NE(dynamic_cast<gameplay::FinishState*>(controller->currentState().get()), nullptr);

    // The test plays the part of the closing cinematic here. The result is sent once that has
    // reported its end, so without this call no score would arrive.
    controller->postCinematicEnd();
    ASSERT_EQ(results.size(), 1u);
    const auto& m = *controller->model;
    // The time points depend on how long the run took, so they are read from the model, while the
    // tile points and the bonus are checked as separate parts of the sum.
    EXPECT_EQ(m.finalPoints,
              m.timePoints + model().puzzlePiecesPoints + gameplay::FinishState::POINTS_PER_HINT)
        << "no hint used: the bonus";
    EXPECT_EQ(results[0]["score"].get<double>(), m.finalPoints);
}

TEST_F(PuzzleFlowTest, TheHintGlowsThePairThatPutsATileRight) {
    startLevel();
    pressPlay();
    shot.app->advance(5000);
    ASSERT_EQ(board().movingPieces(), 0);
    // The shuffle is left random in this test, so the pair is asked for before the tap. Nothing
    // moves between this call and the tap, so the button has to arrive at the same two tiles.
    const auto [piece, partner] = gameplay::PuzzlePlayingState::hintPair(model().puzzlePieces);
    ASSERT_TRUE(piece && partner);
    EXPECT_EQ(partner->correctPosition, piece->actualPosition);
    const auto hint = shot.app->nativeCentreOf(*controller->view->bottomBar()->hintButton());
    shot.app->tapAt(hint.x, hint.y);
    shot.app->step(1);
    EXPECT_NE(piece->filter(), nullptr);
    EXPECT_NE(partner->filter(), nullptr);
    EXPECT_EQ(board().getChildIndex(partner.get()), board().numChildren() - 1);
    shot.app->advance(4100);
    EXPECT_EQ(piece->filter(), nullptr) << "the glow ends after 4 s";
    // Swapping the pair puts the partner right.
    drag(centre(*partner), centre(*piece));
    // The partner lands on its home because the first tile was sitting there. The first tile comes
    // home too only if the two had swapped homes, which a random shuffle does not promise, so
    // nothing is checked for it.
    EXPECT_TRUE(partner->isCorrect());
}

TEST_F(PuzzleFlowTest, ThePuzzleBoostersGlowTheHintPairAndKeepTheComboThroughABadMove) {
    const auto backend = std::make_shared<test_support::ScriptedBackend>();
    // The backend is put in place before the level starts. It replies when answer() is called, so
    // each booster tap below is followed by an answer before its effect is checked.
    game->sc->setService("backend", backend);
    auto record = puzzleRecord();
    for (const char* code : {"BOOSTER_HINT_2", "BOOSTER_ANTIPENALTY_10_1", "BOOSTER_MAX_COMBO"}) {
        game::core::services::Card card;
        card.shortCode = code;
        record.boosters.push_back(card);
    }
    startLevel(record);
    ASSERT_EQ(controller->model->boostersInstances.size(), 3u);
    // A wrong index or an instance of another type throws here, which ends the test at the cause
    // instead of reading through a bad pointer.
    const auto booster = [this](std::size_t i) -> gameplay::GenericBooster& {
        return dynamic_cast<gameplay::GenericBooster&>(*controller->model->boostersInstances.at(i));
    };
    pressPlay();
    shot.app->advance(5000);
    ASSERT_EQ(board().movingPieces(), 0);

    const auto [piece, partner] = gameplay::PuzzlePlayingState::hintPair(model().puzzlePieces);
    ASSERT_TRUE(piece && partner);
    const auto hint = shot.app->nativeCentreOf(*booster(0).view);
    shot.app->tapAt(hint.x, hint.y);
    ASSERT_TRUE(backend->answer());
    shot.app->step(1);
    EXPECT_NE(piece->filter(), nullptr);
    EXPECT_NE(partner->filter(), nullptr);
    EXPECT_EQ(model().lastHintTime, 0) << "the booster is no hint";

    // The combo at its top, then the anti-penalty and a swap that puts nothing right.
    const auto top = shot.app->nativeCentreOf(*booster(2).view);
    shot.app->tapAt(top.x, top.y);
    ASSERT_TRUE(backend->answer());
    shot.app->step(1);
    // Taken after the booster has set it, so the last check compares against the value really
    // reached and not just against a multiplier above 1.
    const double multiplier = model().comboMultiplier;
    ASSERT_EQ(multiplier, model().MAX_COMBO_MULTIPLIER);
    const auto anti = shot.app->nativeCentreOf(*booster(1).view);
    shot.app->tapAt(anti.x, anti.y);
    ASSERT_TRUE(backend->answer());
    shot.app->step(1);
    EXPECT_EQ(controller->view->bottomBar()->speechText()->text(),
              controller->view->localizationService->translate("BOOSTER_ANTIPENALTY_PUZZLE_MESSAGE"));
    // Without this, a missing text could pass the comparison above, as an empty line equals an
    // empty translation.
    EXPECT_FALSE(controller->view->bottomBar()->speechText()->text().empty());
    // Six tiles out of place: two of them go to places that are neither's home.
    std::shared_ptr<PuzzlePiece> a, b;
    // The first fitting pair is kept, since the test on a stops later ones from replacing it.
    // There has to be one: for any tile at most two of the other five are ruled out, the one lying
    // on its home and the one whose home it occupies.
    for (const auto& x : moved())
        for (const auto& y : moved())
            if (!a && x != y && x->correctPosition != y->actualPosition &&
                y->correctPosition != x->actualPosition) {
                a = x;
                b = y;
            }
    ASSERT_TRUE(a && b);
    const int before = badMoves;
    drag(centre(*a), centre(*b));
    EXPECT_EQ(badMoves, before + 1);
    EXPECT_EQ(model().currentChainClicks, 0);
    EXPECT_EQ(model().comboMultiplier, multiplier) << "the combo survives the bad move";
    ASSERT_TRUE(shot.save("puzzle_boosters.png"));
    // The order is that of the taps, not of the cards in the record: the combo booster was used
    // before the anti-penalty one.
    EXPECT_EQ(backend->consumed,
              (std::vector<std::string>{"BOOSTER_HINT_2", "BOOSTER_MAX_COMBO", "BOOSTER_ANTIPENALTY_10_1"}));
}

TEST_F(PuzzleFlowTest, AGridThatCannotBePlayedShowsNothingAndNamesWhy) {
    // On 4 x 3 tiles 0 pieces are raised to 2, and 500 are cut to 11, one less than the 12 tiles.
    // An entry starting at 500 points is not reached at a score of 0 and leaves no grid. In a grid
    // of 1 x 2 the last tile stays put, which leaves nothing to swap.
    const struct {
        platform::Object difficulty;
        bool playable;
        // Read only for the playable rows; the 0 in the others is not compared with anything.
        int toOrder;
    } cases[] = {
        {platform::Object::array({{{"points", 0}, {"pieces", 0}, {"columns", 4}, {"rows", 3}}}), true, 2},
        {platform::Object::array({{{"points", 0}, {"pieces", 500}, {"columns", 4}, {"rows", 3}}}), true, 11},
        {platform::Object::array({{{"points", 0}, {"pieces", 6}, {"columns", 0}, {"rows", 3}}}), false, 0},
        {platform::Object::array({{{"points", 500}, {"pieces", 6}, {"columns", 4}, {"rows", 3}}}), false, 0},
        {platform::Object::array({{{"points", 0}, {"pieces", 2}, {"columns", 1}, {"rows", 2}}}), false, 0},
        {platform::Object::array({{{"points", 0}, {"pieces", 9}, {"columns", 5000}, {"rows", 3}}}), false, 0},
        {platform::Object("broken"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty.dump());
        auto record = puzzleRecord();
        record.difficulty = c.difficulty;
        startLevel(record);
        // The reason and the popup have to agree: a play either has no reason and shows its popup,
        // or names a reason and shows none.
        EXPECT_EQ(controller->unplayableReason.empty(), c.playable) << controller->unplayableReason;
        EXPECT_EQ(controller->view->startPopup != nullptr, c.playable);
        if (c.playable) {
            EXPECT_EQ(model().getPuzzlePiecesToOrder(), c.toOrder);
            EXPECT_EQ(int(moved().size()), c.toOrder);
        }
        // TearDown sees only the last controller, so every row disposes of its own play before the
        // next one overwrites the pointer.
        controller->dispose();
        controller.reset();
    }
}

} // namespace
