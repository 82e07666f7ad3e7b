// The hidden-star level 01_02 of the generated configuration through the level run, as the map
// hands it over, played to its results by real touches: objects dragged off the star's place show
// nothing, letting go of the cover shows the star, which flies away, and the finish reports the
// star bonus as the results' items line. And on the same square, whichever object hides the star,
// a finger can uncover it and find the star.
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsController.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsModel.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsView.h"
#include "core/modules/gameplay/hiddenStars/states/HiddenStarsStates.h"
#include "core/modules/gameplay/hiddenStars/subviews/HiddenStarsGamePlaySubview.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/loader/LoaderManager.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/HiddenStarsTestLevel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace gameplay = game::core::modules::gameplay;
using game::core::events::GameEvent;
using game::core::preferences::Preferences;
using gameplay::GameLevelController;
using gameplay::HiddenStarsGamePlaySubview;
using platform::Object;
using platform::display::Point;
using platform::display::TouchPhase;

// The build tree, passed in by the build as a macro. The generated configuration and level assets
// are read from it, so the content has to be generated before these tests run.
const fs::path BUILD = QM_BINARY_DIR;

// Runs a level of the generated configuration inside the test services. SetUp prepares saved
// progress and paths and listens on the bus, `settle` drives loading and frames, and `drag` plays
// a finger on the same stage the level is drawn on.
class HiddenStarsLevelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here also keeps the test body from running, so a missing build shows up
        // as this message and not as a chain of load errors.
        if (!fs::exists(BUILD / "contentgen.stamp"))
            GTEST_FAIL() << "the content was not generated (build the 'content' target)";
        ASSERT_TRUE(test_support::hiddenstars::registerEmbeddedUi(*services.assets))
            << "the built-in content";
        std::ifstream in(BUILD / "game/global/conf/configuration.json");
        // Exceptions are off for this parse: an absent or broken file gives a discarded value,
        // which the array check below turns into an ordinary test failure.
        configuration = Object::parse(in, nullptr, false);
        ASSERT_TRUE(configuration.is_array());
        ASSERT_TRUE(services.progress->readConfiguration(configuration.dump()));
        services.progress->model().tutorials = {
            {"game_play_1", true}, {"game_play_2", true}, {"game_play_3", true}};
        // A score: no story cinematics.
        services.progress->model().levelsScore["01_02"] = 1000;
        // The level is fetched through the service registered under this name, so it has to be in
        // place before a test starts its controller.
        services.sc->setService("loader", loader);
        // The URL is a static shared by the whole process. Its old value is kept so that TearDown
        // can put it back for the tests that follow.
        savedExternal = Preferences::LEVELS_EXTERNAL_URL;
        Preferences::LEVELS_EXTERNAL_URL = fs::relative(BUILD / "server/qmk/assets").string() + "/";
        // Plays the map's part: a request for the map is counted and answered at once with a new
        // controller in charge. The count lets a test prove that the level never fell back to the
        // map.
        services.bus->addEventListener(GameEvent::LOAD_MAP, platform::events::Owner::none(), "map", [this] {
            ++loadMaps;
            services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        });
        // Keeps a copy of each result payload in order, so a test can check both the number of
        // results and what they say.
        services.bus->addEventListener(
            GameEvent::POINTS_EARNED, *services.bus, "earned",
            [this](platform::events::Event& e) { earned.push_back(std::any_cast<Object>(e.data())); });
        (void)game::core::services::Analytics::takeHeldState();
    }
    void TearDown() override {
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        Preferences::LEVELS_EXTERNAL_URL = savedExternal;
        (void)game::core::services::Analytics::takeHeldState();
    }
    // Searches all chapters and returns the first level with this id. An unknown id gives a null
    // Object.
    Object entry(const std::string& id) const {
        for (const auto& chapter : configuration)
            for (const auto& level : chapter["levels"])
                if (level.value("id", "") == id) return level;
        return {};
    }
    // Runs the game until `done` holds. Each round waits up to five seconds for loads, pumps the
    // host and only then runs a frame, so that the frame can use what was loaded. A condition that
    // already holds costs no frame.
    bool settle(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            services.runtime.host().waitForLoads(std::chrono::seconds(5));
            services.runtime.host().pump();
            services.runtime.runFrames(1);
        }
        // Asked once more, so that a condition met by the very last frame still counts.
        return done();
    }
    // Null while there is no mode controller yet, or when it is of another mode, which is why
    // callers can use it as the condition to wait for.
    static gameplay::HiddenStarsController* mode(const GameLevelController& r) {
        return dynamic_cast<gameplay::HiddenStarsController*>(r.gameController().get());
    }
    // A touch from stage point `from` moved by (dx, dy) in a few steps, then let go.
    void drag(Point from, double dx, double dy) {
        // A new id makes each gesture a new finger, never the continuation of an earlier one.
        ++touchId;
        touches.injectTouch(touchId, TouchPhase::Began, from.x, from.y);
        // Five equal moves with a frame after each, so a dx of 40 goes 8, 16, 24, 32, 40. The
        // release repeats the last point and adds no movement, but the frames do let the play's
        // clock run on.
        for (int i = 1; i <= 5; ++i) {
            touches.injectTouch(touchId, TouchPhase::Moved, from.x + dx * i / 5, from.y + dy * i / 5);
            services.runtime.runFrames(1);
        }
        touches.injectTouch(touchId, TouchPhase::Ended, from.x + dx, from.y + dy);
    }

    test_support::GameplayServices services;
    std::shared_ptr<game::core::services::LoaderManager> loader =
        std::make_shared<game::core::services::LoaderManager>();
    // Built from the stage owned by `services`, so it has to stay declared after it: members are
    // made in this order and destroyed in reverse.
    platform::display::TouchProcessor touches{services.runtime.stage()};
    int touchId = 0;
    Object configuration;
    std::string savedExternal;
    int loadMaps = 0;
    std::vector<Object> earned;
};

