// What the player owns besides its movement: items and power-ups, shots, the
// bomb, what its body touches, and the companion that follows it.
#pragma once

#include <cstdint>

struct game_state;

constexpr int MAX_SHOTS = 5;
constexpr int CARRIED_ITEMS = 6;

// Carried item flags, by panel slot (a, b) at index a + 3b.
enum : uint8_t {
    CARRIED_WEAPON = 0, CARRIED_HIGH_JUMP = 1, CARRIED_BOMB = 2, CARRIED_INVULNERABLE = 3,
    CARRIED_KEY = 4, CARRIED_COMPANION = 5,
};

// Item types: the frame of a KIND_ITEM object.
enum : uint8_t {
    ITEM_INVULNERABLE = 1, ITEM_WEAPON = 2, ITEM_HIGH_JUMP = 3, ITEM_ENERGY = 4, ITEM_BOMB = 5,
    ITEM_KEY = 6, ITEM_COMPANION = 7, ITEM_250 = 8, ITEM_500 = 9, ITEM_1000 = 10, ITEM_2000 = 11,
};

struct shot {
    int16_t x;
    int16_t y;
    uint8_t image;  // 0 right, 2 left, 4 up
    int8_t dy;
    int8_t dx;
    uint32_t scene_id;
};

struct short_trail_point {
    int16_t x;  // columns
    int16_t y;
    uint8_t pose;
};

// Steps of the player's update, in this order after its movement (the door
// step between the bomb and firing).
void use_bomb(game_state* g);
void fire_shots(game_state* g);
void touch_test(game_state* g);

// Step 8 of the world frame.
void move_shots(game_state* g);
// Step 12 of the world frame.
void update_companion(game_state* g);
// At the start of each level and when the companion is found.
void reset_companion_trail(game_state* g);
// The companion's frame for a player pose.
uint8_t companion_pose(uint8_t pose);
