// Builds a resource file in TORVEN.RSC's layout from art in EGA colour numbers:
// the open assets and the extraction tests both start from one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"

// Pixels are EGA colour numbers 0 to 15, or TRANSPARENT_INDEX in masked images.
// Width is 8 * cols pixels.
struct ega_image {
    int cols = 0;
    int rows = 0;
    std::vector<uint8_t> px;  // 8 * cols * rows, row-major
};

ega_image make_ega_image(int cols, int rows, uint8_t fill);

struct rsc_tile {
    uint8_t attribute = 0;
    std::vector<ega_image> frames;  // 1 to 4 frames of 16 by 16
};

struct rsc_art {
    ega_image projectiles[6];                       // masked
    std::vector<ega_image> sprites[33];             // masked frames of sprites 0 to 32
    ega_image digits[10];                           // 16 by 16, opaque
    std::vector<rsc_tile> tile_sets[6];             // tile set 4 holds 29 tiles
    ega_image pictures[4];                          // 192 by 160, opaque
    level_map levels[20];
};

// The sum of cols * rows over all frames of sprites 0 to 32 that the layout
// leaves room for, given the frame counts (a masked image is 4 + 5 n bytes).
int rsc_sprite_area_budget(const std::vector<ega_image> (&sprites)[33]);

// Lays the art out region by region. On failure says which region does not
// end at its offset, and by how much.
bool build_rsc(const rsc_art& art, std::vector<uint8_t>* out, std::string* why);
