/*
 * Turns a finished play into points, coins and rewards, shows and reports them, then answers the
 * requests of the results screen. The first half hangs on postCinematicEnd, which writes the
 * figures into the model; the render, the reward list and the report read them back from there, so
 * the final points must be set before those run. The second half is a set of separate handlers
 * that look up their services on each call and fall back to zero, empty text or doing nothing when
 * one is absent. Both kinds of sharing build their own text and meet in share.
 */
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/boosters/BoosterTypes.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/backend/Backend.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/facebook/FacebookMobile.h"
#include "core/services/gameState/GameState.h"
#include "core/services/localData/LocalData.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/player/Player.h"
#include "core/services/popup/Popup.h"
#include "core/services/sound/Sound.h"
#include "platform/host/Audio.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

constexpr char STORY_NAME[] = "THE QUILLMARK";

// Rounds to the nearest whole number, halves away from zero, so 12.5 gives "13" and no decimals
// reach the analytics text or the reward keys.
std::string wholeText(double value) {
    return std::to_string(std::llround(value));
}

// The first `pattern` in `text` replaced by `value`.
std::string replaceFirst(std::string text, const std::string& pattern, const std::string& value) {
    if (const auto at = text.find(pattern); at != std::string::npos) text.replace(at, pattern.size(), value);
    return text;
}

// Fields may come as text or as numbers, so both "3" and 3 give "3". A missing key, another type
// or data that is not a record gives empty text, which callers treat as an ordinary value.
std::string textOf(const platform::Object& data, const char* key) {
    if (!data.is_object() || !data.contains(key)) return {};
    const auto& v = data[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return wholeText(v.get<double>());
    return {};
}

} // namespace

// A play of 60000 ms gives 10000 / 600 = 16.67, raised to 17, times 1250 = 21250 points. The lower
// limit of 1000 ms caps the result at 1000 x 1250 = 1250000, and rounding up keeps it at 1250 or
// more however long the play was. A negative or non-finite time counts as the lower limit.
double FinishState::timePointsFor(double finalTime) {
    const double counted = std::isfinite(finalTime) ? std::max(finalTime, MIN_FINAL_TIME) : MIN_FINAL_TIME;
    return std::ceil(10000 / (counted / 100)) * 1250;
}

// 2.25 stars give 13.5, which rounds up to 14 coins; half a star gives 3, which the minimum lifts
// to 5. The finite check comes before the conversion to int, which is undefined for NaN or
// infinity.
int FinishState::coinsFor(double stars) {
    const double rounded = std::floor(stars * 6 + 0.5);
    return std::max(5, int(std::isfinite(rounded) ? rounded : 5));
}

FinishState::FinishState(GameplayController& controller) : GameplayState(controller) {
    if (const auto sound = controller.getServiceAs<services::Sound>("sound")) sound->stopSound();
}

// Chapter "2" and level "5" give "2_5", the form in which the game state is asked for stars.
// Without a model the id is empty.
std::string FinishState::levelId() const {
    const auto& m = myController->model;
    return m ? m->chapter + "_" + m->level : std::string();
}

// Nothing waits here for the cinematic to end: the result is worked out only when postCinematicEnd
// is called.
void FinishState::showPostCinematic() {
    myController->dispatchEventWith(SHOW_POST_CINEMATIC);
}

