/*
 * Gives the rest of the game one place to read and change the player's state, all of it held by
 * playerController_. Plain values are read from and written to its playerStateModel directly,
 * while operations such as spending energy or refreshing cards are handed to the controller
 * itself. Every method also works without a controller: reads then give an empty or default value,
 * and changes and requests do nothing.
 */
#include "core/services/player/Player.h"

#include "core/modules/player/PlayerController.h"

#include <algorithm>

namespace game::core::services {

platform::Object Player::getPlayerGoods() const {
    return playerController_ ? playerController_->playerStateModel.virtualGoods : platform::Object();
}
// None means either that there is no controller or that the model holds no card list; a list that
// is present but empty comes back as an empty list.
std::optional<Player::CardList> Player::getPlayerCards() const {
    if (!playerController_) return std::nullopt;
    return playerController_->playerStateModel.cards;
}
// Filters the model's cards by the tag "booster" on each call, keeping their order. Unlike
// getPlayerCards, it answers an empty list when there is no controller or no card list, so callers
// can loop over the result at once.
Player::CardList Player::getPlayerBoosters() const {
    CardList boosters;
    if (!playerController_ || !playerController_->playerStateModel.cards) return boosters;
    // Null entries in the list are skipped before their tag is read.
    for (const auto& card : *playerController_->playerStateModel.cards)
        if (card && card->hasTag("booster")) boosters.push_back(card);
    return boosters;
}
platform::Object Player::getPlayerFriends() const {
    return playerController_ ? playerController_->playerStateModel.friends : platform::Object();
}
std::string Player::getPlayerId() const {
    return playerController_ ? playerController_->playerStateModel.id : std::string();
}
std::int64_t Player::getPlayerEnergy() const {
    return playerController_ ? playerController_->playerStateModel.energy : 0;
}
std::int64_t Player::getPlayerDollars() const {
    return playerController_ ? playerController_->playerStateModel.dollars : 0;
}
std::int64_t Player::getPlayerCoins() const {
    return playerController_ ? playerController_->playerStateModel.coins : 0;
}
std::int64_t Player::getPlayerCredits() const {
    return playerController_ ? playerController_->playerStateModel.credits : 0;
}
std::int64_t Player::getPlayerExperience() const {
    return playerController_ ? playerController_->playerStateModel.experience : 0;
}
// Negative amounts are stored as 0: -3 gives 0, 12 stays 12, and there is no upper limit. Only the
// model's value changes; no controller method is called. The setters for dollars, coins and
// experience follow the same rule.
void Player::setPlayerEnergy(std::int64_t n) {
    if (playerController_) playerController_->playerStateModel.energy = std::max<std::int64_t>(0, n);
}
void Player::setPlayerDollars(std::int64_t n) {
    if (playerController_) playerController_->playerStateModel.dollars = std::max<std::int64_t>(0, n);
}
void Player::setPlayerCoins(std::int64_t n) {
    if (playerController_) playerController_->playerStateModel.coins = std::max<std::int64_t>(0, n);
}
void Player::setPlayerExperience(std::int64_t n) {
    if (playerController_) playerController_->playerStateModel.experience = std::max<std::int64_t>(0, n);
}
int Player::getPlayerLevel() const {
    return playerController_ ? playerController_->playerStateModel.playerLevel() : 0;
}
// Without a controller the answer is the model's levelStart(1), not 0 as for the other numbers.
std::int64_t Player::getExperienceNeeded() const {
    return playerController_ ? playerController_->playerStateModel.nextLevelExp()
                             : modules::player::PlayerStateModel::levelStart(1);
}
// The same figure as getPlayerExperience: nothing is subtracted for levels already passed.
std::int64_t Player::getCurrentLevelExperience() const {
    return getPlayerExperience();
}
// Without a controller `callback` is never called, not even with false, so a caller must not count
// on an answer to go on.
void Player::isThereEnoughEnergy(const std::function<void(bool)>& callback) {
    if (playerController_) playerController_->isThereEnoughEnergy(callback);
}
void Player::consumeEnergy() {
    if (playerController_) playerController_->consumeEnergy();
}
void Player::addEnergy(const std::string& code) {
    if (playerController_) playerController_->addEnergy(code);
}
void Player::addCredits(const std::string& code) {
    if (playerController_) playerController_->addCredits(code);
}
void Player::useCardPack(const std::string& code) {
    if (playerController_) playerController_->useCardPack(code);
}
void Player::addVirtualGood(const std::string& code) {
    if (playerController_) playerController_->addVirtualGood(code);
}
void Player::updateCurrencies() {
    if (playerController_) playerController_->updateCurrencies();
}
void Player::updateDollars() {
    if (playerController_) playerController_->updateDollars();
}
// As with the energy check, no controller means that `callback` is not called.
void Player::updateCards(const std::function<void(const CardList&)>& callback) {
    if (playerController_) playerController_->updateCards(callback);
}
void Player::deleteLocalBooster(const std::string& shortCode) {
    if (playerController_) playerController_->deleteLocalBooster(shortCode);
}
std::string Player::getEnergySentList() const {
    return playerController_ ? playerController_->playerStateModel.energySent : std::string();
}
// Replaces the whole former value rather than adding to it, and returns the value now stored.
// Without a controller nothing is stored and the result is empty, which looks the same as having
// stored an empty string.
std::string Player::setEnergySentList(const std::string& energySent) {
    if (!playerController_) return {};
    return playerController_->playerStateModel.energySent = energySent;
}
std::string Player::getChallengeResults() const {
    return playerController_ ? playerController_->playerStateModel.challengeResults : std::string();
}
std::string Player::getLastChallengeTime() const {
    return playerController_ ? playerController_->playerStateModel.lastChallengeTime : std::string();
}
platform::Object Player::getPlayerLocation() const {
    return playerController_ ? playerController_->playerStateModel.location : platform::Object();
}
std::string Player::getPlayerProfilePicture() const {
    return playerController_ ? playerController_->playerStateModel.playerProfilePicture : std::string();
}
// The controller receives both arguments unchanged; without one, `callback` gets no reply at all.
void Player::getLeaderboard(
    const std::string& level,
    const std::function<void(const platform::Object& reply, const std::string& level)>& callback) {
    if (playerController_) playerController_->getLeaderboard(level, callback);
}
void Player::updatePlayerVariables() {
    if (playerController_) playerController_->updatePlayerVariables();
}

} // namespace game::core::services
