/*
 * Runs the mode in three states that share the controller's model and view. Set-up fixes the
 * difficulty, filters the items to the window, picks the differences and renders them. Play checks
 * a tap's candidates against the model, scores at most one find per tap and schedules the finish
 * once the model is complete. The finish turns the collected item points into the mode's points.
 * Model and view are looked up afresh in each step, and a missing one ends or shortens it.
 */
#include "core/modules/gameplay/sevenDiff/states/SevenDiffStates.h"

#include "content/LevelMovie.h"
#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffController.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/gameState/GameState.h"
#include "core/services/sound/Sound.h"
#include "platform/animation/Juggler.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Log.h"

#include <cmath>

namespace game::core::modules::gameplay {

namespace {

SevenDiffModel* diffModelOf(const GameplayController& c) {
    return dynamic_cast<SevenDiffModel*>(c.model.get());
}

SevenDiffView* diffViewOf(const GameplayController& c) {
    return dynamic_cast<SevenDiffView*>(c.view.get());
}

// Without a sound service the game counts as not muted.
bool soundMuted(const GameplayController& c) {
    const auto sound = c.getServiceAs<services::Sound>("sound");
    return sound && sound->isMute();
}

} // namespace

// --- set-up --------------------------------------------------------------------------------------

void SevenDiffSetUpState::init() {
    auto* model = diffModelOf(*myController);
    if (!model) return;
    // The player's own score of the level, in a challenge too.
    const auto gameState = myController->getServiceAs<services::GameState>("gameState");
    // The level's key joins chapter and level, so chapter 2 and level 7 give "2_7". Without the
    // game state service the score counts as 0.
    model->calculateObjectsToFind(gameState ? gameState->getLevelScore(model->chapter + "_" + model->level)
                                            : 0);
    SetUpState::init();
}

void SevenDiffSetUpState::setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) {
    SetUpState::setupModel(levelClass);
    auto* model = diffModelOf(*myController);
    const auto& view = myController->view;
    if (!model || !view || !view->assetsManager) return;
    const auto& assets = *view->assetsManager;
    const std::string ns = view->getAssetsNamespace();
    const auto list = assets.getResourceAs<platform::Object>(ns + ".json.gameObjects");
    const auto atlas = assets.getAtlas(ns + ".atlas.gameObjects");
    // A missing list becomes a failed result, so it takes the same branch below as a list that
    // cannot be parsed.
    auto items = list ? content::readLevelItems(*list)
                      : platform::movie::Result<std::vector<content::LevelItem>>::failure("no items list");
    if (!items || !atlas) {
        myController->unplayableReason = "the level's items could not be read";
        return;
    }
    // The order matters: the differences are picked from what the filter leaves, and
    // numObjectsToFind is tested only after the picking.
    model->filterToWindow(*items, *atlas);
    model->initializeDifferences();
    if (model->numObjectsToFind == 0)
        myController->unplayableReason = "the level's window holds no difference to find";
}

void SevenDiffSetUpState::updateView() {
    auto* c = myController;
    auto* model = diffModelOf(*c);
    if (!model || !c->view) return;
    const auto display = c->getServiceAs<services::Display>("display");
    const auto gameState = c->getServiceAs<services::GameState>("gameState");
    const double stars = gameState ? gameState->getLevelStars(model->chapter + "_" + model->level) : 0;
    RenderData setUp;
    // SevenDiffView::renderSetup reads objects, differences, actualStars and numObjectsToFind from
    // this record under exactly these keys. A star count that is not finite is sent as 0: no
    // difficulty compares greater than NaN, so drawObjects would otherwise leave out nothing.
    setUp.data = {
        {"state", StateTypes::SETUP},
        {"objects", model->objectsRecord()},
        {"differences", model->differencesRecord()},
        {"numObjectsToFind", model->numObjectsToFind},
        {"soundMuted", soundMuted(*c)},
        {"actualStars", std::isfinite(stars) ? stars : 0.0},
        {"alreadyFullScreen", display && display->isSetFullScreen()},
        {"isChallenge", model->isChallenge},
    };
    setUp.boosterViews = generateBoosterViewArray();
    c->view->renderView(setUp);
}