void FinishState::postCinematicEnd() {
    auto* c = myController;
    if (reported_ || !c->model) return;
    // The flag goes up before the work starts, so a call that comes back in from the render or
    // from a bus listener returns at the check above.
    reported_ = true;
    auto& m = *c->model;
    // The order matters: finalTime is read after saveTime, the final points build on the time
    // points, and the coins are worked out from the final points.
    m.saveTime();
    m.timePoints = timePointsFor(m.finalTime);
    m.finalPoints = m.timePoints + getCustomPoints();
    // updateView repeats this test for the hintPoints it shows. Change both together, or the row
    // on the results screen no longer matches the total.
    if (m.lastHintTime == 0) m.finalPoints += POINTS_PER_HINT;
    m.earnCoins = calculateEarnCoins();
    updateView();
    notifyEarnedPoints();
    // The render and the report run code outside this state, which may drop the model. m refers
    // into that model, so the remaining steps are skipped once it is gone.
    if (!c->model) return;
    if (const auto local = c->getServiceAs<services::LocalData>("local_data"))
        local->setLastChapterPlayed(m.chapter);
    const auto sound = c->getServiceAs<services::Sound>("sound");
    if (sound && c->view && c->view->assetsManager)
        sound->playBackgroundSound(c->view->assetsManager->getResourceAs<platform::host::Sound>(
                                       "ui.theme.extensiongameplay_extension.sound.loop_bg_breakdown"),
                                   RESULTS_MUSIC_VOLUME);
    const std::string points = wholeText(m.finalPoints);
    services::Analytics::sendAnalyticsEvent("design", "level:" + m.gameType + ":ends", points);
    services::Analytics::sendAnalyticsEvent("design", "level:ends:" + m.chapter + ":" + m.level, points);
}

int FinishState::calculateEarnCoins() {
    const auto gameState = myController->getServiceAs<services::GameState>("gameState");
    // Uses the stars that this play's points are worth, not the stars already held, so a replay
    // earns coins as well. Without a game state the count is 0 and coinsFor pays its minimum.
    const double stars =
        gameState ? gameState->getLevelStars(levelId(), myController->model->finalPoints) : 0;
    return coinsFor(stars);
}

void FinishState::updateView() {
    auto* c = myController;
    auto& m = *c->model;
    if (const auto popup = c->getServiceAs<services::Popup>("popup")) popup->close();
    const auto gameState = c->getServiceAs<services::GameState>("gameState");
    const auto player = c->getServiceAs<services::Player>("player");
    const auto sound = c->getServiceAs<services::Sound>("sound");
    const std::string id = levelId();
    // The call without points stands for the stars held before this play, the call with points for
    // what this play is worth. Both are read before notifyEarnedPoints tells the bus, so a
    // listener that records the score cannot blur the comparison.
    const double previousStars = gameState ? gameState->getLevelStars(id) : 0;
    const double stars = gameState ? gameState->getLevelStars(id, m.finalPoints) : 0;
    const int globalStars = gameState ? gameState->calculateGlobalStars() : 0;
    // Only crossing into a higher whole star counts: going from 1.4 to 2.1 sends the events, going
    // from 2.1 to 2.8 does not. Challenges send neither.
    if (!m.isChallenge && std::floor(previousStars) < std::floor(stars)) {
        const std::string where = ":" + m.chapter + ":" + m.level;
        services::Analytics::sendAnalyticsEvent("design",
                                                "stars:obtained:" + wholeText(std::floor(stars)) + where);
        services::Analytics::sendAnalyticsEvent("design",
                                                "stars:total:" + std::to_string(globalStars + 1) + where);
    }
    // Without a player the bar's figures are 0. It is nested in the results record below, and
    // breakDownOnUpdatedPlayerData refreshes the bar later without a new render.
    const platform::Object topBarData = {
        {"energyValue", player ? player->getPlayerEnergy() : 0},
        {"levelValue", player ? player->getPlayerLevel() : 0},
        {"nextLevelValue", player ? player->getExperienceNeeded() : 0},
        {"currExpValue", player ? player->getCurrentLevelExperience() : 0},
        {"dollarsValue", player ? player->getPlayerDollars() : 0},
        {"coinsValue", player ? player->getPlayerCoins() : 0},
        {"starValue", globalStars},
        {"soundMuted", sound && sound->isMute()},
    };
    RenderData pointsData;
    pointsData.data = {
        {"state", StateTypes::FINISH},
        {"totalPoints", m.finalPoints},
        {"hintPoints", m.lastHintTime == 0 ? POINTS_PER_HINT : 0},
        {"timePoints", m.timePoints},
        {"level", m.level},
        {"chapter", m.chapter},
        {"isChallenge", m.isChallenge},
        {"previousStars", previousStars},
        {"stars", stars},
        {"coins", m.earnCoins},
        {"topBarData", topBarData},
        {"challengeData", m.challengeData},
        {"playerId", player ? player->getPlayerId() : std::string()},
        {"specialObjects", levelStarsRewards(platform::Object::array())},
        {"tutorialMode", c->tutorialMode},
    };
    // The hook runs after the common fields are filled and before the render, so a mode can read
    // or replace them as well as add its own.
    addExtraDataForView(pointsData.data);
    if (c->view) c->view->renderView(pointsData);
}

