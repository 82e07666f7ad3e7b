// The game progress state: stars from points at every difficulty step of the tutorial chapter,
// the unlock rule across chapters, the configuration document's checks, the account's
// game-state record taken member by member, and the bus events that change the local copy.

#include "core/modules/gameState/GameStateController.h"

#include "core/bootstrap/RuntimeScope.h"
#include "core/events/GameEvent.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/settings/Settings.h"
#include "tools/contentgen/Documents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

using game::core::controller::Controller;
using game::core::di::ServiceContainerBuilder;
using game::core::events::GameEvent;
using game::core::modules::gameState::GameStateController;
using game::core::services::EventManager;
using platform::Object;

// The configuration document the content generator writes.
std::string generatedConfiguration() {
    // Written out as text, because readConfiguration() takes the raw document and does the parsing
    // and checking itself.
    return contentgen::configuration().dump();
}

// Gives each test a container with one real service, the event bus, and a controller that has
// already read the generated configuration. The container is installed through a static setter
// shared by controllers, so it has to be in place before the controller is made.
class GameStateControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto sc = std::make_shared<ServiceContainerBuilder>();
        sc->setSettings(std::make_shared<game::core::settings::Settings>(Object::object(), nullptr));
        // Replaces the built-in services list, so init() creates the event bus alone.
        sc->setServicesData(Object::array({{{"id", "event_manager"},
                                            {"className", "com.Orvanta.core.services.events.EventManager"},
                                            {"unique", true},
                                            {"autoload", true}}}));
        sc->init();
        Controller::setServiceContainer(sc);
        bus = sc->getAs<EventManager>("event_manager");
        state = std::make_shared<GameStateController>();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a
        // controller without chapters.
        ASSERT_TRUE(state->readConfiguration(generatedConfiguration()));
    }
    // Swaps the whole score map and goes around the bus, so a test starts from exact scores.
    // Levels left out count as not played.
    void score(std::map<std::string, double> scores) { state->model().levelsScore = std::move(scores); }
    void send(const char* type, std::any data) {
        // The payload travels as std::any, so its exact type matters: an Object for points, a
        // std::string for tutorial and special object ids.
        GameEvent event(type, false, std::move(data));
        bus->dispatchEvent(event);
    }

    // Declared first and so destroyed last, after the controller and the bus pointer are released.
    game::core::bootstrap::RuntimeScope scope; // takes the container back
    std::shared_ptr<EventManager> bus;
    std::shared_ptr<GameStateController> state;
};

// Stars grow in a straight line between the thresholds 200000, 850000, 2000000, 3500000 and
// 5800000. For example, 210000 points are 10000 past the first threshold on a stretch of 650000,
// which gives 1 + 10000/650000. Above the last threshold the result stays at 5.
TEST_F(GameStateControllerTest, StarsFromPointsAtEveryStepOfTheTutorialChapter) {
    // Points to stars: whole at each threshold, the fraction of the way between two.
    const std::map<double, double> expected = {
        {0, 0},
        {6000, 0.03},
        {100000, 0.5},
        {199999, 199999.0 / 200000},
        {200000, 1},
        {210000, 1 + 10000.0 / 650000},
        {400000, 1 + 200000.0 / 650000},
        {850000, 2},
        {1500000, 2 + 650000.0 / 1150000},
        {2000000, 3},
        {3500000, 4},
        {5800000, 5},
        {9000000, 5},
    };
    for (const auto& [points, stars] : expected) {
        score({{"00_01", points}});
        EXPECT_NEAR(state->getLevelStars("00_01"), stars, 1e-12) << points;
    }
    // One point short has to stay below 1 and not be rounded up, because whole stars decide what
    // is unlocked.
    EXPECT_LT(GameStateController::starsForScore(199999), 1.0);

    // Every step of every level of chapter "00" is in the table above.
    std::set<double> steps;
    // Gathers the points at which the difficulty changes. A step added to the configuration fails
    // the check below until the table above has a value for it.
    for (const auto& level : (*state->getChapterData("00"))["levels"])
        for (const auto& step : level["difficulty"])
            steps.insert(step["points"].get<double>());
    for (double points : steps)
        EXPECT_TRUE(expected.contains(points)) << "no expectation for the step at " << points;

    // Extra points on a level without a score; whole stars per chapter and overall.
    score({});
    // No score is stored for this level, so the extra 850000 points alone give the 2 stars.
    EXPECT_DOUBLE_EQ(state->getLevelStars("00_02", 850000), 2);
    score({{"00_01", 850000}, {"00_02", 199999}, {"00_03", 3500000}, {"99_01", 200000}});
    // 850000 points give 2 stars, 199999 fall just short of one and add 0, and 3500000 give 4.
    EXPECT_EQ(state->getChapterStars("00"), 2 + 0 + 4);
    EXPECT_EQ(state->calculateGlobalStars(), 2 + 0 + 4 + 1); // an unlisted level counts too
    // One number per chapter in document order. The score of 99_01 counts in the global sum of 7
    // but has no place here, since the document has no such chapter.
    EXPECT_EQ(state->getChaptersStars(), (std::vector<int>{6, 0}));
    EXPECT_EQ(state->getChapterStars("07"), 0);
}

