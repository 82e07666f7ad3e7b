#pragma once
// JSON and small text helpers of the local backend. Records are ordered JSON, as on the client,
// so that replies keep the key order of the seed data (some views show keys in that order).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localbackend {

using Object = nlohmann::ordered_json;

/// What one untrusted document may ask of the reader.
struct ParseLimits {
    std::size_t maxBytes = std::size_t{64} * 1024; ///< longer texts are refused before any parsing
    std::size_t maxDepth = 32;                     ///< arrays and objects nested deeper are refused
};

/// The outcome of parsing an untrusted document: the value, or why it was refused.
struct ParseResult {
    std::optional<Object> value;
    std::string error; ///< empty when `value` is set
};

/// Parses a document from a peer in time and memory linear in its size, within `limits`: no
/// recursion, keys appended without the ordered object's own (quadratic) duplicate search, a
/// duplicate key refused, and a number that is not finite refused.
ParseResult parseUntrusted(std::string_view text, const ParseLimits& limits = {});

/// Adds `key` to the end of `object` (an object, else std::logic_error), without the ordered
/// object's search of its earlier keys: for replies built key by key, whose keys the caller knows
/// are new. A key already there would be doubled.
void appendMember(Object& object, std::string key, Object value);

/// A whole number of `o[key]` within [low, high]; nullopt for anything else (another type, a
/// fraction, or a value out of range, checked before any conversion).
std::optional<std::int64_t> integerField(const Object& o, const char* key, std::int64_t low,
                                         std::int64_t high);

/// ISO 8601 UTC with milliseconds and a final Z: "2024-05-01T10:20:30.123Z".
std::string isoTime(std::int64_t epochMs);
/// The UTC calendar day of an instant: "2024-05-01".
std::string utcDay(std::int64_t epochMs);
/// Milliseconds from `epochMs` to the next UTC midnight.
std::int64_t msToNextUtcDay(std::int64_t epochMs);

/// Random bytes from the system's cryptographic generator, as lower-case hex (2 chars a byte).
std::string randomHex(std::size_t bytes);

/// Field readers that accept only the expected JSON type.
std::optional<std::string> stringField(const Object& o, const char* key);
std::optional<double> numberField(const Object& o, const char* key);
/// A text made only of [A-Za-z0-9_.-], 1..maxLength long (codes, ids, tutorial names).
bool isToken(const std::string& text, std::size_t maxLength = 64);
std::optional<std::string> tokenField(const Object& o, const char* key, std::size_t maxLength = 64);

} // namespace localbackend
