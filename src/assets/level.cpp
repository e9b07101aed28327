// The whole-file reader and the level text reader with its line-numbered messages.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "assets/assets.h"

char* read_whole_file(const char* path, size_t* length) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    size_t capacity = 4096;
    size_t used = 0;
    char* text = (char*)std::malloc(capacity);
    if (!text) {
        std::fclose(f);
        return nullptr;
    }
    for (;;) {
        if (capacity - used < 2) {
            char* bigger = capacity <= SIZE_MAX / 2 ? (char*)std::realloc(text, capacity * 2) : nullptr;
            if (!bigger) {
                std::free(text);
                std::fclose(f);
                return nullptr;
            }
            text = bigger;
            capacity *= 2;
        }
        size_t got = std::fread(text + used, 1, capacity - used - 1, f);
        if (got == 0) break;
        used += got;
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::free(text);
        return nullptr;
    }
    text[used] = 0;
    if (length) *length = used;
    return text;
}

namespace {

const char* const BAD_NUMBER = "expected tile numbers of two hexadecimal digits, separated by spaces";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

const char* parse_level_row(const char** text, int tile_count, level_map* map, int row) {
    const char* p = *text;
    int count = 0;
    for (;;) {
        while (is_blank(*p)) p++;
        if (*p == '\n' || *p == 0) break;
        int value = hex_value(*p);
        if (value < 0) return BAD_NUMBER;
        p++;
        int low = hex_value(*p);
        if (low >= 0) {
            value = value * 16 + low;
            p++;
        }
        if (!is_blank(*p) && *p != '\n' && *p != 0) return BAD_NUMBER;
        if (value >= tile_count) return "has a tile number that this level's tile set lacks";
        if (count == MAX_MAP_COLS) return "has too many tiles (a row holds up to 201)";
        map->tiles[count * MAP_ROWS + row] = (uint8_t)value;
        count++;
    }
    if (row == 0) map->width = count;
    if (count < MIN_MAP_COLS) return "has too few tiles (a row needs at least 12)";
    if (count != map->width) return "has a different number of tiles than line 1";
    if (*p == '\n') p++;
    *text = p;
    return nullptr;
}

bool load_level(const char* folder, const char* name, int tile_count, level_map* map,
                char* msg, size_t size) {
    char path[512];
    int needed = std::snprintf(path, sizeof path, "%s/%s", folder, name);
    if (needed < 0 || (size_t)needed >= sizeof path) {
        std::snprintf(msg, size, "%s: the path is too long", name);
        return false;
    }
    char* text = read_whole_file(path, nullptr);
    if (!text) {
        std::snprintf(msg, size, "%s: cannot read this level", path);
        return false;
    }
    const char* p = text;
    for (int row = 0; row < MAP_ROWS; row++) {
        const char* reason = *p == 0 ? "is missing (a level has 10 rows)"
                                     : parse_level_row(&p, tile_count, map, row);
        if (reason) {
            std::snprintf(msg, size, "%s: line %d %s", path, row + 1, reason);
            std::free(text);
            return false;
        }
    }
    while (is_blank(*p) || *p == '\n') p++;
    bool extra = *p != 0;
    std::free(text);
    if (extra) {
        std::snprintf(msg, size, "%s: line %d %s", path, MAP_ROWS + 1,
                      "is one too many (a level has 10 rows)");
        return false;
    }
    return true;
}