// A level opens when the stars reach its minStars, and these are counted over all chapters: 01_02
// opens through stars earned in "00". Chapter "01" also needs a score on 00_04, for which 0 is
// enough.
TEST_F(GameStateControllerTest, UnlockRuleAcrossChapters) {
    struct Case {
        const char* what;
        std::map<std::string, double> scores;
        // Number of the highest open level, counted from 1. A value of 0 means the chapter is
        // shut.
        int chapter00;
        int chapter01;
    };
    // With 850000 and 10 points there are two stars. In chapter "00" the second level asks for 1,
    // the third for 2 and the fourth for 3, so the answer is 3. In the "stays shut" case four
    // levels at 9e6 give twenty stars, yet "01" remains at 0 because 00_04 has no score.
    const Case cases[] = {
        {"nothing scored", {}, 1, 0},
        {"first level scored, no star", {{"00_01", 1000}}, 1, 0},
        {"a score of 0 still counts as played", {{"00_01", 0}}, 1, 0},
        {"first level at one star", {{"00_01", 200000}}, 2, 0},
        {"two stars, third level not yet played", {{"00_01", 850000}, {"00_02", 10}}, 3, 0},
        {"three levels but two stars", {{"00_01", 850000}, {"00_02", 10}, {"00_03", 10}}, 3, 0},
        {"three stars", {{"00_01", 850000}, {"00_02", 200000}, {"00_03", 10}}, 4, 0},
        {"last level of 00 scored with 0 opens 01",
         {{"00_01", 850000}, {"00_02", 200000}, {"00_03", 10}, {"00_04", 0}},
         4,
         1},
        {"01 stays shut while 00_04 is unplayed, whatever else",
         {{"00_01", 9e6}, {"00_02", 9e6}, {"00_03", 9e6}, {"01_01", 9e6}},
         4,
         0},
        {"01_02 needs its stars",
         {{"00_01", 850000}, {"00_02", 200000}, {"00_03", 10}, {"00_04", 10}, {"01_01", 10}},
         4,
         1},
        {"01_02 open at four stars",
         {{"00_01", 850000}, {"00_02", 850000}, {"00_03", 10}, {"00_04", 10}, {"01_01", 10}},
         4,
         2},
    };
    for (const auto& c : cases) {
        score(c.scores);
        EXPECT_EQ(state->getChapterLastAllowedLevel("00"), c.chapter00) << c.what;
        EXPECT_EQ(state->getChapterLastAllowedLevel("01"), c.chapter01) << c.what;
    }
    // A chapter that the document does not have is answered like a shut one, without an error.
    EXPECT_EQ(state->getChapterLastAllowedLevel("07"), 0);
    // With every level of 00 scored at five stars, all of chapter 00 is open.
    score({{"00_01", 6e6}, {"00_02", 6e6}, {"00_03", 6e6}, {"00_04", 6e6}});
    // Twenty stars do not lift the answer above the four levels the chapter has.
    EXPECT_EQ(state->getChapterLastAllowedLevel("00"), 4);
}

