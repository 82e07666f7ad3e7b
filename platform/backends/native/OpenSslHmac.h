#pragma once
// HMAC-SHA256 with OpenSSL. Also used directly by the local backend, which shares this helper
// (and nothing else) with the client.

#include "platform/host/Hmac.h"

#include <string>
#include <string_view>

namespace platform::backends::native {

class OpenSslHmac final : public host::Hmac {
public:
    [[nodiscard]] std::string sha256(std::string_view key, std::string_view message) const override;
};

/// Compares two byte strings in a time that depends only on their lengths.
[[nodiscard]] bool constantTimeEquals(std::string_view a, std::string_view b);

} // namespace platform::backends::native
