// The map's controller and states driven through the view's events, with the real services of
// the container (popups, game progress, player state) over a small configuration, and stand-ins
// for the backend (its promotions answer at once) and the advertising network.
#include "core/bootstrap/RuntimeScope.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/di/ServiceContainerDependencies.h"
#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/boostersSelection/BoostersSelectionController.h"
#include "core/modules/boostersSelection/BoostersSelectionView.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/modules/map/events/MapEvent.h"
#include "core/modules/map/popups/LevelSelectionView.h"
#include "core/modules/map/popups/PrePlayView.h"
#include "core/modules/map/states/MapStandByState.h"
#include "core/modules/player/PlayerController.h"
#include "core/preferences/Preferences.h"
#include "core/services/ads/Ads.h"
#include "core/services/backend/Backend.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/player/Player.h"
#include "core/services/popup/Popup.h"
#include "core/settings/Settings.h"
#include "platform/controls/PopUpManager.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/TempFolder.h"
#include "theme/components/ChapterSelector.h"
#include "tools/contentgen/Atlas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace game::core;
using modules::map::MapController;
using modules::map::MapEvent;
using modules::map::MapView;
using platform::Object;

// Never connects, since start() does nothing. The promotions callback runs inside the call itself
// with whatever promos holds at that moment, so a test fills promos before it starts the map.
class FakeBackend : public services::Backend {
public:
    using Backend::Backend;
    void start() override {}
    void getPlayerPromos(Callback callback) override {
        if (callback) callback(promos);
    }
    Object promos = Object::array();
};

// Plays nothing and only records the locations it was asked to show or cache; videoReady decides
// what the game is told about an available video.
class FakeAds : public services::Ads {
public:
    using Ads::Ads;
    bool hasVideoReward(const std::string&) override { return videoReady; }
    void showRewardedVideo(const std::string& location) override { shown.push_back(location); }
    void cacheVideoReward(const std::string& location) override { cached.push_back(location); }
    bool videoReady = false;
    std::vector<std::string> shown, cached;
};

Object level(const std::string& id, const std::string& type) {
    // Only "puzzle" gets a piece grid. The other types used here, "ho" and "7Diff", share the list
    // of object counts.
    Object step = type == "puzzle" ? Object{{"points", 0}, {"pieces", 6}, {"columns", 12}, {"rows", 6}}
                                   : Object{{"points", 0}, {"objects", {4, 0, 0, 0, 0}}};
    return {{"id", id},
            {"type", type},
            {"name", "level" + id},
            {"assets", "levels/x.qmv"},
            {"rulesToPlay", {{"minStars", 0}}},
            {"difficulty", Object::array({step})}};
}

// Two chapters, the second waiting for the first's last level, and a disabled third.
Object configuration() {
    // The layout has three strips, which matches the three levels of chapter 00, the one whose
    // popup the tests build.
    auto chapter = [](const std::string& id, Object levels) {
        return Object{{"id", id},
                      {"name", "chapter" + id},
                      {"layout", "LAYOUT_TYPE_3_1"},
                      {"screenshot", "nowhere/" + id + ".jpg"},
                      {"levels", std::move(levels)}};
    };
    Object soon = chapter("02", Object::array());
    soon["isDisabled"] = true;
    soon["comingSoonUrl"] = {{"en_EN", "nowhere/soon.png"}, {"es_ES", "nowhere/soon.png"}};
    return Object::array(
        {chapter("00", Object::array({level("00_01", "ho"), level("00_02", "ho"), level("00_03", "7Diff")})),
         chapter("01", Object::array({level("01_01", "puzzle")})), soon});
}

