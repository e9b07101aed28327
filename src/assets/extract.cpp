// Reading the resource file whole and proving by its digest which file it is.
#include "assets/extract.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/files.h"
#include "assets/sha256.h"

#ifndef BRIMWALD_RSC_SHA256
#define BRIMWALD_RSC_SHA256 ""
#endif

// Turns a resource file into an assets folder once its SHA-256 digest matches the expected one.
// The file is read whole into one heap buffer, the digest is taken from that buffer, and the same
// bytes then go to replace_assets_folder, so what is unpacked is exactly what was checked. Each
// refusal up to that call writes its reason to msg and returns false before the target folder is
// touched. extract_assets is the same path with the built-in digest.
const char RSC_EXPECTED_SHA256[] = BRIMWALD_RSC_SHA256;

namespace {

constexpr size_t FIRST_BUFFER = 65536;

// The whole file into a new buffer, or null with the message written.
uint8_t* read_resource(const char* path, size_t* count, char* msg, size_t size) {
    // A FIFO would block the start for ever and a device like /dev/zero has no end.
    bool not_regular = false;
    std::FILE* f = open_regular_file(path, &not_regular);
    if (!f) {
        if (not_regular)
            std::snprintf(msg, size, "cannot read %s: it is not a regular file", path);
        else
            std::snprintf(msg, size, "cannot read %s: %s", path, std::strerror(errno));
        return nullptr;
    }
    size_t capacity = FIRST_BUFFER;
    size_t length = 0;
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(capacity));
    bool too_large = false;
    while (bytes) {
        // A full buffer does not prove that the end was reached, so the loop doubles it and reads
        // on. A short read means the end or an error, which ferror tells apart below. A file of
        // exactly 1048576 bytes fills the buffer, grows it to 2097152 and is accepted; one byte
        // more is refused.
        length += std::fread(bytes + length, 1, capacity - length, f);
        if (length > RSC_FILE_LIMIT) {
            too_large = true;
            break;
        }
        if (length < capacity) break;
        uint8_t* grown = capacity <= SIZE_MAX / 2
                             ? static_cast<uint8_t*>(std::realloc(bytes, capacity * 2))
                             : nullptr;
        // A failed realloc leaves the old block allocated, so it is freed here; the null then ends
        // the loop and is reported as lack of memory.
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
    if (too_large) {
        std::free(bytes);
        std::snprintf(msg, size, "%s is not the TORVEN.RSC this game knows: it has more than %zu bytes",
                      path, RSC_FILE_LIMIT);
        return nullptr;
    }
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
    // Hashed before the test for an empty expected digest, because that refusal prints the digest
    // too.
    sha256_hex(bytes, count, digest);
    if (!expected_hex[0]) {
        // Without this a build that was given no digest refused every file
        // with "expected " and nothing after it.
        std::free(bytes);
        std::snprintf(msg, size,
                      "%s has sha256 %s, but this build knows no digest to check it against; "
                      "whoever builds the game sets it with cmake -DBRIMWALD_RSC_SHA256=DIGEST, as "
                      "the README says",
                      resource_path, digest);
        return false;
    }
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
