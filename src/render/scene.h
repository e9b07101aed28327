// Recorded sprite scenes and the smooth interpolation between them.
#pragma once

#include <cstdint>

#include "assets/assets.h"

constexpr int MAX_SCENE_SPRITES = 48;
constexpr int SCENE_SLOTS = 3;
constexpr int SLIDE_END = 256;

struct scene_entry {
    uint32_t scene_id;  // 0 never pairs
    const sprite_frame* frame;
    int32_t x;  // level pixels
    int32_t y;
    int16_t dx;
    int16_t dy;
};

struct scene {
    const image_view* picture;
    const ::tile_set* tile_set;
    level_map map;
    uint32_t anim;
    int32_t scroll_x;
    scene_entry sprites[MAX_SCENE_SPRITES];
    int32_t sprite_count;
};

struct scene_list {
    scene scenes[SCENE_SLOTS];
    uint8_t write_index;
    uint8_t finished_count;
};

struct slide {
    ::scene scene;
    int32_t from_scroll;
    int32_t from_x[MAX_SCENE_SPRITES];
    int32_t from_y[MAX_SCENE_SPRITES];
    int32_t start;
    int32_t end;
    uint8_t running;
    uint8_t wait_mode;
    uint8_t composed;
};
