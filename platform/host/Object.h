#pragma once
// The open record of the whole program: backend replies, configuration entries, storage data and
// event payloads built from them. Key order is kept as inserted (some views list keys in the order
// a reply gave them), hence ordered_json rather than plain json.

#include <nlohmann/json.hpp>

namespace platform {

using Object = nlohmann::ordered_json;

} // namespace platform
