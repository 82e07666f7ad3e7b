#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/player/Player.h"
#include "core/services/popup/Popup.h"
#include "core/services/sound/Sound.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/host/AppStorage.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/host/UrlLoader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "gameplay";
constexpr char SPECIAL_EVENT_MUSIC[] = "../levels/01/02/sound/bg_loop.mp3";
// The game sounds' keys: this prefix and the sound's name.
constexpr char SOUND_PREFIX[] = "ui.theme.extensiongameplay_extension.sound.";

std::string levelMusicPath(const GameplayModel& model) {
    return "levels/" + model.chapter + "/" + model.level + "/sound/bg_loop.mp3";
}

platform::Object timeAttackDurationOf(const GameplayController& c) {
    const auto gameState = c.getServiceAs<services::GameState>("gameState");
    const double duration = gameState ? gameState->getTimeAttackDuration() : NAN;
    return std::isfinite(duration) ? platform::Object(duration) : platform::Object();
}

} // namespace

PlayingState::PlayingState(GameplayController& controller) : GameplayState(controller) {
    badClickOn = true;
    penaltyOn = true;
}

PlayingState::~PlayingState() {
    if (cleanBadClicksDC) cleanBadClicksDC->cancel();
}

void PlayingState::enter() {
    auto* c = myController;
    if (!c->model || !c->view) return;
    updateView();
    c->model->startTimer();
    copyLevelMusic();
    if (const auto sound = c->getServiceAs<services::Sound>("sound"))
        sound->playBackgroundSoundFromURL(c->specialEvent ? std::string(SPECIAL_EVENT_MUSIC)
                                                          : "../" + levelMusicPath(*c->model),
                                          MUSIC_VOLUME);
    const auto& m = *c->model;
    services::Analytics::sendAnalyticsEvent("design", "level:" + m.gameType + ":begins");
    services::Analytics::sendAnalyticsEvent("design", "level:begins:" + m.chapter + ":" + m.level);
}

void PlayingState::updateView() {
    auto* c = myController;
    RenderData playing;
    playing.data = {
        {"state", StateTypes::PLAYING},
        {"timeAttackMode", c->model->isTimeAttackMode()},
        {"timeAttackDuration", timeAttackDurationOf(*c)},
    };
    c->view->renderView(playing);
}

// A copy of the level's music in the application storage, fetched once from the content server.
void PlayingState::copyLevelMusic() const {
    const auto* runtime = bootstrap::Runtime::current();
    const auto& base = preferences::Preferences::LEVELS_EXTERNAL_URL;
    if (!runtime || base.empty() || !myController->model) return;
    auto& host = runtime->host();
    const std::string path = levelMusicPath(*myController->model);
    const std::string stored = "data/" + preferences::Preferences::LEVELS_BASE_URL + path;
    if (host.appStorage().exists(stored)) return;
    platform::host::UrlRequest request;
    request.url = base + path;
    request.stallLimit = std::chrono::milliseconds(30000);
    // The copy belongs to the storage, not to this play: it is written even after the level ends.
    host.loader().load(
        std::move(request), platform::events::Owner::none(), [stored](platform::host::UrlResponse response) {
            const auto* now = bootstrap::Runtime::current();
            if (!response.ok() || !now) return;
            if (!now->host().appStorage().write(stored, response.body))
                platform::host::log::warn(TAG, "the level music could not be stored: " + stored);
        });
}

std::shared_ptr<GameplayState> PlayingState::makeFinishState() {
    return std::make_shared<FinishState>(*myController);
}

void PlayingState::goFinishState() {
    if (finished_) return;
    finished_ = true;
    stopCountdownSound();
    if (cleanBadClicksDC) cleanBadClicksDC->cancel();
    auto* c = myController;
    c->setState(makeFinishState());
    c->showPostCinematic();
}

void PlayingState::stopCountdownSound() {
    if (!stopTimeAttackSoundHandler) return;
    const auto stop = std::move(stopTimeAttackSoundHandler);
    stopTimeAttackSoundHandler = nullptr;
    stop();
}

std::function<void()> PlayingState::playSound(const std::string& key, int loops) const {
    const auto& view = myController->view;
    const auto sound = myController->getServiceAs<services::Sound>("sound");
    if (!view || !view->assetsManager || !sound) return nullptr;
    return sound->playFXSound(view->assetsManager->getResourceAs<platform::host::Sound>(key), loops);
}

std::vector<std::string> PlayingState::findSoundNames(int comboCount, int topStep) {
    if (comboCount <= 0) return {"objectFoundSound"};
    const int step = std::clamp(comboCount + 1, 2, std::max(2, topStep));
    std::vector<std::string> names{"objectFoundSound" + std::to_string(step)};
    if (comboCount == topStep) names.emplace_back("aplausos");
    if (comboCount == topStep + 2) names.emplace_back("vitores");
    return names;
}

void PlayingState::playFindSound(int topStep) const {
    if (!myController->model) return;
    const int count = int(myController->model->comboMultiplierClicks);
    for (const auto& name : findSoundNames(count, topStep))
        playSound(std::string(SOUND_PREFIX) + name);
}

void PlayingState::comboEnd() {
    if (myController->model) myController->model->initializeComboVars();
}