// Builds a real service container around the two fakes and keeps it for one test. Tests start the
// map with startMap(), drive it by events sent from its view or by direct calls on the controller,
// let the work run with settle(), and then read the result from loads_, the popups or the view.
// Several tests run more than one round in a fixture, so they dispose the map and clean up between
// rounds themselves.
class MapStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sc_ = std::make_shared<di::ServiceContainerBuilder>();
        sc_->setSettings(std::make_shared<settings::Settings>(Object::object(), nullptr));
        // The two factories are replaced before setClasses() and init(), so the container hands
        // out the fakes under the usual service ids. The getAs<FakeBackend> and getAs<FakeAds>
        // below rely on that. The further template arguments name the services each constructor
        // takes.
        auto classes = di::ServiceContainerDependencies::classes();
        classes["com.Orvanta.core.services.backend.Backend"] =
            di::factoryOf<FakeBackend, services::NetworkStatus>();
        classes["com.Orvanta.core.services.ads.Ads"] =
            di::factoryOf<FakeAds, services::Sound, services::Backend>();
        sc_->setClasses(classes);
        sc_->init();
        // The controllers created from here on take no container as an argument, so it has to be
        // published before the first of them is made.
        bootstrap::RuntimeScope::publishContainer(sc_);
        backend_ = sc_->getAs<FakeBackend>("backend");
        ads_ = sc_->getAs<FakeAds>("ads");
        bus_ = sc_->getAs<services::EventManager>("event_manager");
        popup_ = sc_->getAs<services::Popup>("popup");
        // root_ is both on the stage and the display service's container, which is why the tests
        // expect the map view to have root_ as its parent.
        runtime_.stage()->addChild(root_);
        sc_->getAs<services::Display>("display")->setDisplayContainer(root_);
        gameState_ = std::make_shared<modules::gameState::GameStateController>();
        ASSERT_TRUE(gameState_->readConfiguration(configuration().dump()));
        sc_->getAs<services::GameState>("gameState")->setGameStateController(gameState_);
        player_ = std::make_shared<modules::player::PlayerController>();
        sc_->getAs<services::Player>("player")->setPlayerController(player_);
        // Plenty for any level. The tests put the normal price at 20: 19 is refused, and 10 is
        // just enough when a promotion halves it.
        player_->playerStateModel.energy = 100;
        // Stands in for the gameplay side: each request to load a level is kept in order, so the
        // tests can count the starts and read their data. The cast throws if the event ever
        // carries something other than an Object.
        bus_->addEventListener(events::GameEvent::LOAD_LEVEL, *root_, "test",
                               [this](platform::events::Event&, const std::any& d) {
                                   loads_.push_back(std::any_cast<Object>(d));
                               });
        // The table is static and ownAcceptedBooster() changes it, so a copy is kept and put back
        // in TearDown(). Otherwise the change would leak into later tests of the same process.
        savedTypes_ = modules::gameplay::GameLevelController::GAMEPLAY_TYPES;
    }
    void TearDown() override {
        modules::gameplay::GameLevelController::GAMEPLAY_TYPES = savedTypes_;
        // Tests that work in rounds have already disposed and released their map, so map_ may be
        // null here.
        if (map_) map_->dispose();
        map_.reset();
        root_->removeChildren(platform::display::Removal::Dispose);
    }

    // Creates a new controller every time. A return from a level is a different path: there the
    // test calls start() again on the controller it already has.
    void startMap() {
        map_ = std::make_shared<MapController>();
        map_->start();
        settle();
    }
    // One pass finishes pending loads, delivers their results and runs a frame. Several passes are
    // needed because a result delivered in one pass can set off work that only completes in the
    // next.
    void settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            runtime_.host().waitForLoads();
            runtime_.host().pump();
            runtime_.runFrames(1);
        }
    }
    // The player owns `quantity` of a booster that the "ho" mode accepts.
    void ownAcceptedBooster(int quantity) {
        modules::gameplay::GameLevelController::GAMEPLAY_TYPES["ho"] =
            modules::gameplay::GameplayType{{}, {{"BOOSTER_HINT_4", true}, {"BOOSTER_OFF", false}}};
        auto hint = std::make_shared<services::Card>();
        hint->shortCode = "BOOSTER_HINT_4";
        hint->tags = {"card", "booster"};
        hint->quantity = quantity;
        auto other = std::make_shared<services::Card>();
        other->shortCode = "BOOSTER_OFF";
        other->tags = {"card", "booster"};
        other->quantity = 3;
        // The hint card comes second on purpose or not, but a test reads it back as index 1, so
        // keep this order.
        player_->playerStateModel.cards = modules::player::PlayerStateModel::CardList{other, hint};
    }
    // Sends the event from the view, as a tap would. std::any keeps the exact type, so callers
    // wrap level and chapter ids in std::string; a bare literal would travel as a const char* and
    // no longer be a string to the receiver.
    void onView(const char* type, std::any data = {}, bool bubbles = true) {
        map_->view->dispatchEventWith(type, bubbles, std::move(data));
    }
    // Counts every popup the stage's manager holds, so tests compare with a count taken beforehand
    // rather than with a fixed number.
    [[nodiscard]] int alertsShown() const {
        return platform::controls::PopUpManager::of(*runtime_.stage()).popUpCount();
    }
    // Null has two meanings here: no popup is active, or the active one has content of another
    // type.
    template <class T> [[nodiscard]] T* shownPopup() const {
        const auto& active = popup_->activePopUp();
        return active ? dynamic_cast<T*>(active->content.get()) : nullptr;
    }

    // Declared first, so it is constructed before the sprite in root_ and destroyed after
    // everything else in the fixture.
    test_support::HeadlessRuntime runtime_;
    std::shared_ptr<di::ServiceContainerBuilder> sc_;
    std::shared_ptr<FakeBackend> backend_;
    std::shared_ptr<FakeAds> ads_;
    std::shared_ptr<services::EventManager> bus_;
    std::shared_ptr<services::Popup> popup_;
    std::shared_ptr<platform::display::Sprite> root_ = platform::display::Sprite::create();
    std::shared_ptr<modules::gameState::GameStateController> gameState_;
    std::shared_ptr<modules::player::PlayerController> player_;
    std::shared_ptr<MapController> map_;
    std::vector<Object> loads_;
    modules::gameplay::GameplayTypeTable savedTypes_;
};

