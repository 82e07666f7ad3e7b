#pragma once

#include "core/view/GenericView.h"
#include "platform/host/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class Tween;
}
namespace platform::display {
class DisplayObject;
class Image;
class Sprite;
} // namespace platform::display

namespace game::core::modules::gameplay {

class BreakDownSubview;
class GamePlayBottomSubview;
class GamePlaySubview;
class GamePlayTopSubview;
class GameplayClosePopup;
class GameplayStartPopupView;

/// What a state hands to its view's `renderView`: the record (`state` is one of `StateTypes`;
/// set-up reads `isChallenge` and `soundMuted`, and `alreadyFullScreen`) and the display objects
/// a record cannot carry (the boosters' icons of the set-up).
struct RenderData {
    platform::Object data = platform::Object::object();
    std::vector<std::shared_ptr<platform::display::DisplayObject>> boosterViews;
};

/// The base screen of every game mode. It stacks the play area ("gameplay", on the layer
/// "layer_gp") under the top bar ("gamedata"), the bottom bar ("objects") and the results screen
/// ("breakdown"), all three on "layer_ui"; renders what the states send; passes the requests of
/// the states, boosters and tutorials on to the subview that carries them out; hosts the start
/// and close popups; draws the tutorials' arrow; and drops the level's assets when disposed.
///
/// Events it sends on itself: SHOW_START_POPUP (bubbling, the popup) at every set-up render,
/// START_GAME when the start popup sent it, SHOW_CLOSE_POPUP (bubbling, the popup) from
/// `showClosePopUp`, GO_TO_MAP when the close popup sent CLOSE, HINT_DONE from `activateHint`.
/// Popups travel as `std::shared_ptr<platform::display::DisplayObject>`.
///
/// The level's assets: the set-up state registers the level movie under `getAssetsNamespace()`
/// ("level.00.01"); `dispose` unregisters every id containing it.
class GameplayView : public core::view::GenericView {
public:
    static constexpr char NS_PREFIX[] = "level";
    /// The tutorial arrow's texture.
    static constexpr char ARROW_TEXTURE[] = "ui.texture.tutorial_down_arrow";

    /// Empty layers and slots; `isChallange` from the argument.
    explicit GameplayView(bool isChallenge = false);
    ~GameplayView() override;

    /// The level's asset namespace; empty until `setAssetsNamespace`.
    std::string assetsNamespace;
    /// True for a challenge play (also once a set-up render says so).
    bool isChallange;
    /// The start popup of the last set-up render, or null once the popup service closed it.
    std::shared_ptr<GameplayStartPopupView> startPopup;
    /// The close popup, made on the first request and kept.
    std::shared_ptr<GameplayClosePopup> closePopup;

    /// Builds the slots and the layers and adds the subviews (the set-up state calls it once, with
    /// the view on the display list, so the bars build during this call).
    void init();
    /// By `state`: "setup", "playing" or "finish"; any other value does nothing.
    void renderView(const RenderData& data);
    /// The results screen's leaderboard.
    void showLeaderboard(const platform::Object& data);
    /// `assetsNamespace` = "level.<chapter>.<level>".
    void setAssetsNamespace(const std::string& chapter, const std::string& level);
    [[nodiscard]] const std::string& getAssetsNamespace() const { return assetsNamespace; }

