// The level in play: set-up from the level object table, the box list, and the
// moves of every object against it.
#include "game/level.h"

#include <cstring>

#include "game/game.h"
#include "game/level_table.h"
#include "game/tunes.h"

namespace {

// Builds the playable copy of a level and moves objects against what surrounds them. Set-up fills
// the map and the object list; the movement functions then work through one shared box list. The
// object boxes must be gathered first, since that restarts the list, and the tile boxes around one
// object are appended to it. The two moves and the footing test read the list as it stands.
constexpr int LEVEL_8 = 8;
constexpr int LEVEL_3 = 3;

}  // namespace

void set_up_level(game_state* g) {
    stop_tune(g);
    g->background_count = 0;
    object* player = &g->objects[PLAYER_SLOT];
    player->dx = 0, player->dy = 0;
    // Only the player's slot survives; the level's objects are added from slot 2 on.
    g->object_count = 1;
    int n = g->level;
    g->spawn_chance = SPAWN_CHANCE[n - 1];
    g->level_tiles = &g->assets->tile_sets[LEVEL_TILE_SETS[n - 1]];
    // Columns past the map's width read as tile 0.
    const level_map* source = &g->assets->levels[n - 1];
    std::memset(&g->map, 0, sizeof g->map);
    g->map.width = source->width;
    // Tiles are stored column by column, so a single copy takes exactly the first width columns.
    std::memcpy(g->map.tiles, source->tiles, size_t(source->width) * MAP_ROWS);
    if (n == LEVEL_3)
        for (const background_place& p : LEVEL_3_BACKGROUND) {
            background_sprite* b = &g->background[g->background_count++];
            *b = {p.base_x, p.y, p.base_x, p.sprite};
        }
    for (const level_object& row : LEVEL_OBJECTS) {
        // Flag 0 marks a row that is always placed; any other row is left out once its entry in
        // item_flags is 0.
        if (row.level != n || (row.flag != 0 && g->item_flags[row.flag] == 0)) continue;
        add_object(g, row.x, row.y, row.frame, row.sprite, int8_t(row.kind), row.energy);
        object* o = &g->objects[g->object_count];
        o->placed = 1;
        o->aux = row.aux;
        // A base_y of 0 in the table means that the value from add_object stands.
        if (row.base_y != 0) o->base_y = row.base_y;
    }
    // The copy above brought the closed tiles back, so the passage has to be opened again on each
    // later visit.
    if (n == LEVEL_8 && g->item_flags[1] == 0) open_passage(g);
}

// Changes only the map in play; the level in the assets keeps its closed tiles.
void open_passage(game_state* g) {
    for (const auto& p : PASSAGE) g->map.tiles[p[0] * MAP_ROWS + p[1]] = PASSAGE_TILE;
}

void gather_object_boxes(game_state* g) {
    g->box_count = uint8_t(g->object_count - 1);
    for (int k = 1; k <= g->box_count; k++) {
        const object* o = &g->objects[k + 1];
        const sprite_frame* f = object_frame(g, o);
        // Far edges are inclusive: an object at column 10 that is 2 columns wide fills 10 to 11.
        g->boxes[k] = {o->x, o->y, int16_t(o->x + f->cols - 1), int16_t(o->y + f->rows - 1), o->box_class};
    }
}

