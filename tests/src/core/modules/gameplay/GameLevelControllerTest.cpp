// The level run: its payload, its loads and readiness gate, the generated levels through it, the
// refusals, the replays and its lifetime.

#include "core/modules/gameplay/GameLevelController.h"

#include "content/LevelMovie.h"
#include "content/MovieScripts.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/boostersSelection/BoostersSelectionController.h"
#include "core/modules/boostersSelection/events/BoostersSelectionEvent.h"
#include "core/modules/gameplay/cinematics/CinematicController.h"
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/modules/gameplay/events/GamePlayEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/puzzle/PuzzleController.h"
#include "core/modules/map/events/MapEvent.h"
#include "core/modules/map/popups/PrePlayView.h"
#include "core/modules/player/PlayerController.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/player/Player.h"
#include "core/view/ThemeExtensions.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/PopUpManager.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/host/AppStorage.h"
#include "platform/movie/MoviePackageWriter.h"
#include "platform/movie/MovieScript.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using game::content::LevelMovie;
using game::core::events::GameEvent;
using game::core::modules::gameplay::GameLevelController;
using game::core::modules::gameplay::GameLevelStateModel;
using game::core::modules::gameplay::GamePlayEvent;
using game::core::preferences::Preferences;
using platform::Object;

const fs::path BUILD = QM_BINARY_DIR;

Object readJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return Object::parse(text.str(), nullptr, false);
}

// --- the payload ---------------------------------------------------------------------------------

TEST(GameLevelStateModelTest, ReadsTheEntryFieldByField) {
    const GameLevelStateModel full(
        Object{{"levelData",
                {{"id", "00_04"},
                 {"name", "Main square"},
                 {"cinematic", "levels/00/04/cinematics/pre_cinematic.qmm"},
                 {"postCinematic", ""},
                 {"assets", "levels/00/04/swf/LevelData_MESA.qmm"},
                 {"type", "7Diff"},
                 {"difficulty", {1, 2}},
                 {"screenshot", "levels/00/04/img/shot.jpg"},
                 {"timeAttack", true},
                 {"isChallenge", true}, // the entry's own flag counts for nothing
                 {"challengeData", {{"player1", {{"name", "Ann"}}}}},
                 {"className", "LevelData_MESA"},
                 {"virtualGoodsRewards", {{"3", "BOOSTER_TIME"}}}}},
               {"boosters", {{{"shortCode", "BOOSTER_HINT"}, {"name", "Hint"}}, "BOOSTER_TIME", 7}}});
    EXPECT_EQ(full.levelId(), "00_04");
    EXPECT_EQ(full.levelName, "Main square");
    EXPECT_TRUE(full.hasCinematic());
    EXPECT_FALSE(full.hasPostCinematic());
    EXPECT_EQ(full.type, "7Diff");
    EXPECT_EQ(full.difficulty, (Object{1, 2}));
    EXPECT_TRUE(full.timeAttack);
    EXPECT_FALSE(full.isChallenge);
    EXPECT_FALSE(full.challengeData.is_null());
    EXPECT_EQ(full.className, "LevelData_MESA");
    ASSERT_EQ(full.selectedBoosters.size(), 2u); // the number is no card
    EXPECT_EQ(full.selectedBoosters[0].name, "Hint");
    EXPECT_EQ(full.selectedBoosters[1].shortCode, "BOOSTER_TIME");

    const GameLevelStateModel bare(
        Object{{"levelData", {{"id", "00_01"}, {"className", ""}}}, {"isChallenge", true}});
    EXPECT_EQ(bare.className, "LevelData");
    EXPECT_TRUE(bare.isChallenge);
    EXPECT_FALSE(bare.assets);
    EXPECT_FALSE(bare.hasCinematic());
    EXPECT_TRUE(bare.extraData.is_object());
    EXPECT_TRUE(bare.challengeData.is_null());
}

