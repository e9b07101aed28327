// Objects: the record, the 29 kinds and the fixed table they live in.
#pragma once

#include <cstdint>

constexpr int OBJECT_SLOTS = 16;  // slot 0 the companion, slot 1 the player
constexpr int KIND_COUNT = 29;

enum : int8_t {
    KIND_DOOR = 0, KIND_ITEM = 1, KIND_PLAYER = 2, KIND_RESERVED = 3, KIND_DYING = 4,
    KIND_PLAYER_DEAD = 5, KIND_STILL = 6, KIND_HOMING_SHOT = 7, KIND_STEPPER = 8,
    KIND_JUMPER = 9, KIND_FLAME = 10, KIND_PISTON = 11, KIND_BALL = 12, KIND_HOPPER = 13,
    KIND_BOMBER = 14, KIND_BOMB = 15, KIND_WALKER = 16, KIND_PACER = 17, KIND_DROPPER = 18,
    KIND_FLYER = 19, KIND_LEAPER = 20, KIND_HOPPING_BOSS = 21, KIND_BOSS_SEGMENT = 22,
    KIND_BOBBING_BOSS = 23, KIND_BOSS_BASE = 24, KIND_DELAYED_BLAST = 25,
    KIND_FINAL_BOSS = 26, KIND_CANNON_BOSS = 27, KIND_FLUTTERER = 28,
};

enum : uint8_t {
    BOX_SOLID = 1, BOX_CREATURE = 2, BOX_PLAYER = 3, BOX_PLATFORM = 4, BOX_DEADLY = 5,
    BOX_DOOR = 6, BOX_ITEM = 7,
};

// Scene ids of the sprites that glide as one across frames.
enum : uint32_t {
    SCENE_PLAYER = 1, SCENE_PLAYER_SECOND = 2, SCENE_COMPANION = 3, SCENE_BACKGROUND = 4,
    FIRST_OBJECT_SCENE_ID = 16,
};

struct object {
    int16_t x;  // 8-pixel column of the left edge
    int16_t y;  // pixel row of the top edge
    uint8_t aux;
    uint8_t energy;
    uint8_t box_index;
    uint8_t sprite;
    uint8_t frame;  // from 1; the player's pose
    int8_t saved_dx;
    int8_t saved_dy;
    int8_t dx;
    int8_t dy;
    int16_t base_y;
    int8_t kind;
    uint8_t placed;
    uint8_t box_class;
    uint8_t standing_on;
    uint32_t scene_id;
};