TEST_F(MapStatesTest, TheFirstStartShowsTheMapWithItsChaptersAndMakesItsQueueTheActiveOne) {
    startMap();
    ASSERT_TRUE(map_->view->rendered());
    EXPECT_EQ(map_->view->parent(), root_.get());
    EXPECT_EQ(popup_->activeQueue(), services::Popup::MAP_QUEUE);
    // The disabled chapter, which has no levels, still gets its place on the map.
    ASSERT_EQ(map_->view->chapters().size(), 3u);
    // Only the first chapter is open: the second waits for the first's last level.
    EXPECT_FALSE(map_->view->chapters()[0]->locked());
    EXPECT_TRUE(map_->view->chapters()[1]->locked());
    EXPECT_NE(map_->view->topPanel(), nullptr);
}

TEST_F(MapStatesTest, ALevelWithoutChoosableBoostersStartsAtOnceWithAnEmptyBoosterList) {
    // Owned but not accepted, or accepted but not owned: straight to the level.
    startMap();
    ownAcceptedBooster(0);
    onView(MapEvent::SHOW_PRE_PLAY_POPUP, std::string("00_01"));
    settle();
    ASSERT_EQ(loads_.size(), 1u);
    EXPECT_EQ(loads_[0]["levelData"]["id"], "00_01");
    EXPECT_EQ(loads_[0]["boosters"], Object::array());
    EXPECT_FALSE(loads_[0].contains("isChallenge"));
    EXPECT_FALSE(map_->view->rendered()); // the view was emptied for the level
}

TEST_F(MapStatesTest, TooLittleEnergyOnEveryPathShowsTheAlertAndStartsNothing) {
    struct Case {
        const char* path;
        bool videoReady;
    };
    for (const Case c :
         {Case{MapEvent::SHOW_PRE_PLAY_POPUP, false}, Case{MapEvent::SHOW_PRE_PLAY_POPUP, true}}) {
        SCOPED_TRACE(c.videoReady ? "with a video" : "without a video");
        ads_->videoReady = c.videoReady;
        // One unit below the price of 20.
        player_->playerStateModel.energy = 19;
        startMap();
        // Taken anew in each round and after the map has started, so only alerts raised by the
        // steps below count.
        const int before = alertsShown();
        onView(c.path, std::string("00_01"));
        settle();
        EXPECT_TRUE(loads_.empty());
        EXPECT_EQ(alertsShown(), before + 1);
        // These two calls skip the view's event and enter the controller directly, as an already
        // open popup could. Each entry checks the energy itself and raises its own alert, which
        // makes three with the one above.
        map_->selectBoosters("00_01");
        map_->loadLevel("00_01");
        settle();
        EXPECT_TRUE(loads_.empty());
        EXPECT_EQ(alertsShown(), before + 3);
        platform::controls::PopUpManager::of(*runtime_.stage())
            .removeAllPopUps(platform::display::Removal::Dispose);
        map_->dispose();
        map_.reset();
    }
}

