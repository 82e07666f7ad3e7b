// A hidden-object level played to its results with boosters, as the map hands it over: level
// 00_02 of the generated configuration through the level run, with five owned cards chosen, the
// gameplay tutorials done. The player taps PLAY, uses every booster from its icon during the play
// and finds the objects with taps inside their silhouettes; the results count the no-hint bonus
// (no hint button was pressed), and each card left the player's list once. The play with its
// boosters in use is saved to <build>/screenshots/ for a person to look at.

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/boosters/HiddenObjectBoosters.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectPlayingState.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectBottomSubview.h"
#include "core/modules/player/PlayerController.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/player/Player.h"
#include "platform/controls/Button.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Stage.h"
#include "tests/support/GameplayScreenshots.h"
#include "tests/support/HiddenObjectTaps.h"
#include "tests/support/ScriptedBackend.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace gameplay = game::core::modules::gameplay;
using game::core::events::GameEvent;
using game::core::preferences::Preferences;
using gameplay::GameLevelController;
using platform::Object;
using Kind = platform::host::PointerEvent::Kind;

// The build folder arrives as a macro from the build; the level configuration is read from below
// it.
const fs::path BUILD = QM_BINARY_DIR;

// The fixture wires a themed game to a scripted backend and a player whose cards it fills itself,
// then the test starts a level on top of them. Input goes in as native pointer events on the
// offscreen app, and `settle` or `advance` moves the frames between them. Results come back on the
// game's bus, where the listeners store them in `earned` and `loadMaps`. It is Trackable so that
// it can own those listeners.
class HiddenObjectBoostersLevelRunTest : public ::testing::Test, public platform::events::Trackable {
protected:
    void SetUp() override {
        (void)game::core::services::Analytics::takeHeldState();
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        std::ifstream in(BUILD / "game/global/conf/configuration.json");
        configuration = Object::parse(in, nullptr, false);
        // `entry` walks this value as a list of chapters, so the test stops here if the file gave
        // something else.
        ASSERT_TRUE(configuration.is_array());
        ASSERT_TRUE(game->progress->readConfiguration(configuration.dump()));
        game->progress->model().tutorials = {
            {"game_play_1", true}, {"game_play_2", true}, {"game_play_3", true}};
        // A score: no story cinematics, still the first difficulty entry.
        game->progress->model().levelsScore["00_02"] = 1000;
        // The address is a static shared by the whole process, so the old value is kept for
        // TearDown to put back.
        savedExternal = Preferences::LEVELS_EXTERNAL_URL;
        Preferences::LEVELS_EXTERNAL_URL = "../../server/qmk/assets/";
        game->sc->setService("backend", backend);
        game->sc->setService("player", player);
        player->setPlayerController(playerController);
        auto& state = playerController->playerStateModel;
        // The list has to be there before the loop pushes cards through it. Each card goes into
        // both the card list and the goods table, with the same count.
        state.cards = game::core::services::Player::CardList{};
        state.virtualGoods = Object::object();
        for (const auto& [code, count] : owned) {
            auto card = std::make_shared<game::core::services::Card>();
            card->shortCode = code;
            card->quantity = count;
            card->tags = {"card", "booster"};
            state.cards->push_back(card);
            state.virtualGoods[code] = count;
        }
        // `earned` stays null until the points event arrives, and the test waits for exactly that
        // change.
        game->bus->addEventListener(
            GameEvent::POINTS_EARNED, *this, "earned",
            [this](platform::events::Event& e) { earned = std::any_cast<Object>(e.data()); });
        game->bus->addEventListener(GameEvent::LOAD_MAP, *this, "map", [this] { ++loadMaps; });
    }
    void TearDown() override {
        // SetUp can skip before the game exists, and TearDown still runs then, hence the check.
        // The event must go out before the reset below, since the bus belongs to the game.
        if (game) game->bus->dispatchEventWith(GameEvent::NEW_CONTROLLER_IN_CHARGE);
        Preferences::LEVELS_EXTERNAL_URL = savedExternal;
        game.reset();
        (void)game::core::services::Analytics::takeHeldState();
    }
    // Searches the chapters in order and returns the first level with this id. A level without an
    // id counts as "", and an unknown id gives an empty Object.
    Object entry(const std::string& id) const {
        for (const auto& chapter : configuration)
            for (const auto& level : chapter["levels"])
                if (level.value("id", "") == id) return level;
        return {};
    }
    // Waits for a condition by stepping frames and not by sleeping. It asks before each frame, so
    // a condition that already holds costs none, and once more after the last. Pending loads get
    // up to five seconds before each step, so that a slow disk does not use up the frame budget.
    bool settle(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            shot.app->host().waitForLoads(std::chrono::seconds(5));
            shot.app->step(1);
        }
        return done();
    }
    // Null until the level has made its game controller, and also when that controller is of
    // another mode. `view`, `model` and `booster` go through it unchecked, so they may be called
    // only once the level has started.
    gameplay::HiddenObjectController* mode() const {
        return level ? dynamic_cast<gameplay::HiddenObjectController*>(level->gameController().get())
                     : nullptr;
    }
    gameplay::HiddenObjectView& view() const { return *mode()->hoView(); }
    gameplay::HiddenObjectModel& model() const { return *mode()->hoModel(); }
    // Looks a booster up by its card code. It returns a reference and so has nothing to give for
    // an unknown code; the exception fails the test and names the code.
    gameplay::GenericBooster& booster(const std::string& code) const {
        for (const auto& b : mode()->model->boostersInstances)
            if (auto* made = dynamic_cast<gameplay::GenericBooster*>(b.get());
                made && made->shortCode == code)
                return *made;
        throw std::runtime_error("no booster " + code);
    }
    // A tap on the icon, and the server's yes to the card's first use.
    void useCard(const std::string& code) {
        const auto& b = booster(code);
        const auto at = shot.app->nativeCentreOf(*b.view);
        const auto asked = backend->consumed.size();
        shot.app->tapAt(at.x, at.y);
        ASSERT_EQ(backend->consumed.size(), asked + 1) << code << ": the first use asks the server";
        ASSERT_TRUE(backend->answer());
        shot.app->step(1);
    }
    // The object's middle may be transparent or covered, so a point that a tap reaches is looked
    // up first and then turned from stage units into native pixels.
    void tapObject(const std::string& name) {
        const auto at = test_support::pointOnObject(view(), name);
        ASSERT_TRUE(at) << "no point of " << name << " a tap reaches";
        const auto native = shot.app->stage()->stageToNative(*at);
        shot.app->tapAt(native.x, native.y);
    }
    // Gives 0 for a card used up and for one no longer in the list, so the check at the end holds
    // either way.
    int ownedNow(const std::string& code) const {
        for (const auto& card : *playerController->playerStateModel.cards)
            if (card && card->shortCode == code) return card->quantity;
        return 0;
    }

    // Declared before `game`, which is built on it: members are destroyed in reverse order, so the
    // app outlives the game.
    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<test_support::ScriptedBackend> backend =
        std::make_shared<test_support::ScriptedBackend>();
    std::shared_ptr<game::core::services::Player> player = std::make_shared<game::core::services::Player>();
    std::shared_ptr<game::core::modules::player::PlayerController> playerController =
        std::make_shared<game::core::modules::player::PlayerController>();
    // The counts differ on purpose of the last check, which expects one less of each: 2 becomes 1,
    // 3 becomes 2 and 1 becomes 0.
    const std::vector<std::pair<std::string, int>> owned = {{"BOOSTER_HINT_2", 2},
                                                            {"BOOSTER_GLOW_1", 1},
                                                            {"BOOSTER_SILHOUETTE", 1},
                                                            {"BOOSTER_HOVERGLOW_10_1", 3},
                                                            {"BOOSTER_STOP_TIME_5_1", 1}};
    Object configuration;
    std::string savedExternal;
    std::shared_ptr<GameLevelController> level;
    Object earned;
    int loadMaps = 0;
};