TEST(GameLevelStateModelTest, IdsGiveTwoDigitTexts) {
    const struct {
        Object id;
        std::string chapter, level, levelId;
    } cases[] = {
        {"00_01", "00", "01", "00_01"},
        {"7_3", "07", "03", "07_03"},
        {"10_12", "10", "12", "10_12"},
        {"0001", "", "", ""},
        {"", "", "", ""},
        {"a_b", "", "", ""},
        {12, "", "", ""},
    };
    for (const auto& c : cases) {
        const GameLevelStateModel model(Object{{"levelData", {{"id", c.id}}}});
        EXPECT_EQ(model.getChapter(), c.chapter) << c.id.dump();
        EXPECT_EQ(model.getLevel(), c.level) << c.id.dump();
        EXPECT_EQ(model.levelId(), c.levelId) << c.id.dump();
    }
}

TEST(GameLevelStateModelTest, TheTutorialOfThePlay) {
    const struct {
        std::map<std::string, bool> done;
        bool boosters;
        bool mode;
        int number;
    } cases[] = {
        {{}, false, true, 1},
        {{{"game_play_1", true}}, false, true, 2},
        {{{"game_play_1", true}, {"game_play_2", true}}, false, false, 0},
        {{{"game_play_1", true}, {"game_play_2", true}}, true, true, 3},
        {{{"game_play_1", true}, {"game_play_2", true}, {"game_play_3", true}}, true, false, 0},
        {{{"game_play_1", false}}, false, true, 1},
    };
    for (const auto& c : cases) {
        GameLevelStateModel model(
            Object{{"boosters", c.boosters ? Object{"BOOSTER_HINT"} : Object::array()}});
        model.setTutorial(c.done);
        EXPECT_EQ(model.tutorialMode, c.mode) << c.done.size() << " done";
        EXPECT_EQ(model.tutorialNumber, c.number) << c.done.size() << " done";
    }
    // None due keeps the number of the last one.
    GameLevelStateModel model(Object::object());
    model.setTutorial({});
    model.setTutorial({{"game_play_1", true}, {"game_play_2", true}, {"game_play_3", true}});
    EXPECT_FALSE(model.tutorialMode);
    EXPECT_EQ(model.tutorialNumber, 1);
}

