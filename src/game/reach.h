// Where the player can get on a level's tiles with the ORIGINAL walk, jump and
// fall: the search behind the level check and the open assets' tests.
// Creatures and bosses are left out: it asks only what the map allows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/assets.h"
#include "game/movement.h"

constexpr int JUMP_RISE = 36;  // rows risen by a jump with Up held

// One level as the game sees it: its map (a copy, so the passage can open),
// its tile set, and the attribute of every tile, one column past the map too.
struct level_view {
    level_map map;
    const tile_set* tiles;
    uint8_t attrs[MAX_MAP_COLS + 1][MAP_ROWS];
};

// Level `level` (1 to 20) of the set, drawn with its tile set.
void view_level(const asset_set* set, int level, level_view* v);
// Level 8 once its boss is defeated.
void view_open_passage(level_view* v);
// The attribute at a tile; 0 outside the map, as the game reads it.
int view_attribute(const level_view* v, int col, int row);
bool stands_on(int attribute);
// The first tile of the attribute under an extent (x in 8-pixel columns, y in
// pixel rows), into *tc and *tr.
bool view_overlaps(const level_view* v, int x, int y, int cols, int rows, int attribute, int* tc, int* tr);

enum fall_end : uint8_t { FALL_STANDS, FALL_IN_WALL, FALL_INTO_DEADLY, FALL_OUT_OF_MAP };
// Lets the body fall straight from (x, y) until it stands; the tile it is in
// or meets, for the other ends, into *tc and *tr.
fall_end fall_straight(const level_view* v, int x, int y, int* tc, int* tr);

// Where the player can be while it leaves by the edge at tile column `col`:
// standing on each surface there, and at the top of a jump from it.
struct edge_place {
    int y;
    int top;
};
int edge_places(const level_view* v, int col, edge_place out[MAP_ROWS]);

// ---- the moves: the game's own (game/movement.h) over the map's boxes ------

// Anything that moves against the map's boxes: the player's body, a boss, the pacer.
struct mover {
    int x, y, dx, dy, cols, rows;
};

constexpr int MAX_TILE_BOXES = 64;
// The solid, platform and deadly tiles around a mover, as the game gathers them.
int gather_tile_boxes(const level_view* v, const mover* m, box out[MAX_TILE_BOXES]);
// Solid boxes shorten a sideways move; the shortened dx stays.
void mover_move_horizontally(mover* m, const box* boxes, int n);
// A fall stops on solid ground and platforms, a rise under solid ground.
void mover_move_vertically(mover* m, const box* boxes, int n);
bool mover_standing(const mover* m, const box* boxes, int n);
bool mover_touches_deadly(const mover* m, const box* boxes, int n);

struct body {
    int x, y, dy;
};

// One game frame of walking (dir -1, 0, 1) and jumping; false when the body
// dies, *b then where it died. *stood tells whether it ends the frame on
// safe ground.
bool body_step(const level_view* v, body* b, int dir, bool up, bool* stood);
// Where a body put at (x, y) comes to rest; (x, y) itself when it never does.
body settle_body(const level_view* v, int x, int y);
// Bodies standing at the level's left and right edges, as a player entering
// by them would; at most 2 * MAP_ROWS.
int edge_starts(const level_view* v, int level, bool left, bool right, body* out);

// ---- the search ------------------------------------------------------------

constexpr int REACH_Y0 = -10, REACH_YS = 176, REACH_DY0 = -11, REACH_DYS = 27;
constexpr int REACH_XS = 2 * MAX_MAP_COLS + 2;  // one spare column on each side
constexpr size_t REACH_STATES = size_t(REACH_XS) * REACH_YS * REACH_DYS;

// Every place reached from the starts, by (x, y, dy), and the edges left by.
// About 10 MB: a caller keeps one and reuses it.
struct reach_search {
    int width;  // in 8-pixel columns, the spares included
    bool left_edge, right_edge;
    bool safe;  // the body stood on ground somewhere, or left by an edge
    uint8_t seen[REACH_STATES / 8 + 1];
    uint8_t been[REACH_XS][REACH_YS];  // any dy
    uint32_t stack[REACH_STATES];
};

// Where the search may end early: once the body leaves by that edge, or is safe.
enum : uint8_t { REACH_EVERYWHERE = 0, REACH_UNTIL_LEFT_EDGE = 1, REACH_UNTIL_RIGHT_EDGE = 2, REACH_UNTIL_SAFE = 3 };

// Starts outside the search's range are left out. The places reached from
// several starts together are those reached from each of them.
void reach_explore(const level_view* v, int level, const body* starts, int count, reach_search* r,
                   uint8_t until = REACH_EVERYWHERE);
// Whether the body reached any place that overlaps the extent.
bool reach_touches(const reach_search* r, int x, int y, int cols, int rows);

// Whether the search reached (x, y) with that dy.
bool reach_seen(const reach_search* r, int x, int y, int dy);

// ---- the pit rule: no pit the player cannot see from where it stopped -------
// The view ahead is short: walking right keeps the player at screen column 14
// of 24, walking left at column 8. A jump over a danger that the player sees
// must not land in a pit that it does not: from a place near an edge where the
// player can stand, a jump towards the edge that passes a danger, then safe
// ground, and ends falling out of the map, must end on the screen the player
// saw as it jumped. (Deadly tiles show themselves; pits are the gaps.)

constexpr int SCREEN_COLS = 24, SCREEN_AHEAD = 14, SCREEN_BEHIND = 8;
constexpr int PIT_RUN_UP = 4;  // columns before the edge where a jump may start
constexpr int MAX_UP_FRAMES = 10;

struct blind_jump {
    int dir, up_frames, dies_at;  // dies_at: the column where the body leaves the map
};
constexpr int MAX_BLIND_JUMPS = 2 * MAX_UP_FRAMES;

// Whether a body at rest there stays put for a frame.
bool body_stands(const level_view* v, body b);
// The jumps from a standing place that clear a danger and die out of sight.
int blind_jumps_from(const level_view* v, body at, blind_jump out[MAX_BLIND_JUMPS]);