// Compares the generator's output with a table written by hand, so a change to the tutorial
// chapter in the generator has to be repeated here.
TEST_F(GameStateControllerTest, TutorialChapterAsTheGeneratorWritesIt) {
    struct Level {
        const char* id;
        const char* type;
        // Looked for right after "/swf/" in the level's assets text. Whatever follows the name is
        // not checked.
        const char* movie;
        bool opening;
        bool closing;
        bool timeAttack;
        int minStars;
        Object rewards;
    };
    const Level levels[] = {
        {"00_01",
         "ho",
         "LevelData_MESA",
         false,
         true,
         false,
         0,
         {{"2", "BOOSTER_GLOW_1"}, {"5", "BOOSTER_COMBO_FIXED_3"}}},
        {"00_02", "ho", "LevelData_AYTO", true, true, false, 1, {{"5", "BOOSTER_HINT_4"}}},
        {"00_03", "ho", "LevelData_CALLE", false, true, true, 2, {{"5", "BOOSTER_SLOW_COMBO"}}},
        {"00_04",
         "7Diff",
         "LevelData_DIFF_MESA",
         true,
         false,
         false,
         3,
         {{"5", "BOOSTER_GLOW_1"}, {"3", "BOOSTER_ANTIPENALTY_20_1"}}},
    };
    const Object* chapter = state->getChapterData("00");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ((*chapter)["layout"], "LAYOUT_TYPE_4_1");
    // An ASSERT on the count, so a fifth level cannot slip in unnoticed by the loop, which looks
    // up just the four listed ids.
    ASSERT_EQ((*chapter)["levels"].size(), 4u);
    for (const auto& l : levels) {
        const Object* level = state->getLevelData(l.id);
        ASSERT_NE(level, nullptr) << l.id;
        EXPECT_EQ((*level)["type"], l.type) << l.id;
        EXPECT_NE((*level)["assets"].get<std::string>().find(std::string("/swf/") + l.movie),
                  std::string::npos)
            << l.id;
        // Just the presence of the key is compared. What the cinematic holds is not checked.
        EXPECT_EQ(level->contains("cinematic"), l.opening) << l.id;
        EXPECT_EQ(level->contains("postCinematic"), l.closing) << l.id;
        // The key may be left out, and a missing one reads as false.
        EXPECT_EQ(level->value("timeAttack", false), l.timeAttack) << l.id;
        EXPECT_EQ((*level)["rulesToPlay"]["minStars"], l.minStars) << l.id;
        EXPECT_EQ((*level)["virtualGoodsRewards"], l.rewards) << l.id;
    }
    EXPECT_EQ((*state->getLevelData("00_04"))["extraData"]["bgXOffset"], 200);
    // Each step carries five object counts, the length readConfiguration() insists on: a list of
    // four is refused as broken.
    EXPECT_EQ((*state->getLevelData("00_01"))["difficulty"],
              Object::parse(R"([{"points":0,"objects":[4,0,0,0,0]},{"points":6000,"objects":[8,0,0,0,0]},
                               {"points":210000,"objects":[10,0,0,0,0]},{"points":2000000,"objects":[12,0,0,0,0]},
                               {"points":3500000,"objects":[15,0,0,0,0]}])"));

    // Chapter "01" has a level of every mode.
    std::set<std::string> modes;
    for (const auto& level : (*state->getChapterData("01"))["levels"])
        modes.insert(level["type"].get<std::string>());
    // A set, so several levels of the same mode count once and their order does not matter.
    EXPECT_EQ(modes, (std::set<std::string>{"ho", "7Diff", "puzzle", "hstars"}));
    EXPECT_NE(
        state->getLevelData("01_01")->at("assets").get<std::string>().find("levels/01/01/swf/LevelData_VERT"),
        std::string::npos);

    // The class a level run takes from the movie.
    EXPECT_EQ(GameStateController::levelClassName(*state->getLevelData("00_01")), "LevelData_MESA");
    // An empty class name is treated like a missing one, and both fall back to "LevelData".
    EXPECT_EQ(GameStateController::levelClassName(Object{{"className", ""}}), "LevelData");
    EXPECT_EQ(GameStateController::levelClassName(Object::object()), "LevelData");

    // Lookups hand out the document's own records.
    (*state->getLevelData("00_02"))["earnedStars"] = 3;
    // Index 1 is level 00_02. The value written through the level pointer shows up in the chapter,
    // so callers share one record and a change by one is seen by the others.
    EXPECT_EQ((*state->getChapterData("00"))["levels"][1]["earnedStars"], 3);
    // The first id is well formed but not in the chapter, the second lacks the underscore. Both
    // give null.
    EXPECT_EQ(state->getLevelData("00_09"), nullptr);
    EXPECT_EQ(state->getLevelData("0001"), nullptr);
}