// The discount works as a factor on the price of 20, not as the share taken off. 0.5 gives 20 *
// 0.5 = 10, so 10 units start the level and 9 do not. 1 leaves the price at 20, so 19 is refused.
// -0.5 gives -10, so even a player with no energy can start.
TEST_F(MapStatesTest, AnEnergyPromotionLowersWhatALevelNeeds) {
    struct Case {
        double discount;
        int energy;
        bool starts;
    };
    for (const Case c : {Case{0.5, 10, true}, Case{0.5, 9, false}, Case{1, 19, false}, Case{-0.5, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.discount) + " / " + std::to_string(c.energy));
        // The rounds share one fixture, so a start from the previous round would otherwise be
        // counted again.
        loads_.clear();
        // Set before the map starts, because the fake answers at once with the value it has when
        // asked.
        backend_->promos = Object::array(
            {Object{{"type", "energy"}, {"data", {{"action", "discount"}, {"discount", c.discount}}}}});
        player_->playerStateModel.energy = c.energy;
        startMap();
        map_->loadLevel("00_01");
        settle();
        EXPECT_EQ(loads_.size(), c.starts ? 1u : 0u);
        platform::controls::PopUpManager::of(*runtime_.stage())
            .removeAllPopUps(platform::display::Removal::Dispose);
        map_->dispose();
        map_.reset();
    }
}

TEST_F(MapStatesTest, ALevelThatIsNotPlayableNowIsRefusedWhateverAStalePopupOffered) {
    startMap();
    const int before = alertsShown();
    // 00_02 needs 00_01 played; 01_01 needs the whole first chapter; 09_09 does not exist.
    for (const char* level : {"00_02", "01_01", "09_09", "junk"}) {
        onView(MapEvent::SHOW_PRE_PLAY_POPUP, std::string(level));
        map_->loadLevel(level);
        map_->selectBoosters(level);
    }
    settle();
    EXPECT_TRUE(loads_.empty());
    // Four levels through three entries each, the event and the two direct calls, and every
    // refusal raises its own alert: 4 * 3 = 12.
    EXPECT_EQ(alertsShown(), before + 12);
    // Once 00_01 has a score, 00_02 plays.
    gameState_->addLevelScore("00_01", 300000);
    // The map is not restarted after the score was added, so whether a level is playable has to be
    // worked out at the time of the call, not remembered from the start.
    map_->loadLevel("00_02");
    settle();
    ASSERT_EQ(loads_.size(), 1u);
    EXPECT_EQ(loads_[0]["levelData"]["id"], "00_02");
}

TEST_F(MapStatesTest, OwnedAcceptedBoostersLeadThroughThePrePlayPopup) {
    startMap();
    // The cards are given after the map started, so the choice between popup and direct start must
    // read the player's cards when the event arrives.
    ownAcceptedBooster(1);
    onView(MapEvent::SHOW_PRE_PLAY_POPUP, std::string("00_01"));
    settle();
    EXPECT_TRUE(loads_.empty());
    auto* preplay = shownPopup<modules::map::PrePlayView>();
    ASSERT_NE(preplay, nullptr);
    EXPECT_EQ(preplay->levelId(), "00_01");
    // Play: after the energy-spend animation the level starts, once, without boosters.
    preplay->dispatchEventWith(MapEvent::LOAD_LEVEL, true, std::string("00_01"));
    // A second tap before the first has been carried out. It must not queue another start, which
    // the single entry in loads_ confirms.
    preplay->dispatchEventWith(MapEvent::LOAD_LEVEL, true, std::string("00_01"));
    settle();
    ASSERT_EQ(loads_.size(), 1u);
    EXPECT_EQ(loads_[0]["boosters"], Object::array());
    auto* state = dynamic_cast<modules::map::MapStandByState*>(map_->state.get());
    ASSERT_NE(state, nullptr);
    // The state must let go of the popup once the level starts, or it would keep pointing at a
    // view that is no longer in use.
    EXPECT_EQ(state->prePlayView(), nullptr);
}

