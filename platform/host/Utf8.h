#pragma once
// Decoding and encoding one UTF-8 code point, for every layer that reads or writes text. Malformed
// input never throws: it decodes as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::host {

/// What a malformed sequence decodes as.
inline constexpr char32_t kUtf8Replacement = 0xFFFD;

/// Decodes the code point that starts at byte `pos` and moves `pos` past it. A malformed or
/// truncated sequence (including overlong forms and surrogates) yields U+FFFD and advances by one
/// byte. `pos` must be < text.size().
char32_t decodeUtf8(std::string_view text, std::size_t& pos);
/// Appends the UTF-8 form of `cp` (invalid code points append U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

} // namespace platform::host