void SevenDiffSetUpState::startPlaying() {
    PlayingState::begin<SevenDiffPlayingState>(*myController);
}

// --- playing -------------------------------------------------------------------------------------

void SevenDiffPlayingState::updateView() {
    auto* c = myController;
    auto* model = diffModelOf(*c);
    if (!model || !c->view) return;
    const auto gameState = c->getServiceAs<services::GameState>("gameState");
    // NAN marks an unknown duration. It is written below as null, which a reader can tell from a
    // duration of 0.
    const double duration = gameState ? gameState->getTimeAttackDuration() : NAN;
    RenderData playing;
    playing.data = {
        {"state", StateTypes::PLAYING},
        {"timeAttackMode", model->isTimeAttackMode()},
        {"timeAttackDuration", std::isfinite(duration) ? platform::Object(duration) : platform::Object()},
        {"objects", model->objectsRecord()},
        {"differences", model->differencesRecord()},
        {"soundMuted", soundMuted(*c)},
    };
    c->view->renderView(playing);
}

void SevenDiffPlayingState::objectFound(const platform::Object& candidates) {
    auto* model = diffModelOf(*myController);
    // The finish comes with a delay, so taps can still arrive late; once the state has finished
    // they neither score nor count as wrong.
    if (!model || hasFinished()) return;
    const platform::Object* found = nullptr;
    if (candidates.is_array())
        for (const auto& candidate : candidates)
            // A difference found before (its picture still on its way out) counts no more.
            if (model->isActiveDifference(candidate)) {
                // The first active candidate wins, so a tap that meets an open difference in both
                // pictures finds only the one under the finger.
                found = &candidate;
                break;
            }
    if (!found) {
        badClick();
        return;
    }
    // A copy, because found points into the caller's list and the record is needed until the item
    // is hidden, after several other calls.
    const platform::Object candidate = *found;
    playFindSound(TOP_FIND_SOUND);
    // Counted before the bar is updated, so the text and the fill already include this find.
    model->incObjectsFound();
    if (auto* view = diffViewOf(*myController))
        view->updateDifsFoundCounter(model->numObjectsFound, model->numObjectsToFind);
    model->currentChainClicks += 1;
    resetNumBadClicks();
    // From here on the same item fails isActiveDifference, so a second tap on it cannot score
    // again.
    model->deactivateObject(candidate["name"].get<std::string>(), candidate["background"].get<int>());
    manageComboMultiplier();
    // The points take their x from the tap's global position and their y from the item itself.
    addPoints({{"x", candidate.value("globalX", 0.0)}, {"y", candidate.value("y", 0.0)}});
    if (auto* view = diffViewOf(*myController)) view->hideObject(candidate);
    if (!model->hasCompleted()) return;
    // The wait leaves time for the item's exit, 0.4 seconds of growth and 0.5 of fading, within
    // the 1.5 seconds. The call is owned by this state, while the lambda captures only the
    // controller.
    if (const auto* runtime = bootstrap::Runtime::current())
        runtime->juggler().delayedCall([c = myController] { c->goFinishState(); }, COMPLETION_DELAY, *this);
}

void SevenDiffPlayingState::activateHint() {
    PlayingState::activateHint();
    auto* model = diffModelOf(*myController);
    auto* view = diffViewOf(*myController);
    if (!model || !view) return;
    // Takes the same route as the hint booster from here on: the second value is a set index, and
    // the view pulses the item in the opposite picture.
    if (const auto first = model->firstActiveDifference())
        view->revealObject(first->first, first->second, myController->TIME_HINT);
}

std::shared_ptr<GameplayState> SevenDiffPlayingState::makeFinishState() {
    return std::make_shared<SevenDiffFinishState>(*myController);
}

// --- finish --------------------------------------------------------------------------------------

double SevenDiffFinishState::getCustomPoints() {
    // The fraction is dropped, so 120.7 item points count as 120, while addExtraDataForView sends
    // the value untruncated.
    return myController->model ? double(std::int32_t(myController->model->itemPoints)) : 0;
}

void SevenDiffFinishState::addExtraDataForView(platform::Object& pointsData) {
    pointsData["itemPoints"] = myController->model ? myController->model->itemPoints : 0.0;
}

} // namespace game::core::modules::gameplay