    void updatePoints(const std::string& pointsToAdd, double totalPoints, double fromX, double fromY);
    void showRedLights(int duration = 5);
    void stopRedLights();
    /// The bottom bar's hint button waits `deactiveTime` ms; then HINT_DONE.
    void activateHint(double deactiveTime);
    /// The top bar's combo with the multiplier as decimal text.
    void updateCombo(int seconds, double comboMultiplier);
    void breakCombo();
    void stopTimer();
    void pauseTimer(int duration);
    /// The top bar's clock back to the start, and the red lights off.
    void resetTimer();
    /// The play area's booster hint; modes with their own hint record override it.
    virtual void activateBoosterHint(const platform::Object& data = {});
    void fixCombo(int comboMultiplier, bool resetDonut = true);
    /// The play area's penalty cover, and the penalty text in the speech balloon, both for
    /// `penaltySeconds`.
    void showPenaltyLayerWithTimer(int penaltySeconds);
    void showSpeechBuble(const std::string& text, double time = 2);
    void showMultiplier(bool show, int minCombo);
    /// An arrow pointing up (the down arrow turned half a turn about its top-left corner), placed
    /// and bobbing like the down arrow.
    void showTutorialUpArrow(double x, double y);
    /// `arrowImage`, or a new image of ARROW_TEXTURE, above everything, its top-left at
    /// (x − width / 2, y − height − 40), bobbing 40 units down and back every 0.4 s until hidden.
    /// A missing texture shows nothing.
    void showTutorialDownArrow(double x, double y,
                               std::shared_ptr<platform::display::Image> arrowImage = nullptr);
    /// Stops and removes the arrow; nothing when none is shown.
    void hideTutorialDownArrow();
    void hideMarkSilhouette();
    void glowTimer(int seconds = 3);
    void glowCombo(int seconds = 3);
    /// Every booster announces itself with it: the speech balloon for `seconds`.
    void antiPenaltyQuenraMessage(const std::string& message, int seconds = 3);
    void glowMagnifier(int seconds = 3);
    void updateTopBar(const std::string& energy, const std::string& dollars, const std::string& coinsv,
                      const std::string& level, const std::string& nextExp, const std::string& currExp,
                      const std::string& stars);
    void notTouchableBreakDownTopBar();
    /// Makes the close popup on the first call (listening for its CLOSE), then sends
    /// SHOW_CLOSE_POPUP with it; only the playing state shows it.
    void showClosePopUp();
    /// The special event's look; the modes that have one override it.
    virtual void activateSpecialEvent() {}

    /// Unregisters the namespace with everything under it, disposes the layers and subviews once
    /// each, stops the arrow, drops the close popup and its listener, then the remaining
    /// children and the base. A second call does nothing more.
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<GamePlaySubview>& playArea() const { return playArea_; }
    [[nodiscard]] const std::shared_ptr<GamePlayTopSubview>& topBar() const { return topBar_; }
    [[nodiscard]] const std::shared_ptr<GamePlayBottomSubview>& bottomBar() const { return bottomBar_; }
    [[nodiscard]] const std::shared_ptr<BreakDownSubview>& breakDown() const { return breakDown_; }
    /// The layer of that name, or null.
    [[nodiscard]] std::shared_ptr<platform::display::Sprite> layer(const std::string& name) const;
    /// The tutorial arrow on show, or null.
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& tutorialArrow() const { return arrow_; }

protected:
    static constexpr char LAYER_GAMEPLAY[] = "layer_gp";
    static constexpr char LAYER_UI[] = "layer_ui";
    static constexpr char LAYER_BREAKDOWN[] = "layer_ui";
    static constexpr char GAMEPLAY[] = "gameplay";
    static constexpr char TOP_BAR[] = "gamedata";
    static constexpr char BOTTOM_BAR[] = "objects";
    static constexpr char BREAKDOWN[] = "breakdown";

    /// Fills the four slots; modes override it without calling this one and fill all four.
    virtual void initializeSubviews();
    virtual void renderSetup(const RenderData& setUpData);
    virtual void renderPlaying(const RenderData& playingData);
    virtual void renderFinish(const RenderData& data);

    void setPlayArea(std::shared_ptr<GamePlaySubview> subview);
    void setTopBar(std::shared_ptr<GamePlayTopSubview> subview);
    void setBottomBar(std::shared_ptr<GamePlayBottomSubview> subview);
    void setBreakDown(std::shared_ptr<BreakDownSubview> subview);
    /// The text of a translation key ("" without the localization service).
    [[nodiscard]] std::string translated(const std::string& key) const;

    std::map<std::string, std::shared_ptr<platform::display::Sprite>> layers;
    std::map<std::string, std::shared_ptr<platform::display::DisplayObject>> subViews;

private:
    void onStartPopupClosed();
    void placeArrow(double x, double y);

    std::shared_ptr<GamePlaySubview> playArea_;
    std::shared_ptr<GamePlayTopSubview> topBar_;
    std::shared_ptr<GamePlayBottomSubview> bottomBar_;
    std::shared_ptr<BreakDownSubview> breakDown_;
    std::shared_ptr<platform::display::Image> arrow_;
    std::shared_ptr<platform::animation::Tween> arrowTween_;
    bool viewDisposed_ = false;
};

} // namespace game::core::modules::gameplay
