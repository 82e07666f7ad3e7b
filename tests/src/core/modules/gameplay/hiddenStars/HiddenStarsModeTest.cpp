// The hidden-star mode on a small level made in memory: the choice of the cover, the objects
// drawn under the level's stars, the drag by real touches with the hit mask, the find (once), the
// star's flight, the finish a second later and the star bonus.
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/boosters/EffectBoosters.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsController.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsModel.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsView.h"
#include "core/modules/gameplay/hiddenStars/events/HiddenStarsEvent.h"
#include "core/modules/gameplay/hiddenStars/states/HiddenStarsStates.h"
#include "core/modules/gameplay/hiddenStars/subviews/HiddenStarsGamePlaySubview.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/HiddenStarsTestLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace gameplay = game::core::modules::gameplay;
namespace hs = test_support::hiddenstars;
using gameplay::HiddenStarsGamePlaySubview;
using platform::Object;
using platform::display::Point;
using platform::display::TouchPhase;

// --- the cover and the bonus, on the model and the finish's formula ----------------------------

TEST(HiddenStarsCoverTest, TheCoverIsDrawnAmongTheItemsTheStarsAllow) {
    // `draws` are the random values handed to the choice in turn, `stars` the player's stars on
    // the level, and `cover` the name that must come out.
    struct Case {
        const char* what;
        double stars;
        std::vector<double> draws;
        const char* cover;
    };
    // Five items: crate (0), basket (2), vase (3), rock ("notouch"), sack (none). Index = r x 4.
    for (const auto& c : std::vector<Case>{
             {"the vase is too hard and the rock never moves: on to the basket",
              2.4,
              {0.5, 0.7, 0.3},
              "basket"},
             {"difficulty 2 at 2.4 stars", 2.4, {0.25}, "basket"},
             {"an item without a difficulty", 0, {0.99}, "sack"},
             {"difficulty 3 at 3 stars", 3, {0.5}, "vase"},
             {"difficulty 2 at 1.99 stars: not the basket", 1.99, {0.25, 0.0}, "crate"},
             {"draws that never qualify settle on the first item that does", 2.4, {0.5}, "crate"},
         }) {
        SCOPED_TRACE(c.what);
        gameplay::HiddenStarsModel model("00", "05", "", "");
        model.objects = Object::parse(hs::ITEMS);
        model.random = hs::draws(c.draws);
        ASSERT_TRUE(model.chooseCoverObject(c.stars));
        EXPECT_EQ(model.coverName(), c.cover);
        for (const auto& item : model.objects) {
            if (item["name"] == c.cover) {
                // The record has to be complete, because the star is later placed by the cover's x
                // and y.
                EXPECT_EQ(model.coverObject, item) << "the item's whole record";
            }
        }
    }
}

TEST(HiddenStarsCoverTest, WithNoItemThatCanHideTheStarTheChoiceEndsWithNone) {
    // One list where each item fails for its own reason, its type or its difficulty, and one list
    // with nothing in it.
    for (const char* items : {R"([{"name":"rock","x":0,"y":0,"type":"notouch"},)"
                              R"({"name":"bird","x":0,"y":0,"type":"animation"},)"
                              R"({"name":"vase","x":0,"y":0,"difficulty":3}])",
                              "[]"}) {
        gameplay::HiddenStarsModel model("00", "05", "", "");
        model.objects = Object::parse(items);
        int calls = 0;
        // Counts the draws. Index 1 or so comes up again and again and never qualifies, so the
        // choice must give up by itself.
        model.random = [&calls] { return ++calls, 0.5; };
        EXPECT_FALSE(model.chooseCoverObject(2.4)) << items;
        EXPECT_TRUE(model.coverObject.is_null());
        EXPECT_EQ(model.coverName(), "");
        // The bound that keeps a level without a possible cover from looping for ever.
        EXPECT_LE(calls, gameplay::HiddenStarsModel::MAX_COVER_DRAWS);
    }
}

