// The level in play: its set-up from the level object table, the box list of
// tiles and objects, and the three moves that every object makes against it.
#pragma once

#include <cstdint>

#include "game/movement.h"

struct game_state;
struct object;

constexpr int MAX_BOXES = 40;  // numbered 1 to 40
constexpr int MAX_BACKGROUND_SPRITES = 5;
constexpr int PLAYFIELD_ROWS = 160;

// Tile attributes that act in the game; every other value does nothing.
enum : uint8_t { ATTRIBUTE_SOLID = 1, ATTRIBUTE_PLATFORM = 4, ATTRIBUTE_DEADLY = 5 };

struct background_sprite {
    int16_t drawn_x;  // column, computed each frame
    int16_t y;
    int16_t base_x;
    uint8_t sprite;
};

// Level 8's passage: these tiles become PASSAGE_TILE when its boss is defeated.
constexpr int PASSAGE_TILE = 34;
constexpr int PASSAGE_TILES = 5;
constexpr uint8_t PASSAGE[PASSAGE_TILES][2] = {{15, 7}, {16, 6}, {16, 7}, {17, 6}, {17, 7}};  // column, row

// Called by the main loop before each level is played.
void set_up_level(game_state* g);
// Level 8's passage, opened when its boss is defeated.
void open_passage(game_state* g);

// The box list becomes the other objects (box k is the object in slot k + 1).
void gather_object_boxes(game_state* g);
// Appends the solid, platform and deadly tiles around the object in `slot`.
void gather_tile_boxes(game_state* g, int slot);
void move_horizontally(game_state* g, int slot);
void move_vertically(game_state* g, int slot);
void find_footing(game_state* g, int slot);
bool is_standing(const object* o);

// Step 9 of the world frame: level 3's clouds drift slower than the scroll.
void update_background_sprites(game_state* g);
