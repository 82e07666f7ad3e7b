/*
 * Carries balances into the pills along two paths that share the show helpers: the constructor
 * fills them from the player service without animation, and onUpdate() later applies the totals
 * found in an event's object, with the bars animated. totalOf() filters each total first, so an
 * unusable one leaves only its own pill untouched. The bus is held weakly, so neither side has to
 * outlive the other.
 */
#include "theme/components/StatusFeed.h"

#include "core/modules/player/PlayerEvent.h"
#include "core/modules/player/PlayerStateModel.h"
#include "core/services/player/Player.h"
#include "platform/controls/ProgressBar.h"
#include "platform/events/EventDispatcher.h"
#include "platform/host/Object.h"
#include "theme/components/Status.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace game::theme::components {

using core::modules::player::PlayerEvent;
using core::modules::player::PlayerStateModel;

namespace {

constexpr char kTag[] = "status.feed";

// The total of one currency in an update, when it is a usable number.
std::optional<long long> totalOf(const platform::Object& update, const char* currency) {
    if (!update.is_object()) return std::nullopt;
    const auto entry = update.find(currency);
    if (entry == update.end() || !entry->is_object()) return std::nullopt;
    const auto total = entry->find("total");
    if (total == entry->end() || !total->is_number()) return std::nullopt;
    const double n = total->get<double>();
    // The bound lies just under 2^53 (about 9.007e15), up to which a double holds every whole
    // number exactly; it also keeps the cast below in range, where NaN or an infinity would not
    // be.
    if (!std::isfinite(n) || std::fabs(n) > 9e15) return std::nullopt;
    // Rounds down, not toward zero: 12.7 gives 12, but -0.5 gives -1 and so shows the placeholder.
    return static_cast<long long>(std::floor(n));
}

} // namespace

StatusFeed::StatusFeed(const std::shared_ptr<platform::events::EventDispatcher>& bus, StatusPills pills,
                       StatusFeedSources sources)
    : bus_(bus), pills_(std::move(pills)), sources_(std::move(sources)) {
    if (const auto& player = sources_.player) {
        showEnergy(player->getPlayerEnergy(), false);
        showExperience(player->getPlayerExperience(), false);
        if (pills_.coins) pills_.coins->setInfo(balanceText(player->getPlayerCoins()));
        if (pills_.dollars) pills_.dollars->setInfo(balanceText(player->getPlayerDollars()));
    }
    showStars();
    if (bus)
        bus->addEventListener(PlayerEvent::UPDATED_PLAYER_DATA, *this, kTag,
                              [this](platform::events::Event& e) { onUpdate(e); });
}

StatusFeed::~StatusFeed() {
    // Event, owner and tag match the registration; the listener captured this, so it must not stay
    // on a bus that lives on.
    if (auto bus = bus_.lock()) bus->removeEventListener(PlayerEvent::UPDATED_PLAYER_DATA, *this, kTag);
}

std::string StatusFeed::balanceText(long long value) {
    return value < 0 ? PLACEHOLDER : std::to_string(value);
}

void StatusFeed::onUpdate(platform::events::Event& event) {
    const auto* update = event.dataAs<platform::Object>();
    if (!update) return;
    // Tests for a present total, not a non-zero one, so a balance of 0 is still shown.
    if (auto energy = totalOf(*update, "energy")) showEnergy(*energy, true);
    if (auto experience = totalOf(*update, "experience")) showExperience(*experience, true);
    if (auto coins = totalOf(*update, "coins"); coins && pills_.coins)
        pills_.coins->setInfo(balanceText(*coins));
    if (auto dollars = totalOf(*update, "dollars"); dollars && pills_.dollars)
        pills_.dollars->setInfo(balanceText(*dollars));
    showStars();
}

void StatusFeed::showEnergy(long long total, bool animated) {
    if (!pills_.energy) return;
    pills_.energy->setProgressValue(total, {.animated = animated, .particlesAnimate = animated});
    pills_.energy->setInfo(balanceText(total));
}

void StatusFeed::showExperience(long long total, bool animated) {
    if (!pills_.level) return;
    const int level = PlayerStateModel::levelForExperience(std::max(total, 0LL));
    // The level pill writes its level and sizes its bar itself on a rise; the first value is
    // the one to take both from.
    if (!pills_.level->announcedLevel()) {
        // Level 4 gives a maximum of 30 * 5 = 150, set before the value below is applied.
        pills_.level->getProgress()->setMaximum(30.0 * (level + 1));
        pills_.level->setInfo(std::to_string(level));
    }
    pills_.level->setProgressValue(total, {.animated = animated, .particlesAnimate = animated});
}

void StatusFeed::showStars() {
    // Calling an empty std::function would throw, hence the second test.
    if (pills_.stars && sources_.stars) pills_.stars->setInfo(balanceText(sources_.stars()));
}

} // namespace game::theme::components
