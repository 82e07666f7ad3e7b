// A hidden-object play on the generated level 00_02, headless with the game's theme: the start
// popup, finds by taps inside the objects' silhouettes (read from the level movie's items and hit
// mask), the labels refill, wrong taps, the rings around a tap, the hint pulse, a collectable, bad
// find reports and the finish with its rewards. The scene in play, a hint and the finish are saved
// to <build>/screenshots/ for a person to look at.

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectFinishState.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectPlayingState.h"
#include "core/services/analytics/Analytics.h"
#include "platform/controls/Button.h"
#include "platform/display/Stage.h"
#include "tests/support/GameplayScreenshots.h"
#include "tests/support/HiddenObjectTaps.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace gameplay = game::core::modules::gameplay;
using platform::Object;

// Each test runs on its own instance of this fixture. SetUp builds the themed game and starts
// collecting events from its bus, startLevel creates a controller and brings it into play, and the
// tests then drive taps or direct reports and read the model. The last test skips startLevel
// because it needs a controller that was never started.
class HiddenObjectPlayTest : public ::testing::Test {
protected:
    // The held analytics state is reached through static calls, so it can outlive a fixture. It is
    // taken and dropped both here and in TearDown, so the events one test reads are its own.
    void SetUp() override {
        (void)game::core::services::Analytics::takeHeldState();
        // A skip here leaves game and controller null and the test body does not run, but TearDown
        // still does, which is why it tests controller before disposing it.
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        // Both listeners store into members through this, so the bus has to go before the fixture
        // does; TearDown resets game for that. The any_cast throws if an event carries another
        // payload type.
        game->bus->addEventListener(
            game::core::events::GameEvent::POINTS_EARNED, *game->bus, "results",
            [this](platform::events::Event& e) { results.push_back(std::any_cast<Object>(e.data())); });
        game->bus->addEventListener(
            game::core::events::GameEvent::SPECIAL_OBJ_FOUND, *game->bus, "special",
            [this](platform::events::Event& e) { specials.push_back(std::any_cast<std::string>(e.data())); });
    }
    void TearDown() override {
        // The controller goes first: its view hangs under the game's root and the tests register
        // listeners with the game's bus, so game must still exist while it is disposed.
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
        (void)game::core::services::Analytics::takeHeldState();
    }
    // Level 00_02 on screen, in play once the start popup's PLAY went through.
    void startLevel(bool challenge = false) {
        auto data = test_support::startRecord();
        data.level = "02";
        // The entries differ in their object counts so that a test can tell which one was chosen:
        // a normal start takes the first and asks for 6, while the last one adds up to 4+4+4+2+1 =
        // 15.
        data.difficulty =
            Object::parse(R"([{"points":0,"objects":[6,0,0,0,0]},{"points":6000,"objects":[8,0,0,0,0]},
            {"points":3500000,"objects":[4,4,4,2,1]}])");
        data.isChallenge = challenge;
        controller = gameplay::GameplayController::create<gameplay::HiddenObjectController>(data);
        // The view joins the stage before start, and the two steps after start give the popup time
        // to exist before it is looked up.
        game->root->addChild(controller->view);
        controller->start(test_support::generatedLevelClass("00/02", "LevelData_AYTO"));
        shot.app->step(2);
        ASSERT_NE(controller->view->startPopup, nullptr);
        // The popup's own event is sent instead of tapping its button, so the start does not
        // depend on the popup's layout.
        controller->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
        shot.app->advance(600); // the translation arrives, the popup goes
        ASSERT_NE(playing(), nullptr);
    }
    // Null whenever the current state is of another kind, which is how startLevel proves that play
    // has begun. The pointer is borrowed and must not be kept across a change of state.
    gameplay::HiddenObjectPlayingState* playing() const {
        return dynamic_cast<gameplay::HiddenObjectPlayingState*>(controller->currentState().get());
    }
    // This and model() dereference the controller directly, so they may only be used once
    // startLevel has created it.
    gameplay::HiddenObjectView& view() const { return *controller->hoView(); }
    gameplay::HiddenObjectModel& model() const { return *controller->hoModel(); }
    // A tap of the screen on the object `name`, where the scene draws it.
    void tapObject(const std::string& name) {
        // The point is in stage coordinates while tapAt takes native ones, hence the conversion.
        // When no point is found, the assertion leaves this helper before the empty result is
        // dereferenced.
        const auto at = test_support::pointOnObject(view(), name);
        ASSERT_TRUE(at) << "no point of " << name << " a tap reaches";
        const auto native = shot.app->stage()->stageToNative(*at);
        shot.app->tapAt(native.x, native.y);
    }

    // Declared first because members are destroyed in reverse order: the app then outlives the
    // game and the controller built on it.
    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<gameplay::HiddenObjectController> controller;
    std::vector<Object> results;
    std::vector<std::string> specials;
};

