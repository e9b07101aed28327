// Objects: the record, the 29 kinds, the fixed table they live in, and the
// world frame and play loop that run them.
#pragma once

#include <cstdint>

#include "assets/assets.h"

struct game_state;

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
    SCENE_NONE = 0, SCENE_PLAYER = 1, SCENE_PLAYER_SECOND = 2, SCENE_COMPANION = 3,
    SCENE_BACKGROUND = 4, FIRST_OBJECT_SCENE_ID = 16,
};

// Sprites the world names by number.
enum : uint8_t {
    SPRITE_PLAYER = 1, SPRITE_ITEMS = 16, SPRITE_FINAL_BOSS = 26, SPRITE_SECOND = 32,
    SPRITE_SECOND_INVULNERABLE = 39, SPRITE_PLAYER_INVULNERABLE = 41,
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

// ---- the table -------------------------------------------------------------

// The class of box that the push operations give an object of this kind.
uint8_t box_class_of_kind(int8_t kind);
// Points per point of energy taken from an object of this kind.
int32_t kind_points(int8_t kind);

// Called by the level set-up and the main loop only: a full table is fatal.
void add_object(game_state* g, int16_t x, int16_t y, uint8_t frame, uint8_t sprite, int8_t kind,
                uint8_t energy);
// Called by behaviours: null, and nothing made, when the table is full.
object* add_object_if_room(game_state* g, int16_t x, int16_t y, uint8_t frame, uint8_t sprite,
                           int8_t kind, uint8_t energy);
// Moves the highest object into the slot; only slots 2 to object_count.
void drop_object(game_state* g, int slot);
// Takes energy and scores the kind's points for it.
void hurt_object(game_state* g, int slot, uint8_t amount);
uint32_t next_scene_id(game_state* g);

// The empty frame when the sprite or frame does not exist.
const sprite_frame* frame_of(const game_state* g, int sprite, int frame);
const sprite_frame* object_frame(const game_state* g, const object* o);

// ---- drawing ---------------------------------------------------------------

// Draws at column x + offset_x, row y + offset_y, with the level scrolled to
// scroll_column, and records the sprite in the scene being built.
void draw_sprite(game_state* g, uint32_t scene_id, const sprite_frame* frame, int32_t x,
                 int32_t y, int32_t offset_x, int32_t offset_y);
void draw_object(game_state* g, int slot);

// ---- the world frame and the play loop -------------------------------------

// The player stands beyond an edge that changes the level: the next world
// frame leaves it, so the player's sub-steps stop there.
bool player_past_level_edge(const game_state* g);
// One game frame of the level; true when the level ended. Run by play_level
// and, on a copy of the state, by the lookahead.
bool world_frame(game_state* g);
// Plays the current level until it ends. Called by the main loop.
void play_level(game_state* g);
