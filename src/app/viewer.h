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

// The viewer's loop with the tile set of each level given, so that a test can
// run it on a hand-made set.
void run_viewer_with_tile_sets(viewer_state* v, const asset_set* set,
                               const uint8_t level_tile_sets[LEVEL_COUNT]);

// Runs until the user quits; the window is open before and torn down after.
inline void run_viewer(viewer_state* v, const asset_set* set) {
    run_viewer_with_tile_sets(v, set, LEVEL_TILE_SETS);
}
