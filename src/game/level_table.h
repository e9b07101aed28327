// The fixed tables behind the levels: what each level places, how often
// creatures come, and level 3's drifting clouds.
#pragma once

#include <cstdint>

// One row of the level object table: an object that a level's set-up places.
struct level_object {
    uint8_t level;  // 1 to 20
    uint8_t flag;   // 0, or the item flag that must be 1 for the row to be placed
    int16_t x;
    int16_t y;
    uint8_t frame;
    uint8_t sprite;
    uint8_t kind;
    uint8_t energy;
    uint8_t aux;     // a door's warp number, an item's own flag
    int16_t base_y;  // copied only when not 0
};

constexpr int LEVEL_OBJECT_COUNT = 124;
extern const level_object LEVEL_OBJECTS[LEVEL_OBJECT_COUNT];

// A random creature comes in one frame out of this many on average; 100 never.
// Indexed by level number minus 1.
extern const uint8_t SPAWN_CHANCE[20];

// A background sprite of a level: it drifts slower than the scroll.
struct background_place {
    int16_t y;
    int16_t base_x;
    uint8_t sprite;
};

constexpr int LEVEL_3_BACKGROUND_COUNT = 4;
extern const background_place LEVEL_3_BACKGROUND[LEVEL_3_BACKGROUND_COUNT];
