// The image codec, compiled once: PNG only, decoding and encoding.
#include "assets/png_codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/deflate.h"
#include "assets/files.h"

namespace {

// The decoder allocates what a file claims before it reads the data: the
// image size from the header, an IDAT chunk's length, a zlib stream's
// output. A small crafted file could so ask for 2 GB. No buffer for art the
// game can use comes near 64 MB (the widest strip, 13 frames of 320 by 200
// pixels, is 3.3 MB as RGBA), so any larger claim is refused.
constexpr size_t DECODER_ALLOCATION_LIMIT = size_t(64) << 20;

void* decoder_malloc(size_t size) { return size <= DECODER_ALLOCATION_LIMIT ? std::malloc(size) : nullptr; }

void* decoder_realloc(void* p, size_t size) {
    return size <= DECODER_ALLOCATION_LIMIT ? std::realloc(p, size) : nullptr;
}

}  // namespace

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_MALLOC decoder_malloc
#define STBI_REALLOC decoder_realloc
#define STBI_FREE std::free
// Twice the widest strip the game can use (4160 pixels), which leaves room for
// edited art; the header's size is refused before anything is allocated.
#define STBI_MAX_DIMENSIONS 8192
// The file layer opens the files; stb reads them through callbacks, so that
// no path reaches the C library's narrow fopen (which even an unused stb
// function brings in where the compiler keeps it).
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

// stb's own deflate treats every level below 5 as 5 and took most of an
// extraction's time; ours is a fast greedy one in the spirit of level 1.
#define STBIW_ZLIB_COMPRESS fast_zlib_compress
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

int file_read(void* f, char* data, int size) {
    return int(std::fread(data, 1, size_t(size), static_cast<std::FILE*>(f)));
}
void file_skip(void* f, int n) { std::fseek(static_cast<std::FILE*>(f), n, SEEK_CUR); }
int file_eof(void* f) { return std::feof(static_cast<std::FILE*>(f)) || std::ferror(static_cast<std::FILE*>(f)); }

const stbi_io_callbacks FILE_CALLBACKS = {file_read, file_skip, file_eof};

}  // namespace

uint8_t* png_decode_rgba(const char* path, int* width, int* height, const char** reason) {
    bool not_regular = false;
    std::FILE* f = open_regular_file(path, &not_regular);
    if (!f) {
        // The decoder's own words for a file it cannot open.
        *reason = not_regular ? "not a regular file" : "can't fopen";
        return nullptr;
    }
    int channels = 0;
    uint8_t* pixels = stbi_load_from_callbacks(&FILE_CALLBACKS, f, width, height, &channels, 4);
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
