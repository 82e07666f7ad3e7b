/*
 * Gives the rest of the game one stable entry point to progress data, whether or not a controller
 * has been set. Each method tests the controller pointer on every call, then forwards to the
 * controller or reads and writes its model directly; otherwise it returns a neutral default or
 * does nothing. No progress is stored here, so a change made before the controller arrives is
 * lost, not queued.
 */
#include "core/services/gameState/GameState.h"

#include "core/modules/gameState/GameStateController.h"

#include <limits>

namespace game::core::services {

namespace {
// These need static lifetime because getters return references to them; a local default would
// leave the caller with a dangling reference.
const GameState::Flags NO_FLAGS;
const GameState::Scores NO_SCORES;
const platform::Object NOTHING;
// NaN is unequal to everything, itself included, so callers must test for it with std::isnan and
// not with ==.
constexpr double NOT_RECEIVED = std::numeric_limits<double>::quiet_NaN();
} // namespace

void GameState::setVirtualGoods(std::shared_ptr<platform::Object> list) {
    // Without a controller the list is dropped, and getVirtualGoods() keeps returning null until
    // it is set again.
    if (gameStateController_) gameStateController_->model().virtualGoods = std::move(list);
}
std::shared_ptr<platform::Object> GameState::getVirtualGoods() const {
    return gameStateController_ ? gameStateController_->model().virtualGoods : nullptr;
}
double GameState::getLevelScore(const std::string& levelId) const {
    return gameStateController_ ? gameStateController_->getLevelScore(levelId) : 0;
}
double GameState::getLevelStars(const std::string& levelId, double extraPoints) const {
    return gameStateController_ ? gameStateController_->getLevelStars(levelId, extraPoints) : 0;
}
int GameState::getChapterStars(const std::string& chapterId) const {
    return gameStateController_ ? gameStateController_->getChapterStars(chapterId) : 0;
}
std::vector<int> GameState::getChaptersStars() const {
    return gameStateController_ ? gameStateController_->getChaptersStars() : std::vector<int>{};
}
// The reference leads into the controller's model, so a caller that needs a fixed snapshot must
// copy the map.
const GameState::Scores& GameState::getAllLevelScore() const {
    return gameStateController_ ? gameStateController_->model().levelsScore : NO_SCORES;
}
// Although the method is const, the pointer gives write access to the controller's own data, so
// edits through it change the game state.
platform::Object* GameState::getAllChaptersData() const {
    return gameStateController_ ? &gameStateController_->getAllChaptersData() : nullptr;
}
platform::Object* GameState::getChapterData(const std::string& id) const {
    return gameStateController_ ? gameStateController_->getChapterData(id) : nullptr;
}
platform::Object* GameState::getLevelData(const std::string& id) const {
    return gameStateController_ ? gameStateController_->getLevelData(id) : nullptr;
}
int GameState::getChapterLastAllowedLevel(const std::string& chapterId) const {
    return gameStateController_ ? gameStateController_->getChapterLastAllowedLevel(chapterId) : 0;
}
int GameState::calculateGlobalStars() const {
    return gameStateController_ ? gameStateController_->calculateGlobalStars() : 0;
}
bool GameState::isTutorialDone(const std::string& id) const {
    return gameStateController_ && gameStateController_->isTutorialDone(id);
}
void GameState::setTutorialDone(const std::string& id) {
    if (gameStateController_) gameStateController_->setTutorialDone(id);
}
const GameState::Flags& GameState::getTutorialState() const {
    return gameStateController_ ? gameStateController_->model().tutorials : NO_FLAGS;
}
bool GameState::isSpecialObjectFound(const std::string& id) const {
    return gameStateController_ && gameStateController_->isSpecialObjectFound(id);
}
bool GameState::isLevelShareable(const std::string& id) const {
    // The default is reversed here: with no controller a level counts as shareable, whereas the
    // other yes-or-no lookups answer false.
    return !gameStateController_ || gameStateController_->isLevelShareable(id);
}
void GameState::setSharedLevel(const std::string& id) {
    if (gameStateController_) gameStateController_->setSharedLevel(id);
}
const platform::Object& GameState::getChallengesGlobalData() const {
    return gameStateController_ ? gameStateController_->model().challenges : NOTHING;
}
// NaN instead of 0 lets a caller tell a missing value from a real duration of zero.
double GameState::getTimeAttackDuration() const {
    return gameStateController_ ? gameStateController_->model().timeAttackDuration : NOT_RECEIVED;
}
double GameState::getHintTime() const {
    return gameStateController_ ? gameStateController_->model().hintTime : NOT_RECEIVED;
}

} // namespace game::core::services
