// Recorded sprite scenes and the smooth interpolation between them: what the
// IMPROVED drawing composes its in-between frames from.
#pragma once

#include <cstdint>

#include "assets/assets.h"

struct game_state;
struct screen;

constexpr int MAX_SCENE_SPRITES = 48;
constexpr int SCENE_SLOTS = 3;
constexpr int SLIDE_END = 256;

struct scene_entry {
    uint32_t scene_id;  // 0 never pairs
    const sprite_frame* frame;
    int32_t x;  // level pixels
    int32_t y;
    int16_t dx;  // drawing offsets, not blended
    int16_t dy;
};

struct scene {
    const image_view* picture;  // when set, the map fields are ignored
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
    uint8_t finished_count;  // 0 to 2
};

struct slide {
    ::scene scene;  // the target
    int32_t from_scroll;
    int32_t from_x[MAX_SCENE_SPRITES];
    int32_t from_y[MAX_SCENE_SPRITES];
    int32_t start;
    int32_t end;
    uint8_t running;
    uint8_t wait_mode;  // the tick wait runs in mode 1 (title screen)
    uint8_t composed;
};

// ---- recording: the world frame and the title screen -----------------------

void scene_begin_map(scene_list* list, const ::tile_set* tiles, const level_map* map,
                     int32_t scroll_col, uint32_t anim);
void scene_begin_picture(scene_list* list, const image_view* picture);
// The 49th and later sprites of a scene are dropped.
void scene_add_sprite(scene_list* list, const scene_entry* entry);
void scene_finish(scene_list* list);
void scene_list_reset(scene_list* list);
int scene_count(const scene_list* list);
// back 0: the newest finished scene; back 1: the one before.
const scene* scene_recent(const scene_list* list, int back);

// ---- rendering: the waits' render steps ------------------------------------

// 0 to SLIDE_END at host time t.
int32_t slide_progress(const slide* s, int32_t t);
// target + (start - target) * (256 - progress) / 256, truncating towards zero.
int32_t blend(int32_t start, int32_t target, int32_t progress);
// Builds or retargets the interpolation for host time t.
void update_interpolation(game_state* g, int32_t t);
// Draws the blend into the composition page and returns that page.
const uint8_t* compose_frame(const slide* r, screen* s, int32_t progress);
// The target while smooth stepping is active: all of the prediction p with
// SMOOTH ON, else the newest scene with the player's entries taken from p; the
// scroll, the player's position and the background sprites stay as in the
// newest scene, since the sub-steps move them. Returns the process-wide target
// buffer. Called by update_interpolation.
const scene* stepping_target(const game_state* g, const scene* newest, const scene* p);
// Called by draw_paced_frame while smooth stepping is active: puts the player,
// the companion, the scroll and the background sprites of a copy of the record
// at their sub-step positions for host time t, where the blend leaves them.
void interpolate_player(const game_state* g, slide* c, int32_t t);
// Composes and presents a frame when the pacer says one is due, then sleeps
// until the next thing due in the pass (pass_wait of game/clock.h).
void draw_paced_frame(game_state* g);