TEST(HiddenStarsCoverTest, TheFirstAndTheLastItemAreHalfAsLikelyAsTheOthers) {
    gameplay::HiddenStarsModel model("00", "05", "", "");
    model.objects = Object::parse(R"([{"name":"a","x":0,"y":0},{"name":"b","x":0,"y":0},)"
                                  R"({"name":"c","x":0,"y":0},{"name":"d","x":0,"y":0},)"
                                  R"({"name":"e","x":0,"y":0}])");
    // r evenly over [0, 1): each draw is one step.
    constexpr int STEPS = 800;
    // Times each name was chosen. The index is 4r rounded, so "a" gets only r below 0.125, which
    // is 100 of 800 steps, "b" gets 0.125 to 0.375, which is 200, and "e" only what lies from
    // 0.875 up, again 100.
    std::map<std::string, int> picks;
    for (int i = 0; i < STEPS; ++i) {
        // The half step puts each draw in the middle of its interval, so none falls on a rounding
        // border such as 0.125.
        model.random = [i] { return (i + 0.5) / STEPS; };
        ASSERT_TRUE(model.chooseCoverObject(5));
        ++picks[model.coverName()];
    }
    EXPECT_EQ(picks,
              (std::map<std::string, int>{{"a", 100}, {"b", 200}, {"c", 200}, {"d", 200}, {"e", 100}}));
}

TEST(HiddenStarsBonusTest, TheStarBonusGrowsWithTheTimeUntilFifteenSeconds) {
    struct Case {
        double ms, bonus;
    };
    // The bonus is the time in milliseconds rounded to a whole number: 1000.5 gives 1001 and
    // 1000.4 gives 1000. At 15000 it drops to nothing at once, and a time that is not a number
    // earns nothing either.
    for (const auto& c : std::vector<Case>{{0, 0},
                                           {1000, 1000},
                                           {6000, 6000},
                                           {10000, 10000},
                                           {1000.5, 1001},
                                           {1000.4, 1000},
                                           {14999, 14999},
                                           {15000, 0},
                                           {42000, 0},
                                           {NAN, 0}})
        EXPECT_EQ(gameplay::HiddenStarsFinishState::starBonusFor(c.ms), c.bonus) << c.ms << " ms";
}

// --- a play ------------------------------------------------------------------------------------

class HiddenStarsModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hs::registerEmbeddedUi(*services.assets)) << "the built-in content";
        // The saved score fixes the stars before any level starts, and with them which objects are
        // drawn and which may hide the star: difficulty 2 is in, difficulty 3 is out.
        services.progress->model().levelsScore["00_05"] = hs::SCORE_OF_2_4_STARS;
        services.bus->addEventListener(
            game::core::events::GameEvent::POINTS_EARNED, *services.bus, "earned",
            [this](platform::events::Event& e) { earned.push_back(std::any_cast<Object>(e.data())); });
    }
    void TearDown() override {
        // Null when a test failed before it made a controller.
        if (controller) controller->dispose();
    }
    // A play of the small level whose cover the draws `coverDraws` choose.
    void start(std::vector<double> coverDraws, bool timeAttack = false) {
        // The order matters: the draws have to be in the model before `start`, since the cover is
        // chosen in there, and the view has to be on the root for touches to reach it.
        controller = gameplay::GameplayController::create<gameplay::HiddenStarsController>(
            hs::startRecord(timeAttack));
        services.root->addChild(controller->view);
        controller->starsModel()->random = hs::draws(std::move(coverDraws));
        controller->start(hs::levelClass());
        services.runtime.runFrames(1);
        // The event does not bubble, so the listener sits on the view itself. Its data is the name
        // of the object that was let go, and `moved` keeps these names in order.
        controller->view->addEventListener(gameplay::HiddenStarsEvent::OBJECT_MOVED, *services.bus, "moved",
                                           [this](platform::events::Event& e) {
                                               EXPECT_FALSE(e.bubbles());
                                               moved.push_back(std::any_cast<std::string>(e.data()));
                                           });
    }
    void play() {
        // The start popup's PLAY: the popup goes and the play's clock starts (no frame runs
        // before the test's own).
        ASSERT_TRUE(controller->view->startPopup);
        controller->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
        ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsPlayingState*>(controller->currentState().get()));
    }
    // Milliseconds of the play's clock (and the juggler), in steps of a tenth of a second.
    void advance(int ms) { services.runtime.runFrames(ms / 100, 10); }
    HiddenStarsGamePlaySubview& area() const { return *controller->starsView()->starsArea(); }
    gameplay::HiddenStarsModel& model() const { return *controller->starsModel(); }
    std::shared_ptr<platform::display::Sprite> items() const {
        return area().layer(HiddenStarsGamePlaySubview::LAYER_ITEMS);
    }
    // The stage point of scene point (x, y).
    Point stagePoint(double x, double y) const { return items()->localToGlobal({x, y}); }
    // One touch from scene point `from` to `to` in `steps` moves (none: a tap).
    void drag(Point from, Point to, int steps = 4) {
        // Both ends are turned from scene into stage coordinates. Unlike the drag of the level
        // run, no frame runs during the gesture, so it takes no time on the play's clock and the
        // tests can expect exact find times.
        const Point a = stagePoint(from.x, from.y), b = stagePoint(to.x, to.y);
        touches.injectTouch(++touchId, TouchPhase::Began, a.x, a.y);
        // From (360, 350) to (760, 150) in four steps each move adds (100, -50). With no steps the
        // loop is not entered, so nothing is divided by zero.
        for (int i = 1; i <= steps; ++i)
            touches.injectTouch(touchId, TouchPhase::Moved, a.x + (b.x - a.x) * i / steps,
                                a.y + (b.y - a.y) * i / steps);
        touches.injectTouch(touchId, TouchPhase::Ended, b.x, b.y);
    }
    void tap(Point at) { drag(at, at, 0); }
    std::string topItem() const {
        // The last child is drawn on top. An empty layer gives an empty name.
        return items()->numChildren() ? items()->getChildAt(items()->numChildren() - 1)->name() : "";
    }

    test_support::GameplayServices services;
    // Needs the stage from `services`, so it has to be declared after it.
    platform::display::TouchProcessor touches{services.runtime.stage()};
    int touchId = 0;
    std::shared_ptr<gameplay::HiddenStarsController> controller;
    std::vector<std::string> moved;
    std::vector<Object> earned;
};

TEST_F(HiddenStarsModeTest, TheSetUpHidesTheStarUnderItsCoverAndDrawsTheObjectsTheStarsAllow) {
    // Checks the premise of the whole fixture: the saved score really is worth 2.4 stars.
    ASSERT_NEAR(services.gameState->getLevelStars("00_05"), 2.4, 1e-9);
    start({0.25}); // the basket
    ASSERT_TRUE(controller->unplayableReason.empty()) << controller->unplayableReason;
    EXPECT_EQ(model().coverName(), "basket");

    // Bottom to top: the star, then the list from its end; the vase (difficulty 3) is not drawn.
    std::vector<std::string> order;
    for (int i = 0; i < items()->numChildren(); ++i)
        order.push_back(items()->getChildAt(i)->name());
    // The first object of the list ends up on top, so the crate can cover part of the basket. The
    // star lies under all of them until it is found.
    EXPECT_EQ(order, (std::vector<std::string>{"star_full", "sack", "rock", "basket", "crate"}));
    ASSERT_TRUE(area().star());
    EXPECT_EQ(area().star()->alpha(), 0);
    // The basket's own place, taken from its record.
    EXPECT_EQ(area().star()->x(), 240);
    EXPECT_EQ(area().star()->y(), 300);
    EXPECT_LE(area().star()->width(), 64);
    EXPECT_EQ(area().objectPicture("vase"), nullptr);
    // The rock is drawn but takes no touches, and for the same reason it is not among the moving
    // objects.
    EXPECT_FALSE(area().objectPicture("rock")->touchable());
    EXPECT_EQ(area().moving().size(), 3u) << "crate, basket and sack move; the rock does not";
    EXPECT_EQ(area().layer(HiddenStarsGamePlaySubview::LAYER_COVER)->numChildren(), 1) << "the blurred scene";

    play();
    // Starting the play takes the blurred scene away.
    EXPECT_EQ(area().layer(HiddenStarsGamePlaySubview::LAYER_COVER)->numChildren(), 0);
    // The start of play's glow, gone after its half second.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<platform::display::GlowFilter>(area().objectPicture("crate")->filter()));
    // The glow points out what can be moved, so the rock gets none.
    EXPECT_EQ(area().objectPicture("rock")->filter(), nullptr);
    advance(600);
    EXPECT_EQ(area().objectPicture("crate")->filter(), nullptr);
}

