#pragma once

#include "core/view/GenericView.h"
#include "platform/events/Owner.h"
#include "platform/events/Trackable.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class Juggler;
}
namespace platform::controls {
class Check;
class Label;
} // namespace platform::controls
namespace platform::display {
class Sprite;
class Touch;
} // namespace platform::display
namespace game::theme {
class ButtonLabelShadow;
}
namespace game::theme::components {
class GenericPanel;
class Panel;
} // namespace game::theme::components

namespace game::core::modules::gameplay {

class BreakDownDecorator;
class BreakDownStep;
class GameplayView;
struct RenderData;

/// The results screen, the "breakdown" slot of the gameplay view: over a dimmed scene, the
/// currency bar, a main panel with two headers (the scene points and the level's stars on the
/// left; the step titles, the rewards and the special objects found on the right), the buttons to
/// leave or replay and, in the main panel, the friends' leaderboard of the level or the outcome
/// of a challenge (drawn by the decorator, `BreakDownNormalSubview` or
/// `BreakDownChallengeSubview`). It stays empty and invisible until `showResume`, then plays its
/// four steps one after the other (`FirstStep` .. `FourthStep`).
///
/// Events it sends: REPLAY and GO_TO_MAP on `mainView`; SHARE_SCENE_ENDED (bubbling, {scene,
/// chapter}) on `mainView` before either when the share box is checked; "modules.map.events.
/// show_shop" (bubbling, {tab, popupQueue: "gameplay_queue"}) on itself from the currency bar;
/// `ViewEvent::ANIMATION_END` on itself once the leaderboard rows have entered. The steps, the
/// decorators and the rows send theirs through it.
///
/// Everything animated belongs to `animationOwner()`: `dispose` drops that owner, so a tween or
/// delayed call still running then ends without touching the screen, and no step starts after it.
class BreakDownSubview : public core::view::GenericView {
public:
    /// Default size and top edge of the main panel (92 % of the view width; 70 % and 26 % of its height).
    static constexpr double DEFAULT_PANEL_WIDTH = 1038.68;
    static constexpr double DEFAULT_PANEL_HEIGHT = 590.8;
    static constexpr double DEFAULT_PANEL_Y_OFFSET = 219.44;
    /// The design space the screen covers.
    static constexpr double DESIGN_WIDTH = 1500;
    static constexpr double DESIGN_HEIGHT = 844;
    /// The gameplay atlas and the base atlas.
    static constexpr char GAMEPLAY_ATLAS[] = "ui.theme.extensiongameplay_extension";
    static constexpr char BASE_ATLAS[] = "ui.theme";
    static constexpr char SHOW_SHOP[] = "modules.map.events.show_shop";
    static constexpr char SHARE_LABEL[] = "Share your progress";

    /// `mainView` = `view`; builds nothing; invisible.
    explicit BreakDownSubview(GameplayView* view);
    ~BreakDownSubview() override;

    /// The gameplay view that made it; null after `dispose`.
    GameplayView* mainView;
    /// The results data of the finish (Part of the finish state's record); the screen writes only
    /// the currency bar's handlers into it, the challenge decorator its `challengeData`.
    platform::Object pointsData = platform::Object::object();
    double MAIN_PANEL_WIDTH = DEFAULT_PANEL_WIDTH;
    double MAIN_PANEL_HEIGHT = DEFAULT_PANEL_HEIGHT;
    double MAIN_PANEL_Y_OFFSET = DEFAULT_PANEL_Y_OFFSET;
    std::shared_ptr<BreakDownDecorator> leaderBoardDecorator;
    /// The steps still to run; the first is the running one.
    std::vector<std::shared_ptr<BreakDownStep>> animationsSteps;

