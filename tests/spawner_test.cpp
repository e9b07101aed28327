// The random spawner: its draws in order, the choice of creature by level, and
// the place check that gives up a creature born inside the map's tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_table.h"
#include "creature_fixture.h"

namespace {

// One row of a level group's choice, for the kind draws first to last: the
// sprite is `sprite` when the sprite draw is not 0, else `sprite_b` (0 when
// there is no sprite draw).
struct choice_row {
    int first, last;
    int8_t kind;
    int sprite, sprite_b, energy, dy;
    bool aux_cleared, falling_ball;
};

struct level_group {
    std::vector<int> levels;
    int bound;
    std::vector<choice_row> rows;
};

const std::vector<level_group> GROUPS = {
    {{2, 3, 4}, 10, {{0, 4, KIND_FLUTTERER, 42, 3, 1, 4, false, false},
                     {5, 6, KIND_STEPPER, 2, 0, 2, 0, false, false},
                     {7, 8, KIND_STEPPER, 38, 7, 2, 0, false, false},
                     {9, 9, KIND_BALL, 8, 0, 0, 14, false, true}}},
    {{5, 6, 7}, 10, {{0, 5, KIND_FLUTTERER, 12, 0, 1, 4, false, false},
                     {6, 8, KIND_BOMBER, 10, 0, 2, 0, true, false},
                     {9, 9, KIND_HOPPER, 34, 9, 3, 0, true, false}}},
    {{9, 10, 11}, 10, {{0, 4, KIND_WALKER, 14, 0, 3, 0, false, false},
                       {5, 8, KIND_BOMBER, 35, 0, 2, 0, true, false},
                       {9, 9, KIND_BALL, 28, 0, 0, 14, false, true}}},
    {{13, 14, 15}, 10, {{0, 4, KIND_STEPPER, 33, 0, 2, 0, false, false},
                        {5, 6, KIND_BALL, 8, 0, 0, 14, false, true},
                        {7, 8, KIND_FLUTTERER, 42, 3, 1, 4, false, false},
                        {9, 9, KIND_FLYER, 19, 0, 4, 0, false, false}}},
    {{17, 18, 19}, 13, {{0, 1, KIND_FLUTTERER, 12, 0, 1, 4, false, false},
                        {2, 5, KIND_FLUTTERER, 43, 0, 2, 4, false, false},
                        {6, 8, KIND_BOMBER, 35, 10, 2, 0, true, false},
                        {9, 9, KIND_HOPPER, 34, 9, 3, 0, true, false},
                        {10, 10, KIND_JUMPER, 29, 0, 6, 0, false, false},
                        {11, 12, KIND_FLYER, 19, 0, 4, 0, false, false}}},
};

const level_group* group_of(int level) {
    for (const level_group& gr : GROUPS)
        for (int l : gr.levels)
            if (l == level) return &gr;
    return nullptr;
}

// What a spawn from `seed` makes, drawn in the documented order.
struct prediction {
    bool spawns;  // the chance came up and there was room
    int x, y, dx, dy, sprite, energy, row_draw;
    bool sprite_zero;
    const choice_row* row;
    uint32_t state_after;
};

prediction predict(uint32_t seed, int level, int chance, int scroll, int player_x, bool room) {
    prediction p = {};
    dice d(seed);
    p.spawns = d(uint16_t(chance)) == 0 && room;
    if (p.spawns) {
        p.x = scroll - 4 + 28 * d(2);
        p.y = d(140);
        const level_group* gr = group_of(level);
        p.row_draw = d(uint16_t(gr->bound));
        for (const choice_row& r : gr->rows)
            if (p.row_draw >= r.first && p.row_draw <= r.last) p.row = &r;
        p.sprite = p.row->sprite;
        if (p.row->sprite_b != 0 && d(2) == 0) p.sprite = p.row->sprite_b, p.sprite_zero = true;
        p.energy = p.row->energy;
        p.dy = p.row->dy;
        if (p.row->falling_ball) {
            p.y = 0;
            p.dx = player_x > p.x ? 1 : player_x < p.x ? -1 : 0;
        }
    }
    p.state_after = d.state();
    return p;
}

// Spawnable sprites are 3 columns by 20 rows here, so that the place check
// must use the chosen sprite's size.
constexpr int COLS = 3, ROWS = 20;

struct spawner : creature_world {
    void SetUp() override {
        creature_world::SetUp();
        for (int s : {2, 3, 7, 8, 9, 10, 12, 14, 19, 28, 29, 33, 34, 35, 38, 42, 43}) size_sprite(s, COLS, ROWS);
        fill(T_EMPTY);
        g->scroll_column = 20;
        place_player(30, 60);
    }
    // A slot that last held something else, as slots do in play.
    void stale_slot() {
        object* o = at(2);
        o->aux = 9, o->base_y = 77, o->saved_dx = 5, o->dx = 7, o->dy = 33, o->frame = 6;
        o->placed = 1, o->kind = KIND_DOOR, o->box_class = BOX_DOOR;
    }
    uint32_t seed_for(int level, int side) {
        for (uint32_t seed = 0;; seed++) {
            prediction p = predict(seed, level, g->spawn_chance, int(g->scroll_column), player()->x, true);
            if (p.spawns && p.x == int(g->scroll_column) - 4 + 28 * side) return seed;
        }
    }
};

TEST_F(spawner, levels_without_creatures_draw_nothing) {
    for (int level : {1, 8, 12, 16, 20}) {
        g->level = uint8_t(level);
        g->spawn_chance = SPAWN_CHANCE[level - 1];
        ASSERT_EQ(g->spawn_chance, 100) << "level " << level;
        g->random_state = 4242;
        for (int i = 0; i < 50; i++) run_spawner(g);
        EXPECT_EQ(g->random_state, 4242u) << "level " << level;
        EXPECT_EQ(g->object_count, 1) << "level " << level;
    }
}

TEST_F(spawner, a_full_table_still_draws_the_chance_and_nothing_more) {
    g->level = 2;
    g->spawn_chance = 30;
    while (g->object_count < OBJECT_SLOTS - 1) add(KIND_STILL, 2, 2, 8, 0);
    for (uint32_t seed = 0; seed < 200; seed++) {
        g->random_state = seed;
        dice d(seed);
        d(30);
        run_spawner(g);
        ASSERT_EQ(g->random_state, d.state()) << "seed " << seed;
        ASSERT_EQ(g->object_count, 15);
    }
}

// Every level that spawns, every value of the kind draw and both sprites where
// there is a choice: the draws come in order (chance, side, row, kind, sprite)
// and make exactly the creature of the level's table, in a slot whose other
// fields keep what they held.
TEST_F(spawner, each_level_makes_the_creatures_of_its_table_from_its_draws) {
    for (const level_group& gr : GROUPS)
        for (int level : gr.levels) {
            SCOPED_TRACE("level " + std::to_string(level));
            g->level = uint8_t(level);
            g->spawn_chance = SPAWN_CHANCE[level - 1];
            std::vector<int> seen(2 * gr.bound, 0);
            int spawned = 0, idle = 0;
            for (uint32_t seed = 0; seed < 200000 && spawned < 400; seed++) {
                prediction p = predict(seed, level, g->spawn_chance, 20, 30, true);
                if (!p.spawns && idle > 50) continue;
                g->object_count = 1;
                stale_slot();
                g->next_scene_id = 500;
                g->random_state = seed;
                run_spawner(g);
                ASSERT_EQ(g->random_state, p.state_after) << "seed " << seed;
                if (!p.spawns) {
                    ASSERT_EQ(g->object_count, 1) << "seed " << seed;
                    idle++;
                    continue;
                }
                ASSERT_EQ(g->object_count, 2) << "seed " << seed;
                spawned++;
                seen[2 * p.row_draw + p.sprite_zero]++;
                const object* o = at(2);
                EXPECT_EQ(o->kind, p.row->kind) << "seed " << seed;
                EXPECT_EQ(o->sprite, p.sprite) << "seed " << seed;
                EXPECT_EQ(o->energy, p.energy) << "seed " << seed;
                EXPECT_EQ(o->x, p.x) << "seed " << seed;
                EXPECT_EQ(o->y, p.y) << "seed " << seed;
                EXPECT_EQ(o->dx, p.dx) << "seed " << seed;
                EXPECT_EQ(o->dy, p.dy) << "seed " << seed;
                EXPECT_EQ(o->aux, p.row->aux_cleared ? 0 : 9) << "seed " << seed;
                EXPECT_EQ(o->frame, 1);
                EXPECT_EQ(o->placed, 0);
                EXPECT_EQ(o->box_class, BOX_CREATURE);
                EXPECT_EQ(o->scene_id, 500u);
                EXPECT_EQ(o->base_y, 77) << "untouched";
                EXPECT_EQ(o->saved_dx, 5) << "untouched";
            }
            for (const choice_row& r : gr.rows)
                for (int draw = r.first; draw <= r.last; draw++) {
                    EXPECT_GT(seen[2 * draw], 0) << "kind draw " << draw;
                    EXPECT_EQ(seen[2 * draw + 1] > 0, r.sprite_b != 0) << "kind draw " << draw;
                }
        }
}

// A creature is given up when it would start inside a solid, platform or
// deadly tile, or left of column 0, or beyond the column past the map; the
// numbers it drew stay drawn.
TEST_F(spawner, the_place_check_gives_up_creatures_born_in_the_tiles) {
    enum where { EVERYWHERE, ON_THIRD_COLUMN, RIGHT_OF_IT, BELOW_IT, NOWHERE };
    struct case_ {
        const char* name;
        uint8_t tile;
        where at;
        int scroll, width, side;
        bool kept;
    } cases[] = {
        {"solid tiles", T_SOLID, EVERYWHERE, 20, 40, 1, false},
        {"platform tiles", T_PLATFORM, EVERYWHERE, 20, 40, 0, false},
        {"deadly tiles", T_DEADLY, EVERYWHERE, 20, 40, 1, false},
        {"tiles of attribute 2", T_INERT_2, EVERYWHERE, 20, 40, 1, true},
        {"tiles of attribute 3", T_INERT_3, EVERYWHERE, 20, 40, 0, true},
        {"a solid tile under its third column", T_SOLID, ON_THIRD_COLUMN, 20, 40, 1, false},
        {"a solid tile beside it", T_SOLID, RIGHT_OF_IT, 20, 40, 1, true},
        {"a solid tile below it", T_SOLID, BELOW_IT, 20, 40, 1, true},
        {"left of column 0", T_EMPTY, NOWHERE, 0, 40, 0, false},
        {"in the column past a 12-column map", T_EMPTY, NOWHERE, 0, 12, 1, true},
        {"beyond it", T_EMPTY, NOWHERE, 2, 12, 1, false},
    };
    for (const case_& c : cases) {
        SetUp();
        g->level = 3;
        g->spawn_chance = SPAWN_CHANCE[2];
        g->scroll_column = c.scroll;
        g->map.width = c.width;
        uint32_t seed = seed_for(3, c.side);
        prediction p = predict(seed, 3, g->spawn_chance, c.scroll, 30, true);
        int x = p.x, bottom = p.y + ROWS - 1;
        switch (c.at) {
            case EVERYWHERE:
                for (int col = 0; col < c.width; col++)
                    for (int r = 0; r < MAP_ROWS; r++) put(col, r, c.tile);
                break;
            case ON_THIRD_COLUMN: put((x + 2) / 2, p.y / 16, c.tile); break;
            case RIGHT_OF_IT: put((x + COLS - 1) / 2 + 1, p.y / 16, c.tile); break;
            case BELOW_IT:
                if (bottom / 16 + 1 < MAP_ROWS) put(x / 2, bottom / 16 + 1, c.tile);
                break;
            case NOWHERE: break;
        }
        if (c.at == ON_THIRD_COLUMN) {
            ASSERT_EQ(x % 2, 0) << "the third column opens a tile";
        }
        g->random_state = seed;
        run_spawner(g);
        EXPECT_EQ(g->object_count, c.kept ? 2 : 1) << c.name << " (x " << x << ", y " << p.y << ")";
        EXPECT_EQ(g->random_state, p.state_after) << c.name;
    }
}

}  // namespace