TEST_F(HiddenStarsModeTest, TouchesDragTheObjectsByTheirShapes) {
    start({0.99}); // the sack
    play();
    // One gesture and what must hold after it: the object reported as moved, the name on top, and
    // where the crate and the basket then stand.
    struct Case {
        const char* what;
        Point from, to;
        int steps;
        const char* moved; // "" for none
        const char* top;
        Point crate, basket;
    };
    // Each case follows from the one before (the objects stay where they were left).
    for (const auto& c : std::vector<Case>{
             {"a tap on the crate's solid part moves it by nothing, and counts",
              {350, 350},
              {350, 350},
              0,
              "crate",
              "crate",
              {300, 300},
              {240, 300}},
             {"the crate's transparent strip over the basket: nothing, not even below",
              {320, 350},
              {520, 450},
              4,
              "",
              "crate",
              {300, 300},
              {240, 300}},
             {"the basket's bare side: it comes to the top and follows by its grab point",
              {250, 310},
              {450, 610},
              4,
              "basket",
              "basket",
              {300, 300},
              {440, 600}},
             {"the rock never moves", {940, 540}, {1040, 640}, 4, "", "basket", {300, 300}, {440, 600}},
             {"the crate's strip, now over nothing: still nothing",
              {320, 350},
              {320, 150},
              4,
              "",
              "basket",
              {300, 300},
              {440, 600}},
         }) {
        SCOPED_TRACE(c.what);
        // Drops the events of the case before, so each case is judged by its own gesture only.
        moved.clear();
        drag(c.from, c.to, c.steps);
        EXPECT_EQ(moved, std::string(c.moved).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.moved});
        EXPECT_EQ(topItem(), c.top);
        EXPECT_EQ(area().objectPicture("crate")->x(), c.crate.x);
        EXPECT_EQ(area().objectPicture("crate")->y(), c.crate.y);
        EXPECT_EQ(area().objectPicture("basket")->x(), c.basket.x);
        EXPECT_EQ(area().objectPicture("basket")->y(), c.basket.y);
        EXPECT_EQ(area().objectPicture("rock")->x(), 900);
        // The flag marks an object held by a finger. After the release it has to be down for every
        // one, also where the touch took hold of nothing.
        for (const auto& [name, record] : area().moving())
            EXPECT_FALSE(record.hitted) << name << " is let go";
    }
    EXPECT_EQ(area().star()->alpha(), 0) << "the sack was never let go";
    EXPECT_FALSE(model().starFound);
}

TEST_F(HiddenStarsModeTest, MovingAnotherObjectOffTheStarShowsNothing) {
    start({0.25}); // the basket, under the crate's right part
    play();
    // Grabs the crate by its solid part and takes it off the basket, which bares the cover without
    // touching it.
    drag({360, 350}, {760, 150});
    EXPECT_EQ(moved, std::vector<std::string>{"crate"});
    EXPECT_EQ(area().star()->alpha(), 0);
    EXPECT_FALSE(model().starFound);
    // Twice the second that lies between a find and the finish, so a find noticed late would show
    // up here as a change of state.
    advance(2000);
    EXPECT_TRUE(dynamic_cast<gameplay::HiddenStarsPlayingState*>(controller->currentState().get()));
}