void FinishState::notifyEarnedPoints() {
    auto* c = myController;
    const auto& m = *c->model;
    // The reward list is worked out again here instead of being taken from the view's record.
    // Shown and reported rewards agree because both come from levelStarsRewards with the same
    // final points.
    const platform::Object result = {
        {"level", levelId()},
        {"score", m.finalPoints},
        {"extra", {{"coins", m.earnCoins}, {"vGoods", levelStarsRewards(platform::Object::array())}}},
        {"isChallenge", m.isChallenge},
    };
    if (const auto bus = c->getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::POINTS_EARNED, false, result);
        bus->dispatchEvent(e);
    }
}

// Works on its own copy of the list and returns it, so a caller's list changes only if it takes
// the result. Anything that is not an array comes back as it was.
platform::Object FinishState::levelStarsRewards(platform::Object list) {
    if (!list.is_array()) return list;
    const auto& m = *myController->model;
    if (const auto gameState = myController->getServiceAs<services::GameState>("gameState")) {
        // Whole stars are compared, and the reward is looked up under the star reached, written as
        // text. Going from 1.9 to 3.2 compares 1 with 3 and looks up "3"; a play that stays within
        // the same star, or falls below it, adds nothing.
        const double before = std::floor(gameState->getLevelStars(levelId()));
        const double after = std::floor(gameState->getLevelStars(levelId(), m.finalPoints));
        if (before < after && m.virtualGoodsRewards.is_object())
            if (const auto found = m.virtualGoodsRewards.find(wholeText(after));
                found != m.virtualGoodsRewards.end() && found->is_string() &&
                !found->get<std::string>().empty())
                list.push_back({{"VirtualGoodShortCode", *found}});
    }
    // A booster card no mode knows stays in the list: the server grants what is due and keeps it
    // in the player's cards, and no mode builds a booster of it. It is worth a line in the log.
    for (const auto& reward : list) {
        // An entry that is not a record, or has no code, yields a null value here, and the text
        // check below passes over it.
        const auto code = reward.is_object() ? reward.value("VirtualGoodShortCode", platform::Object())
                                             : platform::Object();
        if (code.is_string() && BoosterTypes::isBoosterCode(code.get<std::string>()) &&
            !BoosterTypes::isKnownBooster(code.get<std::string>()))
            platform::host::log::warn(
                "gameplay", "the level " + levelId() +
                                " rewards a booster card no mode knows: " + code.get<std::string>());
    }
    return list;
}

void FinishState::replay() {
    auto* c = myController;
    if (const auto player = c->getServiceAs<services::Player>("player")) player->updatePlayerVariables();
    // The class is held in a local pointer before the event goes out, so it stays alive through
    // the dispatch even if a listener drops the model. Without a model the event carries a null
    // pointer.
    std::shared_ptr<const platform::movie::MovieClass> levelClass = c->model ? c->model->levelClass : nullptr;
    c->dispatchEventWith(REPLAY_GAME, false, levelClass);
}

