// The seven-differences mode on a small level made in memory: what a tap meets on either picture
// (pixel masks, mirror points, probe rings, the window's clip), the finds with their points, the
// wrong taps, the hint and the finish with its results.
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffController.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"
#include "core/modules/gameplay/sevenDiff/boosters/SevenDiffHintBooster.h"
#include "core/modules/gameplay/sevenDiff/events/SevenDiffEvent.h"
#include "core/modules/gameplay/sevenDiff/states/SevenDiffStates.h"
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffBottomSubview.h"
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffGamePlaySubview.h"
#include "platform/display/TextField.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/ScriptedBackend.h"
#include "tests/support/SevenDiffTestLevel.h"

#include <gtest/gtest.h>

namespace {

namespace gameplay = game::core::modules::gameplay;
namespace sd = test_support::sevendiff;
using platform::Object;

// Runs the mode's controller, model and view on a tiny level whose differences are fixed by
// scripted random picks, so each expected name and score is known beforehand. A test calls
// `start`, usually `play`, then turns a scene point into candidates with `tapScene` and passes
// them to `objectFound`. Finds, effects and waits are then moved on by running frames. Order
// matters: booster cards are filled in before `start`, and the picks are set on the model before
// the level is started.
class SevenDiffModeTest : public ::testing::Test {
protected:
    // A play of the small level with `cup` missing from the left picture and `key` from the right,
    // the booster cards of `cards` picked.
    void start(const std::string& items = {}) {
        services.sc->setService("backend", backend);
        auto record = sd::startRecord(sd::difficulty({{0, {2, 0, 0, 0, 0}}}));
        for (const auto& code : cards) {
            game::core::services::Card card;
            card.shortCode = code;
            record.boosters.push_back(card);
        }
        controller = gameplay::GameplayController::create<gameplay::SevenDiffController>(record);
        services.root->addChild(controller->view);
        // The filtered list is key, pen, cup, pin, vase: cup first (set 0), then key (set 1).
        controller->diffModel()->random = sd::picks({2, 0}, 5);
        controller->start(items.empty() ? sd::levelClass() : sd::levelClass(items));
        services.runtime.runFrames(1);
    }
    // A failed assertion in here leaves only this helper, not the test that called it.
    void play() {
        controller->startGame();
        services.runtime.runFrames(1);
        ASSERT_TRUE(dynamic_cast<gameplay::SevenDiffPlayingState*>(controller->currentState().get()));
    }
    gameplay::SevenDiffGamePlaySubview& area() const { return *controller->diffView()->diffArea(); }
    gameplay::SevenDiffModel& model() const { return *controller->diffModel(); }
    // The candidates of a tap at scene point (x, y) seen in picture `picture`.
    Object tapScene(double x, double y, int picture) {
        // Turns scene coordinates into play area ones: 200 is the scene x at the window's left
        // edge. The cup's point x = 320 thus lies 120 past the border in picture 0, and one window
        // width further in picture 1.
        const double b = area().borderWidth(), w = gameplay::SevenDiffGamePlaySubview::WINDOW_WIDTH;
        return area().candidatesAt({b + picture * w + x - 200, y}, 0);
    }
    // Writes candidates as name/picture in the order given, so "key/0 pen/1" checks the order as
    // well as the content. No candidates gives an empty string.
    static std::string names(const Object& candidates) {
        std::string out;
        for (const auto& c : candidates)
            out += (out.empty() ? "" : " ") + c["name"].get<std::string>() + "/" +
                   std::to_string(c["background"].get<int>());
        return out;
    }

    // Runs even if a test never got as far as `start`, hence the null check. The controller is
    // disposed while the services still exist.
    void TearDown() override {
        if (controller) controller->dispose();
    }

