#pragma once

#include <cstdio>
#include <string>

namespace platform::animation::detail {

/// One line about a misuse or an unknown name, on the error stream. The only place the animation
/// library writes output, so that it can move to the host's log in one edit.
inline void report(const std::string& message) {
    std::fprintf(stderr, "[animation] %s\n", message.c_str());
}

} // namespace platform::animation::detail
