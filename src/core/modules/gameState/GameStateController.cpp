/*
 * Holds the player's progress and the checked chapter list, and works out from them the stars
 * earned and the levels open to play. The account record replaces the progress held, while game
 * events add to it. The chapter list is requested at construction and enters the model only after
 * the whole text has passed the checks, so the lookups read its members without testing them
 * again. Stars are not stored but computed from the scores at each call. Until the list has
 * loaded, level lookups find nothing and new scores are refused.
 */
#include "core/modules/gameState/GameStateController.h"

#include "core/events/GameEvent.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/backend/Backend.h"
#include "core/services/backend/BackendServiceEvent.h"
#include "core/services/events/EventManager.h"
#include "core/services/loader/LoaderManager.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game::core::modules::gameState {

namespace {

using platform::Object;
using services::BackendServiceEvent;

constexpr char TAG[] = "gameState";

// An event payload as text: a std::string or a JSON string; none for anything else.
std::optional<std::string> textOf(const std::any& data) {
    // The pointer form of any_cast gives null for another type instead of throwing, so an
    // unexpected payload ends as none and the listener ignores it.
    if (const auto* text = std::any_cast<std::string>(&data)) return *text;
    if (const auto* object = std::any_cast<Object>(&data); object && object->is_string())
        return object->get<std::string>();
    return std::nullopt;
}

// Pads to at least two digits: 7 gives "07", 12 gives "12" and 100 stays "100". The ids expected
// in the configuration are built with it.
std::string twoDigits(int n) {
    char out[16];
    std::snprintf(out, sizeof out, "%02d", n);
    return out;
}

// A finite number from zero up; fractions pass too. Null fails, so a key read with a null default
// is refused alike whether it is missing or of the wrong type.
bool isCount(const Object& value) {
    return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0;
}

// Returns the first problem found, or none. Points may not fall from one step to the next, though
// equal neighbours are allowed; a puzzle step needs its three sizes, any other step exactly five
// counts.
std::optional<std::string> difficultyProblem(const Object& steps, bool puzzle) {
    if (!steps.is_array() || steps.empty()) return "no difficulty steps";
    // Lower than any value isCount accepts, so a first step at 0 points passes the order check.
    double previous = -1;
    for (const auto& step : steps) {
        if (!step.is_object() || !isCount(step.value("points", Object())))
            return "a difficulty step without points";
        const double points = step["points"].get<double>();
        if (points < previous) return "difficulty steps out of order";
        previous = points;
        if (puzzle) {
            for (const char* key : {"pieces", "columns", "rows"})
                if (!isCount(step.value(key, Object()))) return std::string("a puzzle step without ") + key;
        } else {
            const Object objects = step.value("objects", Object());
            if (!objects.is_array() || objects.size() != 5 ||
                !std::all_of(objects.begin(), objects.end(), isCount))
                return "a difficulty step without five object counts";
        }
    }
    return std::nullopt;
}

std::optional<std::string> levelProblem(const Object& level, const std::string& expectedId) {
    if (!level.is_object()) return "a level that is not an object";
    if (level.value("id", Object()) != expectedId) return "expected level id " + expectedId;
    const Object type = level.value("type", Object());
    if (!type.is_string() ||
        std::none_of(GameStateController::LEVEL_TYPES.begin(), GameStateController::LEVEL_TYPES.end(),
                     [&](const char* known) { return type.get<std::string>() == known; }))
        return "unknown level type " + type.dump();
    for (const char* key : {"name", "assets"})
        if (!level.value(key, Object()).is_string()) return std::string("no ") + key;
    // Optional, because levelClassName has a default for a missing one, but it must be text when
    // present since it is read as such.
    if (level.contains("className") && !level["className"].is_string()) return "a className that is no text";
    const Object rules = level.value("rulesToPlay", Object());
    if (!rules.is_object() || !isCount(rules.value("minStars", Object()))) return "no rulesToPlay.minStars";
    if (auto problem = difficultyProblem(level.value("difficulty", Object()), type == "puzzle"))
        return problem;
    if (level.contains("virtualGoodsRewards")) {
        const Object& rewards = level["virtualGoodsRewards"];
        if (!rewards.is_object()) return "virtualGoodsRewards is no object";
        for (const auto& [stars, code] : rewards.items())
            if (!code.is_string()) return "a reward for " + stars + " stars that is no short code";
    }
    return std::nullopt;
}

// A map of id to true from a game-state member; none when the member has the wrong form.
std::optional<GameStateModel::Flags> flagsOf(const Object& member) {
    if (!member.is_object()) return std::nullopt;
    GameStateModel::Flags flags;
    for (const auto& [id, value] : member.items()) {
        // One bad entry refuses the whole map, so a record is never taken over by half. Numbers
        // serve as flags as well: 0 is false, 1 is true.
        if (!value.is_boolean() && !value.is_number()) return std::nullopt;
        flags[id] = value.is_boolean() ? value.get<bool>() : value.get<double>() != 0;
    }
    return flags;
}

// All or nothing, like flagsOf: a single negative or non-numeric score refuses the map. An empty
// object is valid and gives an empty map, which clears the held scores when taken over.
std::optional<GameStateModel::Scores> scoresOf(const Object& member) {
    if (!member.is_object()) return std::nullopt;
    GameStateModel::Scores scores;
    for (const auto& [id, value] : member.items()) {
        if (!isCount(value)) return std::nullopt;
        scores[id] = value.get<double>();
    }
    return scores;
}

void reportProblem(const std::string& what) {
    platform::host::log::error(TAG, what);
    services::Analytics::sendAnalyticsEvent(services::Analytics::EVENT_TYPE_ERROR, what,
                                            services::Analytics::SEVERITY_WARNING);
}

} // namespace

