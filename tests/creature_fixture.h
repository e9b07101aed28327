// A small hand-built world for the creature and boss tests: a game state over
// a test asset set and a fixture level, and the object loop's order of
// updates, run one game frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/bosses.h"
#include "game/creatures.h"
#include "game/game.h"
#include "game/random.h"
#include "test_art.h"

// Fixture tiles: what each tile number of the test set does.
enum : uint8_t { T_EMPTY = 0, T_SOLID = 1, T_PLATFORM = 2, T_DEADLY = 3, T_INERT_2 = 4, T_INERT_3 = 5 };

constexpr int FIXTURE_WIDTH = 40;  // tile columns
constexpr int FLOOR_TOP = 144;     // the floor is tile row 9

// Predicts the game's next random numbers from a state without touching it.
struct dice {
    std::unique_ptr<game_state> scratch = std::make_unique<game_state>();
    explicit dice(uint32_t state) { scratch->random_state = state; }
    uint16_t operator()(uint16_t n) { return random_number(scratch.get(), n); }
    uint32_t state() const { return scratch->random_state; }
};

struct creature_world : testing::Test {
    test_art art;
    std::unique_ptr<game_state> state = std::make_unique<game_state>();
    game_state* g = state.get();

    // Also run again by a test between its cases: everything starts afresh.
    void SetUp() override {
        std::memset(static_cast<void*>(g), 0, sizeof *g);
        tile_set* ts = &art.set->tile_sets[0];
        ts->tile_count = 6;
        const uint8_t attributes[6] = {0, ATTRIBUTE_SOLID, ATTRIBUTE_PLATFORM, ATTRIBUTE_DEADLY, 2, 3};
        for (int k = 0; k < 6; k++) ts->tiles[k].frame_count = 1, ts->tiles[k].attribute = attributes[k];
        // Every sprite has the frames the game needs, each 2 columns by 16 rows;
        // a test gives the sizes that matter to it.
        for (int s = 0; s < SPRITE_COUNT; s++) size_sprite(s, 2, 16);
        size_sprite(SPRITE_PLAYER, 2, 19);

        g->assets = art.set.get();
        g->level_tiles = ts;
        g->level = 2;
        g->map.width = FIXTURE_WIDTH;
        for (int c = 0; c < FIXTURE_WIDTH; c++) put(c, 9, T_SOLID);
        for (int f = 1; f < ITEM_FLAGS; f++) g->item_flags[f] = 1;
        g->next_scene_id = FIRST_OBJECT_SCENE_ID;

        object* p = &g->objects[PLAYER_SLOT];
        *p = {};
        p->kind = KIND_PLAYER, p->sprite = SPRITE_PLAYER, p->frame = 1, p->energy = 10;
        p->box_class = BOX_PLAYER;
        place_player(60, FLOOR_TOP - 19);
        g->object_count = 1;
    }

    void size_sprite(int s, int cols, int rows) {
        sprite* sp = &art.set->sprites[s];
        sp->frame_count = SPRITE_FRAMES_NEEDED[s];
        for (int f = 0; f < MAX_SPRITE_FRAMES; f++) sp->frames[f] = {};
        for (int f = 0; f < sp->frame_count; f++) sp->frames[f].cols = int16_t(cols), sp->frames[f].rows = int16_t(rows);
    }
    void size_frame(int s, int frame, int cols, int rows) {
        sprite_frame* f = &art.set->sprites[s].frames[frame - 1];
        f->cols = int16_t(cols), f->rows = int16_t(rows);
    }

    void put(int col, int row, uint8_t tile) { g->map.tiles[col * MAP_ROWS + row] = tile; }
    void fill(uint8_t tile) { std::memset(g->map.tiles, tile, sizeof g->map.tiles); }

    object* player() { return &g->objects[PLAYER_SLOT]; }
    void place_player(int x, int y) { player()->x = int16_t(x), player()->y = int16_t(y); }

    // Pushed as the level set-up or a behaviour would push it; returns the slot.
    int add(int8_t kind, int x, int y, int sprite, int energy, int frame = 1) {
        add_object(g, int16_t(x), int16_t(y), uint8_t(frame), uint8_t(sprite), kind, uint8_t(energy));
        return g->object_count;
    }
    object* at(int slot) { return &g->objects[slot]; }
    int rows_of(int sprite) { return art.set->sprites[sprite].frames[0].rows; }

    // One object's turn, as the object loop gives it: only the player's box,
    // then the behaviour of its kind.
    void update(int slot) {
        const object* p = player();
        const sprite_frame* f = object_frame(g, p);
        g->boxes[1] = {p->x, p->y, int16_t(p->x + f->cols - 1), int16_t(p->y + f->rows - 1), BOX_PLAYER};
        g->box_count = 1;
        int8_t kind = g->objects[slot].kind;
        if ((kind >= KIND_STEPPER && kind <= KIND_LEAPER) || kind == KIND_FLUTTERER)
            update_creature(g, slot);
        else if (kind == KIND_HOMING_SHOT || (kind >= KIND_HOPPING_BOSS && kind <= KIND_CANNON_BOSS))
            update_boss(g, slot);
    }

    // One game frame of the object loop for every object but the player: the
    // counter first, then from the highest slot down; an object fallen below
    // row 165 is removed instead, unless it is a leaper.
    void frame() {
        g->tick_counter++;
        int count = g->object_count;
        for (int i = count; i >= 2; i--) {
            if (i > g->object_count) continue;
            if (g->objects[i].y <= 165 || g->objects[i].kind == KIND_LEAPER)
                update(i);
            else
                drop_object(g, i);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
};
