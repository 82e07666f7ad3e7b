/*
 * Wraps OpenSSL's one-shot HMAC and its constant-time memory comparison; no state is kept between
 * calls.
 */
#include "platform/backends/native/OpenSslHmac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace platform::backends::native {

std::string OpenSslHmac::sha256(std::string_view key, std::string_view message) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
    static const unsigned char emptyKey = 0;
    const void* keyData = key.empty() ? static_cast<const void*>(&emptyKey) : key.data();
    if (HMAC(EVP_sha256(), keyData, int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
             message.size(), digest, &length) == nullptr)
        throw std::runtime_error("HMAC-SHA256 failed");
    // The explicit length keeps zero bytes inside the digest; the result is 32 raw bytes, not hex
    // text.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    // CRYPTO_memcmp takes one length for both buffers, hence the size check above, and its time
    // does not depend on where the first difference is.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace platform::backends::native
