/*
 * Times a play against the host's monotonic clock and sets up its combo values and booster codes.
 * startTimer has to come before getTime and saveTime, because elapsed time is the clock minus
 * startedTime, which is 0 until then.
 */
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"

#include "core/bootstrap/Runtime.h"
#include "platform/host/Host.h"

#include <algorithm>
#include <utility>

namespace game::core::modules::gameplay {

GameplayModel::GameplayModel(std::string chapter, std::string level, std::string levelName,
                             std::string levelScreenshot, const std::string& gameType, bool isChallenge)
    : chapter(std::move(chapter)), level(std::move(level)), levelName(std::move(levelName)),
      levelScreenshot(std::move(levelScreenshot)), isChallenge(isChallenge) {
    if (!gameType.empty()) this->gameType = gameType;
}

double GameplayModel::now() {
    const auto* runtime = bootstrap::Runtime::current();
    return runtime ? double(runtime->host().clock().monotonicMs()) : 0;
}

void GameplayModel::initializeComboVars() {
    comboMultiplier = MIN_COMBO_MULTIPLIER;
    comboMultiplierClicks = 0;
}

void GameplayModel::startTimer() {
    startedTime = now();
}

double GameplayModel::getTime() const {
    return now() - startedTime;
}

void GameplayModel::saveTime() {
    // Only the running part is clamped, so banked time survives a startedTime that lies ahead of
    // the clock: getTime() of -2000 with 5000 banked gives 5000, not 3000.
    finalTime = std::max(0.0, getTime()) + accumulatedTime;
}

void GameplayModel::setBoosters(const std::vector<services::Card>& boosters) {
    boosters_.clear();
    boosters_.reserve(boosters.size());
    for (const auto& card : boosters)
        boosters_.push_back(card.shortCode);
}

} // namespace game::core::modules::gameplay