TEST_F(HiddenStarsLevelRunTest, Level0102IsPlayedToItsResultsByDraggingTheObjects) {
    const auto levelEntry = entry("01_02");
    ASSERT_EQ(levelEntry.value("type", ""), "hstars");
    EXPECT_EQ(GameLevelController::acceptedBoostersOf("hstars"),
              gameplay::HiddenStarsController::acceptedBoosters);
    auto level = std::make_shared<GameLevelController>(
        Object{{"levelData", levelEntry}, {"boosters", Object::array()}}, GameLevelController::Options{});
    level->start();
    // The level loads over several frames, so the test waits for the mode controller and then for
    // its first state. If neither comes, the level's own refusal is printed.
    ASSERT_TRUE(settle([&] { return mode(*level) && mode(*level)->currentState(); }))
        << level->refusal().value_or("no refusal");
    auto* game = mode(*level);
    auto& model = *game->starsModel();
    auto& area = *game->starsView()->starsArea();
    const std::string cover = model.coverName();
    ASSERT_FALSE(cover.empty());
    ASSERT_TRUE(area.objectPicture(cover)) << "the cover is drawn";
    ASSERT_TRUE(area.star()) << "the star's picture";
    // The star is in the scene from the start, at the cover's own coordinates, and only its alpha
    // hides it.
    EXPECT_EQ(area.star()->alpha(), 0);
    EXPECT_EQ(area.star()->x(), model.coverObject["x"].get<double>());
    EXPECT_EQ(area.star()->y(), model.coverObject["y"].get<double>());

    ASSERT_TRUE(game->view->startPopup);
    game->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsPlayingState*>(game->currentState().get()));
    services.runtime.runFrames(60 * 5); // five seconds of looking

    // Every object drawn above the cover and over its place is dragged up off it, by touch.
    const auto items = area.layer(HiddenStarsGamePlaySubview::LAYER_ITEMS);
    // Read once, since the cover stays where it is while the objects above it are moved away.
    const double coverTop = area.objectPicture(cover)->y();
    int draggedAway = 0;
    for (auto over = test_support::hiddenstars::objectsOver(area, cover); !over.empty();
         over = test_support::hiddenstars::objectsOver(area, cover)) {
        // An object that did not get clear would be listed again for ever. The limit turns that
        // into a failure.
        ASSERT_LT(draggedAway, 40) << "each object is moved once";
        const auto& [name, at] = over.front();
        const auto picture = area.objectPicture(name);
        const double x0 = picture->x(), y0 = picture->y();
        // Up until its bottom edge is clear of the cover's top.
        const double dy = coverTop - picture->height() - 20 - y0;
        drag(at, 0, dy);
        EXPECT_NEAR(picture->x(), x0, 1e-6) << name;
        // The picture has to follow the finger by exactly the distance dragged. The tolerance only
        // absorbs rounding from the touch coordinates.
        EXPECT_NEAR(picture->y(), y0 + dy, 1e-6) << name;
        EXPECT_EQ(area.star()->alpha(), 0) << "moving " << name << " shows nothing";
        ++draggedAway;
    }
    EXPECT_FALSE(model.starFound);

    // The cover itself, taken by a point that a finger reaches, moved a little and let go.
    const auto onCover = test_support::hiddenstars::reachablePoint(area, cover);
    ASSERT_TRUE(onCover) << cover << " after " << draggedAway << " objects were moved off it";
    drag(*onCover, 40, 30);
    ASSERT_TRUE(model.starFound);
    // In milliseconds. The five seconds of looking have passed before the first drag, and each
    // drag adds its own frames.
    EXPECT_GT(model.starFoundTime, 5000);
    EXPECT_EQ(area.star()->alpha(), 1);
    EXPECT_EQ(items->getChildAt(items->numChildren() - 1), area.star()) << "on top of every object";

    ASSERT_TRUE(settle([&] { return !earned.empty(); }, 300)) << "the results a second later";
    EXPECT_EQ(area.star()->x(), HiddenStarsGamePlaySubview::STAR_AWAY);
    EXPECT_EQ(area.star()->y(), HiddenStarsGamePlaySubview::STAR_AWAY);
    ASSERT_TRUE(dynamic_cast<gameplay::HiddenStarsFinishState*>(game->currentState().get()));
    // The bonus equals the rounded find time only below fifteen seconds. Five seconds of looking
    // plus at most 40 drags of five frames, about 3.3 seconds, and the last drag stay well under
    // that limit.
    const double bonus = gameplay::HiddenStarsFinishState::starBonusFor(model.starFoundTime);
    EXPECT_GT(bonus, 5000);
    EXPECT_EQ(model.itemPoints, bonus);
    EXPECT_EQ(earned.size(), 1u);
    EXPECT_EQ(earned[0]["level"], "01_02");
    EXPECT_EQ(earned[0]["score"], model.finalPoints);
    // No hint was used in this play, and the sum holds the points for a hint exactly once.
    EXPECT_EQ(model.finalPoints, model.timePoints + bonus + gameplay::FinishState::POINTS_PER_HINT);
    EXPECT_EQ(game->view->breakDown()->pointsData["itemPoints"], bonus) << "the results' items line";
    EXPECT_EQ(loadMaps, 0);
}

