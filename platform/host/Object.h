#pragma once
// The open record of the whole program: backend replies, configuration entries, storage data and
// event payloads built from them. Key order is kept as inserted (some views list keys in the order
// a reply gave them), hence ordered_json rather than plain json.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace platform {

using Object = nlohmann::ordered_json;

/// How deeply a document read from outside may nest arrays and objects. Copying, comparing and
/// writing an Object recurse once per level, so a deeper document could run out of stack (the
/// browser's above all); nothing the game reads comes near it.
inline constexpr std::size_t MAX_JSON_DEPTH = 128;

/// Whether the JSON text nests arrays and objects deeper than `maxDepth` (a scalar is depth 0).
/// Brackets inside strings do not count; the text need not be valid JSON. Check this before
/// Object::parse on any text from outside.
[[nodiscard]] bool jsonNestsDeeperThan(std::string_view text, std::size_t maxDepth = MAX_JSON_DEPTH);

} // namespace platform
