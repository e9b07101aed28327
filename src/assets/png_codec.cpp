// The image codec, compiled once: PNG only, decoding and encoding.
#include "assets/png_codec.h"

#include <cstdlib>

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

uint8_t* png_decode_rgba(const char* path, int* width, int* height, const char** reason) {
    int channels = 0;
    uint8_t* pixels = stbi_load(path, width, height, &channels, 4);
    if (!pixels) *reason = stbi_failure_reason();
    return pixels;
}

void png_free(void* pixels) { std::free(pixels); }

uint8_t* png_encode_rgba(const uint8_t* rgba, int width, int height, int* length) {
    stbi_write_png_compression_level = 1;
    stbi_write_force_png_filter = 0;
    return stbi_write_png_to_mem(rgba, width * 4, width, height, 4, length);
}
