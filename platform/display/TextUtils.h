#pragma once
// UTF-8 helpers and locale-aware upper-casing.
//
// Text in the game is UTF-8 everywhere (translations are Spanish and English: "¿Qué?", "Año").
// These helpers never throw on malformed input: a byte that does not start a valid sequence
// decodes as U+FFFD and counts as one character, and case mapping copies such bytes unchanged.

#include "platform/host/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::display {

/// One code point at a time (platform/host/Utf8.h).
using host::appendUtf8;
using host::decodeUtf8;
/// The byte index of the next character boundary after `pos` (text.size() at the end).
std::size_t nextCharBoundary(std::string_view text, std::size_t pos);
/// The number of characters (code points, malformed bytes counting one each).
std::size_t countChars(std::string_view text);

/// The upper-case form of one code point (itself when it has none). Covers Basic Latin, Latin-1,
/// Latin Extended-A, Greek and Cyrillic; ß and other characters whose capital is more than one
/// character keep their form here (see `toUpperCase`).
char32_t toUpperChar(char32_t cp);

/// Upper-cases UTF-8 text by the rules of `locale` ("es_ES", "en_EN", ...; language part
/// before the "_"). Spanish and English use the same rules: á→Á, é→É, ñ→Ñ, ü→Ü, ç→Ç, ß→SS; for
/// Turkish and Azeri ("tr", "az") i→İ. An unknown locale uses the Spanish/English rules.
std::string toUpperCase(std::string_view utf8, std::string_view locale = "es_ES");

} // namespace platform::display