// Connects the controller to its sources. Any of the three services may be absent; its listeners
// or the load are then left out and the rest still works.
GameStateController::GameStateController() {
    if (auto backend = this->backend()) {
        backend->addEventListener(BackendServiceEvent::BACKEND_USER_LOGGED, *this, "account",
                                  [this](platform::events::Event&, const std::any& data) {
                                      if (const auto* account = std::any_cast<Object>(&data))
                                          takeAccount(*account);
                                  });
        backend->addEventListener(BackendServiceEvent::BACKEND_VARIABLES_RECEIVED, *this, "variables",
                                  [this](platform::events::Event&, const std::any& data) {
                                      if (const auto* reply = std::any_cast<Object>(&data))
                                          takeVariables(*reply);
                                  });
    } else {
        platform::host::log::error(TAG, "no backend service: the progress stays as it starts");
    }
    if (auto bus = getServiceAs<services::EventManager>("event_manager")) {
        bus->addEventListener(events::GameEvent::POINTS_EARNED, *this, "points",
                              [this](platform::events::Event&, const std::any& data) {
                                  if (const auto* points = std::any_cast<Object>(&data))
                                      onEarnedPoints(*points);
                              });
        bus->addEventListener(events::GameEvent::TUTORIAL_FINISH, *this, "tutorial",
                              [this](platform::events::Event&, const std::any& data) {
                                  if (auto id = textOf(data)) setTutorialDone(*id);
                              });
        bus->addEventListener(events::GameEvent::SPECIAL_OBJ_FOUND, *this, "special",
                              [this](platform::events::Event&, const std::any& data) {
                                  if (auto id = textOf(data)) setSpecialObjectFound(*id);
                              });
    }
    if (auto loader = getServiceAs<services::LoaderManager>("loader")) {
        loader->load(services::LoaderManager::TEXT_BINARY_RESOURCE, CONFIGURATION_URL,
                     [this, owner = platform::events::Owner(*this)](const services::LoaderResult& result,
                                                                    const std::any&) {
                         // The load may end after the controller is gone. The owner token captured
                         // beside this shows that before any member is touched.
                         if (owner.expired()) return;
                         // A failed load was reported by the loader; the chapters stay empty.
                         if (result.isText()) readConfiguration(result.text());
                     });
    }
}

std::shared_ptr<services::Backend> GameStateController::backend() const {
    return getServiceAs<services::Backend>("backend");
}

