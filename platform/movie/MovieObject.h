#pragma once

// The plain-object type of movie documents and root properties (`platform::Object`, an
// nlohmann::ordered_json). The host layer owns the alias; this falls back to the same alias while
// its header is not there.
#if __has_include("platform/host/Object.h")
#include "platform/host/Object.h"
#else
#include <nlohmann/json.hpp>
namespace platform {
using Object = nlohmann::ordered_json;
}
#endif
