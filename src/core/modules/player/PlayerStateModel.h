#pragma once

#include "core/services/backend/Card.h"
#include "platform/host/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::modules::player {

/// The player's record as the backend last reported it: the five currencies, the owned goods and
/// cards, the friends who play, the backend id and the social records of the account.
///
/// Balances are whole numbers and never below 0 (the controller refuses a reported balance that
/// is not a count). Before the first account they are 0, the card and friends lists are null and
/// the id is empty.
class PlayerStateModel { // NOLINT(bugprone-exception-escape): the implicit members only construct
public:
    using CardList = std::vector<std::shared_ptr<services::Card>>;

    /// The energy a level start needs (the energy check uses the same 20).
    static constexpr int MINIMUM_ENERGY = 20;

    std::int64_t energy = 0;     ///< currency 1
    std::int64_t dollars = 0;    ///< currency 2
    std::int64_t experience = 0; ///< currency 3, total experience points
    std::int64_t coins = 0;      ///< currency 4
    std::int64_t credits = 0;    ///< currency 5, slot-machine spins
    /// Owned goods: short code to owned count (null before the first account).
    platform::Object virtualGoods;
    /// The player's backend user id.
    std::string id;
    /// The player's cards and boosters with their owned quantities; none before the first load.
    std::optional<CardList> cards;
    /// Friends who also play (a list), or null.
    platform::Object friends;
    /// The energy-request record (JSON text: social-network id to time text).
    std::string energySent;
    /// The challenge-results record (JSON text: opponent id to {win, loose}).
    std::string challengeResults;
    /// Time text of the player's last challenge.
    std::string lastChallengeTime;
    /// As the account details carry it.
    platform::Object location;
    /// Address of the player's social-network picture.
    std::string playerProfilePicture;

    [[nodiscard]] std::int64_t getPlayerEnergy() const { return energy; }
    [[nodiscard]] std::int64_t getEnergy() const { return energy; }
    void setPlayerEnergy(std::int64_t value) { energy = value; }
    [[nodiscard]] std::int64_t getPlayerDollars() const { return dollars; }
    [[nodiscard]] std::int64_t getDollars() const { return dollars; }
    void setPlayerDollars(std::int64_t value) { dollars = value; }
    [[nodiscard]] std::int64_t getPlayerCoins() const { return coins; }
    void setPlayerCoins(std::int64_t value) { coins = value; }
    [[nodiscard]] std::int64_t getPlayerCredits() const { return credits; }
    [[nodiscard]] std::int64_t getCredits() const { return credits; }
    void setPlayerCredits(std::int64_t value) { credits = value; }

    /// True when the energy held is at least `amountNeeded`.
    [[nodiscard]] bool isThereEnoughEnergy(double amountNeeded = MINIMUM_ENERGY) const {
        return double(energy) >= amountNeeded;
    }

    /// The experience level of a total: level L begins at 15 x L x (L + 1) experience
    /// (floor((sqrt(225 + 60 x experience) - 15) / 30)); 0 for anything below 30.
    [[nodiscard]] static int levelForExperience(std::int64_t experience);
    /// Where level L begins.
    [[nodiscard]] static std::int64_t levelStart(int level) { return 15 * std::int64_t(level) * (level + 1); }
    /// The player's experience level.
    [[nodiscard]] int playerLevel() const { return levelForExperience(experience); }
    /// The experience still missing for the next level.
    [[nodiscard]] std::int64_t nextLevelExp() const { return levelStart(playerLevel() + 1) - experience; }
};

} // namespace game::core::modules::player