TEST_F(HiddenObjectPlayTest, TapsOnTheLabelledObjectsFindThemAndThePlayFinishesOnce) {
    startLevel();
    auto& m = model();
    ASSERT_EQ(m.getNumObjectsToFind(), 6);
    auto* panel = view().labels();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectLabels().size(), 6u);
    EXPECT_EQ(panel->counterText(), "0 DE 6");
    // The labels carry the translated names, in capitals.
    const auto& first = m.objects[m.randomObjects[0]];
    // Checked before the comparison below, since an empty name would match an empty label text and
    // prove nothing.
    ASSERT_FALSE(first.label.empty()) << "the items translation arrived";
    std::string upper = first.label;
    // The lambda takes unsigned char because toupper is undefined for negative values, which
    // non-ASCII bytes become where char is signed.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    EXPECT_EQ(panel->objectLabels()[0]->text(), upper);

    // A tap on the bare scene is a wrong tap.
    const auto bare = shot.app->stage()->stageToNative({8, 60});
    shot.app->tapAt(bare.x, bare.y);
    EXPECT_EQ(m.numConsecutiveBadClicks, 1);

    // A hint pulses the first labelled target.
    const auto hinted = m.getNextActiveObject()->item.name;
    controller->showHint();
    shot.app->advance(300);
    const auto picture = view().scene()->objectPicture(hinted);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->scaleX(), 1.05) << "the hint pulse grows the picture";
    ASSERT_TRUE(shot.save("hidden_object_hint.png"));
    // A tap on it while it is grown finds it once; another tap there finds nothing more.
    const auto onHinted = test_support::pointOnObject(view(), hinted);
    ASSERT_TRUE(onHinted) << "the hinted object is reachable";
    const auto native = shot.app->stage()->stageToNative(*onHinted);
    shot.app->tapAt(native.x, native.y);
    EXPECT_EQ(m.numObjectsFound, 1);
    shot.app->tapAt(native.x, native.y);
    EXPECT_EQ(m.numObjectsFound, 1);
    // The count goes 1, then 0 at the find, then 1 again. Without the reset it would read 2 here.
    EXPECT_EQ(m.numConsecutiveBadClicks, 1) << "the find cleared the wrong taps; the second tap is a new one";
    shot.app->advance(1500);

    // Starts at 1 because the hinted object is already found; five rounds bring the total to 6.
    // The names are read anew each round since a find changes which objects are labelled.
    for (int found = 1; found < 6; ++found) {
        const auto names = test_support::labelledNames(view());
        ASSERT_FALSE(names.empty()) << "after " << found << " finds";
        tapObject(names.front());
        EXPECT_EQ(m.numObjectsFound, found + 1) << names.front();
        EXPECT_EQ(view().scene()->objectPicture(names.front()), nullptr) << "the found object goes";
        // Taken after the third find, so the picture shows a scene with some objects gone and
        // others still labelled.
        if (found == 2) {
            shot.app->advance(200);
            ASSERT_TRUE(shot.save("hidden_object_in_play.png"));
        }
        shot.app->advance(600); // the freed label fades out and back
    }
    EXPECT_EQ(panel->counterText(), "6 DE 6");
    // The hinted find alone (the wrong tap broke its combo), then one combo up to X5.
    EXPECT_EQ(m.itemPoints, 5000 + 5000 + 10000 + 15000 + 20000 + 25000);

    // A list with two items of one name is refused as a whole: nothing more is drawn.
    view().scene()->drawObjects(Object::parse(R"([{"name":"dup","x":1,"y":1},{"name":"dup","x":5,"y":5}])"),
                                Object::object(), 0);
    EXPECT_EQ(view().scene()->objectPicture("dup"), nullptr);
    // A second report of a find, or one of an unknown name, counts nothing.
    controller->objectFound(
        {{"index", 0}, {"x", 1}, {"y", 1}, {"name", m.objects[m.randomObjects[0]].item.name}});
    controller->objectFound({{"index", 2}, {"name", "nothing"}});
    // A plain string instead of a record, so the report has no index or name to read.
    controller->objectFound(Object("garbage"));
    EXPECT_EQ(m.numObjectsFound, 6);

    std::vector<std::string> asked;
    // The listener only counts the request. The test plays the cinematic's part itself by calling
    // postCinematicEnd, after which the results event is expected.
    controller->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *game->bus, "cinematic",
                                 [&asked] { asked.emplace_back("closing cinematic"); });
    controller->timeAttackEnd(); // inside the completion delay: still one finish
    shot.app->advance(1600);
    // Both the last find and the end of the time lead to the finish; if each had gone through,
    // there would be two entries here.
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_NE(dynamic_cast<gameplay::HiddenObjectFinishState*>(controller->currentState().get()), nullptr);
    controller->postCinematicEnd();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(m.finalPoints, m.timePoints + m.itemPoints) << "a hint was used: no bonus";
    EXPECT_EQ(results[0]["score"], m.finalPoints);
    EXPECT_TRUE(view().labels()->objectLabels().empty()) << "the labels go at the finish";
    shot.app->advance(2500);
    ASSERT_TRUE(shot.save("hidden_object_finish.png"));
}

