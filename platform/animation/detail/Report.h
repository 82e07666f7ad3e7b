#pragma once

#include "platform/host/Log.h"

#include <string>

namespace platform::animation::detail {

/// One warning line about a misuse or an unknown name. The host's logger is header-only, so the
/// animation library needs no link to the host library for it.
inline void report(const std::string& message) {
    host::log::warn("animation", message);
}

} // namespace platform::animation::detail
