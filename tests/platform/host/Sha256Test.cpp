/*
 * Compares SHA-256 digests with published examples, for messages hashed in one call and fed in
 * pieces, and checks that a used hasher can be reset. Input goes in through update, finish returns
 * the digest, and reset is needed before the same object starts another message.
 */
#include "platform/host/Sha256.h"
#include "tests/support/Hex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using platform::host::Sha256;

namespace {

// Views the digest bytes as characters, since the shared helper takes a string_view; nothing is
// kept after the call.
std::string hex(const Sha256::Digest& d) {
    return test_support::hex(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

} // namespace

// FIPS 180-4 examples (and the NIST "one million a" long message).
TEST(Sha256, KnownDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(Sha256::of(c.message)), c.digest) << "length " << c.message.size();
        // The same message fed in uneven pieces (across block edges) gives the same digest.
        Sha256 pieces;
        // The step runs 1, 4, 13, 40, 121, 102 and so on. It stays between 1 and 131, so the loop
        // always advances, and pieces come both shorter and longer than a 64-byte block. An empty
        // message skips the loop and tests finish without any update.
        std::size_t at = 0, step = 1;
        while (at < c.message.size()) {
            // Trims the last piece to what is left.
            const std::size_t n = std::min(step, c.message.size() - at);
            pieces.update(std::string_view(c.message).substr(at, n));
            at += n;
            step = step * 3 % 131 + 1;
        }
        EXPECT_EQ(hex(pieces.finish()), c.digest) << "in pieces, length " << c.message.size();
    }
}

TEST(Sha256, ResetStartsOver) {
    Sha256 h;
    // Leaves state behind that would spoil the next digest if reset missed any of it.
    h.update("something else");
    (void)h.finish();
    h.reset();
    h.update("abc");
    EXPECT_EQ(hex(h.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
