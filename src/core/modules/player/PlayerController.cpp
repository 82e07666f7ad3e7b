/*
 * Keeps the local player state in step with the backend. A login event fills the account data,
 * reads the cards and friends, and starts a repeated read of the currencies; bus events for a
 * started or replayed level spend energy, and earned points are sent as a score. Replies are
 * checked before they reach `playerStateModel`, and most changes of balance are then announced on
 * the bus as player events. Backend callbacks that use the controller carry an `Owner` token and
 * test it first, since a reply can arrive after the controller is gone.
 */
#include "core/modules/player/PlayerController.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/modules/player/PlayerEvent.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/backend/Backend.h"
#include "core/services/backend/BackendServiceEvent.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/promos/PromosManager.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/TimelineMovie.h"

#include <algorithm>
#include <cmath>

namespace game::core::modules::player {

namespace {

using platform::Object;
using services::BackendServiceEvent;

// Tag under which this controller's log lines appear.
constexpr char TAG[] = "player";

// A balance as the backend reports it: a whole number of at least 0.
std::optional<std::int64_t> countOf(const Object& value) {
    // A missing field arrives here as a null value, which is not a number, so it is refused like
    // any malformed one. The limit of 9e15 lies below 2^53, where a double still holds every whole
    // number exactly: 12 passes, while 12.5, -1 and 1e16 give nothing.
    if (!value.is_number()) return std::nullopt;
    const double n = value.get<double>();
    if (!std::isfinite(n) || n < 0 || n != std::floor(n) || n > 9e15) return std::nullopt;
    return std::int64_t(n);
}

// A change the backend reports (may be negative).
std::optional<std::int64_t> amountOf(const Object& value) {
    // Same checks as `countOf` except for the sign, so -20 passes here; the limit applies to the
    // absolute value.
    if (!value.is_number()) return std::nullopt;
    const double n = value.get<double>();
    if (!std::isfinite(n) || n != std::floor(n) || std::fabs(n) > 9e15) return std::nullopt;
    return std::int64_t(n);
}

// The script data of a reply, or null when it has none.
const Object* scriptDataOf(const Object& reply) {
    // The pointer leads into `reply` and is valid only as long as the reply is, so callers use it
    // within the callback that received it.
    if (!reply.is_object()) return nullptr;
    auto it = reply.find("scriptData");
    return it != reply.end() && it->is_object() ? &*it : nullptr;
}

// Server-given names that become part of a content path: letters, digits, "_" and "-" only.
bool isSafeName(const Object& value) {
    // Without "/" and "." a name cannot step into another folder or change the file's extension.
    // An empty name or one over 64 characters is refused too.
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        // `isalnum` is undefined for negative values other than EOF, which a plain `char` above
        // 127 can be, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Reports the use of a good to analytics, by the item the reply names; true when the backend
// refused it.
bool reportGoodUse(const Object& script) {
    // An "error" key holding null counts as success; only a non-null value is a refusal.
    const bool refused = script.contains("error") && !script["error"].is_null();
    const Object item = script.value("item", Object());
    services::Analytics::sendAnalyticsEvent(
        services::Analytics::EVENT_TYPE_DESIGN,
        std::string(refused ? "shop:consumeVG:fail:" : "shop:consumeVG:ok:") +
            (item.is_string() ? item.get<std::string>() : std::string()));
    return refused;
}

// Builds one currency's part of an update event: a total of 80 after spending 20 gives {"total":
// 80, "amount": -20}. The "amount" key is left out when the change is unknown, so listeners must
// not expect it.
Object entry(std::int64_t total, std::optional<std::int64_t> amount = std::nullopt) {
    Object e{{"total", total}};
    if (amount) e["amount"] = *amount;
    return e;
}

} // namespace

// Inverts a quadratic curve in which level L begins at 15 * L * (L + 1) experience. For 90 the
// root is sqrt(5625) = 75 and (75 - 15) / 30 gives level 2; 89 gives about 1.99, hence level 1.
// Zero or negative experience is level 0.
int PlayerStateModel::levelForExperience(std::int64_t experience) {
    if (experience <= 0) return 0;
    int level = int(std::floor((std::sqrt(225.0 + 60.0 * double(experience)) - 15.0) / 30.0));
    // The square root is rounded: settle on the level whose span holds the experience.
    while (level > 0 && levelStart(level) > experience)
        --level;
    // The two loops correct in opposite directions, so an estimate one too high or one too low
    // ends on the same level. They rely on `levelStart` growing with the level.
    while (levelStart(level + 1) <= experience)
        ++level;
    return level;
}

// Each service is optional: without one its listeners are just not added. Payloads are taken with
// a pointer `any_cast`, so an event carrying another type is ignored instead of throwing.
PlayerController::PlayerController() {
    if (auto bus = getServiceAs<services::EventManager>("event_manager")) {
        bus->addEventListener(events::GameEvent::POINTS_EARNED, *this, "points",
                              [this](platform::events::Event&, const std::any& data) {
                                  if (const auto* points = std::any_cast<Object>(&data))
                                      onEarnedPoints(*points);
                              });
        // A start and a replay both cost energy, through the same `spendEnergy`.
        bus->addEventListener(events::BusEvents::GAMEPLAY_LEVEL_STARTED, *this, "level",
                              [this](platform::events::Event&, const std::any& data) { spendEnergy(data); });
        bus->addEventListener(events::BusEvents::GAMEPLAY_REPLAY_GAME, *this, "replay",
                              [this](platform::events::Event&, const std::any& data) { spendEnergy(data); });
    }
    if (auto facebook = getServiceAs<services::Facebook>("facebook")) {
        facebook->addEventListener("fb_user_info_loaded", *this, "picture",
                                   [this](platform::events::Event&, const std::any& data) {
                                       if (const auto* picture = std::any_cast<std::string>(&data))
                                           playerStateModel.playerProfilePicture = *picture;
                                   });
    }
    if (auto backend = this->backend()) {
        // Nothing is read from the backend until this event arrives; `takeAccount` then sets the
        // first reads going.
        backend->addEventListener(BackendServiceEvent::BACKEND_USER_LOGGED, *this, "account",
                                  [this](platform::events::Event&, const std::any& data) {
                                      if (const auto* account = std::any_cast<Object>(&data))
                                          takeAccount(*account);
                                  });
    } else {
        platform::host::log::error(TAG, "no backend service: the player's state stays as it starts");
    }
}

PlayerController::~PlayerController() {
    // The cycle's callback uses `this`, so it is stopped before the members go.
    if (refreshCycle_) refreshCycle_->cancel();
}

std::shared_ptr<services::Backend> PlayerController::backend() const {
    return getServiceAs<services::Backend>("backend");
}

// Without a bus the event is dropped, but callers have already changed the model, so the state
// stays right either way.
void PlayerController::dispatch(const std::string& type, std::any data) {
    if (auto bus = getServiceAs<services::EventManager>("event_manager")) {
        PlayerEvent event(type, true, std::move(data));
        bus->dispatchEvent(event);
    }
}

// --- Account and currencies ---

void PlayerController::takeAccount(const Object& account) {
    // A field that is absent or of the wrong type leaves the model's value as it was, so a partial
    // account does not wipe what is known. `location` is the exception: it is taken whatever its
    // type.
    if (!account.is_object()) return;
    auto& m = playerStateModel;
    if (account.contains("virtualGoods") && account["virtualGoods"].is_object())
        m.virtualGoods = account["virtualGoods"];
    if (account.contains("userId") && account["userId"].is_string())
        m.id = account["userId"].get<std::string>();
    if (account.contains("location")) m.location = account["location"];
    if (const Object* script = scriptDataOf(account)) {
        const auto keep = [&](const char* key, std::string& field) {
            if (script->contains(key) && (*script)[key].is_string())
                field = (*script)[key].get<std::string>();
        };
        keep("energysent", m.energySent);
        keep("challengeResults", m.challengeResults);
        keep("lastChallengeTime", m.lastChallengeTime);
    }
    if (auto backend = this->backend()) {
        updateCards();
        // `expired` is tested first, so the model is not touched through a dead `this`. A reply
        // that is not an array keeps the old friends.
        backend->getPlayerFriends([this, owner = platform::events::Owner(*this)](const Object& friends) {
            if (!owner.expired() && friends.is_array()) playerStateModel.friends = friends;
        });
    }
    restartRefreshCycle();
}

// Cancelling the running cycle first means a second login does not leave two cycles reading side
// by side. The balances are read once at once, then every `AUTOENERGYTIME`, so energy the backend
// adds by itself shows up without a player action.
void PlayerController::restartRefreshCycle() {
    if (refreshCycle_) refreshCycle_->cancel();
    refreshCycle_.reset();
    updateCurrencies();
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) {
        platform::host::log::error(TAG, "no runtime: the currencies are not read again");
        return;
    }
    // Frame time, not the wall clock: a clock the device moves neither hurries nor stalls it.
    refreshCycle_ = runtime->juggler().repeatCall([this] { updateCurrencies(); }, AUTOENERGYTIME, 0, *this);
}

void PlayerController::updateCurrencies() {
    auto backend = this->backend();
    if (!backend) return;
    backend->getPlayerCurrencies([this, owner = platform::events::Owner(*this)](const Object& reply) {
        if (owner.expired()) return;
        // The order of the names fixes the index of each value below: a name added or moved here
        // must be matched in the assignments to the model.
        static constexpr const char* NAMES[] = {"dollars", "energy", "coins", "experience", "credits"};
        std::int64_t values[5];
        // All five are checked before any is stored. If "coins" is unusable, the dollars and
        // energy already parsed are discarded too, so the model does not mix two reads.
        for (int i = 0; i < 5; ++i) {
            auto value = countOf(reply.value(NAMES[i], Object()));
            if (!value) {
                platform::host::log::error(TAG, std::string("a currency read without a usable ") + NAMES[i] +
                                                    "; the balances are kept");
                return;
            }
            values[i] = *value;
        }
        auto& m = playerStateModel;
        m.dollars = values[0];
        m.energy = values[1];
        m.coins = values[2];
        m.experience = values[3];
        m.credits = values[4];
        // The entries carry totals without amounts, since a plain read does not know what changed.
        dispatch(PlayerEvent::UPDATED_PLAYER_DATA, Object{{"dollars", entry(m.dollars)},
                                                          {"coins", entry(m.coins)},
                                                          {"energy", entry(m.energy)},
                                                          {"experience", entry(m.experience)},
                                                          {"credits", entry(m.credits)}});
    });
}

// A lighter read for the dollars alone: the event names just that currency, and an unusable reply
// leaves the balance and sends no event.
void PlayerController::updateDollars() {
    auto backend = this->backend();
    if (!backend) return;
    backend->getPlayerDollars([this, owner = platform::events::Owner(*this)](const Object& dollars) {
        if (owner.expired()) return;
        auto value = countOf(dollars);
        if (!value) return;
        playerStateModel.dollars = *value;
        dispatch(PlayerEvent::UPDATED_PLAYER_DATA, Object{{"dollars", entry(*value)}});
    });
}

void PlayerController::updatePlayerVariables() {
    if (auto backend = this->backend()) backend->updatePlayerVariables();
}

// --- Energy ---

double PlayerController::energyFactor(const Object& promos) {
    // The factor multiplies the cost, and the lowest one wins; discounts do not add up. Promotions
    // of 0.8 and 0.5 give 0.5, one of 1.2 changes nothing, and a negative one counts as 0, which
    // makes the level free. Entries of another type, another action or without a number are
    // skipped.
    double factor = 1;
    if (!promos.is_array()) return factor;
    for (const auto& promo : promos) {
        if (!promo.is_object() || promo.value("type", Object()) != "energy") continue;
        const Object data = promo.value("data", Object());
        if (!data.is_object() || data.value("action", Object()) != "discount") continue;
        const Object discount = data.value("discount", Object());
        if (!discount.is_number()) continue;
        const double d = discount.get<double>();
        if (std::isfinite(d) && d < factor) factor = d < 0 ? 0 : d;
    }
    return factor;
}

// The answer comes at once when there is no promotions service, and otherwise when the promotions
// are delivered, so callers must not count on either timing. If the controller is gone by then,
// the callback is not called.
void PlayerController::isThereEnoughEnergy(const std::function<void(bool)>& callback) {
    if (!callback) return;
    auto promos = getServiceAs<services::PromosManager>("promos");
    if (!promos) {
        callback(playerStateModel.isThereEnoughEnergy());
        return;
    }
    promos->getActivePromos([this, callback, owner = platform::events::Owner(*this)](const Object& list) {
        if (owner.expired()) return;
        // A factor of 0.5 halves the energy asked for, so a player below the usual minimum can
        // still pass.
        callback(playerStateModel.isThereEnoughEnergy(PlayerStateModel::MINIMUM_ENERGY * energyFactor(list)));
    });
}

void PlayerController::spendEnergy(const std::any& data) {
    // Only an explicit `isChallenge` of true avoids the cost; a payload that is missing, of
    // another type or without the flag spends energy.
    if (const auto* info = std::any_cast<Object>(&data);
        info && info->is_object() && info->value("isChallenge", Object()) == true)
        return;
    consumeEnergy();
}

// Nothing is subtracted locally: the new balance is the total the backend replies with, so a
// failed or malformed reply leaves the energy as it was.
void PlayerController::consumeEnergy() {
    auto backend = this->backend();
    if (!backend) return;
    backend->consumePlayerEnergy([this, owner = platform::events::Owner(*this)](const Object& reply) {
        if (owner.expired()) return;
        const Object* script = scriptDataOf(reply);
        if (!script || !script->contains("result") || !(*script)["result"].is_object()) return;
        const Object& result = (*script)["result"];
        auto total = countOf(result.value("energy", Object()));
        if (!total) {
            platform::host::log::error(TAG, "an energy spend reply without a usable total: " + result.dump());
            return;
        }
        playerStateModel.energy = *total;
        // The amount is optional here: if the reply's is unusable, the event still goes out with
        // the total.
        dispatch(PlayerEvent::UPDATED_PLAYER_DATA,
                 Object{{"energy", entry(*total, amountOf(result.value("amount", Object())))}});
    });
}

// --- Goods and cards ---

void PlayerController::refreshGoods() {
    // Replaces the whole set of goods rather than merging it, so goods the backend no longer lists
    // disappear. The event has no payload; listeners read the model.
    auto backend = this->backend();
    if (!backend) return;
    backend->getPlayerVirtualGoods([this, owner = platform::events::Owner(*this)](const Object& goods) {
        if (owner.expired() || !goods.is_object()) return;
        playerStateModel.virtualGoods = goods;
        dispatch(PlayerEvent::UPDATED_PLAYER_VIRTUAL_GOODS);
    });
}

// Common end of `addEnergy` and `addCredits`. A reply without script data changes nothing. A
// refusal still refreshes the goods and announces the unchanged total, which brings the local
// counts back in line with the backend.
void PlayerController::onGoodUsed(const char* currency, const Object& reply) {
    const Object* script = scriptDataOf(reply);
    if (!script) return;
    const bool refused = reportGoodUse(*script);
    // A reference into the model, so the change below is stored directly. Any currency other than
    // "energy" is booked as credits.
    std::int64_t& balance =
        std::string(currency) == "energy" ? playerStateModel.energy : playerStateModel.credits;
    // A refused use grants nothing, whatever amount the reply carries.
    const auto amount = refused ? std::nullopt : amountOf(script->value("amount", Object()));
    // Held at 0 or above: a balance of 10 with an amount of -15 becomes 0, while the event still
    // reports -15.
    if (amount) balance = std::max<std::int64_t>(0, balance + *amount);
    refreshGoods();
    dispatch(PlayerEvent::UPDATED_PLAYER_DATA, Object{{currency, entry(balance, amount)}});
}

void PlayerController::addEnergy(const std::string& code) {
    if (auto backend = this->backend())
        backend->addPlayerEnergy(code, [this, owner = platform::events::Owner(*this)](const Object& reply) {
            if (!owner.expired()) onGoodUsed("energy", reply);
        });
}

void PlayerController::addCredits(const std::string& code) {
    if (auto backend = this->backend())
        backend->addPlayerCredits(code, [this, owner = platform::events::Owner(*this)](const Object& reply) {
            if (!owner.expired()) onGoodUsed("credits", reply);
        });
}

// The good's name is not needed: both the currencies and the goods are read again in full.
void PlayerController::addVirtualGood(const std::string&) {
    updateCurrencies();
    refreshGoods();
}

// The list is built completely and then moved in, so the model goes from the old cards to the new
// in one step. The callback receives the model's own list after that, and is not called when there
// is no backend.
void PlayerController::updateCards(const CardsCallback& callback) {
    auto backend = this->backend();
    if (!backend) return;
    backend->getPlayerCards(
        [this, callback, owner = platform::events::Owner(*this)](const std::vector<services::Card>& cards) {
            if (owner.expired()) return;
            CardList list;
            for (const auto& card : cards)
                list.push_back(std::make_shared<services::Card>(card));
            playerStateModel.cards = std::move(list);
            if (callback) callback(*playerStateModel.cards);
        });
}

// Takes one booster off locally, without asking the backend. Both the card list and the goods must
// be loaded, and both change together: owning 2 leaves 1 and keeps the card, owning 1 leaves a
// count of 0 in the goods and removes the card. An unknown code or a count of 0 changes nothing.
void PlayerController::deleteLocalBooster(const std::string& shortCode) {
    auto& m = playerStateModel;
    if (!m.cards || !m.virtualGoods.is_object()) return;
    auto& cards = *m.cards;
    auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& card) {
        return card && card->hasTag("booster") && card->shortCode == shortCode;
    });
    if (it == cards.end()) return;
    const auto owned = countOf(m.virtualGoods.value(shortCode, Object()));
    if (!owned || *owned == 0) return;
    m.virtualGoods[shortCode] = *owned - 1;
    (*it)->quantity -= 1;
    // The erase comes last because it invalidates `it`, through which the quantity was just
    // lowered.
    if (*owned - 1 <= 0) cards.erase(it);
}

