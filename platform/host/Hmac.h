#pragma once
// Keyed digests, as the host gives them (natively OpenSSL; in the browser our own SHA-256).
// The backend client proves the application with one (the connect handshake); the analytics
// client signs its batches with one.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::host {

class Hmac {
public:
    virtual ~Hmac() = default;

    /// HMAC-SHA256 of `message` under `key`, both taken as raw bytes (UTF-8 texts as they are).
    /// Returns the 32 raw digest bytes.
    [[nodiscard]] virtual std::string sha256(std::string_view key, std::string_view message) const = 0;
};

/// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
[[nodiscard]] inline std::string base64Encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                                std::uint32_t(std::uint8_t(bytes[i + 2]));
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

/// Base64 of HMAC-SHA256(key, message): the form the backend handshake and the analytics
/// signature use.
[[nodiscard]] inline std::string hmacSha256Base64(const Hmac& hmac, std::string_view key,
                                                  std::string_view message) {
    return base64Encode(hmac.sha256(key, message));
}

} // namespace platform::host
