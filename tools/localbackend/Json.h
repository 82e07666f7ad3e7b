#pragma once
// JSON and small text helpers of the local backend. Records are ordered JSON, as on the client,
// so that replies keep the key order of the seed data (some views show keys in that order).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace localbackend {

using Object = nlohmann::ordered_json;

// ISO 8601 UTC with milliseconds and a final Z: "2024-05-01T10:20:30.123Z".
std::string isoTime(std::int64_t epochMs);
// The UTC calendar day of an instant: "2024-05-01".
std::string utcDay(std::int64_t epochMs);
// Milliseconds from `epochMs` to the next UTC midnight.
std::int64_t msToNextUtcDay(std::int64_t epochMs);

// Random bytes from the system's cryptographic generator, as lower-case hex (2 chars a byte).
std::string randomHex(std::size_t bytes);

// Field readers that accept only the expected JSON type.
std::optional<std::string> stringField(const Object& o, const char* key);
std::optional<double> numberField(const Object& o, const char* key);
// A text made only of [A-Za-z0-9_.-], 1..maxLength long (codes, ids, tutorial names).
bool isToken(const std::string& text, std::size_t maxLength = 64);
std::optional<std::string> tokenField(const Object& o, const char* key, std::size_t maxLength = 64);

} // namespace localbackend
