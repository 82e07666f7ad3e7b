/*
 * Looks up one environment variable, telling unset (nothing) from set but empty (empty text);
 * under Emscripten the answer is always nothing.
 */
#include "platform/host/Environment.h"

#include <cstdlib>

namespace platform::host::environment {

std::optional<std::string> variable(const std::string& name) {
#ifdef __EMSCRIPTEN__
    (void)name;
    return std::nullopt;
#else
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
#endif
}

} // namespace platform::host::environment
