// The level viewer: shows and scrolls any level's map.
#pragma once

#include <cstdint>

#include "assets/assets.h"

struct viewer_state {
    int32_t level_index;    // 0 to 19
    int32_t scroll_column;  // 8-pixel columns
    int32_t held;           // -1, 0, +1: the arrow held for scrolling
    uint32_t anim;
    uint8_t quit;
};

// Runs until the user quits; the window is open before and torn down after.
void run_viewer(viewer_state* v, const asset_set* set);
