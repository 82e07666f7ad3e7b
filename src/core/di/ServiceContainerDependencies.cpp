/*
 * Maps class names to factories that build those classes, so that text in a services document can
 * lead to a typed C++ constructor. The builder copies this table by default when it is
 * constructed, and get looks up a definition's className in it. A name without an entry ends in
 * ServiceClassNotFoundError, so a new service class needs an include, an entry here and a matching
 * className.
 */
#include "core/di/ServiceContainerDependencies.h"

#include "core/services/ads/Ads.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/backend/Backend.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localData/LocalData.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "core/services/player/Player.h"
#include "core/services/popup/Popup.h"
#include "core/services/promos/PromosManager.h"
#include "core/services/sound/Sound.h"

namespace game::core::di {

const ServiceClassRegistry& ServiceContainerDependencies::classes() {
    using namespace game::core::services;
    // Built on the first call and then shared; C++ makes the initialisation of a function static
    // thread-safe. A key must match className character for character. The first type given to
    // factoryOf is the class to build and the others are the services it takes: Popup takes one,
    // Display. PromosManager takes five, which is the most that MAX_CONSTRUCTOR_ARGUMENTS allows.
    static const ServiceClassRegistry registry = {
        {"com.Orvanta.core.services.display.Display", factoryOf<Display>()},
        {"com.Orvanta.core.services.networkStatus.NetworkStatus", factoryOf<NetworkStatus>()},
        {"com.Orvanta.core.services.popup.Popup", factoryOf<Popup, Display>()},
        {"com.Orvanta.core.services.events.EventManager", factoryOf<EventManager>()},
        {"com.Orvanta.core.services.sound.Sound", factoryOf<Sound, LocalData>()},
        {"com.Orvanta.core.services.facebook.Facebook", factoryOf<Facebook>()},
        {"com.Orvanta.core.services.loader.LoaderManager", factoryOf<LoaderManager>()},
        {"com.Orvanta.core.services.backend.Backend", factoryOf<Backend, NetworkStatus>()},
        {"com.Orvanta.core.services.assets.AssetsManager", factoryOf<AssetsManager>()},
        {"com.Orvanta.core.services.player.Player", factoryOf<Player>()},
        {"com.Orvanta.core.services.gameState.GameState", factoryOf<GameState>()},
        {"com.Orvanta.core.services.localData.LocalData", factoryOf<LocalData>()},
        {"com.Orvanta.core.services.localization.LocalizationService",
         factoryOf<LocalizationService, Facebook, LoaderManager>()},
        {"com.Orvanta.core.services.promos.PromosManager",
         factoryOf<PromosManager, Popup, Backend, EventManager, LocalizationService, GameState>()},
        {"com.Orvanta.core.services.analytics.Analytics", factoryOf<Analytics, NetworkStatus>()},
        {"com.Orvanta.core.services.ads.Ads", factoryOf<Ads, Sound, Backend>()},
    };
    return registry;
}

} // namespace game::core::di
