// The level viewer: shows and scrolls any level's map, follows the files it
// was loaded from, and marks the fixed objects and the tile grid on request.
#pragma once

#include <cstdint>

#include "assets/assets.h"

constexpr uint32_t VIEWER_FOLLOW_MS = 1000;  // how often the files are looked at

struct viewer_state {
    int32_t level_index;    // 0 to 19
    int32_t scroll_column;  // 8-pixel columns
    int32_t held;           // -1, 0, +1: the arrow held for scrolling
    uint32_t anim;
    uint8_t quit;
    uint8_t show_objects;  // O: the fixed table's objects, doors and ways in, numbered
    uint8_t show_grid;     // G: the tile columns and rows, numbered
    // The assets folder to follow, or null. A change below it loads the set
    // again; while that fails, problem holds the loader's message.
    const char* folder;
    char problem[LOAD_MESSAGE_SIZE];
    uint32_t reloads;  // sets loaded again since the start
    int16_t pointer_x, pointer_y;  // the pointer on the page; (0, 0), off the map, until it moves
};

// What the status panels beside the map say, one line each: the level, its
// width, the scroll; the tile under the pointer; the marks switched on.
constexpr int VIEWER_STATUS_LINES = 8;
struct viewer_status {
    char lines[VIEWER_STATUS_LINES][32];
};
// `set` is null while nothing has loaded yet.
void viewer_status_of(const viewer_state* v, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                      viewer_status* out);

// The viewer's loop with the tile set of each level given, so that a test can
// run it on a hand-made set. A set loaded again from the folder replaces
// `set` while the loop runs and is freed before it returns; `set` itself
// stays the caller's. A null `set` is a folder that did not load: the loop
// shows `problem` on a black picture and follows the folder until it loads.
void run_viewer_with_tile_sets(viewer_state* v, const asset_set* set,
                               const uint8_t level_tile_sets[LEVEL_COUNT]);

// Called by the viewer's start-up: runs until the user quits; the window is
// open before and torn down after.
inline void run_viewer(viewer_state* v, const asset_set* set) {
    run_viewer_with_tile_sets(v, set, LEVEL_TILE_SETS);
}
