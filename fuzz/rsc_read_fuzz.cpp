// Fuzzes the resource-file reader alone, in memory: every region the writer
// reads (sprites with the derived ones, digits, tile sets with tile set 4's
// recolourings, pictures and levels), each byte of every view touched so that
// a read past the input is caught. Far faster than the whole extraction of
// rsc_fuzz, so it gets many more runs.
#include <cstdio>

#include "assets/rsc.h"
#include "assets/rsc_layout.h"
#include "fuzz_support.h"

// Keeps every touch from being optimised away.
volatile unsigned touched;

namespace {

unsigned touch(const planar_view& v) {
    unsigned sum = 0;
    size_t n = size_t(v.cols) * size_t(v.rows);
    for (int k = 0; k < 4; k++)
        for (size_t i = 0; i < n; i++) sum += v.planes[k][i];
    if (v.mask)
        for (size_t i = 0; i < n; i++) sum += v.mask[i];
    return sum;
}

void check_size(const planar_view& v, int max_cols, int max_rows) {
    if (v.cols < 1 || v.cols > max_cols || v.rows < 1 || v.rows > max_rows)
        fuzz_fault("rsc reader", "a view of an implausible size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char msg[1024] = "";
    rsc_reader r = {data, size, msg, sizeof msg, false};
    unsigned sum = 0;

    planar_view projectiles[RSC_PROJECTILE_COUNT] = {};
    planar_sprite sprites[SPRITE_COUNT] = {};
    if (rsc_read_sprites(&r, projectiles, sprites)) {
        for (const planar_view& v : projectiles) check_size(v, 40, 200), sum += touch(v);
        for (const planar_sprite& s : sprites) {
            if (s.frame_count > MAX_SPRITE_FRAMES) fuzz_fault("rsc_read_sprites", "too many frames");
            for (int f = 0; f < s.frame_count; f++) check_size(s.frames[f], 40, 200), sum += touch(s.frames[f]);
        }
    }
    rsc_free_sprites(sprites);

    for (int d = 0; d < DIGIT_COUNT; d++) {
        planar_view v;
        if (rsc_plain_image(&r, "digit", RSC_DIGITS + RSC_PLANE_IMAGE_BYTES * d, 2, 16, &v)) sum += touch(v);
    }
    for (int t = 0; t < TILE_SET_COUNT; t++) {
        planar_tile tiles[MAX_TILES];
        int count = rsc_read_tile_set(&r, t, tiles);
        if (count > MAX_TILES) fuzz_fault("rsc_read_tile_set", "more tiles than the table holds");
        for (int i = 0; i < count; i++) {
            if (tiles[i].frame_count < 1 || tiles[i].frame_count > MAX_TILE_FRAMES)
                fuzz_fault("rsc_read_tile_set", "a tile's frame count out of range");
            for (int f = 0; f < tiles[i].frame_count; f++) sum += touch(tiles[i].frames[f]);
        }
    }
    for (int p = 0; p < PICTURE_COUNT; p++) {
        planar_view v;
        if (rsc_plain_image(&r, "picture", RSC_PICTURES + RSC_PICTURE_BYTES * p, PICTURE_W / 8, PICTURE_H, &v))
            sum += touch(v);
    }
    for (int l = 0; l < LEVEL_COUNT; l++) {
        size_t cols = 0;
        if (const uint8_t* tiles = rsc_read_level(&r, l, &cols))
            for (size_t i = 0; i < 10 * cols; i++) sum += tiles[i];
    }
    touched = sum;
    return 0;
}
