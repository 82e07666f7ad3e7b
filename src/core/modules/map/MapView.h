#pragma once

#include "core/view/GenericView.h"
#include "platform/display/Geometry.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::animation {
class DelayedCall;
class Tween;
} // namespace platform::animation
namespace platform::display {
class Image;
class Texture;
class TouchEvent;
} // namespace platform::display
namespace game::theme::components {
class Badge;
class ChapterItem;
class ChapterSelector;
class Panel;
} // namespace game::theme::components

namespace game::core::modules::map {

class MapController;
class LevelSelectionView;

/// What the top bar shows and what its pills do when touched (the map and the results screen
/// each fill one). Values are shown as texts; the energy and the experience are read as whole
/// numbers.
struct TopBarData {
    std::string energyValue = "0";
    std::string currExpValue = "0";
    std::string levelValue = "0";
    std::string starValue = "0";
    std::string coinsValue = "0";
    std::string dollarsValue = "0";
    /// Every touch event on the energy pill, with the shop tab "energyScreen".
    std::function<void(platform::display::TouchEvent&, const std::string& tab)> callback = {};
    /// Every touch event on the level pill.
    std::function<void(platform::display::TouchEvent&)> callback_scoops = {};
};

/// The map screen: a full-width background, the top bar of the player's values, the chapter
/// carousel and the bottom bar of module buttons with the badges of the scoops and challenges
/// buttons. Taps become `MapEvent`s on the view, which `MapViewController` maps to the map
/// controller.
///
/// One view serves its controller for the controller's whole life: it renders itself each time
/// it is added to the stage (`cleanAndShow` of the display service), and `dispose` (when a level
/// starts) empties it but keeps what it needs to render again: the player texts, the chapters
/// and their stars, the special-event flag and the badge switch.
///
/// Each tapped button or chapter card becomes untouchable at once; `unlockButtons` (whenever a
/// popup announces that it is drawn) makes them all touchable again.
class MapView : public view::GenericView {
public:
    static constexpr double VIEW_X = 185.5;
    static constexpr double CAROUSEL_X = 50.5;
    static constexpr double CAROUSEL_Y = 122.3;
    static constexpr int CAROUSEL_WIDTH = 1028;
    static constexpr int CAROUSEL_HEIGHT = 515;
    static constexpr int TOP_MARGIN = 16;
    static constexpr int BOTTOM_MARGIN = 12;
    static constexpr double WAKE_INTERVAL = 5;
    static constexpr double ARROW_GAP = 40;
    static constexpr double ARROW_LEG = 0.4;
    static constexpr char BOTTOM_PANEL[] = "HomeBottomPanel";
    static constexpr char SCOOPS_BADGE[] = "scoopsBadge";
    static constexpr char CHALLENGES_BADGE[] = "challengesBadge";
    static constexpr char ENERGY_STATUS[] = "energy_status";
    static constexpr char LEVEL_STATUS[] = "level_status";
    static constexpr char STAR_STATUS[] = "star_status";
    static constexpr char COINS_STATUS[] = "coins_status";
    static constexpr char DOLLARS_STATUS[] = "dollars_status";
    static constexpr char BACKGROUND[] = "ui.bitmap.home_bg";
    static constexpr char SPECIAL_BACKGROUND[] = "ui.bitmap.home_halloween_bg";
    static constexpr char DOWN_ARROW[] = "ui.texture.tutorial_down_arrow";
    static constexpr char RIGHT_ARROW[] = "ui.texture.tutorial_right_arrow";

    /// The stage position of the map's energy pill, recorded at each rendering once the bar has
    /// laid itself out; (0, 0) until then.
    inline static platform::display::Point STATUS_POS{0, 0};
    /// The chapters whose unlock animation has played in this run.
    inline static std::set<std::string> unlockAnimatedChapters;

    explicit MapView(MapController& controller);
    ~MapView() override;

    /// The chapter records (the game state's, in order) and the per-chapter star sums, for the
    /// next rendering.
    void setLevelsData(platform::Object levelsData);
    void setChaptersStarsData(std::vector<int> data);
    /// Stores the values given (null: unchanged; the stars as their whole part) and, while the
    /// top bar exists, shows them (see `TopBarData`).
    void updatePlayer(const std::optional<std::string>& energy, const std::optional<std::string>& dollars,
                      const std::optional<std::string>& coins, const std::optional<std::string>& level,
                      const std::optional<std::string>& nextExp, const std::optional<std::string>& currExp,
                      const std::optional<std::string>& stars);
    /// The seasonal background and carousel decoration, now when rendered, else at the next
    /// rendering.
    void activateSpecialEvent();
    /// A badge with the number of entries on the scoops (challenges) button; nothing for an
    /// empty list, while badges are off or while the view is not rendered.
    void addScoopsBadge(const platform::Object& results);
    void addChallengesBadge(const platform::Object& results);
    /// Whether badges may be added; a shown scoops badge is shown or hidden with it.
    void canShowScoopsBadge(bool value);
    /// Makes every element a tap made untouchable touchable again.
    void unlockButtons();
    /// The bobbing tutorial arrows (in `parent`, the view when null).
    void showTutorialDownArrow(double x, double y,
                               platform::display::DisplayObjectContainer* parent = nullptr);
    void hideTutorialDownArrow();
    void showTutorialRigthArrow(double x, double y,
                                platform::display::DisplayObjectContainer* parent = nullptr);
    void hideTutorialRigthArrow();

