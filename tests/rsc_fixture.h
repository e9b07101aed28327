// A synthetic resource file in TORVEN.RSC's exact layout, its pixels drawn
// from a seed, for the extraction tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rsc_build.h"

// What the layout leaves room for: frames of sprites 0 to 32, tiles and
// frames per tile set, columns per level, and each level's tile set.
extern const uint8_t FIXTURE_SPRITE_FRAMES[33];
extern const int FIXTURE_TILES[6];
extern const int FIXTURE_TILE_FRAMES[6];
extern const int FIXTURE_LEVEL_WIDTHS[20];
extern const uint8_t FIXTURE_LEVEL_SETS[20];
extern const int FIXTURE_TILES_AFTER[6];  // after tile set 4's two recolourings

// Fills the art from the seed and lays it out; false with the reason when the
// sizes do not meet the layout. A run length of 1 draws every pixel at random;
// longer runs of one colour look more like drawn art.
bool make_fixture(uint32_t seed, rsc_art* art, std::vector<uint8_t>* bytes, std::string* why,
                  int run_length = 1);
bool write_bytes(const char* path, const std::vector<uint8_t>& bytes);
