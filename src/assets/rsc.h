// The bounds-checked reader of TORVEN.RSC: plane images, masked images,
// sprites with the derived ones, and tile sets with the font's recolourings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/assets.h"

// The extraction context passed to every read. Only the first message of an
// extraction survives: once one is written, later reports are ignored.
struct rsc_reader {
    const uint8_t* bytes;  // not owned
    size_t size;
    char* msg;
    size_t msg_size;
    bool reported;
};

// A plane image inside the file's bytes (or over the shared constant bit maps):
// each bit map is cols * rows bytes, row-major, bit 7 the leftmost pixel.
struct planar_view {
    int32_t cols;  // bytes per row, 8 pixels each
    int32_t rows;
    const uint8_t* planes[4];  // plane 0 first
    const uint8_t* mask;       // 1 bits are opaque; null for an opaque image
};

// A sprite as read: an owned array of frame_count views (at least one element).
struct planar_sprite {
    int32_t frame_count;
    planar_view* frames;
};

struct planar_tile {
    int32_t attribute;
    int32_t frame_count;
    planar_view frames[MAX_TILE_FRAMES];
};

constexpr int RSC_PROJECTILE_COUNT = 6;
constexpr int RSC_MAX_BIT_MAP = 8000;  // 40 by 200, the largest image

// Writes the message unless an earlier one stands; always yields false.
bool rsc_report(rsc_reader* r, const char* format, ...) __attribute__((format(printf, 2, 3)));

const uint8_t* rsc_bytes(rsc_reader* r, const char* name, size_t offset, size_t size);
bool rsc_expect_end(rsc_reader* r, const char* name, size_t reached, size_t expected);
bool rsc_plain_image(rsc_reader* r, const char* name, size_t offset, int cols, int rows,
                     planar_view* out);
// Returns the offset just after the image, or 0 after reporting.
size_t rsc_masked_image(rsc_reader* r, const char* name, size_t offset, planar_view* out);

// Fills the six projectiles and all 44 sprites (33 read, 11 derived). The
// sprites must start zeroed; free them with rsc_free_sprites in every case.
bool rsc_read_sprites(rsc_reader* r, planar_view projectiles[RSC_PROJECTILE_COUNT],
                      planar_sprite sprites[SPRITE_COUNT]);
void rsc_free_sprites(planar_sprite sprites[SPRITE_COUNT]);
// Returns the tile count, or -1 after reporting. Index 0 to 5.
int rsc_read_tile_set(rsc_reader* r, int index, planar_tile tiles[MAX_TILES]);

// The record of a level (0 to 19): a 2-byte column count, then 10 tile bytes
// a column, ending where the next level starts (the last at the end of the
// file). Returns the tile bytes with *cols set, or null after reporting.
const uint8_t* rsc_read_level(rsc_reader* r, int level, size_t* cols);

// Code k picks plane k of the new view: 0 all zeros, 255 all ones, 1 to 4 the
// source's plane (code - 1). Size and mask are the source's.
planar_view remap_planes(const planar_view* source, const uint8_t codes[4]);
