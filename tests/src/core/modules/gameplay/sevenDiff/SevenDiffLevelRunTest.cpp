// The seven-differences levels through the level run, as the map hands them over: 00_04 and 01_04
// of the generated configuration reach the mode, 00_04 is played to its results by the mode's own
// taps, and a level whose window holds nothing to find is refused and leads back to the map.
#include "content/LevelMovie.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffController.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"
#include "core/modules/gameplay/sevenDiff/states/SevenDiffStates.h"
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffGamePlaySubview.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/loader/LoaderManager.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/ValidationQueue.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace gameplay = game::core::modules::gameplay;
using game::core::events::GameEvent;
using game::core::preferences::Preferences;
using gameplay::GameLevelController;
using platform::Object;

// Feeds level entries from the generated configuration to a GameLevelController and watches what
// comes out: a running mode or a refusal. `run` starts the level, then `settle` alternates loads
// and frames until a condition holds, because the mode appears only after loading. The played test
// then hands candidates straight to the controller, while results and map requests come back as
// events on the shared bus. The fixture's services, scores and loader must be in place before
// `run`.
const fs::path BUILD = QM_BINARY_DIR;

class SevenDiffLevelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(BUILD / "contentgen.stamp"))
            GTEST_FAIL() << "the content was not generated (build the 'content' target)";
        std::ifstream in(BUILD / "game/global/conf/configuration.json");
        // Exceptions are off in this parse, so a missing or broken file gives a value that is not
        // an array and fails the assertion below instead of throwing.
        configuration = Object::parse(in, nullptr, false);
        ASSERT_TRUE(configuration.is_array());
        ASSERT_TRUE(services.progress->readConfiguration(configuration.dump()));
        services.progress->model().tutorials = {
            {"game_play_1", true}, {"game_play_2", true}, {"game_play_3", true}};
        // A score: no story cinematics; still the first difficulty entry.
        for (const char* id : {"00_04", "01_04"})
            services.progress->model().levelsScore[id] = 1000;
        services.sc->setService("loader", loader);
        // The URL is a static shared by the whole process. It is kept here so TearDown can put it
        // back for later tests.
        savedExternal = Preferences::LEVELS_EXTERNAL_URL;
        Preferences::LEVELS_EXTERNAL_URL = fs::relative(BUILD / "server/qmk/assets").string() + "/";
        // Stands in for the map: it counts the request and answers at once that a new controller
        // is in charge.
        services.bus->addEventListener(GameEvent::LOAD_MAP, platform::events::Owner::none(), "map", [this] {
            ++loadMaps;
            services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        });
        (void)game::core::services::Analytics::takeHeldState();
    }
    void TearDown() override {
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        Preferences::LEVELS_EXTERNAL_URL = savedExternal;
        (void)game::core::services::Analytics::takeHeldState();
    }
    // Returns a copy, so a test may alter its entry without touching `configuration`. An unknown
    // id gives a null object.
    Object entry(const std::string& id) const {
        for (const auto& chapter : configuration)
            for (const auto& level : chapter["levels"])
                if (level.value("id", "") == id) return level;
        return {};
    }
    // The caller must hold the returned pointer for as long as it uses the mode, since `mode`
    // hands out a raw pointer into this level.
    std::shared_ptr<GameLevelController> run(const Object& levelData) {
        auto made = std::make_shared<GameLevelController>(
            Object{{"levelData", levelData}, {"boosters", Object::array()}}, GameLevelController::Options{});
        made->start();
        return made;
    }
    // The condition is tested before each round, so one that already holds costs no frame, and
    // once more at the end to catch what the last frame brought about.
    bool settle(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            services.runtime.host().waitForLoads(std::chrono::seconds(5));
            services.runtime.host().pump();
            services.runtime.runFrames(1);
        }
        return done();
    }
    // Null both when there is no game controller yet and when it is of another mode, which lets
    // `settle` poll it from the first round.
    static gameplay::SevenDiffController* mode(const GameLevelController& r) {
        return dynamic_cast<gameplay::SevenDiffController*>(r.gameController().get());
    }

    // Declared first, so it is built before the members below and destroyed after them.
    test_support::GameplayServices services;
    std::shared_ptr<game::core::services::LoaderManager> loader =
        std::make_shared<game::core::services::LoaderManager>();
    Object configuration;
    std::string savedExternal;
    int loadMaps = 0;
};

