/*
 * Converts between UTF-8 bytes and code points one at a time, keeping no state between calls. The
 * decoder takes the length and top bits from the lead byte, gathers six bits from each
 * continuation byte and judges the value last; a caller walks a text by passing the same position
 * back until it reaches the end. The encoder goes the other way, appending one to four bytes to
 * the caller's string.
 */
#include "platform/host/Utf8.h"

namespace platform::host {

namespace {
constexpr char32_t kReplacement = kUtf8Replacement;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto c0 = static_cast<unsigned char>(text[pos]);
    if (c0 < 0x80) {
        ++pos;
        return c0;
    }
    int length = 0;
    char32_t cp = 0;
    // The smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    char32_t minimum = 0;
    if ((c0 & 0xE0) == 0xC0) {
        length = 2, cp = c0 & 0x1F, minimum = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        length = 3, cp = c0 & 0x0F, minimum = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        length = 4, cp = c0 & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + std::size_t(length) > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + std::size_t(i)]);
        if (!isContinuation(c)) {
            ++pos;
            return kReplacement;
        }
        // E2 82 AC builds up as 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += std::size_t(length);
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace platform::host
