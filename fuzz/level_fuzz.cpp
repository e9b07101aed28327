// Fuzzes the level reader: the first byte picks the tile set's size, the rest
// is the level text, read from memory row by row and from a file whole.
#include <cstring>

#include "assets/assets.h"
#include "fuzz_support.h"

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
    if (load_level(folder.c_str(), "level.txt", tile_count, &loaded, msg, sizeof msg)) {
        if (loaded.width < MIN_MAP_COLS || loaded.width > MAX_MAP_COLS)
            fuzz_fault("load_level", "a width out of range");
        for (int i = 0; i < loaded.width * MAP_ROWS; i++)
            if (loaded.tiles[i] >= tile_count) fuzz_fault("load_level", "a tile beyond the tile set");
    } else if (!msg[0]) {
        fuzz_fault("load_level", "a failure without a message");
    }
    return 0;
}