void FinishState::goToMap() {
    auto* c = myController;
    if (const auto player = c->getServiceAs<services::Player>("player")) player->updatePlayerVariables();
    if (const auto sound = c->getServiceAs<services::Sound>("sound")) sound->stopSound();
    // The map request goes last, because its listeners may take the play down; by then the account
    // refresh and the sound stop have already been asked for.
    if (const auto bus = c->getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::LOAD_MAP);
        bus->dispatchEvent(e);
    }
}

void FinishState::showLeaderboard(const platform::Object& data) {
    if (myController->view) myController->view->showLeaderboard(data);
}

// The level argument is a tag for the post, not the model's level: chapter "2" and scene "5"
// arrive as "25" from shareScene and as "challenge:25" from shareChallengeScene. The model is
// needed for the screenshot's path, so without one nothing is shared.
void FinishState::share(const std::string& description, const std::string& level, const std::string& scene,
                        const std::string& chapter) const {
    const auto facebook = myController->getServiceAs<services::Facebook>("facebook");
    if (!facebook || !myController->model) return;
    const auto localization = myController->getServiceAs<services::LocalizationService>("localization");
    // The level's name: its key is "levelName" followed by the level id.
    const std::string levelNameKey = "levelName" + chapter + "_" + scene;
    const std::string caption = localization ? localization->translate(levelNameKey) : std::string();
    facebook->share({
        {"link", preferences::Preferences::QUILLMARK_URL},
        {"picture", preferences::Preferences::SHARE_BASE_URL + myController->model->levelScreenshot},
        {"name", STORY_NAME},
        {"caption", caption},
        {"description", description},
        {"level", level},
    });
}

void FinishState::shareScene(const platform::Object& data) {
    if (!services::FacebookMobile::hasOpenSesion) return;
    const std::string scene = textOf(data, "scene"), chapter = textOf(data, "chapter");
    // Two spellings of the same level are in use: the game state takes "2_5" with the underscore,
    // while the share text and the tag take "25" without it.
    const std::string id = chapter + "_" + scene;
    const auto gameState = myController->getServiceAs<services::GameState>("gameState");
    if (!gameState || !gameState->isLevelShareable(id)) return;
    const auto localization = myController->getServiceAs<services::LocalizationService>("localization");
    const std::string description = localization ? localization->translateShare("finishScene") +
                                                       localization->translateShare(chapter + scene)
                                                 : std::string();
    share(description, chapter + scene, scene, chapter);
    gameState->setSharedLevel(id);
}

// Unlike shareScene, this neither asks whether the level may be shared nor marks it afterwards, so
// a challenge result can be shared again and leaves the level's own share untouched.
void FinishState::shareChallengeScene(const platform::Object& data) {
    if (!services::FacebookMobile::hasOpenSesion) return;
    const std::string scene = textOf(data, "scene"), chapter = textOf(data, "chapter");
    const std::string result = textOf(data, "challengeResult");
    // Every result other than "win" or "lose", a missing one included, takes the third text.
    const char* key = result == "win"    ? "finishChallengeWin"
                      : result == "lose" ? "finishChallengeLose"
                                         : "finishChallengeUndo";
    const auto localization = myController->getServiceAs<services::LocalizationService>("localization");
    std::string text = localization ? localization->translateShare(key) : std::string();
    // The points go in before the opponent, so an opponent's name that happens to contain
    // "#points#" is left as it is. A missing field replaces its placeholder with empty text.
    text = replaceFirst(std::move(text), "#points#", textOf(data, "points"));
    text = replaceFirst(std::move(text), "#opponent#", textOf(data, "opponent"));
    share(text, "challenge:" + chapter + scene, scene, chapter);
}

void FinishState::inviteFriends() {
    if (const auto facebook = myController->getServiceAs<services::Facebook>("facebook"))
        facebook->invitePopUp("gameplay_queue");
}

