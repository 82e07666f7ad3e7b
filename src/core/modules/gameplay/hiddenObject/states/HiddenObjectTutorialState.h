#pragma once

#include "core/modules/gameplay/hiddenObject/states/HiddenObjectPlayingState.h"
#include "core/tutorial/TutorialManager.h"

#include <memory>
#include <string>

namespace platform::controls {
class Alert;
}
namespace platform::display {
class DisplayObject;
}

namespace game::core::modules::gameplay {

class HiddenObjectModel;
class HiddenObjectView;

/// What the three hidden-object tutorials share on top of the hidden-object play: their step
/// queue, the tutorial message and the reports of their end.
///
/// The message is the toolkit's alert with the title "Tutorial", the translated text and one
/// "OK", modal and centred, of the theme's "tutorial" style and 450 wide; "OK" closes it and
/// performs `CLOSE_ALERT`. The level clock keeps running while it is open. A message still open
/// when the state goes (the level left, the play finished under it) is closed with the state.
class HiddenObjectTutorialState : public HiddenObjectPlayingState {
public:
    /// Performed when the player closes a tutorial message.
    static constexpr char CLOSE_ALERT[] = "close_alert";
    /// The message's title.
    static constexpr char MESSAGE_TITLE[] = "Tutorial";
    /// The message's one button.
    static constexpr char MESSAGE_BUTTON[] = "OK";
    /// The theme's style name of the message.
    static constexpr char MESSAGE_STYLE[] = "tutorial";
    /// The message's width in stage units.
    static constexpr double MESSAGE_WIDTH = 450;

    using HiddenObjectPlayingState::HiddenObjectPlayingState;
    ~HiddenObjectTutorialState() override;

    /// The tutorial's steps; each state fills it in its constructor and starts it once play is on.
    tutorial::TutorialManager tutorialManager;

    /// The tutorial message on show, or null.
    [[nodiscard]] const std::shared_ptr<platform::controls::Alert>& message() const { return message_; }

protected:
    /// Shows the message of the translation `key` (the key itself, logged, when the texts lack
    /// it). Without a stage nothing is shown and `CLOSE_ALERT` is performed at once, so the queue
    /// never waits for a message nobody sees.
    void showMessage(const std::string& key);
    /// Closes the message on show without performing `CLOSE_ALERT`.
    void closeMessage();
    /// Where an arrow points when its target is not on show: (`x`, `y`) of the view, as
    /// `GameplayView::showTutorialDownArrow` or (with `up`) `showTutorialUpArrow` take them.
    struct ArrowAim {
        double x = 0;
        double y = 0;
        bool up = false;
    };
    /// The screen's tutorial arrow at `target`: pointing down at the middle of its top edge (its
    /// tip reaches the edge at the low end of its bob), or with `aim.up` pointing up at the
    /// middle of its bottom edge. Without the target on show, at `aim`'s point.
    void showArrowAt(const platform::display::DisplayObject* target, const ArrowAim& aim) const;
    /// "Tutorial Finish" with `id` on the event bus, bubbling.
    void sendTutorialFinish(const std::string& id) const;
    /// A design event of the analytics.
    static void sendDesignEvent(const std::string& name);

    [[nodiscard]] HiddenObjectModel* hoModel() const;
    [[nodiscard]] HiddenObjectView* hoView() const;

private:
    std::shared_ptr<platform::controls::Alert> message_;
};

} // namespace game::core::modules::gameplay
