/*
 * Checks the portable HMAC-SHA-256 in two ways: against published vectors with known results, and
 * against OpenSSL on generated input. Both tests compare hex text, which makes a mismatch readable
 * in the output.
 */
#include "platform/backends/native/OpenSslHmac.h"
#include "platform/host/Sha256.h"
#include "tests/support/Hex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using platform::host::PortableHmac;
using test_support::hex;
using test_support::unhex;

// RFC 4231, test cases 1 to 7 (case 5 compares the first 128 bits, as the RFC gives them).
TEST(PortableHmac, Rfc4231Vectors) {
    struct Case {
        std::string key;
        std::string data;
        const char* mac;
    };
    // The keys lie on both sides of the 64-byte block: 20 bytes are used as they are, while 131
    // bytes must be hashed first.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    const PortableHmac hmac;
    for (const auto& c : cases) {
        const std::string mac = hex(hmac.sha256(c.key, c.data));
        // Compares as many digits as the vector gives: 32 hex digits for the one cut to 128 bits,
        // 64 for the others.
        EXPECT_EQ(mac.substr(0, std::string(c.mac).size()), c.mac) << c.data;
        // The prefix comparison would accept extra output, so the full length of 32 bytes is
        // checked separately.
        EXPECT_EQ(mac.size(), 64u);
    }
}

// Random keys and messages of every length from 0 to 300 bytes (keys shorter than, equal to and
// longer than the 64-byte block) give what OpenSSL gives.
TEST(PortableHmac, AgreesWithOpenSsl) {
    const PortableHmac portable;
    const platform::backends::native::OpenSslHmac openssl;
    // A fixed seed repeats the same input on each run, so a failure can be reproduced.
    std::mt19937 rng(20240101);
    // Draws int because the standard does not allow character types for this distribution; the
    // result is narrowed to char below.
    std::uniform_int_distribution<int> byte(0, 255);
    auto randomBytes = [&](std::size_t n) {
        std::string s(n, '\0');
        for (auto& c : s)
            c = char(byte(rng));
        return s;
    };
    // Chosen around the digest size of 32 and the block size of 64, where padding and key handling
    // change.
    const std::size_t keyLengths[] = {0, 1, 31, 32, 63, 64, 65, 100, 128, 200};
    for (std::size_t length = 0; length <= 300; ++length) {
        const std::string message = randomBytes(length);
        // Cycles through the key lengths as the message grows: length 0 gets an empty key, length
        // 16 has index 6 and gets 65 bytes. Over 301 messages each key length comes up at least 30
        // times.
        const std::string key = randomBytes(keyLengths[length % std::size(keyLengths)]);
        ASSERT_EQ(hex(portable.sha256(key, message)), hex(openssl.sha256(key, message)))
            << "message " << length << " bytes, key " << key.size() << " bytes";
    }
}
