#include "core/services/backend/BackendConstants.h"

#include "core/utils/Settings.h"

namespace game::core::services {

BackendConstants::BackendConstants() : BackendConstants(*utils::Settings::current()) {}

BackendConstants::BackendConstants(const utils::Settings& settings)
    : API_KEY(settings.getString("backend.apiKey", "")),
      SECRET_KEY(settings.getString("backend.secret", "")) {}

} // namespace game::core::services
