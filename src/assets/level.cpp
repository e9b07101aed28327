// The whole-file reader and the level text reader with its line-numbered messages.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "assets/assets.h"
#include "assets/files.h"

// Reads in chunks into a buffer that doubles when full. The caller frees the result with
// std::free. `*failure` means something only after a null return: it is preset to READ_ERROR and
// stays so on success. `*length` is written only on success.
char* read_file_upto(const char* path, size_t limit, size_t* length, read_failure* failure) {
    read_failure ignored;
    if (!failure) failure = &ignored;
    // Only a regular file, opened without waiting: a FIFO would block for
    // ever and a device like /dev/zero never ends.
    bool not_regular = false;
    std::FILE* f = open_regular_file(path, &not_regular);
    if (!f) {
        *failure = not_regular ? READ_NOT_A_FILE : READ_CANNOT_OPEN;
        return nullptr;
    }
    size_t capacity = 4096;
    size_t used = 0;
    char* text = (char*)std::malloc(capacity);
    *failure = READ_ERROR;
    bool too_large = false;
    while (text) {
        // One byte for data and one for the closing zero are the least a read needs. The first
        // read asks for 4095 of 4096 bytes; if it gets them, the buffer grows to 8192 and the next
        // asks for 4096.
        if (capacity - used < 2) {
            char* bigger = capacity <= SIZE_MAX / 2 ? (char*)std::realloc(text, capacity * 2) : nullptr;
            // A failed realloc leaves the old block allocated, so it is freed here before the
            // pointer is lost.
            if (!bigger) std::free(text);
            text = bigger;
            capacity *= 2;
            if (!text) break;
        }
        size_t got = std::fread(text + used, 1, capacity - used - 1, f);
        // Zero means end of file or a read error; ferror tells them apart after the loop.
        if (got == 0) break;
        used += got;
        // A file of exactly `limit` bytes passes; one more byte is refused without reading the
        // rest.
        if (used > limit) {
            too_large = true;
            break;
        }
    }
    bool failed = !text || too_large || std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        if (too_large) *failure = READ_TOO_LARGE;
        std::free(text);
        return nullptr;
    }
    text[used] = 0;
    if (length) *length = used;
    return text;
}

