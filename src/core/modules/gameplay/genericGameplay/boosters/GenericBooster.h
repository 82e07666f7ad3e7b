#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "platform/events/Trackable.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::animation {
class DelayedCall;
}
namespace platform::display {
class DisplayObject;
class Sprite;
class TouchEvent;
} // namespace platform::display
namespace game::theme::components {
class Badge;
}

namespace game::core::modules::gameplay {

/// A booster card picked for one play: its icon in the top bar's booster row, the card's uses
/// and the effect of one use on the play (`execute`, which each booster class overrides).
///
/// A tap that ends on the icon uses the booster. The first use of the card asks the backend to
/// consume it and waits for the answer: accepted, the card goes from the local card list too
/// (once, however many uses the card gives), "booster:used:" + the short code goes to the
/// analytics, and the use takes effect; refused, nothing takes effect, the card stays and the
/// icon greys out (a lost connection leaves it usable for another try). While the answer is
/// awaited further taps do nothing. Later uses take effect at once. Each use that takes effect
/// sends BOOSTER_USED (bubbling) from the icon, counts the badge down, and the last one greys the
/// icon out. A use whose answer comes once the play has finished takes no effect.
///
/// Made through `boosterClass<T>()`, which builds the icon after construction so that a booster
/// class's `setBoosterImages` and `createBadge` overrides are the ones that run. Owned by the
/// model's `boostersInstances`; the mode controller disposes it. Callbacks (the thumbnail, the
/// backend's answer, timed ends) do nothing once it is disposed.
class GenericBooster : public GameplayBooster,
                       public platform::events::Trackable,
                       public std::enable_shared_from_this<GenericBooster> {
public:
    /// Thumbnail scale of the icon.
    static constexpr double THUMB_SCALE = 1.15;
    /// The uses badge's scale, so that it sits on the thumbnail within the top bar.
    static constexpr double BADGE_SCALE = 0.55;
    static constexpr char USE_SOUND[] = "ui.theme.extensiongameplay_extension.sound.booster";
    static constexpr char COUNT_DOWN_SOUND[] = "ui.theme.extensiongameplay_extension.sound.2sg";
    /// Seconds a message stays in the speech balloon when the effect has no length.
    static constexpr int MESSAGE_SECONDS = 3;
    /// The grey of a spent booster's icon, and its alpha.
    static constexpr unsigned DEACTIVATED_TINT = 0x999999;
    static constexpr double DEACTIVATED_ALPHA = 0.8;

    /// The booster class that makes a `T` for a short code and its parameters, icon included.
    template <class T> [[nodiscard]] static GameplayController::BoosterClass boosterClass() {
        return
            [](GameplayController& controller, const std::string& shortCode, const platform::Object& params) {
                auto made = std::make_shared<T>(controller, shortCode, params);
                static_cast<GenericBooster&>(*made).generateView();
                return std::shared_ptr<GameplayBooster>(std::move(made));
            };
    }

    /// `boosterUses` from `numUses` of `params` (1 when absent or not a positive whole number),
    /// `boosterTiming` from `time` (0 when absent), `showUses` when more than one use. The icon
    /// is made by `boosterClass`, not here.
    GenericBooster(GameplayController& controller, std::string shortCode, const platform::Object& params);
    ~GenericBooster() override;
    GenericBooster(const GenericBooster&) = delete;
    GenericBooster& operator=(const GenericBooster&) = delete;

    /// The icon, for the top bar.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> getView() const override;
    /// A use, as a tap on the icon makes it (see the class comment); nothing once spent,
    /// refused or disposed, or while the backend's answer is awaited.
    void use();
    /// The countdown sound for `seconds`.
    void startCountDown(int seconds);
    /// The use sound.
    void playUseSound();
    /// The effect of one use; nothing here.
    virtual void execute() {}
    /// Stops the countdown sound, drops a pending timed end, the badge, the thumbnail, the touch
    /// listener and the icon. A second call does nothing.
    void dispose() override;

    /// Repeats of the two-second countdown sound over `seconds`: the whole part of `seconds` / 2,
    /// at least 1.
    [[nodiscard]] static int countDownRepeats(int seconds);

    /// True while the first use waits for the backend's answer.
    [[nodiscard]] bool isWaitingForServer() const { return waitingForServer_; }
    /// True once the icon greyed out (uses spent, or the card refused).
    [[nodiscard]] bool isDeactivated() const { return deactivated_; }
    [[nodiscard]] bool isDisposed() const { return disposed_; }

    /// The icon: thumbnail and, when present, the badge.
    std::shared_ptr<platform::display::Sprite> view;
    /// The game-mode controller that owns the booster.
    GameplayController* myController;
    /// Uses left.
    int boosterUses = 1;
    /// Length of the effect in seconds; 0 for effects without one.
    int boosterTiming = 0;
    /// True when the card gives more than one use.
    bool showUses = false;
    /// The uses badge; null when `showUses` is false and `boosterTiming` is 0.
    std::shared_ptr<theme::components::Badge> uses;
    /// The thumbnail now shown.
    std::shared_ptr<platform::display::DisplayObject> boosterImage;
    std::string shortCode;
    /// The multiplier of the card's row; 0 when it has none.
    int boosterMultiplier = 0;
    /// Set when the backend accepted the consumption of the card.
    bool consumedBoosterInBackEnd = false;
    /// The pending end of a timed effect.
    std::shared_ptr<platform::animation::DelayedCall> delayDC;
    /// Stops the countdown sound; empty until one plays.
    std::function<void()> stopSoundFunction;

protected:
    /// The loading placeholder, then the card's thumbnail in its place once it arrives.
    virtual void setBoosterImages();
    /// The icon, its thumbnail, the badge when there is one, and the touch listener.
    virtual void generateView();
    /// The red uses badge; timed boosters make a `BadgeTimer`.
    virtual void createBadge();
    /// Greys the icon out; it no longer takes touches.
    virtual void deactivateBooster();
    /// Plays the countdown sound, repeated `countDownRepeats(seconds)` times, and keeps its stop.
    virtual void playCountDownSound(int seconds);

    /// The model and view of the play; null once the controller let go of them.
    [[nodiscard]] GameplayModel* model() const;
    [[nodiscard]] GameplayView* gameView() const;
    /// The translation of `key` in the heroine's speech balloon for `seconds`.
    void showMessage(const std::string& key, int seconds = MESSAGE_SECONDS) const;
    /// Runs `end` after `seconds` on the frame loop, in place of a pending end (`delayDC`).
    void setTimedEnd(double seconds, std::function<void()> end);

private:
    void onTouch(platform::display::TouchEvent& e);
    void askServer();
    void onServerAnswer(const platform::Object& reply);
    void applyUse();
    void placeBadge();
    [[nodiscard]] bool playFinished() const;

    bool usedOnes = false;
    bool waitingForServer_ = false;
    bool deactivated_ = false;
    bool disposed_ = false;
};

} // namespace game::core::modules::gameplay