// Runs in stages: use the pack, collect the granted codes, read goods and cards again, fetch the
// catalogue, then load the opening movie. The goods and cards are read again even when the use was
// refused or no movie follows.
void PlayerController::useCardPack(const std::string& code) {
    auto backend = this->backend();
    if (!backend) return;
    backend->useCardPack(code, [this, owner = platform::events::Owner(*this)](const Object& reply) {
        if (owner.expired()) return;
        const Object* script = scriptDataOf(reply);
        if (!script) return;
        const bool refused = reportGoodUse(*script);
        std::vector<std::string> granted;
        for (const auto& card : script->value("cards", Object::array())) {
            const Object shortCode = card.is_object() ? card.value("shortCode", Object()) : Object();
            // The code becomes part of a picture's path, so a card with an unusable one is logged
            // and left out while the others go on.
            if (isSafeName(shortCode))
                granted.push_back(shortCode.get<std::string>());
            else
                platform::host::log::error(TAG,
                                           "a card pack card with an unusable short code: " + card.dump());
        }
        refreshGoods();
        updateCards();
        const Object packName = script->value("packName", Object());
        // A reply without a pack name has no opening to play; this is a normal end and is not
        // logged.
        if (refused || packName.is_null()) return;
        if (!isSafeName(packName)) {
            platform::host::log::error(TAG, "a card pack with an unusable movie name: " + packName.dump());
            return;
        }
        auto backend = this->backend();
        // The pictures are stored before the movie is asked for, because `showCardPack` reads them
        // from the member once it has loaded.
        if (!backend) return;
        // The movie shows only cards the game knows: the catalogue decides.
        backend->getGameCards([this, owner, granted, pack = packName.get<std::string>()](
                                  const std::vector<services::Card>& catalogue) {
            if (owner.expired()) return;
            cardPackPictures_ = cardPackPicturesOf(granted, catalogue);
            loadCardPackMovie(pack);
        });
    });
}

