/*
 * Takes a hidden-star play from set-up through playing to the finish, with the model as the shared
 * store. Set-up must fill the model's items and cover before `updateView` copies them into the
 * render data. In play, the release of the cover records the find, shows the star and schedules
 * the finish, which turns the recorded time into points.
 */
#include "core/modules/gameplay/hiddenStars/states/HiddenStarsStates.h"

#include "content/LevelMovie.h"
#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsController.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsModel.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsView.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/gameState/GameState.h"
#include "core/services/sound/Sound.h"
#include "platform/animation/Juggler.h"

#include <cmath>

namespace game::core::modules::gameplay {

namespace {

HiddenStarsModel* starsModelOf(const GameplayController& c) {
    return dynamic_cast<HiddenStarsModel*>(c.model.get());
}

HiddenStarsView* starsViewOf(const GameplayController& c) {
    return dynamic_cast<HiddenStarsView*>(c.view.get());
}

} // namespace

// --- set-up --------------------------------------------------------------------------------------

void HiddenStarsSetUpState::setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) {
    SetUpState::setupModel(levelClass);
    auto* model = starsModelOf(*myController);
    const auto& view = myController->view;
    if (!model || !view || !view->assetsManager) return;
    const auto list = view->assetsManager->getResourceAs<platform::Object>(view->getAssetsNamespace() +
                                                                           ".json.gameObjects");
    // The parse only checks the list here; the model keeps the raw records, and the play area
    // reads them again when it draws.
    if (!list || !content::readLevelItems(*list)) {
        myController->unplayableReason = "the level's items could not be read";
        return;
    }
    model->objects = *list;
    // The level's stars as they stand (fractional), in a challenge too.
    const auto gameState = myController->getServiceAs<services::GameState>("gameState");
    // Without the game state service the level counts as 0 stars, so an item with a difficulty
    // above 0 cannot hide the star.
    const double stars = gameState ? gameState->getLevelStars(model->chapter + "_" + model->level) : 0;
    // A NaN would fail each `<=` test in `canCover` and so rule out every item with a numeric
    // difficulty. The value is kept because `updateView` sends the same limit to the view: the
    // cover is chosen and the objects are drawn by one rule.
    actualStars_ = std::isfinite(stars) ? stars : 0;
    if (!model->chooseCoverObject(actualStars_))
        myController->unplayableReason = "no object of the level can hide the star";
}

void HiddenStarsSetUpState::updateView() {
    auto* c = myController;
    auto* model = starsModelOf(*c);
    if (!model || !c->view) return;
    const auto sound = c->getServiceAs<services::Sound>("sound");
    const auto display = c->getServiceAs<services::Display>("display");
    RenderData setUp;
    setUp.data = {
        {"chapter", model->chapter},
        {"level", model->level},
        {"state", StateTypes::SETUP},
        {"objects", model->objects},
        {"coverObject", model->coverObject},
        {"soundMuted", sound && sound->isMute()},
        {"alreadyFullScreen", display && display->isSetFullScreen()},
        {"isChallenge", model->isChallenge},
        {"actualStars", actualStars_},
    };
    setUp.boosterViews = generateBoosterViewArray();
    c->view->renderView(setUp);
}

void HiddenStarsSetUpState::startPlaying() {
    PlayingState::begin<HiddenStarsPlayingState>(*myController);
}

// --- playing -------------------------------------------------------------------------------------

void HiddenStarsPlayingState::objectMoved(const std::string& objectName) {
    // The test for an empty name matters because `coverName` is empty while no cover is chosen,
    // and two empty names would otherwise count as a find.
    auto* model = starsModelOf(*myController);
    // Once found (the second before the finish included) or finished, a release does nothing.
    if (!model || hasFinished() || model->starFound || objectName.empty() || objectName != model->coverName())
        return;
    // Sets `starFound`, which the guard above tests, so letting go of the cover again during the
    // delay cannot move the recorded time or schedule a second finish.
    model->setTimeStarFound();
    if (auto* view = starsViewOf(*myController)) view->showHiddenStar();
    if (const auto* runtime = bootstrap::Runtime::current())
        runtime->juggler().delayedCall([c = myController] { c->goFinishState(); }, COMPLETION_DELAY, *this);
}

void HiddenStarsPlayingState::activateHint() {
    PlayingState::activateHint();
    // The cover glows along with the other movable objects, so the hint narrows the search without
    // giving the star away.
    if (auto* view = starsViewOf(*myController)) view->addGlowToObjects();
}

std::shared_ptr<GameplayState> HiddenStarsPlayingState::makeFinishState() {
    return std::make_shared<HiddenStarsFinishState>(*myController);
}

// --- finish --------------------------------------------------------------------------------------

double HiddenStarsFinishState::starBonusFor(double foundTimeMs) {
    const double seconds = foundTimeMs / 1000;
    // The finite check is needed for NaN, which would pass the `>=` test as false and reach the
    // sum below.
    if (!std::isfinite(seconds) || seconds >= MAX_TIME_TO_FOUND) return 0;
    return std::floor(MAX_POINTS * std::max(0.0, seconds) / MAX_TIME_TO_FOUND + 0.5);
}

double HiddenStarsFinishState::getCustomPoints() {
    auto* model = starsModelOf(*myController);
    if (!model) return 0;
    // Stored as well as returned: `addExtraDataForView` reads `itemPoints` from the model, so it
    // shows this bonus only after this method has run.
    model->itemPoints = model->starFound ? starBonusFor(model->starFoundTime) : 0;
    return model->itemPoints;
}

void HiddenStarsFinishState::addExtraDataForView(platform::Object& pointsData) {
    pointsData["itemPoints"] = myController->model ? myController->model->itemPoints : 0.0;
}

} // namespace game::core::modules::gameplay