char* read_whole_file(const char* path, size_t* length) {
    return read_file_upto(path, MANIFEST_FILE_LIMIT, length, nullptr);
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

// The text ends at `end`, not at the first zero byte: a zero byte inside a
// level is a bad character, and nothing after it may slip through unread.
const char* parse_level_row(const char** text, const char* end, int tile_count, level_map* map,
                            int row) {
    // `*text` moves on only when the row is good; the returned reason completes the caller's "line
    // N" message.
    const char* p = *text;
    int count = 0;
    for (;;) {
        while (p < end && is_blank(*p)) p++;
        if (p == end || *p == '\n') break;
        int value = hex_value(*p);
        if (value < 0) return BAD_NUMBER;
        p++;
        // One digit is enough: "7" gives 7 and "1f" gives 1 * 16 + 15 = 31. In "1f3" the third
        // digit fails the separator check below.
        int low = p < end ? hex_value(*p) : -1;
        if (low >= 0) {
            value = value * 16 + low;
            p++;
        }
        if (p < end && !is_blank(*p) && *p != '\n') return BAD_NUMBER;
        if (value >= tile_count) return "has a tile number that this level's tile set lacks";
        if (count == MAX_MAP_COLS) return "has too many tiles (a row holds up to 201)";
        // Tiles are stored column by column: with 10 rows, column 2 of row 3 lands at 2 * 10 + 3 =
        // 23.
        map->tiles[count * MAP_ROWS + row] = (uint8_t)value;
        count++;
    }
    // Row 0 sets the width that later rows must match, so it has to be parsed first.
    if (row == 0) map->width = count;
    if (count < MIN_MAP_COLS) return "has too few tiles (a row needs at least 12)";
    if (count != map->width) return "has a different number of tiles than line 1";
    // The last row may end with the text instead of a line feed.
    if (p < end && *p == '\n') p++;
    *text = p;
    return nullptr;
}

// A failure can leave `map` partly overwritten, so use it only after true.
bool parse_level_text(const char* path, const char* text, size_t length, int tile_count,
                      level_map* map, char* msg, size_t size) {
    const char* p = text;
    const char* end = text + length;
    for (int row = 0; row < MAP_ROWS; row++) {
        // A blank line is not a missing one: it reaches the row parser and has too few tiles.
        const char* reason = p == end ? "is missing (a level has 10 rows)"
                                      : parse_level_row(&p, end, tile_count, map, row);
        if (reason) {
            std::snprintf(msg, size, "%s: line %d %s", path, row + 1, reason);
            return false;
        }
    }
    while (p < end && (is_blank(*p) || *p == '\n')) p++;
    if (p != end) {
        std::snprintf(msg, size, "%s: line %d %s", path, MAP_ROWS + 1,
                      "is one too many (a level has 10 rows)");
        return false;
    }
    return true;
}

bool load_level(const char* folder, const char* name, int tile_count, level_map* map,
                char* msg, size_t size) {
    char path[PATH_SIZE];
    if (!join_path(path, folder, name)) {
        std::snprintf(msg, size, "%s: the path is too long", name);
        return false;
    }
    size_t length = 0;
    read_failure failure;
    char* text = read_file_upto(path, LEVEL_FILE_LIMIT, &length, &failure);
    if (!text) {
        if (failure == READ_NOT_A_FILE)
            std::snprintf(msg, size, "%s: cannot read this level (it is not a regular file)", path);
        else if (failure == READ_TOO_LARGE)
            std::snprintf(msg, size, "%s: cannot read this level (a level file holds at most %zu bytes)",
                          path, LEVEL_FILE_LIMIT);
        else
            std::snprintf(msg, size, "%s: cannot read this level", path);
        return false;
    }
    bool done = parse_level_text(path, text, length, tile_count, map, msg, size);
    std::free(text);
    return done;
}

// Three characters a tile: two digits and a space or the line feed.
size_t format_level_text(const uint8_t* tiles, size_t cols, char* text) {
    // No closing zero is written and `text` is not bounds-checked. A 12-column row takes 24
    // digits, 11 spaces and a line feed: 36 bytes.
    size_t length = 0;
    static const char digits[] = "0123456789abcdef";
    for (int row = 0; row < MAP_ROWS; row++) {
        for (size_t c = 0; c < cols; c++) {
            if (c > 0) text[length++] = ' ';
            uint8_t tile = tiles[c * MAP_ROWS + row];
            text[length++] = digits[tile >> 4];
            text[length++] = digits[tile & 15];
        }
        text[length++] = '\n';
    }
    return length;
}

// The static buffers are shared between calls, so two saves must not run at once.
bool save_level(const char* folder, const char* name, const level_map* map, int tile_count, char* msg,
                size_t size) {
    char path[PATH_SIZE], beside[PATH_SIZE];
    if (!join_path(path, folder, name) || std::snprintf(beside, sizeof beside, "%s.new", path) >= int(sizeof beside)) {
        std::snprintf(msg, size, "%s: the path is too long", name);
        return false;
    }
    static char text[level_text_size(MAX_MAP_COLS)];
    // The width must already be within MAX_MAP_COLS, because the text is formatted before it is
    // checked.
    size_t length = format_level_text(map->tiles, size_t(map->width), text);
    // What the game would refuse stays unwritten; the loader says why.
    static level_map again;
    // Parsing the text back catches tile numbers outside the set and rows that are too short.
    if (!parse_level_text(path, text, length, tile_count, &again, msg, size)) return false;
    // Written beside and renamed: a failed write must not lose the level.
    if (!write_file_synced(beside, text, length) || !rename_path(beside, path)) {
        // Reached when the write or the rename fails; the level at `path` has not been replaced.
        remove_file(beside);
        std::snprintf(msg, size, "%s: cannot be written", path);
        return false;
    }
    return true;
}
