#pragma once

#include "core/di/Service.h"
#include "platform/host/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game::core::modules::gameState {
class GameStateController;
}

namespace game::core::services {

/// The game progress (service "gameState"): chapters and levels, scores and stars, unlocks,
/// tutorials, special objects, shared levels and three server variables. A facade: start-up
/// hands it the `GameStateController`, and every operation but the first three forwards to the
/// controller's of the same name (see there). Before a controller is set the lookups answer
/// nothing (null, 0, false, empty) and the changes do nothing. It takes no constructor argument.
class GameState : public di::Service {
public:
    using Flags = std::map<std::string, bool>;
    using Scores = std::map<std::string, double>;

    GameState() = default;

    /// Keeps the controller start-up made.
    virtual void setGameStateController(std::shared_ptr<modules::gameState::GameStateController> controller) {
        gameStateController_ = std::move(controller);
    }
    [[nodiscard]] const std::shared_ptr<modules::gameState::GameStateController>&
    getGameStateController() const {
        return gameStateController_;
    }

    /// Stores the virtual-goods catalogue (the shop's own list, shared, not copied).
    void setVirtualGoods(std::shared_ptr<platform::Object> list);
    /// The stored catalogue; null until the shop stores one.
    [[nodiscard]] std::shared_ptr<platform::Object> getVirtualGoods() const;

    [[nodiscard]] double getLevelScore(const std::string& levelId) const;
    [[nodiscard]] double getLevelStars(const std::string& levelId, double extraPoints = 0) const;
    [[nodiscard]] int getChapterStars(const std::string& chapterId) const;
    [[nodiscard]] std::vector<int> getChaptersStars() const;
    /// The level-score map itself (an empty map before a controller is set).
    [[nodiscard]] const Scores& getAllLevelScore() const;
    /// The chapter list itself; null before a controller is set.
    [[nodiscard]] platform::Object* getAllChaptersData() const;
    [[nodiscard]] platform::Object* getChapterData(const std::string& id) const;
    [[nodiscard]] platform::Object* getLevelData(const std::string& id) const;
    [[nodiscard]] int getChapterLastAllowedLevel(const std::string& chapterId) const;
    [[nodiscard]] int calculateGlobalStars() const;
    [[nodiscard]] bool isTutorialDone(const std::string& id) const;
    void setTutorialDone(const std::string& id);
    /// The tutorials map itself (an empty map before a controller is set).
    [[nodiscard]] const Flags& getTutorialState() const;
    [[nodiscard]] bool isSpecialObjectFound(const std::string& id) const;
    [[nodiscard]] bool isLevelShareable(const std::string& id) const;
    void setSharedLevel(const std::string& id);
    /// Server variable "challenges"; null until received.
    [[nodiscard]] const platform::Object& getChallengesGlobalData() const;
    /// Server variables; NaN until received.
    [[nodiscard]] double getTimeAttackDuration() const;
    [[nodiscard]] double getHintTime() const;

private:
    std::shared_ptr<modules::gameState::GameStateController> gameStateController_;
};

} // namespace game::core::services
