#pragma once

#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::display {
class Touch;
}
namespace game::theme::components {
class Panel;
}

namespace game::core::modules::gameplay::breakdown {

/// What the currency bar calls on the player's touches: `callback` with the touch on a pill (any
/// phase; null when the event had none on it) and the shop tab that pill stands for;
/// `callbackScoops` with the touch on the level pill.
struct TopBarHandlers {
    std::function<void(const platform::display::Touch* touch, const std::string& tab)> callback;
    std::function<void(const platform::display::Touch* touch)> callbackScoops;
};

/// The pills' names and the tabs their taps ask for.
inline constexpr char ENERGY_PILL[] = "energy_status";
inline constexpr char LEVEL_PILL[] = "level_status";
inline constexpr char STAR_PILL[] = "star_status";
inline constexpr char COINS_PILL[] = "coins_status";
inline constexpr char DOLLARS_PILL[] = "dollars_status";
inline constexpr char ENERGY_TAB[] = "energyScreen";
inline constexpr char COINS_TAB[] = "coinsScreen";
inline constexpr char DOLLARS_TAB[] = "packsScreen";

/// The currency bar of the map as the results screen shows it: a horizontal layout panel 1129
/// wide holding, left to right, the energy pill (maximum 110, bar 140), the level pill (the
/// player's total experience), and the star, coins and dollars pills, from `topBarData`
/// (`energyValue`, `levelValue`, `currExpValue`, `starValue`, `coinsValue`, `dollarsValue`).
/// Touches on the energy, coins and dollars pills go to `callback`, on the level pill to
/// `callbackScoops`; the star pill takes none. Not on screen yet: it lays out once it is.
[[nodiscard]] std::shared_ptr<theme::components::Panel> generateTopBar(const platform::Object& topBarData,
                                                                       TopBarHandlers handlers);

/// Takes the bar's touch handlers off its pills, removes and disposes them and the bar. Nothing
/// for null.
void disposeTopBar(const std::shared_ptr<theme::components::Panel>& topBar);

} // namespace game::core::modules::gameplay::breakdown