    /// Plays the energy-spend animation on `canvasView` from `initialCoords` to `finalCoords`
    /// (the canvas's coordinates), then calls `callback` (when given). Removing the canvas's
    /// tweens (`Juggler::removeByOwner`) stops it without the call.
    static void
    consumeEnergyAnimation(const std::shared_ptr<platform::display::DisplayObjectContainer>& canvasView,
                           platform::display::Point initialCoords, platform::display::Point finalCoords,
                           std::function<void()> callback = {});
    /// Where the local level files are: the levels base path, or the content folder ("../") when
    /// no base path is set.
    [[nodiscard]] static std::string levelsBase();
    /// A new top bar (not on screen yet): the five pills named ENERGY_STATUS .. DOLLARS_STATUS,
    /// spread over 1129 at the top with a margin of 16.
    [[nodiscard]] static std::shared_ptr<theme::components::Panel> generateTopBar(const TopBarData& data);
    /// Takes a bar apart (nothing for null).
    static void disposeTopBar(const std::shared_ptr<theme::components::Panel>& topBar);

    /// Empties the view for a level; the next addition to the stage renders it again.
    void dispose() override;

    /// The chapter popup the stand-by state made last.
    std::shared_ptr<LevelSelectionView> levelSelectionView;

    [[nodiscard]] bool rendered() const { return rendered_; }
    [[nodiscard]] const std::shared_ptr<theme::components::Panel>& topPanel() const { return topPanel_; }
    [[nodiscard]] const std::shared_ptr<theme::components::ChapterSelector>& chapterSelector() const {
        return chapterSelector_;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<theme::components::ChapterItem>>& chapters() const {
        return chapters_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& scoopsButtonContainer() const {
        return scoopsHolder_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& challengesButtonContainer() const {
        return challengesHolder_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& slotsButtonContainer() const {
        return slotsHolder_;
    }
    [[nodiscard]] const std::shared_ptr<theme::components::Panel>& bottomPanel() const {
        return bottomPanel_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& background() const { return background_; }
    [[nodiscard]] bool specialEvent() const { return specialEvent_; }
    /// How many elements wait for `unlockButtons`.
    [[nodiscard]] std::size_t lockedCount() const { return blockedButtons.size(); }
    [[nodiscard]] const std::vector<std::shared_ptr<theme::components::Badge>>& badges() const {
        return badges_;
    }
    /// The stored player texts, in `updatePlayer`'s order.
    [[nodiscard]] const std::string& energyText() const { return energy_; }
    [[nodiscard]] const std::string& starsText() const { return stars_; }
    /// The coins and the level the top bar was last given.
    [[nodiscard]] const std::string& coinsText() const { return coins_; }
    [[nodiscard]] const std::string& levelText() const { return level_; }

private:
    void renderView();
    void setBackground();
    void loadScreenshots();
    void buildBottomBar();
    void addTopBar();
    /// Makes `element` untouchable until `unlockButtons`.
    void lock(const std::shared_ptr<platform::display::DisplayObject>& element);
    /// Locks `element` and dispatches `type` (with `data`) when a touch on it ends.
    void onTapOf(const std::shared_ptr<platform::display::DisplayObject>& element, const std::string& type,
                 const std::any& data = {});
    void addBadge(const std::shared_ptr<platform::display::Sprite>& holder, const char* name,
                  std::size_t count, std::shared_ptr<platform::animation::DelayedCall>& timer);
    void startWakeAnimation(const std::shared_ptr<platform::display::Sprite>& holder);
    void showArrow(std::shared_ptr<platform::display::Image>& arrow,
                   std::shared_ptr<platform::animation::Tween>& tween, const char* texture, double x,
                   double y, platform::display::DisplayObjectContainer* parent, bool down);
    static void hideArrow(std::shared_ptr<platform::display::Image>& arrow,
                          std::shared_ptr<platform::animation::Tween>& tween);

    MapController& myController_;
    bool rendered_ = false;
    // Stored player texts.
    std::string energy_ = "0", dollars_ = "0", coins_ = "0", level_ = "0", nextExp_ = "0", stars_ = "1";
    std::optional<std::string> currExp_;
    platform::Object levelsData_ = platform::Object::array();
    std::vector<int> chaptersStars_;
    bool specialEvent_ = false;
    bool showScoopsBadge_ = true;
    // One rendering.
    unsigned rendering_ = 0;
    std::shared_ptr<platform::display::Image> background_;
    std::shared_ptr<theme::components::Panel> topPanel_;
    std::shared_ptr<theme::components::ChapterSelector> chapterSelector_;
    std::vector<std::shared_ptr<theme::components::ChapterItem>> chapters_;
    std::vector<std::shared_ptr<platform::display::Texture>> screenshots_;
    std::shared_ptr<theme::components::Panel> bottomPanel_;
    std::shared_ptr<platform::display::Sprite> scoopsHolder_, challengesHolder_, slotsHolder_;
    std::shared_ptr<platform::animation::DelayedCall> scoopsDC_, challengesDC_;
    std::vector<std::shared_ptr<theme::components::Badge>> badges_;
    std::shared_ptr<platform::display::Image> downArrow_, rightArrow_;
    std::shared_ptr<platform::animation::Tween> downTween_, rightTween_;
};

} // namespace game::core::modules::map