    /// The parts the steps reach (null until `showResume` has built them).
    std::shared_ptr<theme::components::GenericPanel> panel;
    std::shared_ptr<theme::components::Panel> headersContainer;
    std::shared_ptr<platform::display::Sprite> leftHeader, rightHeader;
    std::shared_ptr<platform::controls::Label> leftHeaderTopLabel, leftHeaderTopValue, leftHeaderBottomLabel,
        leftHeaderBottomShadow, rightHeaderTopLabel, rightHeaderRewards, rightHeaderRewardsShadow;
    std::vector<std::shared_ptr<platform::display::Sprite>> starClips;
    std::shared_ptr<theme::components::Panel> topBar;
    std::shared_ptr<platform::controls::Check> shareButton;
    std::shared_ptr<theme::ButtonLabelShadow> replayButton, mapButton;
    /// The number the left header shows: the points counted so far.
    double scenePoints = 0;
    /// Set once the second step has opened the main panel.
    bool mainPanelOpen = false;

    /// Shows the results of `data` (state "finish"); once per finish.
    virtual void showResume(const RenderData& data);
    /// True when `isChallenge` of the results data is true.
    [[nodiscard]] bool isChallenge() const;
    /// A leaderboard reply, handed to the decorator.
    virtual void showLeaderboard(const platform::Object& data);
    /// The decorator fills the main panel (the second step asks).
    void setLeaderBoard();
    /// Sends `ViewEvent::ANIMATION_END` on the screen.
    void leaderBoardAnimationEnd();
    /// The running step is over: the next one starts.
    void animationStep();
    /// The step running now, or null.
    [[nodiscard]] std::shared_ptr<BreakDownStep> runningStep() const;
    /// New currency texts ("" for those that did not change): the energy (bar and text), the
    /// dollars, coins and stars. The level arguments are not used: the level pill moves only
    /// with the rewards. Nothing before `showResume` or after `dispose`.
    virtual void updateTopBar(const std::string& energy, const std::string& dollars,
                              const std::string& coinsv, const std::string& level, const std::string& nextExp,
                              const std::string& currExp, const std::string& stars);
    /// The currency bar stops taking touches.
    virtual void notTouchableBreakDownTopBar();

    /// Leaving the results: the share request first when the box is checked, then GO_TO_MAP.
    /// The challenge decorator puts its own in place (`setLeaveHandler`).
    void setLeaveHandler(std::function<void()> handler);
    /// The share request of a normal level ({scene, chapter}).
    void sendShareRequest();
    /// Whether the share box is checked.
    [[nodiscard]] bool shareChecked() const;

    /// The juggler the steps animate on (null without a runtime).
    [[nodiscard]] const std::shared_ptr<platform::animation::Juggler>& juggler() const { return juggler_; }
    void setJuggler(std::shared_ptr<platform::animation::Juggler> juggler);
    /// The owner of everything animated; expired once the screen is disposed.
    [[nodiscard]] platform::events::Owner animationOwner() const;
    [[nodiscard]] bool disposed() const { return disposed_; }
    /// The part of the right header called `name` ("header_bg1", "rewardsItemContainer" ...).
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
    rightHeaderPart(const std::string& name) const;
    /// The top-bar pill called `name`, or null.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> topBarPill(const std::string& name) const;
    /// A header's size.
    [[nodiscard]] double headerWidth() const;
    [[nodiscard]] double headerHeight() const;
    /// A translation ("" without the service).
    [[nodiscard]] std::string translated(const std::string& key) const;
    /// Plays a game sound ("ui.theme.extensiongameplay_extension.sound." + `name`); the stop
    /// function of the playback, or none when the sound is missing.
    std::function<void()> playSound(const std::string& name, int loops = 0);

    /// Removes the handlers, disposes the decorator and the bar, drops the parts and the owner of
    /// the animations, then the children and the base. A second call does nothing.
    void dispose() override;

private:
    struct AnimationOwner : platform::events::Trackable {};

    void buildDisplay();
    void buildHeaders();
    void buildLeftHeader();
    void buildRightHeader();
    void buildButtons();
    void onShopTap(const platform::display::Touch* touch, const std::string& tab);

    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<AnimationOwner> animations_ = std::make_shared<AnimationOwner>();
    std::vector<std::shared_ptr<BreakDownStep>> doneSteps_;
    std::function<void()> leave_;
    bool disposed_ = false;
    bool shown_ = false;
};

} // namespace game::core::modules::gameplay