    // Being the first member, it outlives the controller, which is declared last and so released
    // first.
    test_support::GameplayServices services;
    std::shared_ptr<test_support::ScriptedBackend> backend =
        std::make_shared<test_support::ScriptedBackend>();
    // Short codes of the booster cards; read once by `start`, so later additions have no effect.
    std::vector<std::string> cards;
    std::shared_ptr<gameplay::SevenDiffController> controller;
};

TEST_F(SevenDiffModeTest, TheSetUpDrawsEachPictureWithoutItsDifferences) {
    start();
    ASSERT_EQ(model().numObjectsToFind, 2);
    EXPECT_TRUE(model().differences[0].contains("cup"));
    EXPECT_TRUE(model().differences[1].contains("key"));
    // Collects the names that have an image in the picture. `far` is asked for too, and neither
    // expected set holds it, because it lies outside the window.
    const auto drawn = [this](int picture) {
        std::set<std::string> out;
        for (const char* name : {"key", "pen", "cup", "pin", "vase", "far"})
            if (area().itemImage(picture, name)) out.insert(name);
        return out;
    };
    EXPECT_EQ(drawn(0), (std::set<std::string>{"key", "pen", "pin", "vase"}));
    EXPECT_EQ(drawn(1), (std::set<std::string>{"cup", "pen", "pin", "vase"}));
    ASSERT_TRUE(area().cover());
    EXPECT_EQ(controller->diffView()->diffBottom()->counter()->text(), "0 de 2");
    EXPECT_TRUE(controller->unplayableReason.empty());
    play();
    EXPECT_FALSE(area().cover()) << "the cover goes when play starts";
}

TEST_F(SevenDiffModeTest, WhatATapMeetsOnEitherPicture) {
    start();
    play();
    struct Case {
        const char* what;
        double x, y;
        int picture;
        const char* candidates;
    };
    // The tapped picture's item comes first and the mirror's second, so the same point reads
    // "key/0 pen/1" from the left and "pen/1 key/0" from the right. The key's hole shows that the
    // item's pixels decide, not its rectangle.
    for (const auto& c : std::vector<Case>{
             {"the empty place of the cup: its mirror shows it", 320, 220, 0, "cup/1"},
             {"the cup where it is", 320, 220, 1, "cup/1"},
             {"the key's solid half, the pen under its mirror", 430, 310, 0, "key/0 pen/1"},
             {"the key's hole: the pen beneath, in both", 405, 310, 0, "pen/0 pen/1"},
             {"a part the key lacks on the right", 430, 310, 1, "pen/1 key/0"},
             {"scenery in both pictures", 750, 120, 0, "vase/0 vase/1"},
             {"nothing at all", 600, 500, 0, ""},
             {"the window's left edge on the right: mirror at the left picture's edge", 200, 610, 1,
              "pin/1 pin/0"},
         }) {
        EXPECT_EQ(names(tapScene(c.x, c.y, c.picture)), c.candidates) << c.what;
    }
    // The vase past the window's right edge is clipped: there the right picture answers.
    const double b = area().borderWidth(), w = gameplay::SevenDiffGamePlaySubview::WINDOW_WIDTH;
    // Counted from the left picture, 580 past the border is scene x 780, where the vase would go
    // on. The point already belongs to the right picture, which has nothing there.
    EXPECT_EQ(names(area().candidatesAt({b + 580, 120}, 0)), "");
    // Outside both pictures: probe rings up to 40 px, no mirror.
    EXPECT_EQ(names(area().candidatesAt({b - 10, 610}, 0)), "pin/0") << "an item within reach";
    // 30 px outside is within the probe's reach of 40 and meets the picture itself; 45 px is not,
    // so the next call gives null.
    const auto* picture = area().pointTest({b - 30, 400});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name(), "background0") << "the picture, no item";
    EXPECT_EQ(area().pointTest({b - 45, 400}), nullptr) << "nothing beyond the tenth ring";
    // The right picture is within reach here, but a picture without an item yields no candidates.
    EXPECT_EQ(names(area().candidatesAt({b + 2 * w + 20, 400}, 0)), "");
}

