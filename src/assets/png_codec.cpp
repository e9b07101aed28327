// The image codec, compiled once: PNG only, decoding and encoding.
#include "assets/png_codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/deflate.h"
#include "assets/files.h"

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
// The decoder allocates what the header claims before it reads any pixel: a
// small crafted file could ask for 2 GB. The widest strip the game can use
// is 13 frames of 320 pixels (4160); twice that leaves room for edited art.
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

// stb's own deflate treats every level below 5 as 5 and took most of an
// extraction's time; ours is a fast greedy one in the spirit of level 1.
#define STBIW_ZLIB_COMPRESS fast_zlib_compress
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

uint8_t* png_decode_rgba(const char* path, int* width, int* height, const char** reason) {
    bool not_regular = false;
    std::FILE* f = open_regular_file(path, &not_regular);
    if (!f) {
        // The decoder's own words for a file it cannot open.
        *reason = not_regular ? "not a regular file" : "can't fopen";
        return nullptr;
    }
    int channels = 0;
    uint8_t* pixels = stbi_load_from_file(f, width, height, &channels, 4);
    std::fclose(f);
    if (!pixels) *reason = stbi_failure_reason();
    return pixels;
}

void png_free(void* pixels) { std::free(pixels); }

uint8_t* png_encode_rgba(const uint8_t* rgba, int width, int height, int* length) {
    stbi_write_png_compression_level = 1;
    stbi_write_force_png_filter = 0;
    return stbi_write_png_to_mem(rgba, width * 4, width, height, 4, length);
}
