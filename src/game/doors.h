// Doors and warps: where each warp number leads.
#pragma once

#include <cstdint>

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