TEST_F(SevenDiffModeTest, FindsScoreOnceWrongTapsBreakTheComboAndTheFinishComesOnce) {
    start();
    // During set-up a find is ignored.
    controller->objectFound(tapScene(320, 220, 0));
    // The same tap scores after `play`, so it is the state that turns it down, not the candidates.
    EXPECT_EQ(model().numObjectsFound, 0);
    play();

    // Kept so that the very same candidates can be sent again after the find.
    const auto cup = tapScene(320, 220, 0);
    controller->objectFound(cup);
    EXPECT_EQ(model().numObjectsFound, 1);
    EXPECT_EQ(model().itemPoints, 5000);
    // A found difference stays in its set and is only marked inactive.
    EXPECT_FALSE(model().differences[0]["cup"]["active"].get<bool>());
    EXPECT_EQ(controller->diffView()->diffBottom()->counter()->text(), "1 de 2");
    // No frame has run since the find, so the image is still there; it leaves only during the
    // frames run further down.
    const auto image = area().itemImage(1, "cup");
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->touchable()) << "the found item stops answering at once";

    // The same candidates again, an item in both pictures: wrong taps, no points.
    controller->objectFound(cup);
    controller->objectFound(tapScene(405, 310, 0));
    EXPECT_EQ(model().numObjectsFound, 1);
    // One for the repeated cup, one for the pen, which is in both pictures and so is no
    // difference.
    EXPECT_EQ(model().numConsecutiveBadClicks, 2);
    EXPECT_EQ(model().comboMultiplier, 1);
    services.runtime.runFrames(60); // the cup has gone from its picture
    EXPECT_FALSE(area().itemImage(1, "cup"));

    std::vector<std::string> asked;
    controller->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *services.bus, "cinematic",
                                 [&asked] { asked.emplace_back("closing cinematic"); });
    // Both points hold an item: the tapped one counts.
    controller->objectFound(tapScene(430, 310, 0));
    EXPECT_EQ(model().numObjectsFound, 2);
    // Two finds at the base 5000 each; a combo still running would have made the second worth
    // more.
    EXPECT_EQ(model().itemPoints, 10000) << "the combo started again after the wrong taps";
    EXPECT_TRUE(model().hasCompleted());
    services.runtime.runFrames(60);
    // The last find has already set the finish going after a wait, so this is a second way into
    // it. The 60 frames that follow give a late second entry time to show up.
    controller->timeAttackEnd(); // the clock running out in the wait
    EXPECT_EQ(asked.size(), 1u);
    services.runtime.runFrames(60);
    EXPECT_EQ(asked.size(), 1u) << "the finish is entered once";
    ASSERT_TRUE(dynamic_cast<gameplay::SevenDiffFinishState*>(controller->currentState().get()));

    Object earned;
    services.bus->addEventListener(
        game::core::events::GameEvent::POINTS_EARNED, *services.bus, "earned",
        [&earned](platform::events::Event& e) { earned = std::any_cast<Object>(e.data()); });
    // Nothing plays the closing cinematic here, so the test reports its end itself. The listener
    // is added first because the score is read right after this call, with no frame between.
    controller->postCinematicEnd();
    const auto& m = model();
    // The hint bonus is added once, on top of time and item points.
    EXPECT_EQ(m.finalPoints, m.timePoints + 10000 + gameplay::FinishState::POINTS_PER_HINT) << "no hint used";
    EXPECT_EQ(earned["score"], m.finalPoints);
}

TEST_F(SevenDiffModeTest, TheHintShowsTheFirstDifferenceNotFoundInThePictureThatHasIt) {
    start();
    play();
    controller->showHint();
    EXPECT_NE(model().lastHintTime, 0);
    // Stops in the middle of the pulse, while the scale is above 1; the 120 frames further down
    // let it finish.
    services.runtime.runFrames(20);
    const auto cup = area().itemImage(1, "cup");
    ASSERT_TRUE(cup);
    EXPECT_GT(cup->scaleX(), 1) << "the cup pulses in the right picture";
    services.runtime.runFrames(120);
    // Scale, position and pivot must all return to their values from before the pulse, or the item
    // would stay displaced.
    EXPECT_DOUBLE_EQ(cup->scaleX(), 1);
    EXPECT_DOUBLE_EQ(cup->x(), 300) << "back where it was";
    EXPECT_DOUBLE_EQ(cup->pivotX(), 0);

    // The booster's way in: the key in the left picture.
    controller->view->activateBoosterHint({{"objectToShowName", "key"}, {"background", 1}});
    // `background` here is the set, that is, the picture lacking the item: 1 for the key makes
    // picture 0 pulse. In a tap's candidates the same field names the picture where the item was
    // met.
    services.runtime.runFrames(20);
    EXPECT_GT(area().itemImage(0, "key")->scaleX(), 1);
    controller->view->activateBoosterHint({{"objectToShowName", 3}}); // not a name: nothing
}