void PlayingState::breakCombo() {
    comboEnd();
    if (myController->view) myController->view->breakCombo();
}

void PlayingState::manageComboMultiplier() {
    auto& m = *myController->model;
    m.comboMultiplierClicks += 1;
    if (m.comboMultiplierClicks > 1 && m.comboMultiplier < m.MAX_COMBO_MULTIPLIER && !m.comboMultiplierFixed)
        m.comboMultiplier += 1;
    if (m.comboMultiplier > 1 && !m.comboMultiplierFixed && myController->view)
        myController->view->updateCombo(m.comboMultiplierTime, m.comboMultiplier);
}

void PlayingState::addPoints(const platform::Object& data) {
    auto& m = *myController->model;
    const double points = POINTS_PER_FIND * m.comboMultiplier;
    m.itemPoints += points;
    const std::string label =
        m.comboMultiplier > 1 ? std::to_string(std::llround(points)) : std::to_string(POINTS_PER_FIND);
    const auto coordinate = [&data](const char* key) {
        return data.is_object() && data.contains(key) && data[key].is_number() ? data[key].get<double>()
                                                                               : 0.0;
    };
    if (myController->view)
        myController->view->updatePoints(label, m.itemPoints, coordinate("x"), coordinate("y"));
}

void PlayingState::badClick() {
    auto* c = myController;
    if (!c->model) return;
    c->model->currentChainClicks = 0;
    if (badClickOn) {
        breakCombo();
        playSound("ui.theme.extensiongameplay_extension.sound.objeto_malo");
    }
    c->model->numConsecutiveBadClicks += 1;
    manageBadClickResetCounter();
    if (penaltyOn && c->model->numConsecutiveBadClicks >= PENALTY_HITS) {
        resetNumBadClicks();
        if (c->view) c->view->showPenaltyLayerWithTimer(PENALTY_SECONDS);
    }
}

void PlayingState::manageBadClickResetCounter() {
    const auto* runtime = bootstrap::Runtime::current();
    if (!runtime) return;
    auto& juggler = runtime->juggler();
    if (!cleanBadClicksDC || cleanBadClicksDC->isCancelled()) {
        cleanBadClicksDC =
            juggler.delayedCall([this] { resetNumBadClicks(); }, BAD_CLICKS_CLEAR_SECONDS, *this);
    } else if (cleanBadClicksDC->isComplete()) {
        cleanBadClicksDC->reset(BAD_CLICKS_CLEAR_SECONDS);
        juggler.add(cleanBadClicksDC);
    } else {
        cleanBadClicksDC->reset(BAD_CLICKS_CLEAR_SECONDS);
    }
}

void PlayingState::resetNumBadClicks() {
    if (myController->model) myController->model->numConsecutiveBadClicks = 0;
}

void PlayingState::showHint() {
    auto* c = myController;
    if (!c->model) return;
    // The model's clock, which only moves forward: a wall clock set back would block hints.
    // Never 0 once a hint was given, since 0 means none was.
    const double now = std::max(1.0, GameplayModel::now());
    const double last = c->model->lastHintTime;
    if (last != 0 && now - last <= c->TIME_HINT) return;
    c->model->lastHintTime = now;
    activateHint();
}

void PlayingState::activateHint() {
    if (myController->view) myController->view->activateHint(myController->TIME_HINT);
    playSound("ui.theme.extensiongameplay_extension.sound.magia");
}

void PlayingState::timeAttackEnd() {
    if (finished_) return;
    if (myController->view) myController->view->stopRedLights();
    goFinishState();
}

void PlayingState::showRedLights(int duration) {
    if (finished_) return;
    if (myController->view) myController->view->showRedLights(duration);
    stopCountdownSound();
    stopTimeAttackSoundHandler =
        playSound("ui.theme.extensiongameplay_extension.sound.cuenta_atras_time_attack", 999);
}

void PlayingState::reStartTimer() {
    auto* c = myController;
    if (!c->model) return;
    c->model->startedTime = GameplayModel::now();
    stopCountdownSound();
    if (c->view) {
        c->view->resetTimer();
        c->view->pauseTimer(0);
    }
}

void PlayingState::showClosePopup(const std::shared_ptr<platform::display::DisplayObject>& view) {
    const auto popup = myController->getServiceAs<services::Popup>("popup");
    if (!popup || !view || finished_) return;
    // Only the popup on show goes: popups waiting in the queues (a message for the map) stay.
    popup->close();
    popup->show(view, {.x = -1, .y = -1, .animate = false, .autoClose = true, .queue = "gameplay_queue"});
}

void PlayingState::goToMap() {
    auto* c = myController;
    if (const auto player = c->getServiceAs<services::Player>("player")) player->updatePlayerVariables();
    stopCountdownSound();
    if (c->view) c->view->stopTimer();
    if (const auto bus = c->getServiceAs<services::EventManager>("event_manager")) {
        events::GameEvent e(events::GameEvent::LOAD_MAP);
        bus->dispatchEvent(e);
    }
    // The play may be gone by now: nothing of it is touched any more.
    services::Analytics::sendAnalyticsEvent("design", "level:userClose");
}

} // namespace game::core::modules::gameplay
