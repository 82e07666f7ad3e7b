/*
 * Forwards events heard on the map view and on an event bus to the map controller. The constructor
 * registers the listeners with this object as owner and one common tag; stopListening, which the
 * destructor also runs, removes them by the same type, owner and tag. The view and the bus are
 * held weakly, so neither is kept alive from here and one that has gone is skipped. The controller
 * is a plain reference and must outlive this object.
 */
#include "core/modules/map/MapViewController.h"

#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/modules/map/events/MapEvent.h"
#include "platform/events/EventDispatcher.h"

namespace game::core::modules::map {

namespace {

constexpr char TAG[] = "mapViewController";

// The pointer form of any_cast gives null instead of throwing when the data is empty or is not
// exactly a std::string. A sender that wraps a char literal therefore ends up with an empty id,
// which the chapter and pre-play listeners ignore.
std::string textData(const std::any& data) {
    const auto* text = std::any_cast<std::string>(&data);
    return text ? *text : std::string();
}

} // namespace

MapViewController::MapViewController(MapController& controller, const std::shared_ptr<MapView>& view,
                                     const std::shared_ptr<platform::events::EventDispatcher>& bus)
    : controller_(controller), view_(view), bus_(bus) {
    if (view) {
        view->addEventListener(MapEvent::LOAD_CHAPTER, *this, TAG,
                               [this](platform::events::Event&, const std::any& d) {
                                   if (const auto id = textData(d); !id.empty()) controller_.loadChapter(id);
                               });
        view->addEventListener(MapEvent::SHOW_PRE_PLAY_POPUP, *this, TAG,
                               [this](platform::events::Event&, const std::any& d) {
                                   if (const auto id = textData(d); !id.empty())
                                       controller_.onShowPrePlay(id);
                               });
        view->addEventListener(
            MapEvent::SHOW_SHOP, *this, TAG, [this](platform::events::Event&, const std::any& d) {
                // Data that is missing or of another type still reaches showShop, as nullopt.
                const auto* request = std::any_cast<platform::Object>(&d);
                controller_.showShop(request ? std::optional<platform::Object>(*request) : std::nullopt);
            });
        view->addEventListener(MapEvent::SHOW_SCOOP, *this, TAG, [this] { controller_.showScoop(); });
        view->addEventListener(MapEvent::SHOW_CHALLENGES, *this, TAG,
                               [this] { controller_.showChallenges(); });
        view->addEventListener(MapEvent::SHOW_SLOTS, *this, TAG, [this] { controller_.showSlots(); });
        view->addEventListener(MapEvent::SHOW_LEADERBOARDS, *this, TAG,
                               [this] { controller_.showInviteFriends(); });
        // LevelSelectionView dispatches this on the map view at the end of its build step, whether
        // it shows strips or a notice.
        view->addEventListener(events::ViewEvent::VIEW_ON_STAGE, *this, TAG,
                               [this] { controller_.subviewInitialized(); });
    }
    if (bus) {
        bus->addEventListener(events::ViewEvent::VIEW_ON_STAGE, *this, TAG,
                              [this] { controller_.subviewInitialized(); });
        bus->addEventListener(events::GameEvent::SCOOP_ACHIEVED, *this, TAG,
                              [this] { controller_.scoopAchieved(); });
    }
}

MapViewController::~MapViewController() {
    stopListening();
}

void MapViewController::stopListening() {
    // The list mirrors the types registered on the view in the constructor; a type added there
    // needs its twin here.
    if (auto view = view_.lock())
        for (const char* type : {MapEvent::LOAD_CHAPTER, MapEvent::SHOW_PRE_PLAY_POPUP, MapEvent::SHOW_SHOP,
                                 MapEvent::SHOW_SCOOP, MapEvent::SHOW_CHALLENGES, MapEvent::SHOW_SLOTS,
                                 MapEvent::SHOW_LEADERBOARDS, events::ViewEvent::VIEW_ON_STAGE})
            view->removeEventListener(type, *this, TAG);
    if (auto bus = bus_.lock()) {
        bus->removeEventListener(events::ViewEvent::VIEW_ON_STAGE, *this, TAG);
        bus->removeEventListener(events::GameEvent::SCOOP_ACHIEVED, *this, TAG);
    }
}

} // namespace game::core::modules::map
