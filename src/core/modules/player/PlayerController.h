#pragma once

#include "core/controller/Controller.h"
#include "core/modules/player/PlayerStateModel.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class DelayedCall;
}
namespace platform::display {
class DisplayObject;
}
namespace game::core::services {
class Backend;
struct Card;
} // namespace game::core::services

namespace game::core::modules::gameplay {
class CinematicView;
}

namespace game::core::modules::player {

/// The player module's controller: mirrors on the client what the backend holds about the
/// player (`playerStateModel`) and sends every change through the backend service. Start-up
/// makes it once and hands it to the "player" service; it lives for the whole run.
///
/// Listens to, from its constructor, in this order: on the bus "Earned Points" (score
/// submission), "modules.gameplay.events.event.level_started" (a level run's first play begins:
/// not "Load level", so a level that cannot be played costs nothing) and
/// "modules.gameplay.events.event.replay_game" (energy spending);
/// the social-network service's "fb_user_info_loaded" (a text becomes the profile picture); the
/// backend's "backend_user_logged" (account update). Publishes `PlayerEvent`s on the bus. The
/// bus payloads it reads are `platform::Object`s: "Earned Points" {level, score, extra {coins,
/// vGoods}, isChallenge} and the level start's {levelData, boosters, isChallenge}.
///
/// The backend is the authority: balances change locally only by what a reply reports (the
/// spent energy's new total, a good's granted amount, the experience after a score) and every
/// currency read replaces them. A reply without the fields a handler reads, or with a balance
/// that is not a whole number of at least 0, changes nothing and raises nothing (an error is
/// logged). Frame thread only; replies arrive in any order and the last one to arrive wins.
class PlayerController : public controller::Controller {
public:
    using CardList = PlayerStateModel::CardList;
    using CardsCallback = std::function<void(const CardList& cards)>;
    using LeaderboardCallback = std::function<void(const platform::Object& reply, const std::string& level)>;

    /// Seconds between two currency reads after an account update.
    static constexpr double AUTOENERGYTIME = 30;
    /// Folder of the card-pack opening movies ("apertura_" + pack name).
    static constexpr char CARD_PACK_MOVIES_URL[] = "..//shop/card/animations/";
    /// Entries a leaderboard shows.
    static constexpr std::size_t LEADERBOARD_SIZE = 10;

    PlayerController();
    ~PlayerController() override;

    PlayerStateModel playerStateModel;

    /// Asks the promotions for the active ones and calls back whether the energy held reaches
    /// the cost of a level (20 x `energyFactor`).
    void isThereEnoughEnergy(const std::function<void(bool)>& callback);
    /// The cost factor of the active promotions (a list of promotion records): the lowest
    /// "discount" of the "energy" promotions whose action is "discount", below 1; a negative one
    /// counts as 0; 1 without any.
    [[nodiscard]] static double energyFactor(const platform::Object& promos);

    /// Spends the energy of a level start on the backend ("SCENARIO_ENERGY_CONSUME").
    void consumeEnergy();
    /// Uses one owned energy good ("ADD_ENERGY").
    void addEnergy(const std::string& code);
    /// Uses one owned credits good ("ADD_CREDITS").
    void addCredits(const std::string& code);
    /// Opens one owned card pack ("USE_CARDPACK") and plays its opening movie.
    void useCardPack(const std::string& code);
    /// After a purchase: reads all currencies and refreshes the owned goods (the code is not used).
    void addVirtualGood(const std::string& code);
    /// Reads the five currencies; raises UPDATED_PLAYER_DATA with all five totals.
    void updateCurrencies();
    /// Reads the dollars; raises UPDATED_PLAYER_DATA with their total.
    void updateDollars();
    /// Reloads the card list, then calls back with it.
    void updateCards(const CardsCallback& callback = {});
    /// Local use of one booster: the first card tagged "booster" with that short code loses one
    /// (owned count and quantity), and leaves the list when none is left. No request, no event.
    void deleteLocalBooster(const std::string& shortCode);
    /// Asks for a leaderboard; callback(reply, level).
    void getLeaderboard(const std::string& level, const LeaderboardCallback& callback);
    /// Account refresh ("backend_user_logged" follows).
    void updatePlayerVariables();

    /// The first leaderboard reply with the player's entry from the around-me reply: when the
    /// player has no entry there, the reply unchanged; otherwise the player's (last) entry takes
    /// the last row of a full list, or is added after the last row of a shorter one.
    [[nodiscard]] static platform::Object withOwnEntry(platform::Object top, const platform::Object& aroundMe,
                                                       const std::string& playerId);

    /// The account update of "backend_user_logged" (public for the start-up order's sake: the
    /// listener calls it).
    void takeAccount(const platform::Object& account);

    /// The picture addresses ("../global/cards/img/medium/<code>.png") of the cards a pack
    /// granted, in the backend's order, leaving out (with a log line) every card the catalogue
    /// does not know; an empty catalogue (it could not be had) leaves out nothing.
    [[nodiscard]] static std::vector<std::string>
    cardPackPicturesOf(const std::vector<std::string>& granted, const std::vector<services::Card>& catalogue);
    /// The card picture addresses of the pack being opened (kept until the next opening).
    [[nodiscard]] const std::vector<std::string>& cardPackPictures() const { return cardPackPictures_; }
    /// The view that plays the opening movie (behind its veil); null before the first opening.
    [[nodiscard]] const std::shared_ptr<modules::gameplay::CinematicView>& cardPackView() const {
        return cardPackView_;
    }
    /// The opening movie on show, or null.
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& cardPackMovie() const {
        return cardPackMovie_;
    }

private:
    [[nodiscard]] std::shared_ptr<services::Backend> backend() const;
    void dispatch(const std::string& type, std::any data = {});
    void restartRefreshCycle();
    void refreshGoods();
    void spendEnergy(const std::any& data);
    void onEarnedPoints(const platform::Object& data);
    void onScoreReply(const platform::Object& extra, const platform::Object& reply);
    void onGoodUsed(const char* currency, const platform::Object& reply);
    void loadCardPackMovie(const std::string& pack);
    void showCardPack(const std::shared_ptr<platform::display::DisplayObject>& movie);

    std::shared_ptr<platform::animation::DelayedCall> refreshCycle_;
    std::vector<std::string> cardPackPictures_;
    std::shared_ptr<platform::display::DisplayObject> cardPackMovie_;
    std::shared_ptr<modules::gameplay::CinematicView> cardPackView_;
};

} // namespace game::core::modules::player