TEST_F(HiddenStarsLevelRunTest, WhicheverObjectOfTheSquareHidesTheStarAFingerFindsIt) {
    // Four and a half stars: every object is drawn and may hide the star.
    services.progress->model().levelsScore["01_02"] = 5000000;
    // The level class is taken straight from the generated content, so this test needs neither the
    // loader nor the level controller.
    const auto levelClass = test_support::generatedLevelClass("01/02", "LevelData_PLAZA");
    ASSERT_TRUE(levelClass);
    gameplay::ModeStartData data;
    data.chapter = "01";
    data.level = "02";
    data.gametype = "hstars";
    int covers = 0;
    // The number of objects is known only once `start` has filled the model, so the loop has no
    // bound of its own and leaves when the index reaches the count.
    for (std::size_t index = 0;; ++index) {
        auto game = gameplay::GameplayController::create<gameplay::HiddenStarsController>(data);
        services.root->addChild(game->view);
        auto& model = *game->starsModel();
        // The draw that lands on `index` (r x (n - 1) rounded); an item that cannot hide the star
        // sends the choice on, and is skipped here.
        model.random = [&model, index] {
            // With five objects, index 3 gives 2.75 / 4 = 0.6875, which times 4 is 2.75 and rounds
            // to 3. Taking off a quarter keeps the last index below a draw of 1, and the max keeps
            // index 0 from going negative. The size is read at the moment of the draw, when the
            // objects are already there.
            return std::max(0.0, (double(index) - 0.25) / double(model.objects.size() - 1));
        };
        game->start(levelClass);
        const auto count = model.objects.size();
        if (index >= count) {
            game->dispose();
            break;
        }
        // Another name means that the object at this index was turned down and a later choice took
        // its place. That cover has its own round, so this one ends here.
        if (model.coverName() != model.objects[index].value("name", "")) {
            game->dispose();
            continue;
        }
        const std::string cover = model.coverName();
        SCOPED_TRACE(cover);
        ++covers;
        game->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
        auto& area = *game->starsView()->starsArea();
        const double coverTop = area.objectPicture(cover)->y();
        for (int moves = 0;; ++moves) {
            const auto over = test_support::hiddenstars::objectsOver(area, cover);
            if (over.empty()) break;
            ASSERT_LT(moves, 40);
            const auto picture = area.objectPicture(over.front().first);
            // The same lift as in the test above, worked out in one expression: the picture's
            // bottom edge ends 20 above the cover's top.
            drag(over.front().second, 0, coverTop - picture->height() - 20 - picture->y());
        }
        const auto onCover = test_support::hiddenstars::reachablePoint(area, cover);
        ASSERT_TRUE(onCover);
        // A press and release on one spot: letting go of the cover is enough, it need not move.
        drag(*onCover, 0, 0);
        EXPECT_TRUE(model.starFound);
        game->dispose();
        // Takes this play's view off the root so that its objects cannot catch the touches of the
        // next round.
        services.root->removeChildren();
    }
    // Without this count the test would also pass if every round had been skipped.
    EXPECT_EQ(covers, 19) << "every object but the clock, which is scenery";
}

} // namespace