TEST(GameLevelControllerTest, TheStoredCopyStaysUnderData) {
    const struct {
        const char* assets;
        std::optional<std::string> path;
    } cases[] = {
        {"levels/00/01/swf/LevelData_MESA.qmm", "data/levels/00/01/swf/LevelData_MESA.qmm"},
        {"./levels//00/x.qmm", "data/levels/00/x.qmm"},
        {"", std::nullopt},
        {"../levels/x.qmm", std::nullopt},
        {"levels/../../x.qmm", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"https://elsewhere/x.qmm", std::nullopt},
        {"levels\\x.qmm", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameLevelController::storagePathOf(c.assets), c.path) << c.assets;
}

// --- runs ----------------------------------------------------------------------------------------

/// The gameplay services with the loader, the generated configuration, every level type playing
/// the tests' mode, and a main flow that answers "Load Map" with the hand-over.
class LevelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(BUILD / "contentgen.stamp"))
            GTEST_FAIL() << "the content was not generated (build the 'content' target)";
        configuration = readJson(BUILD / "game/global/conf/configuration.json");
        ASSERT_TRUE(configuration.is_array());
        ASSERT_TRUE(progress->readConfiguration(configuration.dump()));
        // No tutorial is due: a tutorial play would go straight on to playing.
        progress->model().tutorials = {{"game_play_1", true}, {"game_play_2", true}, {"game_play_3", true}};
        // Every level has a score: no story cinematics (their own test clears it).
        for (const auto& chapter : configuration)
            for (const auto& level : chapter["levels"])
                progress->model().levelsScore[level.value("id", "")] = 1000;
        services.gameState->setGameStateController(progress);
        services.sc->setService("loader", loader);
        loader->setAnalyticsSender([this](const std::string&, const std::string& id, const std::string&) {
            loaderReports.push_back(id);
        });
        savedExternal = Preferences::LEVELS_EXTERNAL_URL;
        Preferences::LEVELS_EXTERNAL_URL = fs::relative(BUILD / "server/qmk/assets").string() + "/";
        services.bus->addEventListener(GameEvent::LOAD_MAP, platform::events::Owner::none(), "map", [this] {
            ++loadMaps;
            services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        });
        services.bus->addEventListener(GamePlayEvent::LEVEL_STARTED, platform::events::Owner::none(),
                                       "started", [this] { ++levelStarts; });
        services.bus->addEventListener(GamePlayEvent::REPLAY_GAME, platform::events::Owner::none(), "replay",
                                       [this] { ++replaysCharged; });
        (void)game::core::services::Analytics::takeHeldState();
    }
    void TearDown() override {
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        Preferences::LEVELS_EXTERNAL_URL = savedExternal;
        EXPECT_EQ(game::core::controller::Controller::keptControllerCount(), 0u);
    }

    const Object* entry(const std::string& id) const {
        for (const auto& chapter : configuration)
            for (const auto& level : chapter["levels"])
                if (level.value("id", "") == id) return &level;
        return nullptr;
    }
    static Object payload(const Object& levelData) {
        return {{"levelData", levelData}, {"boosters", Object::array()}};
    }

    std::shared_ptr<GameLevelController> run(const Object& levelData,
                                             GameLevelController::Options options = {}) {
        auto made = std::make_shared<GameLevelController>(payload(levelData), options);
        made->start();
        return made;
    }

    /// Frames with the loads' answers until `done` holds (false after `frames` frames).
    bool settle(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            services.runtime.host().waitForLoads(std::chrono::seconds(5));
            services.runtime.host().pump();
            services.runtime.runFrames(1);
        }
        return done();
    }

    bool inSetUp(const GameLevelController& r) const {
        const auto& game = r.gameController();
        return game && dynamic_cast<game::core::modules::gameplay::SetUpState*>(game->currentState().get());
    }
    bool registered(const std::string& ns) const {
        return services.assets->getResource(LevelMovie::key(ns, LevelMovie::texture_background)).has_value();
    }
    std::vector<std::string> refusalReports() const {
        std::vector<std::string> found;
        for (const auto& e : game::core::services::Analytics::heldEvents())
            if (e.eventId.rfind("Level not playable", 0) == 0) found.push_back(e.eventId);
        return found;
    }
    /// Taps the refusal alert's OK.
    void acceptRefusal(const GameLevelController& r) {
        ASSERT_TRUE(r.refusalAlert());
        const auto& alert = r.refusalAlert();
        platform::controls::ValidationQueue::of(*services.runtime.stage()).validateNow();
        ASSERT_TRUE(alert->buttonGroup());
        ASSERT_EQ(alert->buttonGroup()->buttons().size(), 1u);
        alert->buttonGroup()->buttons()[0]->dispatchEventWith(platform::controls::Button::TRIGGERED);
    }

    test_support::GameplayServices services;
    std::shared_ptr<game::core::modules::gameState::GameStateController> progress =
        std::make_shared<game::core::modules::gameState::GameStateController>();
    std::shared_ptr<game::core::services::LoaderManager> loader =
        std::make_shared<game::core::services::LoaderManager>();
    Object configuration;
    std::string savedExternal;
    test_support::TestModesInstalled modes;
    std::vector<std::string>& log = modes.log;
    std::vector<game::core::modules::gameplay::ModeStartData>& starts = modes.starts;
    std::vector<std::string> loaderReports;
    int loadMaps = 0;
    int levelStarts = 0;
    int replaysCharged = 0;
};

