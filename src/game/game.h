// The game state: one flat record that holds the whole running game, and the
// options a host starts it with.
#pragma once

#include <cstdint>
#include <type_traits>

#include "assets/assets.h"
#include "game/object.h"
#include "host/keyboard.h"
#include "render/render.h"
#include "render/scene.h"

struct game_state;

// Start-up settings handed to the game core.
struct game_options {
    uint32_t seed;
    const char* score_path;
    uint8_t key_repeat;
    uint8_t original;
    uint8_t smooth;
    uint8_t smooth_stepping;
    int32_t fps;  // 0: the default 30
    void* user_data;
    bool (*tick_hook)(game_state* g, int mode, void* user_data);
    void (*key_hook)(game_state* g, void* user_data);
};

constexpr int HIGH_SCORES = 8;
constexpr int NAME_LENGTH = 6;
constexpr int ITEM_FLAGS = 86;   // numbered 1 to 85
constexpr int MAX_BOXES = 40;    // numbered 1 to 40
constexpr int MAX_SHOTS = 5;
constexpr int MAX_BACKGROUND_SPRITES = 5;
constexpr int CARRIED_ITEMS = 6;
constexpr int TRAIL_LENGTH = 8;
constexpr int SOUND_QUEUE_SLOTS = 4;
constexpr int NOTICE_SIZE = 24;

struct high_score {
    char name[NAME_LENGTH + 1];
    int32_t score;
};

struct box {
    int16_t left, top, right, bottom;  // inclusive
    uint8_t box_class;
};

struct shot {
    int16_t x;
    int16_t y;
    uint8_t image;  // 0 right, 2 left, 4 up
    int8_t dy;
    int8_t dx;
    uint32_t scene_id;
};

struct background_sprite {
    int16_t drawn_x;
    int16_t y;
    int16_t base_x;
    uint8_t sprite;
};

struct trail_point {
    int32_t x;  // pixels
    int32_t y;
    uint8_t pose;
};

struct short_trail_point {
    int16_t x;  // columns
    int16_t y;
    uint8_t pose;
};

struct frame_pacer {
    uint32_t fps;
    uint32_t refresh;
    int32_t second_start;
    uint32_t frames_done;
    int32_t last_call;
    uint32_t unstable;
};

// The player's sub-step movement in IMPROVED mode.
struct smooth_stepping_block {
    uint8_t smooth_stepping;
    uint8_t stepping_active;
    int8_t sub_x;
    int8_t last_dir;
    int32_t step_clock;
    uint8_t sub_step;
    uint8_t v_phase;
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

struct entry_point {
    int16_t x;
    int16_t y;
    uint8_t pose;
};

struct game_state {
    const asset_set* assets;
    ::screen screen;
    ::keyboard keyboard;
    uint32_t random_state;
    high_score high_scores[HIGH_SCORES];
    const char* score_path;
    uint8_t sound_on;
    void* user_data;
    bool (*tick_hook)(game_state* g, int mode, void* user_data);
    void (*key_hook)(game_state* g, void* user_data);
    uint8_t last_tick;
    uint8_t key_repeat;
    uint8_t repeat_key;
    int32_t repeat_due;
    uint8_t original;
    uint8_t smooth;
    smooth_stepping_block stepping;
    int32_t tick_start;

    // The game world.
    uint8_t level;
    const tile_set* level_tiles;
    level_map map;
    uint8_t spawn_chance;
    background_sprite background[MAX_BACKGROUND_SPRITES];
    uint8_t background_count;
    uint8_t item_flags[ITEM_FLAGS];
    object objects[OBJECT_SLOTS];
    uint8_t object_count;
    shot shots[MAX_SHOTS];
    uint8_t shot_count;
    box boxes[MAX_BOXES + 1];  // entry 0 unused
    uint8_t box_count;
    entry_point entry;
    uint8_t exit_reason;
    uint8_t lives;
    int32_t score;
    int32_t next_life_score;
    uint8_t invulnerable_timer;
    uint8_t high_jump_timer;
    uint8_t carried[CARRIED_ITEMS];
    uint8_t companion_active;
    short_trail_point short_trail[3];  // entries 1 and 2
    uint8_t short_trail_index;
    int32_t scroll_column;
    uint16_t tick_counter;
    uint8_t victory_countdown;
    uint8_t last_key;
    uint8_t help_requested;
    uint8_t score_changed;
    uint8_t full_redraw;

    // Sound.
    uint8_t sound_queue[SOUND_QUEUE_SLOTS];
    uint8_t sound_queue_count;
    uint8_t tune_playing;
    uint8_t tune_number;
    uint8_t jingle_playing;
    int32_t jingle_end;

    char notice_text[NOTICE_SIZE];
    int32_t notice_time;
    uint8_t lookahead;
    scene_list scenes;
    ::slide slide;
    frame_pacer pacer;
    uint8_t redraw;
    uint32_t next_scene_id;
};

// The lookahead copies the state byte for byte.
static_assert(std::is_trivially_copyable_v<game_state>);

constexpr int PLAYER_SLOT = 1;
constexpr int COMPANION_SLOT = 0;
