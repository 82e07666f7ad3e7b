#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"

#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/LevelMovieAssets.h"
#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/gameState/GameState.h"
#include "core/services/popup/Popup.h"
#include "core/services/sound/Sound.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <cmath>

namespace game::core::modules::gameplay {

void SetUpState::init() {
    auto* c = myController;
    if (!c->view || !c->model) return;
    if (const auto sound = c->getServiceAs<services::Sound>("sound")) sound->stopSound();
    c->view->init();
    c->view->setAssetsNamespace(c->model->chapter, c->model->level);
    c->model->boostersInstances = initializeBoosters();
    setupModel(c->model->levelClass);
    updateView();
}

void SetUpState::setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) {
    const auto& view = myController->view;
    if (!levelClass || !view || !view->assetsManager) return;
    const auto registered = registerLevelMovie(*view->assetsManager, view->getAssetsNamespace(), levelClass);
    if (!registered) platform::host::log::error("gameplay", registered.error());
}

void SetUpState::updateView() {
    auto* c = myController;
    const auto sound = c->getServiceAs<services::Sound>("sound");
    const auto display = c->getServiceAs<services::Display>("display");
    const auto gameState = c->getServiceAs<services::GameState>("gameState");
    const double duration = gameState ? gameState->getTimeAttackDuration() : NAN;
    RenderData setUp;
    setUp.data = {
        {"chapter", c->model->chapter},
        {"level", c->model->level},
        {"state", StateTypes::SETUP},
        {"soundMuted", sound && sound->isMute()},
        {"timeAttackMode", c->model->isTimeAttackMode()},
        {"timeAttackDuration", std::isfinite(duration) ? platform::Object(duration) : platform::Object()},
        {"alreadyFullScreen", display && display->isSetFullScreen()},
        {"isChallenge", c->model->isChallenge},
    };
    setUp.boosterViews = generateBoosterViewArray();
    c->view->renderView(setUp);
}

std::vector<std::shared_ptr<platform::display::DisplayObject>> SetUpState::generateBoosterViewArray() const {
    std::vector<std::shared_ptr<platform::display::DisplayObject>> views;
    if (!myController->model) return views;
    for (const auto& booster : myController->model->boostersInstances)
        if (booster)
            if (auto icon = booster->getView()) views.push_back(std::move(icon));
    return views;
}

std::vector<std::shared_ptr<GameplayBooster>> SetUpState::initializeBoosters() {
    std::vector<std::shared_ptr<GameplayBooster>> made;
    auto* c = myController;
    for (const auto& code : c->model->getBoosters()) {
        // A card this mode has no booster for is skipped: no icon, and the card is not used up.
        const auto definition = c->boosterDefinitions.find(code);
        if (definition == c->boosterDefinitions.end()) {
            platform::host::log::warn("gameplay", "no booster for the card " + code + " in this mode");
            continue;
        }
        const auto type = c->boosterClasses.find(definition->second.type);
        if (type == c->boosterClasses.end() || !type->second) {
            platform::host::log::warn("gameplay", "no booster of the type " + definition->second.type);
            continue;
        }
        if (auto booster = type->second(*c, code, definition->second.params))
            made.push_back(std::move(booster));
    }
    return made;
}

void SetUpState::startPlaying() {
    PlayingState::begin<PlayingState>(*myController);
}

void SetUpState::showStartPopup(const std::shared_ptr<platform::display::DisplayObject>& view) {
    if (myController->tutorialMode) {
        startPlaying();
        return;
    }
    const auto popup = myController->getServiceAs<services::Popup>("popup");
    if (!popup || !view) return;
    popup->close();
    popup->show(view, {.x = -1, .y = -1, .animate = false, .autoClose = false, .queue = "gameplay_queue"});
}

} // namespace game::core::modules::gameplay