TEST_F(LevelRunTest, EveryGeneratedLevelReachesItsSetUpThenComesFromStorage) {
    int levels = 0;
    for (const auto& chapter : configuration) {
        const std::string cid = chapter.value("id", "");
        if (cid != "00" && cid != "01") continue;
        for (const auto& level : chapter["levels"]) {
            const std::string id = level.value("id", "");
            const auto ns = LevelMovie::namespaceOfLevelId(id);
            const auto stored = GameLevelController::storagePathOf(level.value("assets", ""));
            ASSERT_TRUE(stored) << id;
            SCOPED_TRACE(id);
            auto& storage = services.runtime.host().appStorage();
            const bool wasStored = storage.exists(*stored); // a movie another level shares

            auto first = run(level, {.chargesFirstPlay = true});
            ASSERT_TRUE(settle([&] { return inSetUp(*first); }))
                << first->refusal().value_or("no refusal") << ", class "
                << (first->stateModel()->levelClass != nullptr) << ", game "
                << (first->gameController() != nullptr) << ", plays " << first->plays();
            EXPECT_TRUE(registered(ns));
            EXPECT_EQ(first->gameController()->model->level, id.substr(3));
            EXPECT_EQ(services.display->getDisplayContainer()->getChildAt(0), first->gameController()->view);
            EXPECT_EQ(first->loadingAnimation(), nullptr);
            // The stored copy is written once the play has begun.
            ASSERT_TRUE(settle([&] { return storage.exists(*stored); }));
            if (!wasStored) {
                const auto server =
                    std::ifstream(BUILD / "server/qmk/assets" / level.value("assets", ""), std::ios::binary);
                EXPECT_EQ(storage.read(*stored)->size(),
                          fs::file_size(BUILD / "server/qmk/assets" / level.value("assets", "")));
            }

            // The next run reads the stored copy; the one after finds it in the loader: the game
            // starts inside start(), with no loading animation.
            services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
            EXPECT_FALSE(registered(ns)) << "the level's assets go with its run";
            const std::size_t served = loaderReports.size();
            auto second = run(level);
            ASSERT_TRUE(settle([&] { return inSetUp(*second); })) << second->refusal().value_or("no refusal");
            services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
            auto third = run(level);
            ASSERT_TRUE(inSetUp(*third)) << third->refusal().value_or("no refusal");
            EXPECT_EQ(third->loadingAnimation(), nullptr);
            services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
            EXPECT_TRUE(first->isDisposed() && second->isDisposed() && third->isDisposed());
            EXPECT_EQ(loaderReports.size(), served) << "nothing failed to load";
            ++levels;
        }
    }
    EXPECT_GE(levels, 8);
    EXPECT_EQ(levelStarts, levels) << "each first run from the map takes its energy once";
    EXPECT_TRUE(refusalReports().empty());
}

TEST_F(LevelRunTest, TheStartRecordAndTheGateInAnyOrder) {
    Object level = *entry("00_02");
    level["timeAttack"] = true;
    level["extraData"] = {{"k", 1}};
    Object info = payload(level);
    info["boosters"] = Object{{{"shortCode", "BOOSTER_HINT"}}};
    progress->model().tutorials = {{"game_play_1", true}, {"game_play_2", true}};
    // The theme answers later: the level movie waits for it.
    std::vector<game::core::view::ThemeExtensions::Callback> pending;
    game::core::view::ThemeExtensions::setUse(
        [&pending](const std::string& name, game::core::view::ThemeExtensions::Callback callback) {
            EXPECT_EQ(name, "gameplay_extension");
            pending.push_back(std::move(callback));
            return false;
        });
    auto r = std::make_shared<GameLevelController>(info);
    r->start();
    ASSERT_TRUE(settle([&] { return r->stateModel()->levelClass != nullptr; }));
    EXPECT_EQ(r->gameController(), nullptr);
    ASSERT_NE(r->loadingAnimation(), nullptr);
    ASSERT_EQ(pending.size(), 1u);
    pending[0](true);
    game::core::view::ThemeExtensions::setUse({});
    ASSERT_NE(r->gameController(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"setup startPlaying"})
        << "the tutorial play skips the start popup";
    EXPECT_EQ(r->loadingAnimation(), nullptr);
    ASSERT_EQ(starts.size(), 1u);
    const auto& d = starts[0];
    EXPECT_EQ(d.chapter, "00");
    EXPECT_EQ(d.level, "02");
    EXPECT_EQ(d.gametype, "timeAttack");
    EXPECT_EQ(d.extraData, (Object{{"k", 1}}));
    ASSERT_EQ(d.boosters.size(), 1u);
    EXPECT_TRUE(d.tutorialMode);
    EXPECT_EQ(d.tutorialNumber, 3);
    EXPECT_EQ(levelStarts, 0) << "a run that charges nothing sends no start";
}

