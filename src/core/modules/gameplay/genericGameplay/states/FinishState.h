#pragma once

#include "core/modules/gameplay/genericGameplay/states/GameplayState.h"
#include "platform/host/Object.h"

#include <string>

namespace game::core::modules::gameplay {

/// The last state of every game mode. It asks the level run for the closing cinematic; when that
/// is over (`postCinematicEnd`) it works out the time points, the final points and the coins,
/// renders the results, reports "Earned Points" on the bus, remembers the chapter, starts the
/// results music and sends the end-of-level analytics. Then it serves the results screen:
/// replay, back to the map, the leaderboard, sharing, invitations, energy asks and the currency
/// bar.
///
/// The result is worked out and reported once per play: a second `postCinematicEnd` does
/// nothing. The time points count at least `MIN_FINAL_TIME` of play, so a play whose counted time
/// is (nearly) nothing (a finish inside a stop-time freeze) cannot divide by zero or score without
/// bound.
class FinishState : public GameplayState {
public:
    /// The bonus when no hint was used in the play.
    static constexpr int POINTS_PER_HINT = 10000;
    /// The least play time, in milliseconds, the time points are worked out from.
    static constexpr double MIN_FINAL_TIME = 1000;
    /// Volume of the results music.
    static constexpr double RESULTS_MUSIC_VOLUME = 0.6;
    /// Asks the level run for the closing cinematic; heard on the mode controller.
    static constexpr char SHOW_POST_CINEMATIC[] = "modules.gameplay.events.event.show_post_cinematic";
    /// Asks the level run for a replay (data: the level movie class); heard on the mode controller.
    static constexpr char REPLAY_GAME[] = "modules.gameplay.events.event.replay_game";

    /// The time points of `finalTime` milliseconds of play: ceil(10000 / (t / 100)) x 1250, with t
    /// at least `MIN_FINAL_TIME`.
    [[nodiscard]] static double timePointsFor(double finalTime);
    /// The coins of `stars` (fractional): stars x 6 rounded half up, at least 5.
    [[nodiscard]] static int coinsFor(double stars);

    /// Fades the level music out.
    explicit FinishState(GameplayController& controller);

    /// Sends SHOW_POST_CINEMATIC on the mode controller.
    void showPostCinematic() override;
    /// The finish sequence, once.
    void postCinematicEnd() override;
    /// The account read again, then REPLAY_GAME on the mode controller.
    void replay() override;
    /// The account read again, the music faded, then "Load Map".
    void goToMap() override;
    /// The results screen's leaderboard.
    void showLeaderboard(const platform::Object& data) override;
    /// Shares the level once (with an open phone social session only).
    void shareScene(const platform::Object& data) override;
    /// Shares the challenge's outcome (with an open phone social session only).
    void shareChallengeScene(const platform::Object& data) override;
    /// The invitations popup in "gameplay_queue".
    void inviteFriends() override;
    /// Asks one friend for energy and records the friends asked.
    void sendEnergy(const std::string& friendFBId) override;
    /// Refreshes the results screen's currency bar from the update's totals.
    void breakDownOnUpdatedPlayerData(platform::events::Event& event) override;

    /// Whether the result has been worked out and reported.
    [[nodiscard]] bool hasReported() const { return reported_; }

protected:
    /// Builds the currency bar and results records, sends the stars analytics and renders.
    virtual void updateView();
    /// Adds a mode's fields to the results record; nothing here.
    virtual void addExtraDataForView(platform::Object& pointsData) { (void)pointsData; }
    /// The coins of this play's stars.
    virtual int calculateEarnCoins();
    /// The mode's points added to the time points; 0 here.
    virtual double getCustomPoints() { return 0; }
    /// "Earned Points" with the play's result.
    virtual void notifyEarnedPoints();
    /// `list` with the star reward appended when the play reached a whole star that has one. A
    /// reward that names a booster card the game does not know (`BoosterTypes::isKnownBooster`),
    /// in `list` or as the star reward, stays (the server grants it and keeps the card) and is
    /// logged as a warning.
    platform::Object levelStarsRewards(platform::Object list);
    /// "chapter_level".
    [[nodiscard]] std::string levelId() const;

private:
    void share(const std::string& description, const std::string& level, const std::string& scene,
               const std::string& chapter) const;

    bool reported_ = false;
};

} // namespace game::core::modules::gameplay
