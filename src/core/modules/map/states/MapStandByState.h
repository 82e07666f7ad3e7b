#pragma once

#include "core/modules/map/states/MapState.h"
#include "core/services/player/Player.h"

#include <memory>
#include <string>

namespace game::core::modules::map {

class PrePlayView;
}
namespace game::core::modules::boostersSelection {
class BoostersSelectionController;
}
namespace game::core::modules::map {

/// The map at work, from its first showing until the controller is dropped.
///
/// Its constructor (the first showing) and every later `start` (a return from a level) re-read
/// the player's cards, make the map's popup queue the active one and ask for the scoops and the
/// pending challenges for the badges; a later `start` also refreshes the chapters' stars and
/// shows the view again with its music.
///
/// The road to a level: a chapter tap opens the chapter popup (`loadChapter`); a strip tap
/// comes back as `onShowPrePlay`, which checks the energy and the lock, and offers the pre-play
/// popup when the player owns boosters the level's mode accepts, else starts the level at once;
/// the pre-play popup leads to `selectBoosters` or `loadLevel`. Starting a level sends
/// "Load level" on the bus with {levelData, boosters} and empties the view. Too little energy on
/// any path shows the no-energy alert; a level that is not playable now (a stale chapter popup)
/// shows the locked-level alert; neither starts anything.
class MapStandByState : public MapState {
public:
    explicit MapStandByState(MapController& controller);
    ~MapStandByState() override;

    void start() override;
    void loadChapter(const std::string& chapterId, bool outerClose = true) override;
    void selectBoosters(const std::string& levelId) override;
    void loadLevel(const std::string& levelId) override;
    void showShop(const std::optional<platform::Object>& data) override;
    void showScoop() override;
    void showChallenges() override;
    void showInviteFriends() override;
    void onShowPrePlay(const std::string& levelId) override;
    void showNewLevel() override;
    void scoopAchieved() override;
    void showSlots() override;

    /// The pre-play popup on show, or null.
    [[nodiscard]] const std::shared_ptr<PrePlayView>& prePlayView() const { return prePlay_; }

private:
    void refreshPlayerAndBadges();
    void askForScoops();
    /// Runs `then` when the energy is enough, else shows the no-energy alert.
    void withEnergy(std::function<void()> then);
    /// Whether the level may be played now; shows the locked-level alert when not.
    bool isPlayable(const std::string& levelId);
    void playLevel(const std::string& levelId, const services::Player::CardList& boosters);
    void disposePrePlay();

    std::shared_ptr<PrePlayView> prePlay_;
    /// The boosters selection on show (held until its result, or the next selection).
    std::shared_ptr<boostersSelection::BoostersSelectionController> selection_;
};

} // namespace game::core::modules::map