TEST_F(SevenDiffLevelRunTest, Level0004IsPlayedToItsResultsThroughTheLevelRun) {
    auto level = run(entry("00_04"));
    ASSERT_TRUE(settle([&] { return mode(*level) && mode(*level)->currentState(); }))
        << level->refusal().value_or("no refusal");
    auto* game = mode(*level);
    auto& model = *game->diffModel();
    EXPECT_EQ(model.numObjectsToFind, 6);
    EXPECT_EQ(model.bgXOffset, 200);
    game->startGame();
    ASSERT_TRUE(dynamic_cast<gameplay::SevenDiffPlayingState*>(game->currentState().get()));

    // Each difference tapped where the picture that shows it has it.
    auto& area = *game->diffView()->diffArea();
    // Names are copied out before the first tap, because a find changes the model's records while
    // the taps go on.
    std::vector<std::pair<std::string, int>> differences;
    for (int set = 0; set < 2; ++set)
        for (const auto& [name, record] : model.differences[std::size_t(set)].items())
            differences.emplace_back(name, set);
    for (const auto& [name, set] : differences) {
        // A set lists what its own picture lacks, so the image is in the other one: set 0 is
        // looked up in picture 1, set 1 in picture 0.
        const auto image = area.itemImage(1 - set, name);
        ASSERT_TRUE(image) << name;
        // The first point of the picture, from its centre outwards, inside the item's shape.
        const double x0 = area.itemLayers()[std::size_t(1 - set)]->x() + image->x(), y0 = image->y();
        const double w = image->width(), h = image->height();
        // All three loops also stop on the first hit. For an item 40 by 30, r runs 0, 2, up to 18,
        // each round scanning a square around the centre in steps of 2.
        Object candidates = Object::array();
        for (double r = 0; r < std::max(w, h) / 2 && candidates.empty(); r += 2)
            for (double dy = -r; dy <= r && candidates.empty(); dy += 2)
                for (double dx = -r; dx <= r && candidates.empty(); dx += 2)
                    candidates = area.candidatesAt({x0 + w / 2 + dx, y0 + h / 2 + dy}, 0);
        ASSERT_FALSE(candidates.empty()) << name;
        game->objectFound(candidates);
    }
    // Six taps must give six finds; one judged wrong would leave the count short.
    EXPECT_EQ(model.numObjectsFound, 6);
    // Stays null until the event arrives, which is what the wait below tests. No frame runs
    // between the last find and this listener, so the results cannot slip past it.
    Object earned;
    services.bus->addEventListener(
        GameEvent::POINTS_EARNED, *services.bus, "earned",
        [&earned](platform::events::Event& e) { earned = std::any_cast<Object>(e.data()); });
    ASSERT_TRUE(settle([&] { return !earned.is_null(); }, 300)) << "the results after the 1.5 s wait";
    EXPECT_EQ(earned["level"], "00_04");
    EXPECT_EQ(earned["score"], model.finalPoints);
    EXPECT_GE(model.itemPoints, 6 * 5000.0);
    EXPECT_EQ(loadMaps, 0);
}

TEST_F(SevenDiffLevelRunTest, Level0104ReachesTheModeWithTheStreetsDifferences) {
    auto level = run(entry("01_04"));
    ASSERT_TRUE(settle([&] { return mode(*level) && mode(*level)->currentState(); }))
        << level->refusal().value_or("no refusal");
    // The score of 1000 from SetUp still selects the first difficulty entry, hence six.
    EXPECT_EQ(mode(*level)->diffModel()->numObjectsToFind, 6);
    EXPECT_FALSE(level->refusal());
}

TEST_F(SevenDiffLevelRunTest, AWindowBeyondTheSceneIsRefusedAndLeadsBackToTheMap) {
    Object broken = entry("00_04");
    // Replaces the whole of `extraData`, not just the offset.
    broken["extraData"] = {{"bgXOffset", 5000}}; // nothing of the scene in the window
    auto level = run(broken);
    ASSERT_TRUE(settle([&] { return level->refusal().has_value(); })) << "refused";
    EXPECT_NE(level->refusal()->find("no difference"), std::string::npos) << *level->refusal();
    EXPECT_EQ(level->gameController(), nullptr);
    ASSERT_TRUE(level->refusalAlert());
    // Validates now rather than on a later frame, so the alert's buttons can be read right below.
    platform::controls::ValidationQueue::of(*services.runtime.stage()).validateNow();
    const auto& alert = level->refusalAlert();
    ASSERT_TRUE(alert->buttonGroup());
    ASSERT_EQ(alert->buttonGroup()->buttons().size(), 1u);
    // Dispatching the event takes the place of a tap; the map request must follow within this
    // call, as no frame is run before the count.
    alert->buttonGroup()->buttons()[0]->dispatchEventWith(platform::controls::Button::TRIGGERED);
    EXPECT_EQ(loadMaps, 1);
}

} // namespace
