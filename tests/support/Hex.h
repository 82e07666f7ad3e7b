#pragma once
// Bytes as lower-case hexadecimal and back, for comparing digests and MACs with published vectors.

#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

/// Two lower-case hex digits a byte.
inline std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

/// The bytes an even run of hex digits spells (a trailing odd digit is ignored).
inline std::string unhex(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += char(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    return out;
}

} // namespace test_support