TEST_F(MapStatesTest, TheBoostersSelectionResultStartsTheLevelWithTheChosenCards) {
    startMap();
    ownAcceptedBooster(2);
    onView(MapEvent::SHOW_PRE_PLAY_POPUP, std::string("00_01"));
    settle();
    auto* preplay = shownPopup<modules::map::PrePlayView>();
    ASSERT_NE(preplay, nullptr);
    preplay->dispatchEventWith(MapEvent::SELECT_BOOSTERS, true, std::string("00_01"));
    settle();
    auto* selection = shownPopup<modules::boostersSelection::BoostersSelectionView>();
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->cards.size(), 1u); // the accepted card only
    player_->playerStateModel.energy = 0;   // no second energy check on this path
    selection->chooseCard(selection->cards[0]);
    selection->chooseCard(selection->cards[0]);
    // The card has two units, so the first two choices succeed and this third one has nothing to
    // take.
    selection->chooseCard(selection->cards[0]); // no unit left
    settle(40);
    selection->play();
    settle();
    ASSERT_EQ(loads_.size(), 1u);
    // One entry per chosen unit, not one entry with a quantity of 2.
    ASSERT_EQ(loads_[0]["boosters"].size(), 2u);
    EXPECT_EQ(loads_[0]["boosters"][0]["shortCode"], "BOOSTER_HINT_4");
    // The player's own card keeps its units.
    EXPECT_EQ((*player_->playerStateModel.cards)[1]->quantity, 2);
}

TEST_F(MapStatesTest, AChapterTapOpensItsPopupAndADisabledOneTheComingSoonPicture) {
    startMap();
    // No settle() follows: the popup has to be active by the time the dispatch returns.
    onView(MapEvent::LOAD_CHAPTER, std::string("00"));
    auto* chapter = shownPopup<modules::map::LevelSelectionView>();
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(map_->view->levelSelectionView.get(), chapter);
    // A count of playable levels, not an index: with nothing played only 00_01 is open, which
    // gives 1.
    EXPECT_EQ(chapter->chapter()["lastAllowedLevel"], 1);
    // The configuration above has no totalStars, so this value is added to the level data on its
    // way to the popup.
    EXPECT_EQ(chapter->chapter()["levels"][0]["totalStars"], 5);

    onView(MapEvent::LOAD_CHAPTER, std::string("02"));
    EXPECT_NE(shownPopup<modules::map::LevelSelectionDisabledView>(), nullptr);
    // A chapter the configuration does not know opens nothing and leaves the map usable.
    onView(MapEvent::LOAD_CHAPTER, std::string("77"));
    // Opening a popup may lock the view; a failed opening must leave no lock behind, or the map
    // would stop reacting.
    EXPECT_EQ(map_->view->lockedCount(), 0u);
}

TEST_F(MapStatesTest, AReturnFromALevelShowsTheMapAgainWithFreshStarsLevelAndCoins) {
    startMap();
    map_->loadLevel("00_01");
    settle();
    ASSERT_EQ(loads_.size(), 1u);
    EXPECT_FALSE(map_->view->rendered());
    // Detaches the children without disposing them, because the same controller and view have to
    // appear again after the second start().
    root_->removeChildren();
    gameState_->addLevelScore("00_01", 900000);
    // The score's reply brought experience and coins, which raise no event of their own.
    player_->playerStateModel.experience = 200;
    player_->playerStateModel.coins = 777;
    // The same controller starts a second time. This path has to attach the view again and read
    // the player and the scores anew.
    map_->start();
    settle();
    EXPECT_EQ(map_->view->levelText(), "3");
    EXPECT_EQ(map_->view->coinsText(), "777");
    ASSERT_TRUE(map_->view->rendered());
    EXPECT_EQ(map_->view->parent(), root_.get());
    ASSERT_EQ(map_->view->chapters().size(), 3u);
    EXPECT_NE(map_->view->chapters()[0]->starsLabel(), nullptr);
}

