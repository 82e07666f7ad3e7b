#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/ModeStartData.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace game::core::modules::gameplay {

/// A mode's boosters: booster short code to true (a false value counts as not accepted).
using AcceptedBoosters = std::map<std::string, bool, std::less<>>;

/// What one level type plays: how to make its mode controller for a play, and the boosters that
/// mode takes (its controller class's `acceptedBoosters`).
struct GameplayType {
    /// Makes the mode controller of one play from its start record.
    std::function<std::shared_ptr<GameplayController>(const ModeStartData& data)> create;
    AcceptedBoosters acceptedBoosters;

    /// The entry of mode controller class `T`, which declares `static const AcceptedBoosters
    /// acceptedBoosters`.
    template <class T> [[nodiscard]] static GameplayType of() {
        return {[](const ModeStartData& data) -> std::shared_ptr<GameplayController> {
                    return GameplayController::create<T>(data);
                },
                T::acceptedBoosters};
    }
};

/// Level type ("ho", "7Diff", "hstars", "puzzle") to what it plays.
using GameplayTypeTable = std::map<std::string, GameplayType, std::less<>>;

} // namespace game::core::modules::gameplay
