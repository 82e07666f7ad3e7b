#include "core/modules/map/MapController.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/mainGame/HandOverScreen.h"
#include "core/services/display/Display.h"
#include "core/services/popup/Popup.h"
#include "core/services/popup/PopupServiceEvents.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

namespace game::core::modules::map {

void MapController::start() {
    ++starts_;
    if (!screen_) screen_ = std::make_shared<mainGame::HandOverScreen>(SCREEN_NAME, caption());
    platform::host::log::info("map", "the map shows (" + caption() + ")");
    if (auto display = getServiceAs<services::Display>("display")) display->cleanAndShow(screen_);
    // What waits for the map (the promotions) shows in the map's popup queue.
    if (auto popup = getServiceAs<services::Popup>("popup"))
        popup->dispatchEventWith(services::PopupServiceEvents::POPUP_AREA_LOADED, false,
                                 std::string(services::Popup::MAP_QUEUE));
    if (starts_ != 1) return;
    // The hosting page's loading notice and tip end with the first map.
    if (auto* runtime = bootstrap::Runtime::current()) {
        auto& bridge = runtime->host().bridge();
        if (bridge.isAvailable()) {
            bridge.call("showLoadingNotification", {"theend"});
            bridge.call("showLoadingTip", {"theend"});
        }
    }
}

void MapController::dispose() {
    if (screen_) screen_->dispose();
    screen_.reset();
    Controller::dispose();
}

} // namespace game::core::modules::map