TEST_F(MapStatesTest, AnUpdateOfThePlayerReachesTheTopBarAndAsksForAVideoOnceWhenEnergyIsShort) {
    startMap();
    player_->playerStateModel.energy = 5;
    // Two updates with too little energy, of which only the first carries coins. The request for a
    // video must be made once for both, so the list of cached locations below holds a single
    // entry.
    bus_->dispatchEventWith("modules.player.events.updated_energy", true,
                            Object{{"energy", {{"total", 5}}}, {"coins", {{"total", 321}}}});
    bus_->dispatchEventWith("modules.player.events.updated_energy", true, Object{{"energy", {{"total", 5}}}});
    settle();
    EXPECT_EQ(map_->view->energyText(), "5");
    EXPECT_EQ(ads_->cached, std::vector<std::string>({"EnergyReward"}));
    // After the map is gone, nothing is done for it.
    map_->dispose();
    bus_->dispatchEventWith("modules.player.events.updated_energy", true, Object{{"energy", {{"total", 7}}}});
    map_.reset();
}

// The first chapter's strip atlas (three plain strips) in a folder that stands for the levels
// base path while it lives.
class StripFiles {
public:
    StripFiles() : before_(preferences::Preferences::LEVELS_BASE_URL) {
        contentgen::AtlasBuilder atlas;
        for (int i = 1; i <= 3; ++i) {
            // The second strip is narrower, and the layout's positions make up for it: 32 + 1065 /
            // 2 = 564.5 and 85 + 958 / 2 = 564, so the strips share practically the same centre.
            contentgen::Canvas strip(i == 2 ? 958 : 1065, 238);
            atlas.add(std::to_string(i), std::move(strip));
        }
        // The picture and the XML are read from the atlas only after it has been built.
        atlas.build();
        const auto dir = folder_.path() / "levels" / "00" / "atlas";
        std::filesystem::create_directories(dir);
        const auto jpeg = atlas.picture().jpeg();
        // Binary mode keeps the JPEG bytes unchanged on every platform. The stream is a temporary,
        // so the file is closed at the end of this statement, before anything can load it.
        std::ofstream(dir / "SelectionLevel.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        std::ofstream(dir / "SelectionLevel.xml") << atlas.xml("SelectionLevel.jpg");
        // The closing slash is needed because the value is used as a prefix to which the rest of
        // the path is added.
        preferences::Preferences::LEVELS_BASE_URL = folder_.path().string() + "/";
    }
    ~StripFiles() { preferences::Preferences::LEVELS_BASE_URL = before_; }
    // A copy would restore the path a second time, possibly while another object still needs its
    // own.
    StripFiles(const StripFiles&) = delete;
    StripFiles& operator=(const StripFiles&) = delete;

private:
    test_support::TempFolder folder_;
    std::string before_;
};

TEST_F(MapStatesTest, TheChapterPopupLocksTheLevelsNotPlayableYetAndOpensTheOneJustReached) {
    StripFiles files;
    // lastAllowed counts the playable levels, levelToOpen is the index of the strip whose padlock
    // is about to open, or -1 for none, and overlaid tells for each strip whether its dark cover
    // is still on. With one level played, two are playable, but strip 1 is still covered because
    // its padlock opens only now. Once that has happened in this run, the index becomes -1 and the
    // cover is gone from the start.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, double>> scores;
        bool openedBefore;
        int lastAllowed;
        int levelToOpen;
        std::vector<bool> overlaid;
    };
    const std::vector<Case> cases = {
        {"a new chapter", {}, false, 1, 0, {true, true, true}},
        {"one level played", {{"00_01", 300000}}, false, 2, 1, {false, true, true}},
        {"its padlock already opened in this run", {{"00_01", 300000}}, true, 2, -1, {false, false, true}},
        {"every level played",
         {{"00_01", 300000}, {"00_02", 300000}, {"00_03", 300000}},
         false,
         3,
         -1,
         {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This set is static and outlives the popups, so each round has to begin with it empty.
        modules::map::LevelSelectionView::unlockAnimatedLevels.clear();
        if (c.openedBefore) modules::map::LevelSelectionView::unlockAnimatedLevels.insert("00_02");
        // A new controller drops the scores of the previous round. It is handed to the service
        // before startMap(), so the new map sees only this round's progress.
        gameState_ = std::make_shared<modules::gameState::GameStateController>();
        ASSERT_TRUE(gameState_->readConfiguration(configuration().dump()));
        for (const auto& [level, score] : c.scores)
            gameState_->addLevelScore(level, score);
        sc_->getAs<services::GameState>("gameState")->setGameStateController(gameState_);
        startMap();
        // The listener is added after the map has started, so the map's own appearance is not
        // counted. It captures a local of this round by reference, which is one more reason to
        // dispose the map before the round ends.
        int announced = 0;
        map_->view->addEventListener(events::ViewEvent::VIEW_ON_STAGE, *root_, "count",
                                     [&announced] { ++announced; });
        onView(MapEvent::LOAD_CHAPTER, std::string("00"));
        auto* chapter = shownPopup<modules::map::LevelSelectionView>();
        ASSERT_NE(chapter, nullptr);
        settle(10);
        ASSERT_TRUE(chapter->built());
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(chapter->chapter()["lastAllowedLevel"], c.lastAllowed);
        EXPECT_EQ(chapter->levelToOpen(), c.levelToOpen);
        ASSERT_EQ(chapter->levelStrips().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // A mask exists for every strip. Having a parent means it still covers the strip;
            // without one it has been taken off or was never put on.
            EXPECT_EQ(chapter->levelStripsDisabledMasks()[i]->parent() != nullptr, c.overlaid[i])
                << "strip " << i;
            // Only playable strips answer taps.
            EXPECT_EQ(chapter->levelStrips()[i]->hasEventListener("touch"), int(i) < c.lastAllowed)
                << "strip " << i;
        }
        map_->dispose();
        map_.reset();
        root_->removeChildren(platform::display::Removal::Dispose);
    }
}

TEST_F(MapStatesTest, AChapterWithoutStripsStillAnnouncesItselfAndShowsANotice) {
    // No strip files at all (the loader answers with nothing), then a layout nobody knows.
    struct Case {
        const char* what;
        const char* layout;
        bool files;
    };
    for (const Case c :
         {Case{"files missing", "LAYOUT_TYPE_3_1", false}, Case{"unknown layout", "LAYOUT_X", true}}) {
        SCOPED_TRACE(c.what);
        // Held by pointer so that only the second case has strip files; in the first the base path
        // stays as it was. It lives until the end of the round, which covers the loading.
        std::unique_ptr<StripFiles> files;
        if (c.files) files = std::make_unique<StripFiles>();
        auto config = configuration();
        config[0]["layout"] = c.layout;
        gameState_ = std::make_shared<modules::gameState::GameStateController>();
        ASSERT_TRUE(gameState_->readConfiguration(config.dump()));
        sc_->getAs<services::GameState>("gameState")->setGameStateController(gameState_);
        startMap();
        // announced counts the popup reporting itself on stage, landed counts finished strip
        // animations. Without strips the first must still come once and the second not at all.
        int announced = 0, landed = 0;
        map_->view->addEventListener(events::ViewEvent::VIEW_ON_STAGE, *root_, "count",
                                     [&announced] { ++announced; });
        map_->view->addEventListener(events::ViewEvent::ANIMATION_END, *root_, "landed",
                                     [&landed] { ++landed; });
        onView(MapEvent::LOAD_CHAPTER, std::string("00"));
        auto* chapter = shownPopup<modules::map::LevelSelectionView>();
        ASSERT_NE(chapter, nullptr);
        settle(10);
        EXPECT_TRUE(chapter->built());
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(landed, 0);
        EXPECT_TRUE(chapter->levelStrips().empty());
        // The close button must exist even without strips, or the player could not leave the
        // popup.
        EXPECT_NE(chapter->getChildByName(modules::map::LevelSelectionView::CLOSE), nullptr);
        EXPECT_EQ(map_->view->lockedCount(), 0u);
        map_->dispose();
        map_.reset();
        root_->removeChildren(platform::display::Removal::Dispose);
    }
}

} // namespace