/// A package file for the content server's folder, made of `files` under the class `name`.
void writePackage(const fs::path& file, const std::string& name,
                  const std::map<std::string, std::string>& files) {
    platform::movie::MoviePackageWriter writer;
    int n = 0;
    for (const auto& [constant, bytes] : files)
        EXPECT_TRUE(writer.addConstant(name, constant, "f/" + std::to_string(n++), bytes));
    const auto bytes = writer.finish();
    ASSERT_TRUE(bytes) << bytes.error();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

TEST_F(LevelRunTest, ALevelThatCannotBePlayedIsRefusedOnceAndLeadsBackToTheMap) {
    const fs::path broken = BUILD / "server/qmk/assets/levels/test-broken";
    fs::create_directories(broken);
    std::ofstream(broken / "junk.qmm") << "not a movie package";
    writePackage(broken / "other.qmm", "SomethingElse", {{"json_x", "[]"}});
    writePackage(broken / "rules.qmm", "LevelData", {{"json_gameObjects", "[]"}});

    const auto with = [this](std::initializer_list<std::pair<const char*, Object>> changes) {
        Object level = *entry("00_02");
        for (const auto& [key, value] : changes)
            level[key] = value;
        return level;
    };
    const struct {
        const char* what;
        Object level;
        const char* reason;
    } cases[] = {
        {"an id the configuration lacks", with({{"id", "09_09"}}), "not in the configuration"},
        {"no id", with({{"id", "nonsense"}}), "no id"},
        {"a type without a mode", with({{"type", "chess"}}), "names no game mode"},
        {"no movie path", with({{"assets", ""}}), "names no level movie"},
        {"a path out of the storage", with({{"assets", "../../etc/x.qmm"}}), "not a plain relative path"},
        {"a movie the server lacks", with({{"assets", "levels/test-broken/missing.qmm"}}),
         "could not be had"},
        {"not a package", with({{"assets", "levels/test-broken/junk.qmm"}}), "could not be had"},
        {"a package without the class", with({{"assets", "levels/test-broken/other.qmm"}}),
         "could not be had"},
        {"a class that breaks the rules",
         with({{"assets", "levels/test-broken/rules.qmm"}, {"className", ""}}), "missing constant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)game::core::services::Analytics::takeHeldState();
        const int mapsBefore = loadMaps;
        auto r = run(c.level, {.chargesFirstPlay = true});
        ASSERT_TRUE(settle([&] { return r->refusal().has_value(); }, 400));
        EXPECT_NE(r->refusal()->find(c.reason), std::string::npos) << *r->refusal();
        EXPECT_EQ(r->gameController(), nullptr);
        EXPECT_EQ(r->loadingAnimation(), nullptr);
        EXPECT_EQ(refusalReports().size(), 1u);
        EXPECT_EQ(levelStarts, 0) << "a level that never started costs no energy";
        EXPECT_EQ(loadMaps, mapsBefore) << "the player reads the alert first";
        acceptRefusal(*r);
        EXPECT_EQ(loadMaps, mapsBefore + 1);
        EXPECT_TRUE(r->isDisposed());
        EXPECT_EQ(platform::controls::PopUpManager::of(*services.runtime.stage()).popUpCount(), 0);
    }
    EXPECT_TRUE(log.empty()) << "no mode was ever made";
    fs::remove_all(broken);
}

TEST_F(LevelRunTest, ReplaysMakeANewModeWithTheSameClassAndLeakNothing) {
    const Object level = *entry("00_03");
    std::weak_ptr<GameLevelController> weakRun;
    std::vector<std::weak_ptr<game::core::modules::gameplay::GameplayController>> games;
    for (int round = 0; round < 20; ++round) {
        auto r = run(level);
        weakRun = r;
        ASSERT_TRUE(settle([&] { return inSetUp(*r); }));
        const auto cls = r->stateModel()->levelClass;
        games.push_back(r->gameController());
        // The finish state asks for another play: the energy is charged on the bus, and a new
        // mode controller starts with the kept class.
        const int charged = replaysCharged;
        auto old = r->gameController();
        old->dispatchEventWith(GamePlayEvent::REPLAY_GAME);
        EXPECT_EQ(replaysCharged, charged + 1);
        ASSERT_TRUE(inSetUp(*r));
        EXPECT_NE(r->gameController(), old);
        EXPECT_EQ(r->gameController()->model->levelClass, cls);
        EXPECT_EQ(r->plays(), 2);
        old.reset();
        games.push_back(r->gameController());
        // The closing-cinematic request of a level without one goes straight to the results.
        log.clear();
        r->gameController()->dispatchEventWith(GamePlayEvent::SHOW_POST_CINEMATIC);
        r.reset();
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        EXPECT_TRUE(weakRun.expired()) << "round " << round;
    }
    for (const auto& g : games)
        EXPECT_TRUE(g.expired());
    EXPECT_FALSE(registered("level.00.03"));
}

TEST_F(LevelRunTest, DisposedFromInsideItsOwnPlayOrBeforeItsAnswers) {
    // The quit button's "Load Map": the main flow hands over inside the mode's own dispatch.
    {
        auto r = run(*entry("00_02"));
        ASSERT_TRUE(settle([&] { return inSetUp(*r); }));
        std::weak_ptr<GameLevelController> weak = r;
        auto game = r->gameController();
        r.reset();
        game->startGame(); // the test mode plays on
        game->backToMap();
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(game->model, nullptr) << "the mode was disposed with its run";
    }
    // Handed over while the movie is on its way, and while a retry waits: the late answers find
    // nothing to act on.
    starts.clear();
    for (const char* assets : {"levels/00/01/swf/LevelData_MESA.qmv", "levels/test-none/missing.qmv"}) {
        Object level = *entry("00_02");
        level["assets"] = assets;
        auto r = run(level);
        std::weak_ptr<GameLevelController> weak = r;
        services.runtime.runFrames(30);
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        r.reset();
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(settle([] { return false; }, 120) == false);
        EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(refusalReports().empty());
    }
}

} // namespace

namespace {

TEST_F(LevelRunTest, ThePuzzlePlaysTheGeneratedLevelAndRefusesADifficultyItCannotPlay) {
    // The real puzzle mode, in place of the tests' one.
    GameLevelController::GAMEPLAY_TYPES["puzzle"] =
        game::core::modules::gameplay::GameplayType::of<game::core::modules::gameplay::PuzzleController>();
    auto played = run(*entry("01_01"), {.chargesFirstPlay = true});
    ASSERT_TRUE(settle([&] { return inSetUp(*played); })) << played->refusal().value_or("no refusal");
    EXPECT_NE(dynamic_cast<game::core::modules::gameplay::PuzzleController*>(played->gameController().get()),
              nullptr);
    EXPECT_EQ(levelStarts, 1);
    services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);

    const auto step = [](double points, double pieces, double columns, double rows) {
        return Object{{"points", points}, {"pieces", pieces}, {"columns", columns}, {"rows", rows}};
    };
    const struct {
        const char* what;
        Object difficulty;
    } cases[] = {
        {"no columns", Object::array({step(0, 6, 0, 6)})},
        {"a score below every step", Object::array({step(5000, 6, 12, 6)})},
        {"two tiles", Object::array({step(0, 1, 1, 2)})},
        {"tiles thinner than a pixel", Object::array({step(0, 6, 4000, 6)})},
        {"no list", Object("many")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)game::core::services::Analytics::takeHeldState();
        Object level = *entry("01_01");
        level["difficulty"] = c.difficulty;
        const int mapsBefore = loadMaps;
        auto r = run(level, {.chargesFirstPlay = true});
        ASSERT_TRUE(settle([&] { return r->refusal().has_value(); }, 400));
        EXPECT_NE(r->refusal()->find("cannot be played"), std::string::npos) << *r->refusal();
        EXPECT_EQ(r->gameController(), nullptr);
        EXPECT_EQ(refusalReports().size(), 1u);
        EXPECT_EQ(levelStarts, 1) << "a refused level costs no energy";
        acceptRefusal(*r);
        EXPECT_EQ(loadMaps, mapsBefore + 1);
        EXPECT_TRUE(r->isDisposed());
    }
}

/// A player whose energy and boosters the test sets.
class ReplayTest : public LevelRunTest {
protected:
    void SetUp() override {
        LevelRunTest::SetUp();
        services.sc->setService("player", player);
        player->setPlayerController(playerController);
        playerController->playerStateModel.cards = game::core::services::Player::CardList{};
        progress->model().tutorials["boosters_1"] = true;
    }
    void own(const std::string& shortCode) {
        auto card = std::make_shared<game::core::services::Card>();
        card->shortCode = shortCode;
        card->quantity = 2;
        card->tags = {"booster"};
        playerController->playerStateModel.cards->push_back(card);
    }
    /// A run of "00_02" at its finish, asking for another play; the energy answer given.
    std::shared_ptr<GameLevelController> replayAsked(std::int64_t energy) {
        playerController->playerStateModel.energy = energy;
        auto r = run(*entry("00_02"));
        EXPECT_TRUE(settle([&] { return inSetUp(*r); }));
        first = r->gameController();
        first->dispatchEventWith(GamePlayEvent::REPLAY_GAME);
        services.promos->answer(Object::array());
        return r;
    }

    std::shared_ptr<game::core::services::Player> player = std::make_shared<game::core::services::Player>();
    std::shared_ptr<game::core::modules::player::PlayerController> playerController =
        std::make_shared<game::core::modules::player::PlayerController>();
    std::shared_ptr<game::core::modules::gameplay::GameplayController> first;
};

TEST_F(ReplayTest, WithoutABoosterTheModeAcceptsTheLevelStartsAgainAtOnce) {
    own("BOOSTER_OTHER_MODE");
    auto r = replayAsked(100);
    EXPECT_EQ(replaysCharged, 1);
    EXPECT_EQ(r->prePlayView(), nullptr);
    EXPECT_NE(r->gameController(), first);
    EXPECT_EQ(r->plays(), 2);
}

TEST_F(ReplayTest, ThePrePlayPopupPlaysClosesOrLeadsToTheBoosters) {
    own("BOOSTER_HINT");
    {
        SCOPED_TRACE("play");
        auto r = replayAsked(100);
        ASSERT_NE(r->prePlayView(), nullptr);
        EXPECT_EQ(r->gameController(), first) << "the results stay under the popup";
        const int charged = replaysCharged;
        r->prePlayView()->dispatchEventWith(game::core::modules::map::MapEvent::LOAD_LEVEL, true,
                                            std::string("00_02"));
        EXPECT_EQ(r->prePlayView(), nullptr);
        EXPECT_NE(r->gameController(), first);
        EXPECT_EQ(replaysCharged, charged + 1);
        EXPECT_TRUE(starts.back().boosters.empty());
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    }
    {
        SCOPED_TRACE("closed");
        auto r = replayAsked(100);
        const int charged = replaysCharged;
        ASSERT_NE(r->prePlayView(), nullptr);
        r->prePlayView()->dispatchEventWith(game::core::events::ViewEvent::CLOSE_POPUP);
        EXPECT_EQ(r->prePlayView(), nullptr);
        EXPECT_EQ(r->gameController(), first);
        EXPECT_EQ(r->plays(), 1);
        EXPECT_EQ(replaysCharged, charged)
            << "the replay's energy was taken before the popup, and stays taken";
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    }
    {
        SCOPED_TRACE("boosters");
        auto r = replayAsked(100);
        ASSERT_NE(r->prePlayView(), nullptr);
        r->prePlayView()->dispatchEventWith(game::core::modules::map::MapEvent::SELECT_BOOSTERS, true,
                                            std::string("00_02"));
        ASSERT_NE(r->boostersSelection(), nullptr);
        r->boostersSelection()->dispatchEventWith(
            game::core::modules::boostersSelection::BoostersSelectionEvent::BOOSTERS_SELECTED); // no data:
                                                                                                // ignored
        EXPECT_EQ(r->plays(), 1);
        game::core::modules::boostersSelection::BoostersSelected chosen{
            (*playerController->playerStateModel.cards), "00_02"};
        r->boostersSelection()->dispatchEventWith(
            game::core::modules::boostersSelection::BoostersSelectionEvent::BOOSTERS_SELECTED, false, chosen);
        EXPECT_EQ(r->boostersSelection(), nullptr);
        EXPECT_EQ(r->plays(), 2);
        ASSERT_EQ(starts.back().boosters.size(), 1u);
        EXPECT_EQ(starts.back().boosters[0].shortCode, "BOOSTER_HINT");
    }
}

TEST_F(ReplayTest, WithoutEnergyAnAlertLeadsToTheShopsEnergyTab) {
    std::vector<Object> shops;
    services.bus->addEventListener(game::core::events::BusEvents::SHOP_SHOW_POPUP,
                                   platform::events::Owner::none(), "shop",
                                   [&shops](platform::events::Event&, const std::any& data) {
                                       if (const auto* o = std::any_cast<Object>(&data)) shops.push_back(*o);
                                   });
    auto r = replayAsked(5);
    EXPECT_EQ(replaysCharged, 0);
    EXPECT_EQ(r->gameController(), first) << "the results stay";
    auto& popUps = platform::controls::PopUpManager::of(*services.runtime.stage());
    ASSERT_EQ(popUps.popUpCount(), 1);
    auto* alert = dynamic_cast<platform::controls::Alert*>(
        popUps.layer()->getChildAt(popUps.layer()->numChildren() - 1).get());
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->styleNameList().contains("negative"));
    platform::controls::ValidationQueue::of(*services.runtime.stage()).validateNow();
    alert->buttonGroup()->buttons()[0]->dispatchEventWith(platform::controls::Button::TRIGGERED);
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0],
              (Object{{"tab", "energyScreen"}, {"animation", true}, {"popupQueue", "gameplay_queue"}}));
    EXPECT_EQ(r->plays(), 1);
}

} // namespace

