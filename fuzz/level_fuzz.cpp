// Fuzzes the level reader: the first byte picks the tile set's size, the rest
// is the level text, read from memory row by row and from a file whole; the
// level check's own reading of the text must find a fault exactly when the
// loader refuses it, first on the loader's line.
#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "fuzz_support.h"
#include "game/folder_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int tile_count = 1 + data[0] % 85;
    const char* text = reinterpret_cast<const char*>(data + 1);
    size_t length = size - 1;

    // Row by row as the loader does, without a terminating zero: every read
    // must stay before `end`.
    level_map map;
    std::memset(&map, 0, sizeof map);
    const char* p = text;
    const char* end = text + length;
    for (int row = 0; row < MAP_ROWS && p < end; row++) {
        const char* before = p;
        const char* reason = parse_level_row(&p, end, tile_count, &map, row);
        if (reason) break;
        if (p < before || p > end) fuzz_fault("parse_level_row", "the position left the text");
    }

    std::string folder = scratch_folder();
    write_scratch_file("level.txt", data + 1, length);
    level_map loaded;
    std::memset(&loaded, 0xAB, sizeof loaded);
    char msg[LOAD_MESSAGE_SIZE] = "";
    static level_findings found;
    found.count = found.left_out = found.errors_left_out = 0;
    check_level_text(2, text, length, tile_count, &found);
    bool loads = load_level(folder.c_str(), "level.txt", tile_count, &loaded, msg, sizeof msg);
    // A file over the limit is refused unread; the check is never shown one.
    if (length <= LEVEL_FILE_LIMIT && loads != (found.count + found.left_out == 0))
        fuzz_fault("check_level_text", "disagrees with the loader on whether the text loads");
    if (!loads && found.count > 0) {
        const char* at = std::strstr(msg, ": line ");
        int line = 0;
        if (at && std::sscanf(at, ": line %d", &line) == 1) {
            int row = found.items[0].row;
            if (line != (row < MAP_ROWS ? row + 1 : MAP_ROWS + 1))
                fuzz_fault("check_level_text", "its first fault is not on the loader's line");
        }
    }
    if (loads) {
        if (loaded.width < MIN_MAP_COLS || loaded.width > MAX_MAP_COLS)
            fuzz_fault("load_level", "a width out of range");
        for (int i = 0; i < loaded.width * MAP_ROWS; i++)
            if (loaded.tiles[i] >= tile_count) fuzz_fault("load_level", "a tile beyond the tile set");
    } else if (!msg[0]) {
        fuzz_fault("load_level", "a failure without a message");
    }
    return 0;
}