// A document has to be checked to its end before it replaces the current one. Otherwise a fault in
// chapter "01" would leave a new "00" behind.
TEST_F(GameStateControllerTest, BrokenConfigurationIsRefusedWholeAndTheChaptersKept) {
    const Object good = contentgen::configuration();
    // Works on a fresh copy each time, so a case carries its own single fault and none from the
    // cases before it.
    const auto broken = [&](const std::function<void(Object&)>& change) {
        Object doc = good;
        change(doc);
        return doc.dump();
    };
    // Ids depend on position: the third level of the first chapter has to be "00_03" and the
    // second chapter "01", so a well-formed id in the wrong place is refused. Value types count as
    // well, since minStars "1" as text does not pass for the number 1.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "[{\"id\": \"00\""},
        {"not a list", "{}"},
        {"unknown level type", broken([](Object& d) { d[1]["levels"][0]["type"] = "memory"; })},
        {"level id out of place", broken([](Object& d) { d[0]["levels"][2]["id"] = "00_07"; })},
        {"chapter id out of order", broken([](Object& d) { d[1]["id"] = "03"; })},
        {"no unlock rule", broken([](Object& d) { d[0]["levels"][1].erase("rulesToPlay"); })},
        {"minStars as text", broken([](Object& d) { d[0]["levels"][1]["rulesToPlay"]["minStars"] = "1"; })},
        {"four object counts", broken([](Object& d) {
             d[0]["levels"][0]["difficulty"][0]["objects"] = {1, 2, 3, 4};
         })},
        {"puzzle step without rows",
         broken([](Object& d) { d[1]["levels"][0]["difficulty"][0].erase("rows"); })},
        {"nested too deeply", std::string(200, '[') + std::string(200, ']')},
    };
    for (const auto& [what, text] : cases) {
        EXPECT_FALSE(state->readConfiguration(text)) << what;
        // A known level and an unchanged chapter count show that nothing of the refused text was
        // taken over.
        EXPECT_NE(state->getLevelData("00_04"), nullptr) << what;
        EXPECT_EQ(state->getAllChaptersData().size(), good.size()) << what;
    }
    // Before any document, lookups find nothing and lists are empty.
    GameStateController fresh;
    EXPECT_EQ(fresh.getChapterData("00"), nullptr);
    EXPECT_EQ(fresh.getLevelData("00_01"), nullptr);
    EXPECT_TRUE(fresh.getChaptersStars().empty());
    EXPECT_EQ(fresh.getChapterLastAllowedLevel("00"), 0);
}

// The record is handled member by member. The scores and tutorials are well formed and replace the
// local maps, so "shop_1" is gone afterwards, while sharedLevels arrives as text and leaves the
// local map alone.
TEST_F(GameStateControllerTest, AccountRecordReplacesEachMemberItCarries) {
    state->setTutorialDone("shop_1");
    score({{"00_01", 5000}});
    // Marking a level as shared makes isLevelShareable() answer false for it, which is how the
    // checks below see whether the map was kept or replaced.
    state->setSharedLevel("00_01");

    // A member with the wrong form is kept; a present one replaces the local map whole.
    state->takeAccount(Object::parse(R"({"scriptData": {"gameState": {
        "levelsScore": {"00_01": 1200, "00_02": 0},
        "tutorials": {"game_play_1": true},
        "sharedLevels": "oops",
        "specialObjectsFound": null}}})"));
    EXPECT_EQ(state->getLevelScore("00_01"), 1200); // smaller than the local sum: the server wins
    EXPECT_EQ(state->getLevelScore("00_02"), 0);
    // The entry itself has to be stored, because the unlock rule treats a score of 0 as played and
    // a missing one as not played.
    EXPECT_TRUE(state->model().levelsScore.contains("00_02"));
    EXPECT_TRUE(state->isTutorialDone("game_play_1"));
    EXPECT_FALSE(state->isTutorialDone("shop_1"));
    EXPECT_FALSE(state->isLevelShareable("00_01")); // kept

    // A text score, a negative score, a record without gameState, one without scriptData and a
    // null value: after each of them the score of 1200 stands.
    const Object unusable[] = {
        Object::parse(R"({"scriptData": {"gameState": {"levelsScore": {"00_01": "lots"}}}})"),
        Object::parse(R"({"scriptData": {"gameState": {"levelsScore": {"00_01": -5}}}})"),
        Object::parse(R"({"scriptData": {}})"),
        Object::parse(R"({"userId": "x"})"),
        Object(),
    };
    for (const auto& account : unusable) {
        state->takeAccount(account);
        EXPECT_EQ(state->getLevelScore("00_01"), 1200) << account.dump();
    }
    state->takeAccount(Object::parse(R"({"scriptData": {"gameState": {"sharedLevels": {"00_03": true}}}})"));
    // The new map lists 00_03 alone and replaces the old one, so 00_01 can be shared again and
    // 00_03 cannot.
    EXPECT_TRUE(state->isLevelShareable("00_01"));
    EXPECT_FALSE(state->isLevelShareable("00_03"));

    // The server variables: each only when present and not 0.
    EXPECT_TRUE(std::isnan(state->model().hintTime));
    // The hint time is taken. The 0 counts as not given, so the other value stays NaN, which marks
    // a variable that has not arrived and has to be tested with isnan because NaN equals nothing.
    state->takeVariables(
        Object::parse(R"({"scriptData": {"variables": {"hintTime": 30000, "timeAttackDuration": 0}}})"));
    EXPECT_EQ(state->model().hintTime, 30000);
    EXPECT_TRUE(std::isnan(state->model().timeAttackDuration));
    // A reply without variables leaves the value received earlier in place.
    state->takeVariables(Object::parse(R"({"error": {}})"));
    EXPECT_EQ(state->model().hintTime, 30000);
}

