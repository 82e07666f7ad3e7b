#pragma once

#include "core/services/backend/Card.h"
#include "platform/host/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
}
namespace platform::movie {
class MovieClass;
}

namespace game::core::modules::gameplay {

class GameplayBooster;

/// The data of one play. Times are milliseconds of the host's monotonic clock (time since the
/// program started; 0 when no runtime is installed) unless said otherwise. The rules that change
/// it during play belong to the playing state and the boosters.
class GameplayModel {
public:
    /// The time-attack level type.
    static constexpr char TIME_ATTACK[] = "timeAttack";

    /// Stores the arguments (`gameType` only when one is given).
    GameplayModel(std::string chapter, std::string level, std::string levelName, std::string levelScreenshot,
                  const std::string& gameType = {}, bool isChallenge = false);
    virtual ~GameplayModel() = default;
    GameplayModel(const GameplayModel&) = delete;
    GameplayModel& operator=(const GameplayModel&) = delete;

    /// The clock the model reads: the current runtime's monotonic milliseconds.
    [[nodiscard]] static double now();

    /// The multiplier back to `MIN_COMBO_MULTIPLIER`, no successes counted.
    void initializeComboVars();
    /// `startedTime` = the clock now.
    void startTimer();
    /// The clock now minus `startedTime`; negative while a stop-time freeze moved `startedTime` ahead.
    [[nodiscard]] double getTime() const;
    /// `finalTime` = max(0, `getTime()`) + `accumulatedTime`.
    void saveTime();
    /// Whether every target of the play is done; false here, each mode's model answers.
    [[nodiscard]] virtual bool hasCompleted() const { return false; }
    /// True when `gameType` is "timeAttack".
    [[nodiscard]] bool isTimeAttackMode() const { return gameType == TIME_ATTACK; }
    /// The boosters list becomes the short codes of `boosters`, in order.
    void setBoosters(const std::vector<services::Card>& boosters);
    /// The short codes of the chosen boosters, in slot order.
    [[nodiscard]] const std::vector<std::string>& getBoosters() const { return boosters_; }

    std::string chapter;
    std::string level;
    std::string levelName;
    std::string levelScreenshot;
    std::string gameType;
    bool isChallenge = false;
    /// Set by the controller from the start record; null outside a challenge.
    platform::Object challengeData;
    /// Star rewards, set by the controller from the start record; null when none.
    platform::Object virtualGoodsRewards;
    /// The level movie's class, set by `start`.
    std::shared_ptr<const platform::movie::MovieClass> levelClass;

    double startedTime = 0;
    /// Play time banked by the stop-time booster before a freeze.
    double accumulatedTime = 0;
    double finalTime = 0;
    double finalPoints = 0;
    double timePoints = 0;
    int earnCoins = 0;
    int MAX_COMBO_MULTIPLIER = 5;
    int MIN_COMBO_MULTIPLIER = 1;
    double comboMultiplier = MIN_COMBO_MULTIPLIER;
    double comboMultiplierClicks = 0;
    /// Seconds of the combo timer.
    int comboMultiplierTime = 4;
    /// While true the multiplier does not change.
    bool comboMultiplierFixed = false;
    /// Successes in a row without a wrong move.
    double currentChainClicks = 0;
    /// Wrong taps counted toward the penalty.
    double numConsecutiveBadClicks = 0;
    /// Clock value of the last hint; 0 when no hint was used in this play.
    double lastHintTime = 0;
    /// The points of finds (the playing state's `addPoints`; the puzzle keeps its own).
    double itemPoints = 0;
    /// Set by modes that show translated item names.
    std::string locale;
    /// The booster objects the set-up state made; the controller disposes them.
    std::vector<std::shared_ptr<GameplayBooster>> boostersInstances;

protected:
    std::vector<std::string> boosters_;
};

/// What the controller and the set-up render need of a booster object: its icon and its release.
class GameplayBooster {
public:
    virtual ~GameplayBooster() = default;
    /// The booster's icon for the top bar's booster row.
    [[nodiscard]] virtual std::shared_ptr<platform::display::DisplayObject> getView() const = 0;
    /// Stops the booster's timers and frees its icon.
    virtual void dispose() = 0;
};

} // namespace game::core::modules::gameplay
