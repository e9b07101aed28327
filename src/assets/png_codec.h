// PNG decoding and encoding in 8-bit RGBA: the one place that compiles the
// image codec, which reads PNG files only.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes a PNG file into a new RGBA buffer (free with png_free). On failure
// returns null and points *reason at the decoder's own reason text.
uint8_t* png_decode_rgba(const char* path, int* width, int* height, const char** reason);
void png_free(void* pixels);

// Encodes RGBA pixels as a PNG in memory (deflate level 1, filter type 0 on
// every row). Returns a new buffer (free with png_free) or null.
uint8_t* png_encode_rgba(const uint8_t* rgba, int width, int height, int* length);
