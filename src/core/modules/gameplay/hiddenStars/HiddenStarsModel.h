#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "platform/host/Object.h"

#include <functional>
#include <string>

namespace game::core::modules::gameplay {

/// The data of one hidden-star play: the level's items, the object the star lies under and the
/// moment it was found.
class HiddenStarsModel : public GameplayModel {
public:
    /// Random draws of the cover before the choice settles on the first item that can hide the
    /// star (so that the choice always ends).
    static constexpr int MAX_COVER_DRAWS = 1000;

    /// Base fields from the arguments; `random` reads the host's random source.
    HiddenStarsModel(std::string chapter, std::string level, std::string levelName,
                     std::string levelScreenshot, const std::string& gameType = {}, bool isChallenge = false);

    /// Whether the item record can hide the star on a level of `stars` stars: a record with a
    /// name, neither "notouch" nor "animation" (neither is ever moved), and a difficulty (none
    /// counts as 0) not above `stars`.
    [[nodiscard]] static bool canCover(const platform::Object& item, double stars);

    /// Chooses `coverObject` among `objects`: draws the index r x (n - 1) rounded, r uniform in
    /// [0, 1), until it names an item that `canCover`; after MAX_COVER_DRAWS misses the first such
    /// item in list order. With three or more items the first and the last are half as likely as
    /// each of the others. False (and `coverObject` null) when no item can hide the star.
    bool chooseCoverObject(double stars);
    /// The cover's name; empty while none was chosen.
    [[nodiscard]] std::string coverName() const;

    /// Records the find: `starFoundTime` = max(0, `getTime()`) + `accumulatedTime` (the clock
    /// reading as `saveTime` takes it, so a stop-time freeze holds it) and `starFound`.
    void setTimeStarFound();
    [[nodiscard]] bool hasCompleted() const override { return starFound; }

    /// The level's items list as the level movie has it (front to back).
    platform::Object objects = platform::Object::array();
    /// The item record the star lies under; null until chosen.
    platform::Object coverObject;
    /// Milliseconds of play at the find; 0 until then.
    double starFoundTime = 0;
    /// True once the star was found.
    bool starFound = false;
    /// Uniform in [0, 1): the cover's random source (tests replace it).
    std::function<double()> random;
};

} // namespace game::core::modules::gameplay
