// Where everything stands in TORVEN.RSC: the fixed offsets of its regions.
#pragma once

#include <cstdint>

constexpr uint32_t RSC_DIGITS = 27;          // ten 16 by 16 plane images, 128 bytes each
constexpr uint32_t RSC_PROJECTILES = 1307;   // six masked images
constexpr uint32_t RSC_SPRITES = 1731;       // sprites 0 to 32
constexpr uint32_t RSC_TILE_SETS = 67812;
constexpr uint32_t RSC_PICTURES = 108080;    // help, map, title, victory
constexpr uint32_t RSC_LEVELS = 169520;

constexpr int RSC_SPRITES_HELD = 33;         // sprites 33 to 43 are derived
constexpr int RSC_FONT_TILES_HELD = 29;      // tile set 4 before its two recolourings
constexpr uint32_t RSC_PLANE_IMAGE_BYTES = 128;     // a 16 by 16 plane image
constexpr uint32_t RSC_PICTURE_BYTES = 15360;       // a 192 by 160 plane image

// Start of each tile set, and the end of the last.
constexpr uint32_t RSC_TILE_SET_AT[7] = {67812, 76995, 85276, 89283, 93054, 100553, 108080};
// Start of each level; level 20 ends at the end of the file.
constexpr uint32_t RSC_LEVEL_AT[20] = {
    169520, 170072, 170804, 172186, 174108, 175250, 176872, 178494, 178676, 179828,
    181270, 182702, 182954, 184916, 186838, 188390, 188672, 189984, 191556, 192258,
};

// A derived sprite: its source and the plane codes that recolour it.
struct derived_sprite {
    uint8_t source;
    uint8_t codes[4];
};
constexpr derived_sprite RSC_DERIVED[11] = {
    {7, {1, 1, 3, 4}},  {9, {2, 1, 3, 4}},  {10, {0, 2, 3, 4}}, {11, {0, 2, 3, 4}},
    {24, {2, 1, 3, 4}}, {7, {1, 3, 2, 2}},  {32, {1, 2, 3, 2}}, {17, {255, 2, 3, 4}},
    {1, {1, 2, 3, 2}},  {3, {2, 1, 3, 4}},  {3, {1, 2, 1, 4}},
};
// Tile set 4's two extensions: copies of tiles 1 to 28 with these plane codes.
constexpr uint8_t RSC_FONT_CODES[2][4] = {{3, 2, 1, 4}, {1, 2, 1, 4}};
