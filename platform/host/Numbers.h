#pragma once
// Locale-independent number parsing for text the game reads (XML attributes, settings).
//
// parseDouble accepts what std::from_chars accepts in its general format, and only when the whole
// text is the number: an optional '-', decimal digits with an optional '.', an optional exponent
// ("1", "-0.5", ".5", "2.5e1"), or inf, infinity, nan, nan(...) in any case. No leading or
// trailing white space, no '+', no hexadecimal. A value out of the range of double gives none.
// Callers check std::isfinite when infinity and NaN are not wanted.
//
// std::from_chars for double is used where the standard library has it; otherwise (the web
// build's libc++) the same grammar is checked here and strtod converts, which Emscripten's libc
// does without regard to the locale.

#include <optional>
#include <string_view>

namespace platform::host {

[[nodiscard]] std::optional<double> parseDouble(std::string_view text);

/// The strtod-based implementation parseDouble uses where std::from_chars has no double. Exposed
/// so that the native tests check it against the same cases; use parseDouble.
[[nodiscard]] std::optional<double> parseDoubleWithStrtod(std::string_view text);

} // namespace platform::host
