#pragma once

#include "platform/display/Sprite.h"
#include "platform/host/Object.h"

#include <memory>

namespace platform::animation {
class DelayedCall;
class Juggler;
} // namespace platform::animation
namespace platform::display {
class Quad;
class TouchEvent;
} // namespace platform::display

namespace game::core::modules::gameplay {

class GameplayView;
class Spotlight2Filter;
struct RenderData;

/// The base of the play area, the "gameplay" slot of the gameplay view: what all modes share on
/// the scene itself. The time attack's red lights (a red spotlight whose radius opens and closes in
/// legs of 2 seconds), the penalty layer after too many wrong taps (a dark cover that takes every
/// touch), the special event's purple spotlight with a lightning flash every 5 seconds, and the
/// hooks each mode's play area fills in (set-up, start of play, booster hint).
///
/// The red lights and the special event need the play area on a stage (they centre their light on
/// it). Tweens and delayed calls belong to this object: none calls back after `dispose`.
class GamePlaySubview : public platform::display::Sprite {
public:
    /// The placeholder's side in the base set-up.
    static constexpr double PLACEHOLDER_SIZE = 2000;
    /// Seconds of one red-light leg.
    static constexpr double RED_LIGHT_LEG = 2;
    /// Seconds between two lightning flashes of the special event.
    static constexpr double LIGHTNING_INTERVAL = 5;

    /// `mainView` = `view` (the view that owns this play area). Animations run on the current
    /// runtime's juggler.
    explicit GamePlaySubview(GameplayView* view);
    ~GamePlaySubview() override;

    /// The gameplay view that owns it (any mode view); null after `dispose`.
    GameplayView* mainView;

    /// Base: a 2000 x 2000 placeholder; a touch on it that ends sends GOTO_FINISH_STATE (not
    /// bubbling) on `mainView`. Modes replace it.
    virtual void renderSetup(const RenderData& setUpData);
    /// Start of play; nothing here.
    virtual void renderPlaying(const RenderData& playingData) { (void)playingData; }
    /// Red lights: a new red spotlight of radius 0.2 at the stage's centre replaces any filter
    /// (the special event's too), then `animateLights(duration)`.
    void showRedLights(int duration);
    /// The special event: a purple spotlight of radius 1 at the stage's centre, remembered, and
    /// a flash of its tint every 5 seconds (the first 5 seconds after this call).
    void activateFilter();
    /// While `totalSeconds` ≤ `maxSeconds`: one 2-second linear leg of the current filter's
    /// radius, to 1 (step 0) or 0.4 (step 1), after which the next leg follows with 2 more
    /// seconds counted and the other step. Beyond, the radius stays where it is.
    void animateLights(int maxSeconds, int totalSeconds = 0, int transitionStep = 0);
    /// Only while the red lights are on: their tweens stop, the play area is left without a
    /// filter (the special event's look does not come back) and they are off.
    void stopRedLights();
    /// A booster's hint; nothing here.
    virtual void activateBoosterHint(const platform::Object& data = {}) { (void)data; }
    /// A black cover at 0.94 over the play area's content as it is now, taking every touch, for
    /// `seconds` seconds.
    void showPenaltyLayerWithTimer(int seconds);
    /// Cancels the penalty's removal, stops the lightning and the light tweens, forgets
    /// `mainView`, removes and disposes every child, then disposes the container and its filter.
    void dispose() override;

    /// True while the red lights are on.
    [[nodiscard]] bool timeAttackisOn() const { return timeAttackisOn_; }
    /// The special event's filter, or null.
    [[nodiscard]] const std::shared_ptr<Spotlight2Filter>& specialEventFilter() const {
        return specialFilter_;
    }
    /// The penalty cover while it is up, or null.
    [[nodiscard]] const std::shared_ptr<platform::display::Quad>& penaltyLayer() const {
        return penaltyLayer_;
    }

protected:
    /// The juggler the animations run on.
    [[nodiscard]] platform::animation::Juggler* juggler() const;

private:
    void onPlaceholderTouch(platform::display::TouchEvent& event);
    void flash();
    void removePenaltyLayer();
    void stopFilterTweens();

    std::weak_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<platform::display::Quad> placeholder_;
    bool timeAttackisOn_ = false;
    std::shared_ptr<platform::display::Quad> penaltyLayer_;
    std::shared_ptr<platform::animation::DelayedCall> penaltyRemoval_;
    std::shared_ptr<Spotlight2Filter> specialFilter_;
    std::shared_ptr<platform::animation::DelayedCall> lightning_;
};

} // namespace game::core::modules::gameplay
