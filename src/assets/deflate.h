// The PNG encoder's deflate, in its own file so that the one file compiling
// the image codec holds nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

// The zlib stream of `length` bytes in a new buffer (free with std::free),
// or null when memory runs out; `quality` is ignored (always fast and greedy).
unsigned char* fast_zlib_compress(unsigned char* data, int length, int* out_length, int quality);
uint32_t adler32(const uint8_t* data, size_t length);
