// The digest against the standard test vectors, in one piece and in uneven parts.
#include <gtest/gtest.h>

#include <string>

#include "assets/sha256.h"

namespace {

// The message is a std::string, so that one case can be a million bytes long; the digest is
// lower-case hex, as both ways of hashing print it.
struct vector_case {
    std::string message;
    const char* digest;
};

// Hashes the message in pieces of part bytes, the last one shorter if need be. part must not be 0,
// or the loop would not advance; an empty message adds nothing before the finish.
std::string hex_in_parts(const std::string& message, size_t part) {
    sha256_state s;
    sha256_start(&s);
    for (size_t at = 0; at < message.size(); at += part)
        sha256_add(&s, message.data() + at, std::min(part, message.size() - at));
    uint8_t digest[SHA256_BYTES];
    sha256_finish(&s, digest);
    char hex[SHA256_HEX_SIZE];
    // Each call writes two digits and a zero, which the next call overwrites; the last zero ends
    // the string.
    for (size_t i = 0; i < SHA256_BYTES; i++) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

}  // namespace

TEST(Sha256, StandardVectors) {
    // The third message has 56 bytes, too many for the padding and length to fit in the same
    // 64-byte block.
    const vector_case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const vector_case& c : cases) {
        char hex[SHA256_HEX_SIZE];
        sha256_hex(c.message.data(), c.message.size(), hex);
        EXPECT_STREQ(hex, c.digest) << c.message.size() << " bytes";
        // Parts that straddle the 64-byte blocks and the padding boundary.
        for (size_t part : {1, 55, 63, 64, 65, 1000})
            EXPECT_EQ(hex_in_parts(c.message, part), c.digest) << c.message.size() << " in " << part;
    }
}