std::vector<std::string> PlayerController::cardPackPicturesOf(const std::vector<std::string>& granted,
                                                              const std::vector<services::Card>& catalogue) {
    std::vector<std::string> pictures;
    for (const auto& shortCode : granted) {
        // An empty catalogue counts as one that could not be read, so every granted card is let
        // through; otherwise an unlisted code is dropped. Order and duplicates of the grant are
        // kept.
        const bool known =
            catalogue.empty() || std::any_of(catalogue.begin(), catalogue.end(),
                                             [&](const auto& card) { return card.shortCode == shortCode; });
        if (known)
            pictures.push_back(std::string(preferences::Preferences::CARDS_MEDIUM_SIZE_URL) + shortCode +
                               ".png");
        else
            platform::host::log::warn(TAG, "the card pack granted a card the catalogue does not know, " +
                                               shortCode + ": it is not shown");
    }
    return pictures;
}

void PlayerController::loadCardPackMovie(const std::string& pack) {
    auto loader = getServiceAs<services::LoaderManager>("loader");
    if (!loader) return;
    // The path is built from the pack's name, checked by the caller: a pack "gold" asks for
    // "apertura_gold" plus the movie extension. A result without a display object shows nothing.
    loader->load(services::LoaderManager::SWF_IMAGE_RESOURCE,
                 std::string(CARD_PACK_MOVIES_URL) + "apertura_" + pack +
                     platform::movie::MoviePackage::EXTENSION,
                 [this, owner = platform::events::Owner(*this)](const services::LoaderResult& result,
                                                                const std::any&) {
                     if (!owner.expired() && result.displayObject()) showCardPack(result.displayObject());
                 });
}