TEST_F(HiddenStarsModeTest, ATapOnTheCoverFindsTheStarOnceAndTheFinishFollowsASecondLater) {
    start({0.25}); // the basket
    play();
    advance(6000);
    tap({250, 350});
    EXPECT_TRUE(model().starFound);
    // Exact, because the taps take no time: 6000 ms are sixty steps of a hundred.
    EXPECT_EQ(model().starFoundTime, 6000);
    EXPECT_EQ(area().star()->alpha(), 1);
    EXPECT_EQ(topItem(), "star_full");

    // The cover let go twice more and another object once, within the second before the finish.
    advance(400);
    // These releases come 400 and 700 ms after the find, inside the second before the finish. They
    // may neither write a new find time nor put the finish off.
    tap({250, 350});
    drag({1150, 250}, {1250, 300});
    advance(300);
    tap({250, 350});
    EXPECT_EQ(model().starFoundTime, 6000);
    EXPECT_TRUE(dynamic_cast<gameplay::HiddenStarsPlayingState*>(controller->currentState().get()));
    // Makes 1100 ms since the find, just past the second.
    advance(400);
    EXPECT_EQ(area().star()->x(), HiddenStarsGamePlaySubview::STAR_AWAY) << "flown away in 0.9 s";
    EXPECT_EQ(area().star()->y(), HiddenStarsGamePlaySubview::STAR_AWAY);
    const auto finish = controller->currentState();
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsFinishState*>(finish.get()));
    // The end of the cinematic is reported twice, with a tap on the cover and three seconds in
    // between. The state must stay the same object and the result must be sent once.
    controller->postCinematicEnd();
    tap({250, 350});
    advance(3000);
    controller->postCinematicEnd();
    EXPECT_EQ(controller->currentState(), finish);
    ASSERT_EQ(earned.size(), 1u) << "one result";
    EXPECT_EQ(model().itemPoints, 6000);
    // The find at 6000 ms is worth 6000 points, added to the time points and the points for a
    // hint, as none was used.
    EXPECT_EQ(model().finalPoints, model().timePoints + 6000 + gameplay::FinishState::POINTS_PER_HINT);
    EXPECT_EQ(earned[0]["score"], model().finalPoints);
    EXPECT_EQ(controller->view->breakDown()->pointsData["itemPoints"], 6000);
}

TEST_F(HiddenStarsModeTest, AFindDuringAStopTimeFreezeCountsTheTimeBeforeIt) {
    start({0.25});
    play();
    advance(3000);
    // The booster is made through its registered class, with one use and a freeze of 10 seconds,
    // far longer than the rest of the test.
    const auto freeze = gameplay::GenericBooster::boosterClass<gameplay::StopTimeBooster>()(
        *controller, "BOOSTER_STOP_TIME_10_1", {{"numUses", 1}, {"time", 10}});
    static_cast<gameplay::GenericBooster&>(*freeze).execute();
    advance(2000);
    tap({250, 350});
    // Two of the five seconds passed inside the freeze, so the play's clock still reads 3000 and
    // the bonus is 3000 as well.
    EXPECT_EQ(model().starFoundTime, 3000);
    // The finish comes a second after the find even though the play's clock is stopped, so that
    // delay does not depend on it.
    advance(1100);
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsFinishState*>(controller->currentState().get()));
    controller->postCinematicEnd();
    EXPECT_EQ(model().itemPoints, 3000);
    // Disposed by hand while the controller it was made with still exists, since that goes only in
    // TearDown.
    freeze->dispose();
}

