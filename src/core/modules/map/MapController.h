#pragma once

#include "core/controller/Controller.h"
#include "platform/host/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace game::core::modules::map {

class MapView;
class MapViewController;
class MapState;

/// The map: the screen between levels (`MapView`), where the player picks a chapter and a level
/// and reaches the other modules.
///
/// The main flow makes it once and calls `start` each time the map is to be shown (the first
/// time and on every return from a level); it replaces it when a map tutorial is due or ends.
/// The constructor makes the view, then the view controller, then the set-up state, whose
/// constructor does the set-up; the first `start` moves on to the stand-by state, which does
/// the map's work until the controller is dropped. Every public operation below `start` is
/// forwarded to the current state.
///
/// Its listeners (the player's currency updates, the view controller's bus events) go with
/// `dispose` or with the controller; answers that arrive after that are dropped.
class MapController : public controller::Controller {
public:
    static constexpr char SCREEN_NAME[] = "mapScreen";
    static constexpr char MAP_MUSIC[] = "../global/sound/MainMenuLoop.mp3";
    static constexpr double MAP_MUSIC_VOLUME = 0.5;
    static constexpr char VIDEO_LOCATION[] = "EnergyReward";

    MapController();
    ~MapController() override;

    /// Shows the map (forwarded to the state).
    virtual void start();
    virtual void loadChapter(const std::string& chapterId);
    virtual void loadLevel(const std::string& levelId);
    virtual void selectBoosters(const std::string& levelId);
    virtual void onShowPrePlay(const std::string& levelId);
    /// `data`: the shop request ({tab}); none from the no-energy alert.
    virtual void showShop(const std::optional<platform::Object>& data = std::nullopt);
    virtual void showSlots();
    virtual void showScoop();
    virtual void showChallenges();
    virtual void showInviteFriends();
    virtual void showNewLevel();
    virtual void scoopAchieved();

    /// Replaces the current state (the states call it).
    void setState(std::shared_ptr<MapState> newState);
    /// A popup has drawn itself: the map's tapped buttons become touchable again.
    void subviewInitialized();
    /// A currency update of the player state ({energy|dollars|coins|experience: {total}}).
    void onUpdatedPlayer(const platform::Object& update);
    /// Hands the view the player's values as the player service has them now (energy, dollars,
    /// coins, level, experience) and the stars of the game state: at the set-up, and at each
    /// return to the map, where a level's score may have brought experience and coins.
    void showPlayerValues();

    /// Stops listening and drops the view.
    void dispose() override;

    /// The map's name in the log and in the main flow's checks.
    [[nodiscard]] virtual std::string caption() const { return "Map"; }
    /// How many times `start` ran.
    [[nodiscard]] int starts() const { return starts_; }
    [[nodiscard]] bool isDisposed() const { return disposed_; }

    std::shared_ptr<MapView> view;
    std::shared_ptr<MapViewController> viewController;
    std::shared_ptr<MapState> state;
    /// Set once a rewarded video has been asked to load (once per controller).
    bool videoRewardAlreadyCached = false;

private:
    int starts_ = 0;
    bool disposed_ = false;
};

} // namespace game::core::modules::map