void PlayerController::showCardPack(const std::shared_ptr<platform::display::DisplayObject>& movie) {
    // The loader returns a general display object; only a timeline movie can take the properties
    // set below.
    auto timeline = std::dynamic_pointer_cast<platform::movie::TimelineMovie>(movie);
    if (!timeline) {
        platform::host::log::error(TAG, "the card pack's opening is not a movie: nothing is shown");
        return;
    }
    Object pictures = Object::array();
    for (const auto& picture : cardPackPictures_)
        pictures.push_back(picture);
    // The cards and texts are handed over before the view is created and shown, so the movie has
    // them when it starts.
    timeline->setProperty("cards", pictures);
    if (auto localization = getServiceAs<services::LocalizationService>("localization")) {
        timeline->setProperty("loadingText", localization->translate("newcards_loading"));
        timeline->setProperty("mensaje", localization->translate("newcards"));
        timeline->setProperty("cardsButtonText", localization->translate("newcardsText"));
    }
    cardPackMovie_ = movie;
    // The movie's end takes it and its veil away; the emptied view stays until the next screen.
    cardPackView_ = std::make_shared<modules::gameplay::CinematicView>(timeline);
    cardPackView_->renderView({.closable = true});
    if (auto display = getServiceAs<services::Display>("display")) display->show(cardPackView_);
}