// A refusal at any step is reported and leaves the chapters held before untouched; the model
// changes only in the final move.
bool GameStateController::readConfiguration(const std::string& text) {
    // Works on the raw text ahead of the parser, so text nested too deeply is never parsed.
    if (platform::jsonNestsDeeperThan(text)) {
        reportProblem("configuration refused: nested too deeply");
        return false;
    }
    // With exceptions switched off, malformed text comes back as a discarded value, tested next.
    Object chapters = Object::parse(text, nullptr, false);
    if (chapters.is_discarded()) {
        reportProblem("configuration refused: not JSON");
        return false;
    }
    if (auto problem = configurationProblem(chapters)) {
        reportProblem("configuration refused: " + *problem);
        return false;
    }
    model_.chapters = std::move(chapters);
    return true;
}

// Ids must follow from position: chapters count from 00 and levels from 01, so the third level of
// the second chapter is "01_03". getChapterLastAllowedLevel relies on this when it builds ids from
// numbers.
std::optional<std::string> GameStateController::configurationProblem(const Object& chapters) {
    if (!chapters.is_array()) return "not a chapter list";
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        const Object& chapter = chapters[c];
        const std::string expected = twoDigits(int(c));
        if (!chapter.is_object() || chapter.value("id", Object()) != expected)
            return "chapter " + std::to_string(c) + ": expected id " + expected;
        const Object levels = chapter.value("levels", Object());
        if (!levels.is_array()) return "chapter " + expected + ": no level list";
        for (std::size_t l = 0; l < levels.size(); ++l) {
            const std::string id = expected + "_" + twoDigits(int(l + 1));
            if (auto problem = levelProblem(levels[l], id)) return "level " + id + ": " + *problem;
        }
    }
    return std::nullopt;
}

// Turns a score into stars, with a fraction for the way to the next one. Were the first thresholds
// 100 and 300, a score of 200 would pass the first and give 1 + (200 - 100) / (300 - 100) = 1.5.
// The thresholds must rise; past the last one the result is the maximum.
double GameStateController::starsForScore(double s) {
    if (!(s > 0)) return 0; // 0, negative or NaN
    double stars = 0;
    double previous = 0;
    for (double threshold : STAR_THRESHOLDS) {
        // Strictly greater, yet a score equal to a threshold still earns the whole star: the
        // division below then gives exactly 1.
        if (s > threshold) {
            stars += 1;
            previous = threshold;
            continue;
        }
        return stars + (s - previous) / (threshold - previous);
    }
    return GameStateModel::MAX_STARS;
}

// Anything but an object, and a level whose className is missing or empty, gets the default class.
std::string GameStateController::levelClassName(const Object& level) {
    const std::string name = level.is_object() ? level.value("className", std::string()) : std::string();
    return name.empty() ? DEFAULT_LEVEL_CLASS : name;
}

double GameStateController::getLevelScore(const std::string& levelId) const {
    auto it = model_.levelsScore.find(levelId);
    return it == model_.levelsScore.end() ? 0 : it->second;
}

// The extra points join the score before the conversion, so a caller can ask what a result not yet
// added would bring; the model stays as it is.
double GameStateController::getLevelStars(const std::string& levelId, double extraPoints) const {
    return starsForScore(getLevelScore(levelId) + extraPoints);
}

// Rounds each level down before adding, so partial stars do not combine: two levels at 1.5 give 2,
// not 3. An unknown chapter gives 0.
int GameStateController::getChapterStars(const std::string& chapterId) const {
    const Object* chapter = getChapterData(chapterId);
    if (!chapter) return 0;
    int stars = 0;
    for (const auto& level : (*chapter)["levels"])
        stars += int(std::floor(getLevelStars(level["id"].get<std::string>())));
    return stars;
}

std::vector<int> GameStateController::getChaptersStars() const {
    std::vector<int> stars;
    for (const auto& chapter : model_.chapters)
        stars.push_back(getChapterStars(chapter["id"].get<std::string>()));
    return stars;
}