// The results are read right after send() returns, so the controller has to handle these events
// during the dispatch and not later.
TEST_F(GameStateControllerTest, BusEventsChangeTheLocalCopy) {
    // The score is a JSON value and not a number, so the helper can also build a payload with a
    // text score.
    const auto points = [](const char* level, Object score, bool challenge = false) {
        return Object{{"level", level},
                      {"score", std::move(score)},
                      {"extra", Object::object()},
                      {"isChallenge", challenge}};
    };
    // Points from the bus are added, 1000 + 500 = 1500, unlike an account record, which replaces
    // the stored score.
    send(GameEvent::POINTS_EARNED, points("00_01", 1000));
    send(GameEvent::POINTS_EARNED, points("00_01", 500));
    EXPECT_EQ(state->getLevelScore("00_01"), 1500);
    // A challenge, an unknown level, a negative or missing score: nothing added.
    send(GameEvent::POINTS_EARNED, points("00_01", 9000, true));
    send(GameEvent::POINTS_EARNED, points("05_01", 9000));
    send(GameEvent::POINTS_EARNED, points("00_01", -9000));
    send(GameEvent::POINTS_EARNED, points("00_01", "9000"));
    // The payload is a bare text with no fields, so its form has to be checked before the level or
    // score is read.
    send(GameEvent::POINTS_EARNED, Object("00_01"));
    EXPECT_EQ(state->getLevelScore("00_01"), 1500);
    // The configuration has no level 05_01, so no entry for it may appear, not even one of 0.
    EXPECT_FALSE(state->model().levelsScore.contains("05_01"));

    send(GameEvent::TUTORIAL_FINISH, std::string("main_menu_1"));
    send(GameEvent::TUTORIAL_FINISH, std::string());
    EXPECT_TRUE(state->isTutorialDone("main_menu_1"));
    // One entry means that the empty id was not stored.
    EXPECT_EQ(state->model().tutorials.size(), 1u);

    send(GameEvent::SPECIAL_OBJ_FOUND, std::string("00_01_llave"));
    EXPECT_TRUE(state->isSpecialObjectFound("00_01_llave"));
    // Found objects are kept apart from tutorials, whose count has not moved.
    EXPECT_EQ(state->model().tutorials.size(), 1u);

    // The service answers through its controller, and safely without one.
    game::core::services::GameState service;
    // Until a controller is set the service has nothing to ask: it answers null and NaN, and
    // setTutorialDone() just has to return.
    EXPECT_EQ(service.getLevelData("00_01"), nullptr);
    EXPECT_TRUE(std::isnan(service.getHintTime()));
    service.setTutorialDone("shop_1");
    service.setGameStateController(state);
    EXPECT_EQ(service.getLevelScore("00_01"), 1500);
    EXPECT_TRUE(service.isTutorialDone("main_menu_1"));
    // Equal pointers show that the service hands on the controller's own record and not a copy.
    EXPECT_EQ(service.getLevelData("00_04"), state->getLevelData("00_04"));
}

} // namespace
