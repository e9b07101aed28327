// The player: its update in both movement models, its poses and how it is
// drawn, and the IMPROVED smooth stepping in four sub-steps per game frame.
#pragma once

#include <cstdint>

struct game_state;

constexpr int TRAIL_LENGTH = 8;
constexpr int SUB_STEP_MS_X4 = 110;  // a group of four sub-steps lasts 110 ms

// Poses: the player's frame of sprite 1.
enum : uint8_t {
    POSE_STAND_RIGHT = 1, POSE_WALK_RIGHT = 2, POSE_RISE_RIGHT = 3, POSE_FALL_RIGHT = 4,
    POSE_STAND_LEFT = 5, POSE_WALK_LEFT = 6, POSE_RISE_LEFT = 7, POSE_FALL_LEFT = 8,
    POSE_FIRE_RIGHT = 9, POSE_FIRE_LEFT = 10, POSE_FIRE_UP_RIGHT = 11, POSE_FIRE_UP_LEFT = 12,
    POSE_DEAD = 13,
};

struct trail_point {
    int32_t x;  // pixels
    int32_t y;
    uint8_t pose;
};

struct smooth_stepping_block {
    uint8_t smooth_stepping;  // the option: sub-steps allowed
    uint8_t stepping_active;
    int8_t sub_x;     // pixels from 8 * x, -4 to 3
    int8_t last_dir;  // -1, 0, 1
    int32_t step_clock;
    uint8_t sub_step;  // 0 to 3
    uint8_t v_phase;   // quarter of the vertical movement, 0 to 3
    int8_t v_moved;
    uint8_t v_cut;
    uint32_t stomped_id;
    uint8_t walk_counter;
    uint8_t left_pressed, right_pressed, up_pressed;
    int32_t step_from_x, step_from_y, step_from_scroll;
    int32_t step_to_x, step_to_y, step_to_scroll;
    int32_t step_time;
    trail_point trail[TRAIL_LENGTH];
    uint8_t trail_index;
    trail_point companion_from, companion_to;
};

// Run by the object loop for slot 1; true when the player entered a door.
bool update_player(game_state* g);
// Body and second sprite, after the update and in every door picture.
void draw_player(game_state* g);
// The second sprite only, from the body's offsets (columns, rows).
void draw_player_second_sprite(game_state* g, int32_t offset_x, int32_t offset_y);

// Smooth stepping is running and the player is alive.
bool stepping_is_active(const game_state* g);
// Called by the tick wait in mode 0 at every game frame: starts or stops it.
void stepping_check(game_state* g);
// Called while a tick wait waits: every sub-step that is due. True when the
// player's column or pose changed.
bool run_sub_steps(game_state* g);
// Called by the render step's sleep: the host time of the next sub-step, when
// smooth stepping runs.
bool next_sub_step_due(const game_state* g, int32_t* due);
// At the start of a level and of the title screen: every field but the option.
void reset_player_smoothing(game_state* g);
// The sub-step trail and both companion positions at the player's.
void reset_stepping_trail(game_state* g);
