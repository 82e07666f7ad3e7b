#pragma once

#include "platform/events/Trackable.h"
#include "platform/host/Object.h"

#include <optional>

#include <string>

namespace game::core::modules::map {

class MapController;

/// A state of the map: every operation does nothing here. `MapSetUpState` answers `start`;
/// `MapStandByState` answers them all. A state works in its constructor and its operations,
/// and reaches the map through `myController`.
class MapState : public platform::events::Trackable {
public:
    explicit MapState(MapController& controller) : myController(controller) {}
    ~MapState() override = default;
    MapState(const MapState&) = delete;
    MapState& operator=(const MapState&) = delete;

    virtual void start() {}
    virtual void loadChapter(const std::string& /*chapterId*/, bool /*outerClose*/ = true) {}
    virtual void selectBoosters(const std::string& /*levelId*/) {}
    virtual void loadLevel(const std::string& /*levelId*/) {}
    virtual void showShop(const std::optional<platform::Object>& /*data*/) {}
    virtual void showScoop() {}
    virtual void showChallenges() {}
    virtual void showInviteFriends() {}
    virtual void onShowPrePlay(const std::string& /*levelId*/) {}
    virtual void showNewLevel() {}
    virtual void scoopAchieved() {}
    virtual void showSlots() {}

protected:
    MapController& myController;
};

} // namespace game::core::modules::map
