// Reading the resource file whole and proving by its digest which file it is.
#include "assets/extract.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/sha256.h"

#ifndef BRIMWALD_RSC_SHA256
#define BRIMWALD_RSC_SHA256 ""
#endif

const char RSC_EXPECTED_SHA256[] = BRIMWALD_RSC_SHA256;

namespace {

constexpr size_t FIRST_BUFFER = 65536;

// The whole file into a new buffer, or null with the message written.
uint8_t* read_resource(const char* path, size_t* count, char* msg, size_t size) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::snprintf(msg, size, "cannot read %s: %s", path, std::strerror(errno));
        return nullptr;
    }
    size_t capacity = FIRST_BUFFER;
    size_t length = 0;
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(capacity));
    while (bytes) {
        length += std::fread(bytes + length, 1, capacity - length, f);
        if (length < capacity) break;
        uint8_t* grown = capacity <= SIZE_MAX / 2
                             ? static_cast<uint8_t*>(std::realloc(bytes, capacity * 2))
                             : nullptr;
        if (!grown) std::free(bytes);
        bytes = grown;
        capacity *= 2;
    }
    if (!bytes) {
        std::fclose(f);
        std::snprintf(msg, size, "cannot read %s: not enough memory", path);
        return nullptr;
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::free(bytes);
        std::snprintf(msg, size, "cannot read %s", path);
        return nullptr;
    }
    *count = length;
    return bytes;
}

}  // namespace

bool extract_assets_expecting(const char* resource_path, const char* assets_dir, bool force,
                              const char* expected_hex, char* msg, size_t size) {
    size_t count = 0;
    uint8_t* bytes = read_resource(resource_path, &count, msg, size);
    if (!bytes) return false;
    char digest[SHA256_HEX_SIZE];
    sha256_hex(bytes, count, digest);
    if (std::strcmp(digest, expected_hex) != 0) {
        std::free(bytes);
        std::snprintf(msg, size, "%s is not the TORVEN.RSC this game knows: sha256 %s, expected %s",
                      resource_path, digest, expected_hex);
        return false;
    }
    bool done = replace_assets_folder(bytes, count, assets_dir, force, msg, size);
    std::free(bytes);
    return done;
}

bool extract_assets(const char* resource_path, const char* assets_dir, bool force, char* msg,
                    size_t size) {
    return extract_assets_expecting(resource_path, assets_dir, force, RSC_EXPECTED_SHA256, msg,
                                    size);
}
