#pragma once
// The process environment, read the one way every part of the program reads it. In the browser
// build there is none: every variable is unset.

#include <optional>
#include <string>

namespace platform::host::environment {

/// The value of the variable `name`; none when it is not set.
[[nodiscard]] std::optional<std::string> variable(const std::string& name);

} // namespace platform::host::environment
