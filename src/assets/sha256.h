// SHA-256 (FIPS 180-4): the digest that identifies the one known resource file.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SHA256_BYTES = 32;
constexpr size_t SHA256_HEX_SIZE = 65;  // 64 lower-case digits and the terminating zero

struct sha256_state {
    uint32_t h[8];
    uint64_t length;    // bytes hashed so far
    uint8_t block[64];  // the partial block waiting for more bytes
    uint32_t filled;
};

void sha256_start(sha256_state* s);
void sha256_add(sha256_state* s, const void* data, size_t size);
void sha256_finish(sha256_state* s, uint8_t digest[SHA256_BYTES]);
// The digest of one buffer as 64 lower-case hexadecimal digits.
void sha256_hex(const void* data, size_t size, char hex[SHA256_HEX_SIZE]);
