// Doors and warps: finding the door in front of the player, the door step, and
// the opening that warps them.
#pragma once

#include <cstdint>

struct game_state;

struct warp {
    uint8_t level;
    int16_t x;  // entry column
    int16_t y;  // entry row
};

// Warps are numbered from 1: WARPS[0] is warp 1.
constexpr int WARP_COUNT = 19;
extern const warp WARPS[WARP_COUNT];

// Warp numbers that do something other than travel, or that need an item.
constexpr int WARP_HIGH_SCORES = 3;
constexpr int WARP_QUIT = 4;
constexpr int WARP_NEEDS_KEY = 16;
constexpr int WARP_NEEDS_COMPANION = 18;

// The slot of the first door that overlaps the player, or 0. The box list
// must hold the other objects.
int find_door(game_state* g);
// Step of the player's update while Down is held and the player stands; true
// when the player went through a door (the level ends).
bool door_step(game_state* g);
// The opening pictures, then the warp.
void enter_door(game_state* g, int slot);
