/*
 * Builds the `what()` text first, because the base is initialised before the members take both
 * strings.
 */
#include "core/services/display/DisplayError.h"

#include <utility>

namespace game::core::services {

DisplayError::DisplayError(std::string code, std::string message)
    : std::runtime_error(code + ": " + message), code_(std::move(code)), message_(std::move(message)) {}

} // namespace game::core::services