TEST_F(HiddenStarsModeTest, ATimeAttackThatEndsBeforeTheFindEarnsNoStarBonus) {
    start({0.25}, true);
    play();
    advance(4000);
    // Ends the play from outside at four seconds, with the star still hidden. The finish follows
    // at once, without the second's wait after a find.
    controller->timeAttackEnd();
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsFinishState*>(controller->currentState().get()));
    tap({250, 350});
    EXPECT_FALSE(model().starFound) << "a release after the end finds nothing";
    advance(1500);
    controller->postCinematicEnd();
    ASSERT_EQ(earned.size(), 1u);
    // No find means no bonus: the four seconds played must not be taken for a find time.
    EXPECT_EQ(model().itemPoints, 0);
    EXPECT_EQ(controller->view->breakDown()->pointsData["itemPoints"], 0);
}

TEST_F(HiddenStarsModeTest, TheHintAndAHintCardGlowEveryMovableObject) {
    start({0.25});
    play();
    advance(1000);
    // Both ways have to give the same glow. The second round starts after the first glow has run
    // out, so it cannot pass on what the first one left.
    for (const char* how : {"button", "card"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "button")
            controller->showHint();
        else
            controller->view->activateBoosterHint();
        // One frame is enough for the glow to be there, and too short for it to end.
        services.runtime.runFrames(1);
        for (const char* name : {"crate", "basket", "sack"}) {
            const auto glow = std::dynamic_pointer_cast<platform::display::GlowFilter>(
                area().objectPicture(name)->filter());
            ASSERT_TRUE(glow) << name;
            EXPECT_EQ(glow->color(), 0xFFEE00u);
            EXPECT_EQ(glow->strength(), 2);
        }
        EXPECT_EQ(area().objectPicture("rock")->filter(), nullptr);
        // By now the glow of the hint is over and the filter is taken off again. It lasts longer
        // than the one at the start of play, which is gone after 600 ms.
        advance(2100);
        EXPECT_EQ(area().objectPicture("crate")->filter(), nullptr);
    }
    EXPECT_NE(model().lastHintTime, 0) << "the button's hint counts as a hint";
    // A hint only shows what can be moved. It does not uncover the star.
    EXPECT_FALSE(model().starFound);
}

TEST_F(HiddenStarsModeTest, WithAGameplayTutorialDueThePlayStartsAtOnceWithoutOneOfItsOwn) {
    auto record = hs::startRecord();
    // The tutorial is set on the record before the controller is made from it, so this test does
    // not use the fixture's `start`.
    record.tutorialMode = true;
    record.tutorialNumber = 1;
    controller = gameplay::GameplayController::create<gameplay::HiddenStarsController>(record);
    services.root->addChild(controller->view);
    controller->starsModel()->random = hs::draws({0.25});
    controller->start(hs::levelClass());
    // `play` is not called here: the state is the playing one as soon as `start` returns.
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsPlayingState*>(controller->currentState().get()))
        << "no start popup, and the mode's own play";
    // The blurred scene has to go on this path too, where no popup is there to be dismissed.
    EXPECT_EQ(area().layer(HiddenStarsGamePlaySubview::LAYER_COVER)->numChildren(), 0);
    tap({250, 350});
    EXPECT_TRUE(model().starFound);
}

TEST_F(HiddenStarsModeTest, ALevelWhereNoObjectCanHideTheStarIsNotPlayable) {
    controller = gameplay::GameplayController::create<gameplay::HiddenStarsController>(hs::startRecord());
    services.root->addChild(controller->view);
    // The rock may not be touched and the vase is above 2.4 stars, so no draw can succeed and the
    // test needs no fixed draws.
    controller->start(hs::levelClass(R"([{"name":"rock","x":900,"y":500,"type":"notouch"},)"
                                     R"({"name":"vase","x":700,"y":300,"difficulty":3}])"));
    // The failure is reported as a text on the controller and not thrown, and no star picture is
    // made for a level without a cover.
    EXPECT_NE(controller->unplayableReason.find("hide the star"), std::string::npos)
        << controller->unplayableReason;
    EXPECT_FALSE(area().star());
}

} // namespace
