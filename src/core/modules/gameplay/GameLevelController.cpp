#include "core/modules/gameplay/GameLevelController.h"

#include "core/modules/mainGame/HandOverScreen.h"
#include "core/services/display/Display.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::modules::gameplay {

GameLevelController::GameLevelController(platform::Object levelInfoAndBoosters)
    : levelInfoAndBoosters_(std::move(levelInfoAndBoosters)) {
    listenForNewControllerInCharge();
}

std::string GameLevelController::levelId() const {
    if (!levelInfoAndBoosters_.is_object()) return {};
    const auto level = levelInfoAndBoosters_.find("levelData");
    if (level == levelInfoAndBoosters_.end() || !level->is_object()) return {};
    const auto id = level->find("id");
    return id != level->end() && id->is_string() ? id->get<std::string>() : std::string();
}

void GameLevelController::start() {
    if (disposed_) return;
    keepUntilDisposed();
    const auto id = levelId();
    platform::host::log::info("gameplay",
                              "level run for " + (id.empty() ? std::string("an unnamed level") : id));
    screen_ = std::make_shared<mainGame::HandOverScreen>(SCREEN_NAME, "Level " + (id.empty() ? "?" : id));
    if (auto display = getServiceAs<services::Display>("display")) display->cleanAndShow(screen_);
}

void GameLevelController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (screen_) screen_->dispose();
    screen_.reset();
    Controller::dispose();
}

} // namespace game::core::modules::gameplay