TEST_F(SevenDiffModeTest, AWindowWithNothingToFindMakesTheLevelUnplayable) {
    start(
        R"([{"name":"vase","x":740,"y":100,"type":"notouch"},{"name":"far","x":900,"y":400,"difficulty":0}])");
    // Each item drops out for its own reason: the vase is marked `notouch`, and `far` lies beyond
    // the window.
    EXPECT_EQ(model().numObjectsToFind, 0);
    EXPECT_FALSE(controller->unplayableReason.empty());
}

TEST_F(SevenDiffModeTest, TheHintBoosterRevealsTheFirstDifferenceLeftSetZeroFirst) {
    cards = {"BOOSTER_HINT_4"};
    start();
    play();
    ASSERT_EQ(controller->model->boostersInstances.size(), 1u);
    // The reference cast throws if the instance is no GenericBooster, while the pointer cast below
    // gives null that the expectation can report.
    auto& hint = dynamic_cast<gameplay::GenericBooster&>(*controller->model->boostersInstances[0]);
    EXPECT_NE(dynamic_cast<gameplay::SevenDiffHintBooster*>(&hint), nullptr);
    int used = 0;
    controller->view->addEventListener(gameplay::GameplayEvent::BOOSTER_USED, *services.bus, "used",
                                       [&used] { ++used; });
    // Lists the items scaled above 1 at this moment, so it must be called while a pulse is
    // running.
    const auto pulsing = [this] {
        std::string out;
        for (int picture = 0; picture < 2; ++picture)
            for (const char* name : {"key", "pen", "cup", "pin", "vase"})
                if (const auto image = area().itemImage(picture, name); image && image->scaleX() > 1)
                    out += (out.empty() ? "" : " ") + std::string(name) + "/" + std::to_string(picture);
        return out;
    };
    // The cases build on one another in one play: the cup found in the second is still found in
    // the third. Reordering them changes what is left to reveal.
    const struct {
        const char* what;
        const char* foundBefore; // the difference found before the use, as a tap in picture 0
        double x, y;
        const char* revealed;
    } cases[] = {
        {"both left: the cup of set 0, in the picture that has it", nullptr, 0, 0, "cup/1"},
        {"the cup found: the key of set 1", "cup", 320, 220, "key/0"},
        {"none left: nothing", "key", 430, 310, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.foundBefore) {
            // Checks that the tap really counted, since a wrong one would leave the difference in
            // place and spoil the expected hint.
            const int found = model().numObjectsFound;
            controller->objectFound(tapScene(c.x, c.y, 0));
            ASSERT_EQ(model().numObjectsFound, found + 1) << c.foundBefore;
            services.runtime.runFrames(60); // the found item has gone
        }
        const int usesBefore = hint.boosterUses;
        const int usedBefore = used;
        // The use is followed by the backend's answer and then by frames, so the pulse is looked
        // at only after the reply.
        hint.use();
        (void)backend->answer();
        services.runtime.runFrames(20);
        EXPECT_EQ(pulsing(), c.revealed);
        // Unlike `showHint`, which sets this time, the booster leaves it at 0.
        EXPECT_EQ(model().lastHintTime, 0) << "no cooldown";
        // A use is spent and reported even in the last case, where nothing is left to reveal.
        EXPECT_EQ(hint.boosterUses, usesBefore - 1);
        EXPECT_EQ(used, usedBefore + 1);
        // Lets the pulse end, so the next case does not see it.
        services.runtime.runFrames(120);
    }
    // Three uses of the one card, yet the backend is asked to consume it once.
    EXPECT_EQ(backend->consumed, (std::vector<std::string>{"BOOSTER_HINT_4"}));
}

} // namespace
