#pragma once

#include "core/controller/Controller.h"
#include "core/modules/gameplay/GameplayTypes.h"
#include "platform/host/Object.h"

#include <memory>
#include <string>

namespace game::core::modules::mainGame {
class HandOverScreen;
}

namespace game::core::modules::gameplay {

/// The level run as far as the main flow needs it today: made with the level's
/// `levelInfoAndBoosters` ({levelData, boosters, and for a challenge isChallenge and
/// challengeData}), `start` shows a plain screen naming the level, and the run disposes itself at
/// the next hand-over ("New Controller In Charge"). Nobody keeps a reference to it: it keeps
/// itself from `start` until it is disposed.
///
/// Deliberately small: the real level run (movie, cinematics, game mode) replaces this class.
class GameLevelController : public controller::Controller {
public:
    static constexpr char SCREEN_NAME[] = "gameLevelScreen";

    /// Level type to the mode it plays and the boosters that mode accepts; read by the map too.
    /// A type without an entry plays no mode. The game's modes fill it (GameplayTypes.cpp).
    static GameplayTypeTable GAMEPLAY_TYPES;

    /// The `acceptedBoosters` of the mode that `GAMEPLAY_TYPES` names for `type`; an empty table
    /// for a type without an entry.
    [[nodiscard]] static const AcceptedBoosters& acceptedBoostersOf(std::string_view type);

    /// Opts into the hand-over.
    explicit GameLevelController(platform::Object levelInfoAndBoosters);

    /// Shows the level's screen (`cleanAndShow` of the display service).
    void start();
    /// Lets go of the screen, then of the controller.
    void dispose() override;

    [[nodiscard]] const platform::Object& levelInfoAndBoosters() const { return levelInfoAndBoosters_; }
    /// The level's id ("00_01"), "" when the data names none.
    [[nodiscard]] std::string levelId() const;
    [[nodiscard]] bool isDisposed() const { return disposed_; }

protected:
    void newControllerInCharge() override { dispose(); }

private:
    platform::Object levelInfoAndBoosters_;
    std::shared_ptr<mainGame::HandOverScreen> screen_;
    bool disposed_ = false;
};

} // namespace game::core::modules::gameplay