TEST_F(HiddenObjectPlayTest, TheRingsAroundATapFindAnObjectBesideItButNotFarAway) {
    startLevel();
    auto& m = model();
    const auto& assets = *view().assetsManager;
    const std::string ns = view().getAssetsNamespace();
    const auto atlas = assets.getAtlas(ns + ".atlas.gameObjects");
    const auto mask = assets.getBitmap(ns + ".bitmap.gameObjects");
    ASSERT_TRUE(atlas && mask);
    const auto items = test_support::levelItems(assets, ns);
    // An object with nothing else drawn within 40 units of its right side.
    int tried = 0;
    // Looks for the first object that suits the measurement, probes it and stops.
    for (const auto& item : items) {
        const auto picture = view().scene()->objectPicture(item.name);
        const auto entry = atlas->getEntry(item.name);
        // An item in the level's list may have no picture in the scene or no atlas entry, and then
        // there is nothing to measure.
        if (!picture || !entry) continue;
        // The middle row, rounded down to a whole pixel: a height of 25 gives row 12.
        const double row = std::floor(entry->region.height / 2);
        double right = -1;
        // The scan crosses the full width without stopping at a gap, so right ends as the last
        // column inside the silhouette. It stays at -1 if the row misses the shape. The region's x
        // and y place the object within the shared mask.
        for (double dx = 0; dx < entry->region.width; ++dx)
            if (game::content::isInsideObject(*mask, int(entry->region.x), int(entry->region.y), dx, row))
                right = dx;
        if (right < 0) continue;
        const double x = item.x + right, y = item.y + row;
        // Compares against the other objects' whole boxes, which is stricter than their
        // silhouettes. With x at 200, a box starting at 240 still counts as a neighbour and one at
        // 241 does not. The margin of 40 exceeds the farthest probe, at 30, so a neighbour is not
        // hit in its place.
        const bool alone = std::none_of(items.begin(), items.end(), [&](const auto& other) {
            const auto e = atlas->getEntry(other.name);
            return other.name != item.name && view().scene()->objectPicture(other.name) && e &&
                   x + 40 >= other.x && x - 40 <= other.x + e->region.width && y + 40 >= other.y &&
                   y - 40 <= other.y + e->region.height;
        });
        if (!alone) continue;
        ++tried;
        // The scene is probed directly, without a tap, so no find is reported and the model's
        // count must still be 0 at the end.
        auto* beside = view().scene()->probe({x + 10, y});
        ASSERT_NE(beside, nullptr) << item.name;
        EXPECT_EQ(beside->name(), item.name) << "10 units right of the silhouette: the second ring";
        EXPECT_EQ(view().scene()->probe({x + 30, y}), nullptr) << "30 units away: nothing";
        break;
    }
    // The loop breaks after one object, so this is 0 or 1; 0 would mean that nothing was probed
    // and the test had shown nothing.
    EXPECT_EQ(tried, 1) << "the scene has an object standing alone";
    EXPECT_EQ(m.numObjectsFound, 0);
}

