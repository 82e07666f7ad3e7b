#pragma once

#include <string_view>

namespace game::core::di {

/// The services document built into the program (src/embedded/services.json, compiled in).
[[nodiscard]] std::string_view embeddedServicesDocument();
/// The parameters document built into the program (src/embedded/parameters.json, compiled in).
[[nodiscard]] std::string_view embeddedParametersDocument();

} // namespace game::core::di