namespace {

/// Levels without a score: their story cinematics play.
class LevelCinematicsTest : public LevelRunTest {
protected:
    void SetUp() override {
        LevelRunTest::SetUp();
        game::content::registerMovieScripts(platform::movie::ScriptRegistry::global());
        progress->model().levelsScore.erase("00_01");
        progress->model().levelsScore.erase("00_02");
    }
};

TEST_F(LevelCinematicsTest, TheOpeningCinematicComesBeforeTheGameAndTheClosingOneBeforeTheResults) {
    auto r = run(*entry("00_02"));
    EXPECT_TRUE(r->isCinematicOn());
    ASSERT_TRUE(settle([&] { return r->cinematic() && r->cinematic()->view(); }));
    EXPECT_EQ(r->loadingAnimation(), nullptr) << "the cinematic takes the loading animation's place";
    ASSERT_TRUE(
        settle([&] { return r->stateModel()->levelClass != nullptr && r->postCinematic() != nullptr; }));
    EXPECT_EQ(r->gameController(), nullptr) << "the game waits for the cinematic";
    r->cinematic()->view()->cleanCinematic(); // the movie's end
    EXPECT_FALSE(r->isCinematicOn());
    ASSERT_TRUE(settle([&] { return inSetUp(*r); }));
    EXPECT_EQ(r->cinematic(), nullptr);

    // After play: the closing cinematic above the game, then the results.
    auto game = r->gameController();
    game->setState(std::make_shared<test_support::RecordingState>(*game, log));
    log.clear();
    game->dispatchEventWith(GamePlayEvent::SHOW_POST_CINEMATIC);
    ASSERT_NE(r->cinematic(), nullptr);
    EXPECT_FALSE(r->cinematic()->cleanBgView());
    ASSERT_TRUE(settle([&] { return r->cinematic()->view() != nullptr; }));
    EXPECT_NE(services.display->getDisplayContainer()->getChildIndex(game->view.get()), -1)
        << "the game stays under the closing cinematic";
    EXPECT_TRUE(log.empty());
    r->cinematic()->view()->cleanCinematic();
    ASSERT_TRUE(settle([&] { return r->cinematic() == nullptr; }));
    EXPECT_EQ(log, std::vector<std::string>{"postCinematicEnd"});
}

TEST_F(LevelCinematicsTest, AScoredLevelAChallengeOrAMissingMovieGoOnWithoutThem) {
    {
        SCOPED_TRACE("a scored level");
        progress->model().levelsScore["00_02"] = 10;
        auto r = run(*entry("00_02"));
        EXPECT_FALSE(r->isCinematicOn());
        ASSERT_TRUE(settle([&] { return inSetUp(*r); }));
        EXPECT_EQ(r->postCinematic(), nullptr);
        progress->model().levelsScore.erase("00_02");
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    }
    {
        SCOPED_TRACE("a challenge");
        Object info = payload(*entry("00_02"));
        info["isChallenge"] = true;
        auto r = std::make_shared<GameLevelController>(info);
        r->start();
        EXPECT_FALSE(r->isCinematicOn());
        ASSERT_TRUE(settle([&] { return inSetUp(*r); }));
        services.bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
    }
    {
        SCOPED_TRACE("a missing opening movie");
        Object level = *entry("00_02");
        level["cinematic"] = "levels/00/02/cinematics/none.qmv";
        auto r = run(level);
        EXPECT_TRUE(r->isCinematicOn());
        ASSERT_TRUE(settle([&] { return inSetUp(*r); }));
        EXPECT_FALSE(r->isCinematicOn());
        EXPECT_EQ(r->cinematic(), nullptr);
    }
}

} // namespace
