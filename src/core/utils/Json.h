#pragma once

// The game's plain-object type, `platform::Object` (an nlohmann::ordered_json: key order is kept).
// The host layer defines it; until its header is present this file makes the same alias so that
// the core builds on its own.
#if __has_include("platform/host/Object.h")
#include "platform/host/Object.h"
#else
#include <nlohmann/json.hpp>
namespace platform {
using Object = nlohmann::ordered_json;
}
#endif
