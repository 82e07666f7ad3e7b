#pragma once

#include "core/view/GenericView.h"

#include <memory>
#include <string>

namespace game::theme {
class ButtonLabelShadow;
}
namespace game::theme::components {
class GenericPanel;
}

namespace game::core::modules::map {

/// The popup between the choice of a level and its start, when the player owns boosters the
/// level's mode accepts: play at once, or choose boosters first.
///
/// It draws itself when it first reaches the stage: a 700 x 430 turquoise panel headed
/// "preplay_header", the help picture ("apoyo"), the message ("text"), and in the panel's bottom
/// row the play ("play") and boosters ("booster") buttons, all brought in by
/// `PrePlayViewAnimator`. It sends, bubbling, with the level id (`std::string`):
/// - MapEvent::LOAD_LEVEL once play's energy-spend animation has ended (a second tap on play
///   starts a second animation; the user stops listening at the first event);
/// - MapEvent::SELECT_BOOSTERS at once on the boosters button.
/// The panel's close button sends the bubbling ViewEvent::CLOSE_POPUP to the popup service,
/// which closes the popup; a user listening for it on the popup hears it too.
///
/// Users show it centred, without the service's show animation, and dispose it at the first of
/// the three events. `dispose` stops a running energy-spend animation (which then sends nothing)
/// and removes only the listeners the popup added itself.
class PrePlayView : public view::GenericView {
public:
    static constexpr int POPUP_WIDTH = 700;
    static constexpr int POPUP_HEIGHT = 430;
    static constexpr char APOYO[] = "apoyo";
    static constexpr char TEXT[] = "text";
    static constexpr char PLAY[] = "play";
    static constexpr char BOOSTER[] = "booster";

    explicit PrePlayView(std::string levelId);
    ~PrePlayView() override;

    [[nodiscard]] const std::string& levelId() const { return levelId_; }
    /// The panel, once drawn (null before).
    [[nodiscard]] const std::shared_ptr<theme::components::GenericPanel>& panel() const { return panel_; }
    [[nodiscard]] const std::shared_ptr<theme::ButtonLabelShadow>& playButton() const { return play_; }
    [[nodiscard]] const std::shared_ptr<theme::ButtonLabelShadow>& boostersButton() const { return booster_; }

    void dispose() override;

private:
    void draw();
    void onPlay();
    void onBoosters();
    [[nodiscard]] std::string translated(const std::string& key) const;

    std::string levelId_;
    bool drawn_ = false;
    bool disposed_ = false;
    std::shared_ptr<theme::components::GenericPanel> panel_;
    std::shared_ptr<theme::ButtonLabelShadow> play_, booster_;
};

/// The staged entry of the pre-play popup, on its panel: the picture fades in (0.1 s), the
/// message slides in from 100 to the left while fading in (0.1 s), then the play and the boosters
/// buttons, one after the other, fade in while growing to 1.2 and shrink back (0.1 s each way).
/// A missing child's step is skipped, and the next starts at once. The tweens belong to the
/// container.
class PrePlayViewAnimator {
public:
    static constexpr double STEP = 0.1;

    explicit PrePlayViewAnimator(std::shared_ptr<platform::display::DisplayObjectContainer> container);

    /// Starts the entry; the steps follow each other on the current juggler.
    void animate();

private:
    std::shared_ptr<platform::display::DisplayObjectContainer> container_;
};

} // namespace game::core::modules::map