// --- Scores and leaderboards ---

void PlayerController::onEarnedPoints(const Object& data) {
    // Challenge results are not sent as level scores. A level that is not a string or a score that
    // is not a number is logged and dropped before the backend is asked.
    if (!data.is_object() || data.value("isChallenge", Object()) == true) return;
    const Object level = data.value("level", Object());
    const Object score = data.value("score", Object());
    if (!level.is_string() || !score.is_number()) {
        platform::host::log::error(TAG, "a level result without a level id or a score: " + data.dump());
        return;
    }
    Object extra = data.value("extra", Object::object());
    // `extra` may be absent or malformed without losing the score: it is then sent as an empty
    // object.
    if (!extra.is_object()) extra = Object::object();
    auto backend = this->backend();
    if (!backend) return;
    // `extra` is also captured for the reply, since the level's coins are read from it there.
    backend->sendPlayerScore(Object{{"score", score},
                                    {"level", level},
                                    {"extra", extra},
                                    {"picture", playerStateModel.playerProfilePicture}},
                             [this, extra, owner = platform::events::Owner(*this)](const Object& reply) {
                                 if (!owner.expired()) onScoreReply(extra, reply);
                             });
}

// Takes over the rewards first, then fetches the level's leaderboard and announces it with the
// player's row in it where one can be found.
void PlayerController::onScoreReply(const Object& extra, const Object& reply) {
    const Object* script = scriptDataOf(reply);
    if (!script || (reply.contains("error") && !reply["error"].is_null())) {
        platform::host::log::warn(TAG,
                                  "the score was not recorded: " + reply.value("error", Object()).dump());
        return;
    }
    auto& m = playerStateModel;
    // The experience is a new total and replaces the old one, whereas the coins are a gain and are
    // added: 100 coins and a gain of 25 make 125.
    if (auto experience = countOf(script->value("experience", Object()))) m.experience = *experience;
    // The coins of the level, once the backend has taken the score (it pays them too).
    if (auto coins = amountOf(extra.value("coins", Object())); coins && *coins > 0) m.coins += *coins;
    const Object code = script->value("level", Object());
    if (!code.is_string()) return;
    getLeaderboard(code.get<std::string>(), [this, owner = platform::events::Owner(*this)](
                                                const Object& top, const std::string& level) {
        if (owner.expired()) return;
        const std::string& me = playerStateModel.id;
        // 0 means the player is not in the top list. A row of the player's counts as at least 1
        // even when its rank is missing or not a number, so being listed is enough to skip the
        // second request.
        int rank = 0;
        if (top.is_object() && top.contains("data") && top["data"].is_array())
            for (const auto& row : top["data"])
                if (row.is_object() && row.value("userId", Object()) == me)
                    rank = std::max(
                        1, int(row.value("rank", Object(1)).is_number() ? row["rank"].get<double>() : 1));
        if (rank > 0) {
            dispatch(PlayerEvent::LEADERBOARD_GENERATED, top);
            return;
        }
        auto backend = this->backend();
        if (!backend) return;
        // `top` and the id are captured by value, because this reply comes after the outer
        // callback has returned.
        backend->getLeaderboardAroundMe(me, level, [this, top, me, owner](const Object& around) {
            if (!owner.expired()) dispatch(PlayerEvent::LEADERBOARD_GENERATED, withOwnEntry(top, around, me));
        });
    });
}

