// Fuzzes the manifest walk: the input is manifest.jsn, in a folder that holds
// small valid images and levels for it to name.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/png_codec.h"
#include "fuzz_support.h"

namespace {

// Runs of one colour with a transparent pixel at the start of each: art that
// decodes fast, so the walk itself gets the fuzzer's time.
void write_png(const char* name, int w, int h, bool extra_colours) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* c = EGA_RGB[(y / 4 + x / 8) % EGA_COLOURS];
            uint8_t r = extra_colours ? uint8_t(c[0] ^ (x / 8 + y) % 13) : c[0];
            rgba.insert(rgba.end(), {r, c[1], c[2], uint8_t(x % 8 == 0 ? 0 : 255)});
        }
    int length = 0;
    uint8_t* png = png_encode_rgba(rgba.data(), w, h, &length);
    write_scratch_file(name, png, size_t(length));
    png_free(png);
}

void write_level(const char* name, int cols, int tile) {
    std::string text;
    for (int r = 0; r < MAP_ROWS; r++) {
        for (int c = 0; c < cols; c++) {
            char cell[4];
            std::snprintf(cell, sizeof cell, c ? " %02x" : "%02x", (tile + c + r) % (tile + 1));
            text += cell;
        }
        text += '\n';
    }
    write_scratch_file(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

// The art the seeds name: s.png 32x24, t.png 32x32, p.png 192x160, c.png with
// colours beyond the 16, and levels l.txt (tiles 00 only) and m.txt (to 2b).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    write_png("s.png", 32, 24, false);
    write_png("t.png", 32, 32, false);
    write_png("p.png", PICTURE_W, PICTURE_H, false);
    write_png("c.png", 40, 20, true);
    write_level("l.txt", MIN_MAP_COLS, 0);
    write_level("m.txt", 40, 0x2b);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_scratch_file("manifest.jsn", data, size);
    char msg[LOAD_MESSAGE_SIZE] = "";
    asset_set* set = load_assets(scratch_folder().c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
    if (set) {
        if (set->image_count > IMAGE_SLOTS) fuzz_fault("load_assets", "too many images");
        check_asset_counts(set, msg, sizeof msg);
        free_assets(set);
    } else if (!msg[0]) {
        fuzz_fault("load_assets", "a failure without a message");
    }
    return 0;
}
