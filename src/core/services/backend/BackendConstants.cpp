/*
 * Copies the two credentials out of the settings at construction, so an existing object keeps its
 * values when the settings change afterwards.
 */
#include "core/services/backend/BackendConstants.h"

#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"

namespace game::core::services {

BackendConstants::BackendConstants() : BackendConstants(*core::settings::Settings::current()) {}

BackendConstants::BackendConstants(const core::settings::Settings& settings)
    : API_KEY(settings.getString(core::settings::keys::BACKEND_API_KEY, "")),
      SECRET_KEY(settings.getString(core::settings::keys::BACKEND_SECRET, "")) {}

} // namespace game::core::services
