#pragma once

#include "core/view/GenericView.h"

#include <memory>
#include <string>

namespace platform::animation {
class DelayedCall;
class Juggler;
} // namespace platform::animation
namespace platform::controls {
class Button;
class Header;
} // namespace platform::controls
namespace platform::display {
class DisplayObject;
class Sprite;
class TextField;
} // namespace platform::display
namespace game::core::view {
class LoadingDonut;
}

namespace game::core::modules::gameplay {

class GameplayView;

/// The bottom bar, the "objects" slot of the gameplay view: on the right the hint button with its
/// cool-down ring, on the left the heroine's portrait with a speech balloon, in the centre an
/// area each mode fills. A header as wide as the 1500-unit design width against the bottom of
/// the 844-unit height, as high as the gameplay atlas's "Panels/sc3_barra_inf" (124 units without
/// it); it builds its areas (left, right, centre) when it first reaches the stage.
///
/// The hint button sends SHOW_HINT on the view at every trigger, also during a cool-down (the
/// playing state refuses hints asked for too early). `deactivateHintButton(ms)` dims it to 0.6
/// under a ring that fills in ms / 1000 seconds on the runtime's juggler; a new cool-down
/// replaces a running one, and the button is bright again once, when the last ring is full.
///
/// The balloon: `showSpeechBuble(text, time)` shows the text and hides it `time` seconds later;
/// the last message wins and keeps its own full time.
class GamePlayBottomSubview : public core::view::GenericView {
public:
    /// The cool-down ring's radii.
    static constexpr double HINT_RING_OUTER = 46;
    static constexpr double HINT_RING_INNER = 38;
    /// The hint button's opacity during a cool-down.
    static constexpr double HINT_COOLDOWN_ALPHA = 0.6;
    /// The balloon text's type size.
    static constexpr double SPEECH_SIZE = 20;

    /// `mainView` = `view`.
    explicit GamePlayBottomSubview(GameplayView* view);
    ~GamePlayBottomSubview() override;

    /// The view that owns the bar; null after `dispose`.
    GameplayView* mainView;

    [[nodiscard]] double barWidth() const { return width_; }
    [[nodiscard]] double barHeight() const { return height_; }
    /// The hint button, the cool-down ring on show (or null), the balloon and its text, once built.
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& hintButton() const { return hint_; }
    [[nodiscard]] const std::shared_ptr<core::view::LoadingDonut>& hintRing() const { return ring_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& balloon() const { return balloon_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& speechText() const { return speech_; }

    /// The hint's cool-down of `deactiveTime` milliseconds.
    virtual void deactivateHintButton(double deactiveTime);
    /// Ends the cool-down: the ring goes, the button is bright again.
    virtual void activateHintButton();
    /// Shows `text` in the balloon for `time` seconds.
    virtual void showSpeechBuble(const std::string& text, double time = 2);
    /// Only the hidden-object panel has a silhouette to hide.
    virtual void hideMarkSilhouette() {}
    /// A hint sparkle at (x, y) for `seconds`.
    virtual void boosterParticle(double x, double y, double seconds = 1);
    /// A sparkle at the hint button.
    virtual void glowMagnifier(int seconds = 3);

    /// Cancels the pending hide, stops the ring, drops the listeners and the children, forgets
    /// `mainView`, then the base dispose.
    void dispose() override;

protected:
    /// The hint button (right area).
    virtual std::shared_ptr<platform::display::DisplayObject> drawBottomPanelRightArea();
    /// The centre area's container, empty here; mode panels fill it.
    virtual std::shared_ptr<platform::display::DisplayObject> drawBottomPanelCenterArea();
    /// The portrait and the balloon (left area).
    virtual std::shared_ptr<platform::display::DisplayObject> drawBottomPanelLeftArea();
    [[nodiscard]] platform::animation::Juggler* juggler() const;

    /// The bar's header, made before its areas.
    std::shared_ptr<platform::controls::Header> bottomPanel;
    /// The centre area's container.
    std::shared_ptr<platform::display::Sprite> centerGroup;
    /// The left area's container.
    std::shared_ptr<platform::display::Sprite> leftGroup;

private:
    void build();
    void removeRing();

    double width_ = 0;
    double height_ = 0;
    bool built_ = false;
    std::weak_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<platform::controls::Button> hint_;
    std::shared_ptr<core::view::LoadingDonut> ring_;
    std::shared_ptr<platform::display::Sprite> balloon_;
    std::shared_ptr<platform::display::TextField> speech_;
    std::shared_ptr<platform::animation::DelayedCall> hide_;
};

} // namespace game::core::modules::gameplay
