/*
 * Steps through UTF-8 one code point at a time and maps letters to capitals by code point range.
 * toUpperCase settles the cases that depend on the language or grow to two letters, and hands the
 * rest to toUpperChar. The loops rely on decodeUtf8 moving the position it is given.
 */
#include "platform/display/TextUtils.h"

namespace platform::display {

std::size_t nextCharBoundary(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    decodeUtf8(text, pos);
    return pos;
}

std::size_t countChars(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n)
        decodeUtf8(text, pos);
    return n;
}

char32_t toUpperChar(char32_t c) {
    // Basic Latin and Latin-1 Supplement.
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0xB5) return c;
    if (c == 0xB5) return 0x39C; // micro sign -> Greek capital mu
    // 0xF7 is the division sign, which sits among the small letters and has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: mostly pairs (capital, small).
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return U'I';            // dotless i
        if (c == 0x17F) return U'S';            // long s
        if (c == 0x138 || c == 0x149) return c; // kra and 'n have no single capital
        // In these two ranges the capitals have odd codes, so 0x13A maps to 0x139. In the rest of
        // the block they are even, so 0x101 maps to 0x100.
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddCapitals) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // Greek.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? char32_t(0x3A3) : c - 0x20; // final sigma
    switch (c) {
    case 0x3AC:
        return 0x386;
    case 0x3AD:
        return 0x388;
    case 0x3AE:
        return 0x389;
    case 0x3AF:
        return 0x38A;
    case 0x3CA:
        return 0x3AA;
    case 0x3CB:
        return 0x3AB;
    case 0x3CC:
        return 0x38C;
    case 0x3CD:
        return 0x38E;
    case 0x3CE:
        return 0x38F;
    default:
        break;
    }
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    // These small letters lie 0x50 above their capitals, not 0x20: 0x451 maps to 0x401.
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

std::string toUpperCase(std::string_view utf8, std::string_view locale) {
    // Without a separator find_first_of returns npos and substr takes the whole string, so a bare
    // "tr" works as well.
    const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
    const bool turkic = language == "tr" || language == "az";
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = decodeUtf8(utf8, pos);
        // A U+FFFD really present in the text takes three bytes, so an advance of one byte tells a
        // malformed byte from a genuine replacement character.
        if (cp == host::kUtf8Replacement && pos == start + 1 &&
            static_cast<unsigned char>(utf8[start]) >= 0x80) {
            out += utf8[start]; // malformed byte: copied as it was
            continue;
        }
        if (cp == 0xDF) {
            // Handled here because toUpperChar can return only one code point.
            out += "SS";
        } else if (turkic && cp == U'i') {
            appendUtf8(out, 0x130);
        } else {
            appendUtf8(out, toUpperChar(cp));
        }
    }
    return out;
}

} // namespace platform::display