TEST_F(HiddenObjectBoostersLevelRunTest, Level0002IsPlayedToItsResultsWithEveryBoosterUsed) {
    Object chosen = Object::array();
    for (const auto& [code, count] : owned)
        chosen.push_back({{"shortCode", code}, {"quantity", count}, {"tags", {"card", "booster"}}});
    level = std::make_shared<GameLevelController>(Object{{"levelData", entry("00_02")}, {"boosters", chosen}},
                                                  GameLevelController::Options{});
    level->start();
    // `mode()` is null while the level loads, so it is tested before its state is asked for. If
    // the wait fails, the level's own refusal is printed.
    ASSERT_TRUE(settle([&] { return mode() && mode()->currentState(); }))
        << level->refusal().value_or("no refusal");
    EXPECT_FALSE(mode()->tutorialMode) << "the gameplay tutorials are done";
    ASSERT_EQ(mode()->model->boostersInstances.size(), owned.size());

    // PLAY on the start popup, as the player presses it.
    ASSERT_TRUE(settle([&] { return view().startPopup && view().startPopup->stage(); }));
    shot.app->advance(800); // the popup's entrance
    const auto play = view().startPopup->playButton();
    ASSERT_TRUE(play);
    const auto at = shot.app->nativeCentreOf(*play);
    shot.app->tapAt(at.x, at.y);
    ASSERT_TRUE(settle(
        [&] { return dynamic_cast<gameplay::HiddenObjectPlayingState*>(mode()->currentState().get()); }));
    shot.app->advance(800); // the labels take their names, the thumbnails arrive
    auto& m = model();
    ASSERT_GT(m.getNumObjectsToFind(), 0);

    // The hint card: the first target on show pulses, and a tap on it (grown) finds it.
    const auto first = gameplay::targetsOnShow(m).front();
    useCard("BOOSTER_HINT_2");
    shot.app->advance(250);
    EXPECT_GT(view().scene()->objectPicture(first)->scaleX(), 1.05);
    tapObject(first);
    EXPECT_EQ(m.numObjectsFound, 1);
    shot.app->advance(700);

    // The glow: every target on show at once.
    const auto onShow = gameplay::targetsOnShow(m);
    useCard("BOOSTER_GLOW_1");
    shot.app->advance(250);
    for (const auto& name : onShow)
        EXPECT_GT(view().scene()->objectPicture(name)->scaleX(), 1.05) << name;
    // The pulses get time to end before the next card is used.
    shot.app->advance(1500);

    // The silhouette, the hover glow under the mouse pointer and the frozen clock.
    useCard("BOOSTER_SILHOUETTE");
    EXPECT_DOUBLE_EQ(view().labels()->silhouetteTime, 0.25);
    useCard("BOOSTER_HOVERGLOW_10_1");
    const auto next = test_support::labelledNames(view()).front();
    const auto on = test_support::pointOnObject(view(), next);
    ASSERT_TRUE(on);
    const auto native = shot.app->stage()->stageToNative(*on);
    // Hover is a pointer move with no button down. The point lies on a labelled object, and the
    // step after it lets the scene react before the filter is read.
    shot.app->inject({Kind::Hover, 0, native.x, native.y});
    shot.app->step(1);
    const auto picture = view().scene()->objectPicture(next);
    ASSERT_TRUE(picture);
    EXPECT_NE(dynamic_cast<const platform::display::GlowFilter*>(picture->filter().get()), nullptr);
    useCard("BOOSTER_STOP_TIME_5_1");
    shot.app->advance(300);
    EXPECT_LT(m.getTime(), 0) << "the clock stands still";
    ASSERT_TRUE(shot.save("hidden_object_boosters_in_play.png"));

    // The rest found with taps, to the finish and its results.
    while (!m.hasCompleted()) {
        const auto names = test_support::labelledNames(view());
        ASSERT_FALSE(names.empty()) << "after " << m.numObjectsFound << " finds";
        const int before = m.numObjectsFound;
        tapObject(names.front());
        ASSERT_EQ(m.numObjectsFound, before + 1) << names.front();
        shot.app->advance(600);
    }
    ASSERT_TRUE(settle([&] { return !earned.is_null(); }, 300)) << "the results after the 1.5 s wait";
    EXPECT_NE(dynamic_cast<gameplay::FinishState*>(mode()->currentState().get()), nullptr);
    EXPECT_EQ(earned["level"], "00_02");
    EXPECT_EQ(earned["score"], m.finalPoints);
    EXPECT_EQ(m.finalPoints, m.timePoints + m.itemPoints + gameplay::FinishState::POINTS_PER_HINT)
        << "no hint button pressed: the bonus stays";

    // This order has to follow the `useCard` calls above. The hint card is good for two uses but
    // was used once, and it appears once here.
    std::vector<std::string> expected;
    for (const char* code : {"BOOSTER_HINT_2", "BOOSTER_GLOW_1", "BOOSTER_SILHOUETTE",
                             "BOOSTER_HOVERGLOW_10_1", "BOOSTER_STOP_TIME_5_1"})
        expected.emplace_back(code);
    EXPECT_EQ(backend->consumed, expected) << "each card consumed once, in the order of use";
    for (const auto& [code, count] : owned)
        EXPECT_EQ(ownedNow(code), count - 1) << code;
    EXPECT_EQ(loadMaps, 0);
    shot.app->advance(3000);
    ASSERT_TRUE(shot.save("hidden_object_boosters_results.png"));
}

} // namespace