void FinishState::sendEnergy(const std::string& friendFBId) {
    auto* c = myController;
    const auto facebook = c->getServiceAs<services::Facebook>("facebook");
    if (!facebook || friendFBId.empty()) return;
    const auto localization = c->getServiceAs<services::LocalizationService>("localization");
    const std::string message = localization ? localization->translate("FBAskEnergyMessage") : std::string();
    if (const auto display = c->getServiceAs<services::Display>("display");
        display && display->isSetFullScreen())
        display->setFullScreen(false);
    // The social service outlives the play: the answer reaches only services, never this state.
    const std::weak_ptr<services::Facebook> weakFacebook = facebook;
    const std::weak_ptr<services::Backend> weakBackend = c->getServiceAs<services::Backend>("backend");
    const std::weak_ptr<services::Player> weakPlayer = c->getServiceAs<services::Player>("player");
    // The listener is in place before the request below goes out, so an early answer is not
    // missed. It has no owner because it must still work after this state is gone, and it
    // therefore removes itself on the first answer.
    facebook->addEventListener(
        services::FacebookServiceEvent::FRIENDS_ENERGY_SUCCESS, platform::events::Owner::none(),
        "gameplay.energyAsk", [weakFacebook, weakBackend, weakPlayer](platform::events::Event& event) {
            if (const auto social = weakFacebook.lock())
                social->removeEventListeners(services::FacebookServiceEvent::FRIENDS_ENERGY_SUCCESS);
            // This form of any_cast gives null instead of throwing when the event carries
            // something other than a string; the check below covers that case.
            const auto* ids = std::any_cast<std::string>(&event.data());
            const auto backend = weakBackend.lock();
            if (!ids || ids->empty() || !backend) return;
            std::vector<std::string> asked;
            // Splits the ids at commas and drops empty pieces: "12,,34" gives "12" and "34", and a
            // trailing comma adds nothing. When no comma is left, find returns npos and min turns
            // it into the text's length; without that, npos + 1 would wrap to 0 and the loop would
            // start over for ever.
            for (std::size_t from = 0; from <= ids->size();) {
                const auto comma = std::min(ids->find(',', from), ids->size());
                if (comma > from) asked.push_back(ids->substr(from, comma - from));
                from = comma + 1;
            }
            backend->energySentToFriends(asked, [weakPlayer](const platform::Object& reply) {
                // The reply comes later than the request, so the player is looked up again here
                // and the reply is dropped if it has gone.
                const auto player = weakPlayer.lock();
                const auto* script =
                    reply.is_object() && reply.contains("scriptData") ? &reply["scriptData"] : nullptr;
                if (!player || !script || !script->is_object() || !script->contains("energysent")) return;
                const auto& sent = (*script)["energysent"];
                // Text is passed on as it is, since dump would put quotes round it; any other
                // value is stored as its JSON text.
                player->setEnergySentList(sent.is_string() ? sent.get<std::string>() : sent.dump());
            });
        });
    facebook->sendEnergyPaginated({friendFBId}, message);
}

void FinishState::breakDownOnUpdatedPlayerData(platform::events::Event& event) {
    auto* c = myController;
    if (!c->view) return;
    const auto* data = std::any_cast<platform::Object>(&event.data());
    // Each currency is expected as a record with its own total, so {"coins": {"total": 120}} gives
    // "120". A missing currency, or one without a total, gives empty text.
    const auto total = [data](const char* key) -> std::string {
        if (!data || !data->is_object() || !data->contains(key)) return {};
        return textOf((*data)[key], "total");
    };
    const auto player = c->getServiceAs<services::Player>("player");
    const auto gameState = c->getServiceAs<services::GameState>("gameState");
    // Only the three currencies come from the event. The experience figures and the star count are
    // read from the services at this moment, and are empty text when the service is absent.
    c->view->updateTopBar(total("energy"), total("dollars"), total("coins"), std::string(),
                          player ? std::to_string(player->getExperienceNeeded()) : std::string(),
                          player ? std::to_string(player->getCurrentLevelExperience()) : std::string(),
                          gameState ? std::to_string(gameState->calculateGlobalStars()) : std::string());
}

} // namespace game::core::modules::gameplay