TEST_F(HiddenObjectPlayTest, ACollectableIsRewardedAndChangesNoCountOrPoints) {
    startLevel();
    auto& m = model();
    // The level's collectables and story objects, from its items list.
    std::vector<std::string> collectables, expectedCodes, story;
    for (const auto& o : m.objects)
        if (o.item.type == "special") {
            collectables.push_back(o.item.name);
            // An item without a code of its own is expected to give the default card, so no
            // expected code is empty.
            expectedCodes.push_back(o.item.virtualGoodShortCode.empty() ? "BOOSTER_STOP_TIME_10_1"
                                                                        : o.item.virtualGoodShortCode);
        } else if (o.item.type == "specialPlot") {
            story.push_back(o.item.name);
        }
    ASSERT_FALSE(collectables.empty()) << "the town hall carries collectables";
    std::vector<std::string> expectedIds;
    for (const auto& name : collectables) {
        // The model keys collectables by chapter, level and name, and the same id is what the
        // found event carries.
        ASSERT_EQ(m.specialObjects.count("00_02_" + name), 1u) << name;
        controller->objectFound({{"index", -1}, {"x", 0}, {"y", 0}, {"name", name}});
        controller->objectFound({{"index", -1}, {"x", 0}, {"y", 0}, {"name", name}}); // twice: once
        expectedIds.push_back("00_02_" + name);
    }
    for (const auto& name : story)
        controller->objectFound({{"index", -1}, {"name", name}}); // a story object is no collectable
    // Compares order as well as content, so a collectable counted twice or a story object let
    // through would both show up here.
    EXPECT_EQ(specials, expectedIds);
    EXPECT_EQ(m.numObjectsFound, 0);
    EXPECT_EQ(m.itemPoints, 0);
    // Finishes the level through direct reports, with the label's index looked up from the view as
    // a report needs it. The wait after each one lets the labels refill before they are read
    // again.
    while (!m.hasCompleted()) {
        const auto names = test_support::labelledNames(view());
        ASSERT_FALSE(names.empty());
        controller->objectFound({{"index", view().hasClickableItem(names.front())},
                                 {"x", 100},
                                 {"y", 100},
                                 {"name", names.front()}});
        shot.app->advance(600);
    }
    shot.app->advance(1600);
    controller->postCinematicEnd();
    ASSERT_EQ(results.size(), 1u);
    std::vector<std::string> codes;
    // A missing code becomes an empty string, which matches no expected code, so it fails the
    // comparison instead of throwing.
    for (const auto& g : results[0]["extra"]["vGoods"])
        codes.push_back(g.value("VirtualGoodShortCode", std::string()));
    // Sorted on both sides because the order of the rewards does not matter; a repeated or missing
    // card still makes the lists differ.
    std::sort(codes.begin(), codes.end());
    std::sort(expectedCodes.begin(), expectedCodes.end());
    EXPECT_EQ(codes, expectedCodes) << "each collectable's card (no star grew at this score)";
}

TEST_F(HiddenObjectPlayTest, AChallengePlaysTheLastEntryWithoutSpecialObjects) {
    startLevel(true);
    auto& m = model();
    EXPECT_TRUE(m.specialObjects.empty());
    for (const auto at : m.randomObjects)
        EXPECT_TRUE(m.objects[at].item.type.empty() || m.objects[at].item.type == "tutorial")
            << m.objects[at].item.name;
    // Goes through all the model's objects, not just those to find, since a special one could be
    // drawn without being asked for.
    for (const auto& o : m.objects) {
        if (o.item.type == "special" || o.item.type == "specialPlot") {
            EXPECT_EQ(view().scene()->objectPicture(o.item.name), nullptr) << o.item.name << " is not drawn";
        }
    }
    EXPECT_EQ(m.getNumObjectsToFind(), int(m.randomObjects.size()));
    // A lower bound only: the last entry lists 15 objects, and the test does not fix how many of
    // them are picked.
    EXPECT_GE(m.getNumObjectsToFind(), 6);
}

// The controller is created but never started and its view is not put on the stage, so the report
// arrives with no state to handle it.
TEST_F(HiddenObjectPlayTest, AFindWithoutAStateIsReportedAndDoesNothing) {
    auto data = test_support::startRecord();
    data.level = "02";
    controller = gameplay::GameplayController::create<gameplay::HiddenObjectController>(data);
    controller->objectFound({{"index", 0}, {"name", "x"}});
    const auto& held = game::core::services::Analytics::heldEvents();
    // Searches for a part of the event id, so other held events or extra text around the message
    // do not matter. The level in it is the one set above.
    EXPECT_TRUE(std::any_of(held.begin(), held.end(), [](const auto& e) {
        return e.eventId.find("Error object Found con datos: chapter 00 level:02") != std::string::npos;
    }));
}

} // namespace
