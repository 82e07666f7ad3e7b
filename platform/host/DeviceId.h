#pragma once
// A device identifier: a random UUID made the first time it is asked for and kept in the storage
// object "device" (key "id"), so it stays the same across runs of the program.

#include "platform/host/KeyValueStore.h"
#include "platform/host/Random.h"

#include <string>

namespace platform::host {

/// The kept identifier, or a new one (stored and flushed at once). Never empty: if the storage
/// cannot be written the new identifier is still returned (and made again next run).
[[nodiscard]] std::string deviceId(KeyValueStore& storage, Random& random);

/// A random version-4 UUID, lower-case, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
[[nodiscard]] std::string makeUuid(Random& random);

} // namespace platform::host
