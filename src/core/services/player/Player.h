#pragma once

#include "core/di/Service.h"
#include "core/services/backend/Card.h"
#include "platform/host/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::modules::player {
class PlayerController;
}

namespace game::core::services {

/// The player's balances, goods, cards and friends (service "player"): a facade through which
/// every module reaches the `PlayerController` that start-up hands it. Each operation forwards
/// to the controller or reads or writes its record (see `PlayerController` and
/// `PlayerStateModel`); the setters are local (no request, no event). Before a controller is set
/// the reads answer nothing (0, empty, null) and the operations do nothing. It takes no
/// constructor argument.
class Player : public di::Service {
public:
    using CardList = std::vector<std::shared_ptr<Card>>;

    Player() = default;

    /// Keeps the controller start-up made.
    virtual void setPlayerController(std::shared_ptr<modules::player::PlayerController> controller) {
        playerController_ = std::move(controller);
    }
    [[nodiscard]] const std::shared_ptr<modules::player::PlayerController>& getPlayerController() const {
        return playerController_;
    }

    /// The owned-goods map (short code to count); null before the first account.
    [[nodiscard]] platform::Object getPlayerGoods() const;
    /// A new list holding the same card records; none before the first load.
    [[nodiscard]] std::optional<CardList> getPlayerCards() const;
    /// The cards tagged "booster" (empty before the first load).
    [[nodiscard]] CardList getPlayerBoosters() const;
    [[nodiscard]] platform::Object getPlayerFriends() const;
    [[nodiscard]] std::string getPlayerId() const;
    [[nodiscard]] std::int64_t getPlayerEnergy() const;
    [[nodiscard]] std::int64_t getPlayerDollars() const;
    [[nodiscard]] std::int64_t getPlayerCoins() const;
    [[nodiscard]] std::int64_t getPlayerCredits() const;
    [[nodiscard]] std::int64_t getPlayerExperience() const;
    void setPlayerEnergy(std::int64_t n);
    void setPlayerDollars(std::int64_t n);
    void setPlayerCoins(std::int64_t n);
    void setPlayerExperience(std::int64_t n);
    [[nodiscard]] int getPlayerLevel() const;
    /// The experience still missing for the next level.
    [[nodiscard]] std::int64_t getExperienceNeeded() const;
    /// The total experience (not the part earned within the current level).
    [[nodiscard]] std::int64_t getCurrentLevelExperience() const;
    /// Calls back whether the energy reaches a level's cost; never calls back without a controller.
    void isThereEnoughEnergy(const std::function<void(bool)>& callback = {});
    void consumeEnergy();
    void addEnergy(const std::string& code);
    void addCredits(const std::string& code);
    void useCardPack(const std::string& code);
    void addVirtualGood(const std::string& code);
    virtual void updateCurrencies();
    void updateDollars();
    void updateCards(const std::function<void(const CardList&)>& callback = {});
    void deleteLocalBooster(const std::string& shortCode);
    [[nodiscard]] std::string getEnergySentList() const;
    /// Stores the energy-request record; answers the record it stored.
    std::string setEnergySentList(const std::string& energySent);
    [[nodiscard]] std::string getChallengeResults() const;
    [[nodiscard]] std::string getLastChallengeTime() const;
    [[nodiscard]] platform::Object getPlayerLocation() const;
    [[nodiscard]] std::string getPlayerProfilePicture() const;
    void getLeaderboard(
        const std::string& level,
        const std::function<void(const platform::Object& reply, const std::string& level)>& callback);
    void updatePlayerVariables();

private:
    std::shared_ptr<modules::player::PlayerController> playerController_;
};

} // namespace game::core::services
