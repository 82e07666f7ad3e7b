#pragma once
// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104) in portable C++, for builds that have no
// crypto library (the browser build; Web Crypto's digests are asynchronous only, and our Hmac
// interface answers at once). Natively OpenSSL does the same work (backends/native/OpenSslHmac).
//
//     Sha256 h;
//     h.update("abc");
//     std::array<std::uint8_t, 32> digest = h.finish();   // the object is spent afterwards
//
// Not hardened against timing side channels beyond what plain integer code gives; it signs our
// own messages, it does not guard secrets against a local attacker.

#include "platform/host/Hmac.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::host {

class Sha256 {
public:
    static constexpr std::size_t kDigestSize = 32;
    static constexpr std::size_t kBlockSize = 64;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha256();

    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    /// Pads, processes the last block(s) and returns the digest. Call once; reset() to start over.
    [[nodiscard]] Digest finish();
    void reset();

    /// The digest of `bytes` in one call.
    [[nodiscard]] static Digest of(std::string_view bytes);

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0; // bytes processed so far
};

/// HMAC-SHA256 on Sha256 (keys longer than a block are hashed first, as RFC 2104 says).
class PortableHmac final : public Hmac {
public:
    [[nodiscard]] std::string sha256(std::string_view key, std::string_view message) const override;
};

} // namespace platform::host