// Goes through the scores and not the chapter list, so it works before the configuration has
// loaded and also counts scores whose level id the list lacks.
int GameStateController::calculateGlobalStars() const {
    int stars = 0;
    for (const auto& [id, score] : model_.levelsScore)
        stars += int(std::floor(starsForScore(score)));
    return stars;
}

// Gives the number of the highest open level, counted from 1, or 0 when the chapter is unknown or
// still closed. A chapter after 00 opens once the last level of the one before has a score entry.
// Within it, each further level needs an entry for the level before it and enough stars from the
// whole game.
int GameStateController::getChapterLastAllowedLevel(const std::string& chapterId) const {
    const Object* chapter = getChapterData(chapterId);
    if (!chapter) return 0;
    const int globalStars = calculateGlobalStars();
    if (chapterId != "00") {
        // The chapter was found in the checked list, so its id consists of digits, as stoi needs.
        const int number = std::stoi(chapterId);
        const Object* previous = getChapterData(twoDigits(number - 1));
        if (!previous) return 0;
        // The level count doubles as the number of the last level: eight levels in chapter 00 give
        // "00_08".
        const std::string lastLevel =
            previous->at("id").get<std::string>() + "_" + twoDigits(int(previous->at("levels").size()));
        if (!model_.levelsScore.contains(lastLevel)) return 0;
    }
    const Object& levels = (*chapter)["levels"];
    const int count = int(levels.size());
    // k is a level number from 1 while the array counts from 0, so levels[k] is the level after k.
    // With three levels, an entry for level 1 only and enough stars for level 2, the pass for k =
    // 1 goes on and the pass for k = 2 finds no entry and returns 2.
    for (int k = 1; k < count; ++k) {
        if (!model_.levelsScore.contains(chapterId + "_" + twoDigits(k))) return k;
        const Object& next = levels[std::size_t(k)];
        if (globalStars < next["rulesToPlay"]["minStars"].get<double>()) return k;
    }
    return count;
}

// The pointer leads into the model's chapter list and goes stale when readConfiguration puts in a
// new one, so it must not be kept across a load.
const Object* GameStateController::getChapterData(const std::string& id) const {
    for (const auto& chapter : model_.chapters)
        if (chapter.value("id", std::string()) == id) return &chapter;
    return nullptr;
}

// as_const picks the const overload; without it this method would call itself endlessly. Casting
// the const away again is valid because this object is not const here.
Object* GameStateController::getChapterData(const std::string& id) {
    return const_cast<Object*>(std::as_const(*this).getChapterData(id));
}

// The part before the underscore names the chapter: "03_07" is looked for in chapter "03". Without
// an underscore find gives npos, and the whole id is taken as the chapter's.
const Object* GameStateController::getLevelData(const std::string& id) const {
    const Object* chapter = getChapterData(id.substr(0, id.find('_')));
    if (!chapter) return nullptr;
    for (const auto& level : (*chapter)["levels"])
        if (level.value("id", std::string()) == id) return &level;
    return nullptr;
}

Object* GameStateController::getLevelData(const std::string& id) {
    return const_cast<Object*>(std::as_const(*this).getLevelData(id));
}

bool GameStateController::isTutorialDone(const std::string& id) const {
    auto it = model_.tutorials.find(id);
    return it != model_.tutorials.end() && it->second;
}

// The model is marked first and keeps the mark when there is no backend. Earlier marks are not
// looked at, so a repeated call sends again.
void GameStateController::setTutorialDone(const std::string& id) {
    if (id.empty()) return;
    model_.tutorials[id] = true;
    if (auto backend = this->backend()) backend->sendTutorialFinish(Object{{"tutorial", id}});
}

bool GameStateController::isSpecialObjectFound(const std::string& id) const {
    auto it = model_.specialObjectsFound.find(id);
    return it != model_.specialObjectsFound.end() && it->second;
}

void GameStateController::setSpecialObjectFound(const std::string& id) {
    if (id.empty()) return;
    model_.specialObjectsFound[id] = true;
    if (auto backend = this->backend()) backend->sendSpecialObjectFound(Object{{"specialObject", id}});
}

