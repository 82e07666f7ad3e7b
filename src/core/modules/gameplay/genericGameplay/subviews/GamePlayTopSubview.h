#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class DelayedCall;
class Juggler;
} // namespace platform::animation
namespace platform::controls {
class Button;
class Header;
class Label;
class LayoutGroup;
} // namespace platform::controls
namespace platform::display {
class DisplayObject;
class TextField;
} // namespace platform::display
namespace game::core::view {
class LoadingDonut;
}

namespace game::core::modules::gameplay {

class GameplayView;
struct RenderData;

/// The top bar, the "gamedata" slot of the gameplay view: the score, the clock (counting up, or
/// down in a time attack), the combo multiplier with its ring, the boosters' icons and the close
/// button. A header 69 % of the 1500-unit design width, centred, as high as the gameplay atlas's
/// "Panels/sc3_barra_sup" (50 units without it); it builds its controls when it first reaches
/// the stage.
///
/// The clock shown here is for the player: the time that scores is the model's. It ticks once a
/// second on the runtime's juggler (so a test drives it with the manual clock): counting up it
/// adds a second; counting down it takes one off, sends TIME_ATTACK_LAST_SECONDS (bubbling, the
/// threshold) when it reaches `timeAttackLastSeconds`, and on the tick after it showed 00:00 it
/// stops and sends TIME_ATTACK_ENDED. `pauseTimer(n)` skips the next n ticks.
///
/// The combo: `updateCombo` shows "X" and the multiplier and (re)starts the ring; when the ring is
/// full, or on `breakCombo`, COMBO_MULTIPLIER_ENDED goes out on the view, the ring stops empty and
/// the text fades out (or shows the minimum multiplier when `showMultiplier` asked for it).
///
/// The sound toggle and full-screen button are not shown: the bar has no place for them.
class GamePlayTopSubview : public platform::display::Sprite {
public:
    /// Part of the design width the bar takes.
    static constexpr double WIDTH_SHARE = 0.69;
    /// Width of the booster row.
    static constexpr double BOOSTER_ROW_WIDTH = 290;
    /// Seconds of a point label's growth and of its flight to the score.
    static constexpr double POINTS_GROW_TIME = 0.8;
    static constexpr double POINTS_FLY_TIME = 1;
    /// Type size of the score, clock and multiplier texts.
    static constexpr double TEXT_SIZE = 26;

    /// `mainView` = `view`; the two labels are the score's and the clock's.
    GamePlayTopSubview(GameplayView* view, std::string scoreTranslated = "SCORE",
                       std::string timeTranslated = "TIME");
    ~GamePlayTopSubview() override;

    /// The view that owns the bar; null after `dispose`.
    GameplayView* mainView;
    [[nodiscard]] const std::string& scoreTranslated() const { return scoreTranslated_; }
    [[nodiscard]] const std::string& timeTranslated() const { return timeTranslated_; }

    /// Seconds the clock shows.
    int elapsedTime = 0;
    /// True in a time attack (the clock counts down).
    bool reverseCounter = false;
    /// Length of the countdown, in seconds.
    int duration = 45;
    /// Countdown value at which the last seconds begin.
    int timeAttackLastSeconds = 10;
    /// Clock ticks still to skip.
    int STOP_TIMER_FLAG = 0;
    /// Keep showing `minimumMultiplier` when a combo ends.
    bool alwaysShowMultiplier = false;
    /// The multiplier shown at the end of a combo while `alwaysShowMultiplier`.
    int minimumMultiplier = 1;
    /// The combo ring, once built.
    std::shared_ptr<core::view::LoadingDonut> comboLoadingDonut;
    /// The multiplier text ("X3"), once built.
    std::shared_ptr<platform::display::TextField> comboMultiplier;

    /// The bar's size in design units.
    [[nodiscard]] double barWidth() const { return width_; }
    [[nodiscard]] double barHeight() const { return height_; }
    /// The score and clock texts, the booster row and the close button, once built.
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& scoreText() const { return score_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& clockText() const { return clock_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::LayoutGroup>& boosterRow() const {
        return boosters_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& closeButton() const { return close_; }
    /// Whether the clock is ticking.
    [[nodiscard]] bool isTimerRunning() const;

    /// The special event's cobwebs at both ends of the design width, above the bar.
    virtual void drawEventItems();
    /// Starts the clock; a countdown when `playingData` says `timeAttackMode`.
    virtual void generateTimer(const RenderData& playingData);
    /// Skips the next `duration` ticks (0 ends a pause).
    virtual void pauseTimer(int duration);
    /// The clock back to 00:00, or to the full countdown.
    virtual void resetTimer();
    /// Stops the clock; it keeps showing its last text.
    virtual void stopTimer();
    /// A label of `pointsToAdd` at (fromX, fromY) grows, flies to the score, which then shows
    /// `totalPoints`.
    virtual void updatePoints(const std::string& pointsToAdd, double totalPoints, double fromX, double fromY);
    /// The ring's time becomes `multiplierTime` seconds, the text "X" + `multiplierText`, and the
    /// ring starts again from empty.
    virtual void updateCombo(int multiplierTime, const std::string& multiplierText);
    /// From the next end of a combo on, shows "X" + `minCombo` instead of fading (when
    /// `showMultiplier`).
    virtual void showMultiplier(bool showMultiplier, int minCombo);
    /// Ends the combo (and says so, even when none runs).
    virtual void breakCombo();
    /// Stops the ring (drawn empty first when `resetDonut`) and writes the fixed multiplier.
    virtual void fixCombo(int comboMultiplier, bool resetDonut);
    /// Kept for the set-up render; the bar shows no sound toggle.
    virtual void soundStatus(bool soundMuted) { soundMuted_ = soundMuted; }
    /// Appends the booster icons to the booster row, in order.
    virtual void
    addBoosters(const std::vector<std::shared_ptr<platform::display::DisplayObject>>& boosterViews);
    /// A hint sparkle at (x, y) for `seconds`.
    virtual void boosterParticle(double x, double y, double seconds = 1);
    /// A sparkle at the clock.
    virtual void glowTimer(int seconds = 3);
    /// A sparkle at the multiplier.
    virtual void glowCombo(int seconds = 3);

    /// "MM:SS" of `seconds` (three-digit minutes from 100 on).
    [[nodiscard]] static std::string clockText(int seconds);

    /// Stops the clock and the ring, drops their listeners and children, forgets `mainView`.
    void dispose() override;

private:
    void build();
    void tick();
    void showClock();
    void endCombo();
    [[nodiscard]] platform::animation::Juggler* juggler() const;

    std::string scoreTranslated_;
    std::string timeTranslated_;
    double width_ = 0;
    double height_ = 0;
    bool built_ = false;
    bool soundMuted_ = false;
    std::weak_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<platform::controls::Header> header_;
    std::shared_ptr<platform::display::TextField> score_, clock_;
    std::shared_ptr<platform::controls::LayoutGroup> boosters_;
    std::shared_ptr<platform::controls::Button> close_;
    std::shared_ptr<platform::display::Sprite> combo_;
    std::shared_ptr<platform::animation::DelayedCall> timer_;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> pendingBoosters_;
};

} // namespace game::core::modules::gameplay