// Hands the level back with the reply, so one callback can serve several requests. It does not
// touch the controller, hence no `Owner` here; a caller that uses its own object must check that
// itself.
void PlayerController::getLeaderboard(const std::string& level, const LeaderboardCallback& callback) {
    auto backend = this->backend();
    if (!backend) return;
    backend->getLeaderboard(level, [level, callback](const Object& reply) {
        if (callback) callback(reply, level);
    });
}

// Works on its own copy of `top` and returns it unchanged when either reply has no rows or the
// player is not in `aroundMe`.
Object PlayerController::withOwnEntry(Object top, const Object& aroundMe, const std::string& playerId) {
    if (!top.is_object() || !top.contains("data") || !top["data"].is_array()) return top;
    if (!aroundMe.is_object() || !aroundMe.contains("data") || !aroundMe["data"].is_array()) return top;
    const Object* own = nullptr;
    for (const auto& row : aroundMe["data"])
        if (row.is_object() && row.value("userId", Object()) == playerId) own = &row;
    if (!own) return top;
    Object& rows = top["data"];
    // A full list gives up its last row to the player, so it does not grow past
    // `LEADERBOARD_SIZE`; a shorter one gains a row at the end. Nothing is sorted, so the player's
    // row comes last in both cases.
    if (rows.size() >= LEADERBOARD_SIZE)
        rows.back() = *own;
    else
        rows.push_back(*own);
    return top;
}

} // namespace game::core::modules::player