// Sends the id itself as JSON text, where the tutorial and special object setters wrap theirs in
// an object with a named member.
void GameStateController::setSharedLevel(const std::string& id) {
    if (id.empty()) return;
    model_.markLevelShared(id);
    if (auto backend = this->backend()) backend->sendSharedLevel(Object(id));
}

// Adds to the level's score instead of replacing it: 300 held and 200 new make 500. An id the
// configuration lacks is refused, so the list must have loaded first.
bool GameStateController::addLevelScore(const std::string& levelId, double score) {
    if (!getLevelData(levelId)) {
        platform::host::log::error(TAG,
                                   "a score for level \"" + levelId + "\", which the configuration lacks");
        return false;
    }
    if (!std::isfinite(score) || score < 0) {
        platform::host::log::error(TAG, "a score for level " + levelId + " that is no count of points");
        return false;
    }
    // Even a score of 0 leaves an entry, and getChapterLastAllowedLevel looks for entries, not
    // points, so such a result can count towards opening the next level.
    model_.levelsScore[levelId] = getLevelScore(levelId) + score;
    return true;
}

// Challenge results are dropped silently, while a result without a text level id or a numeric
// score is logged. Range and level id are left to addLevelScore.
void GameStateController::onEarnedPoints(const Object& data) {
    if (!data.is_object() || data.value("isChallenge", false) == true) return;
    const Object level = data.value("level", Object());
    const Object score = data.value("score", Object());
    if (!level.is_string() || !score.is_number()) {
        platform::host::log::error(TAG, "a level result without a level id or a score: " + data.dump());
        return;
    }
    addLevelScore(level.get<std::string>(), score.get<double>());
}

// Takes over the progress maps in scriptData.gameState, each by itself: a missing or null one
// changes nothing, a malformed one is logged and skipped without stopping the others. A good one
// replaces the held map whole, so points added locally before it are not merged in.
void GameStateController::takeAccount(const Object& account) {
    if (!account.is_object() || !account.contains("scriptData") || !account["scriptData"].is_object()) return;
    const Object& scriptData = account["scriptData"];
    if (!scriptData.contains("gameState") || !scriptData["gameState"].is_object()) return;
    const Object& record = scriptData["gameState"];
    const auto present = [&](const char* key) { return record.contains(key) && !record[key].is_null(); };
    const auto refuse = [](const char* key) {
        platform::host::log::error(TAG, std::string("the account's ") + key +
                                            " has the wrong form; kept as it was");
    };
    if (present("levelsScore")) {
        if (auto scores = scoresOf(record["levelsScore"]))
            model_.levelsScore = std::move(*scores);
        else
            refuse("levelsScore");
    }
    if (present("sharedLevels")) {
        if (auto flags = flagsOf(record["sharedLevels"]))
            model_.replaceSharedLevels(std::move(*flags));
        else
            refuse("sharedLevels");
    }
    if (present("tutorials")) {
        if (auto flags = flagsOf(record["tutorials"]))
            model_.tutorials = std::move(*flags);
        else
            refuse("tutorials");
    }
    if (present("specialObjectsFound")) {
        if (auto flags = flagsOf(record["specialObjectsFound"]))
            model_.specialObjectsFound = std::move(*flags);
        else
            refuse("specialObjectsFound");
    }
}

// A missing, null or 0 value keeps what the model holds, so this reply cannot set a duration to 0.
void GameStateController::takeVariables(const Object& reply) {
    if (!reply.is_object() || !reply.contains("scriptData") || !reply["scriptData"].is_object()) return;
    const Object variables = reply["scriptData"].value("variables", Object());
    if (!variables.is_object()) return;
    const Object challenges = variables.value("challenges", Object());
    if (!challenges.is_null() && challenges != Object(0)) model_.challenges = challenges;
    // Writes the field only for a finite number other than 0; a bad value under one key does not
    // affect the other.
    const auto number = [&](const char* key, double& field) {
        const Object value = variables.value(key, Object());
        if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() != 0)
            field = value.get<double>();
    };
    number("timeAttackDuration", model_.timeAttackDuration);
    number("hintTime", model_.hintTime);
}

} // namespace game::core::modules::gameState