void gather_tile_boxes(game_state* g, int slot) {
    const object* o = &g->objects[slot];
    const sprite_frame* f = object_frame(g, o);
    int32_t w = g->map.width < 0 ? 0 : g->map.width > 200 ? 200 : g->map.width;
    // A tile is 2 columns by 16 rows, and one tile of margin is added on each side so that a move
    // can meet its neighbours. An object at x = 11, 2 columns wide, scans tile columns 4 to 7.
    int32_t c0 = o->x / 2 - 1, c1 = (o->x + f->cols - 1) / 2 + 1;
    int32_t r0 = o->y / 16 - 1, r1 = (o->y + f->rows - 1) / 16 + 1;
    if (c0 < 0) c0 = 0;
    if (c1 > w) c1 = w;
    if (r0 < 0) r0 = 0;
    if (r1 > MAP_ROWS - 1) r1 = MAP_ROWS - 1;
    for (int32_t c = c0; c <= c1; c++)
        for (int32_t r = r0; r <= r1; r++) {
            uint8_t a = g->level_tiles->tiles[g->map.tiles[c * MAP_ROWS + r]].attribute;
            if (a != ATTRIBUTE_SOLID && a != ATTRIBUTE_PLATFORM && a != ATTRIBUTE_DEADLY) continue;
            // Once the list is full, further tiles are left out; the scan runs left to right, so
            // the rightmost go first.
            if (g->box_count >= MAX_BOXES) continue;
            // The attribute is stored unchanged as the box class, so the ATTRIBUTE_ and BOX_
            // values must agree.
            g->boxes[++g->box_count] = {int16_t(2 * c), int16_t(16 * r), int16_t(2 * c + 1),
                                        int16_t(16 * r + 15), a};
        }
}

// The box list counts from 1.
void move_horizontally(game_state* g, int slot) {
    object* o = &g->objects[slot];
    const sprite_frame* f = object_frame(g, o);
    int32_t dx = limit_dx(g->boxes + 1, g->box_count, o->x, o->x + f->cols - 1, o->y, o->y + f->rows - 1, o->dx);
    // Storing the limited step lets later code see how far the object really moved.
    o->dx = int8_t(dx);
    o->x = int16_t(o->x + dx);
}

void move_vertically(game_state* g, int slot) {
    object* o = &g->objects[slot];
    int32_t right = o->x + object_frame(g, o)->cols - 1;
    // The feet are measured with frame 1, as in find_footing, so a change of pose height does not
    // shift them between the two.
    int32_t bottom = o->y + frame_of(g, o->sprite, 1)->rows - 1;
    int32_t dy = limit_dy(g->boxes + 1, g->box_count, o->x, right, o->y, bottom, o->dy);
    o->dy = int8_t(dy);
    o->y = int16_t(o->y + dy);
}

void find_footing(game_state* g, int slot) {
    object* o = &g->objects[slot];
    const sprite_frame* f = frame_of(g, o->sprite, 1);
    int k = footing_box(g->boxes + 1, g->box_count, o->x, o->x + f->cols - 1, o->y + f->rows - 1);
    if (k < 0) {
        o->standing_on = 0;
        return;
    }
    // The search counts from 0 and the list from 1. With no footing, box_index keeps its old
    // value, so check standing_on first.
    o->box_index = uint8_t(k + 1);
    o->standing_on = g->boxes[k + 1].box_class;
}

bool is_standing(const object* o) { return holds_up(o->standing_on); }

void update_background_sprites(game_state* g) {
    int32_t s = g->scroll_column;
    for (int i = 0; i < g->background_count; i++) {
        background_sprite* b = &g->background[i];
        int32_t n = g->assets->sprites[b->sprite].frame_count;
        if (n < 1) continue;
        // Adds s * (n - 1) / n columns, rounded to the nearest: n = 4 and s = 6 give 4.5, so 5. On
        // screen the sprite thus slips back only 1/n column for each column scrolled.
        b->drawn_x = int16_t(b->base_x + (2 * s * (n - 1) + n) / (2 * n));
        const sprite_frame* f = frame_of(g, b->sprite, s % n + 1);
        draw_sprite_at_column(&g->screen, f, b->drawn_x, b->y, s);
        // The scene gets the unrounded pixel place plus the distance to the drawn column: in that
        // example 36 pixels past the base, with an offset of 4.
        int32_t px = 8 * b->base_x + (8 * s * (n - 1)) / n;
        scene_entry e = {uint32_t(SCENE_BACKGROUND + i), f, px, b->y, int16_t(8 * b->drawn_x - px), 0};
        scene_add_sprite(&g->scenes, &e);
    }
}
