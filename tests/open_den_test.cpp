// Level 8 of the open assets with its boss moved by the game's own behaviour:
// the boss keeps to its den, away from the ledge where the player comes in,
// and crosses the row of the player's shots from there.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/bosses.h"
#include "game/game.h"
#include "game/random.h"
#include "test_files.h"

namespace {

constexpr int DEN = 8;
constexpr int BODY_ROWS = 19;
constexpr int MAX_SUB_X = 3;       // pixels the player's body may stand right of its column
constexpr int RUBBLE_COLUMN = 30;  // the passage's first column, shut while the boss lives

struct den : testing::Test {
    const asset_set* set = nullptr;
    std::unique_ptr<game_state> state = std::make_unique<game_state>();
    game_state* g = state.get();

    void SetUp() override {
        std::string message;
        set = open_assets_once(&message);
        ASSERT_NE(set, nullptr) << message;
    }

    void enter(uint32_t seed) {
        std::memset(static_cast<void*>(g), 0, sizeof *g);
        g->assets = set;
        g->level = DEN;
        for (int f = 1; f < ITEM_FLAGS; f++) g->item_flags[f] = 1;
        object* p = &g->objects[PLAYER_SLOT];
        p->kind = KIND_PLAYER, p->sprite = SPRITE_PLAYER, p->frame = 1, p->box_class = BOX_PLAYER;
        g->object_count = 1;
        set_up_level(g);
        g->random_state = seed;
        // The player comes in from the left onto the ground of column 0.
        p->x = 1;
        auto solid = [&](int r) { return g->level_tiles->tiles[g->map.tiles[r]].attribute == ATTRIBUTE_SOLID; };
        for (int r = 1; r < MAP_ROWS; r++)
            if (solid(r) && !solid(r - 1)) {
                p->y = int16_t(16 * r - BODY_ROWS);
                break;
            }
    }

    void frame() {
        g->tick_counter++;
        const object* p = &g->objects[PLAYER_SLOT];
        const sprite_frame* f = object_frame(g, p);
        for (int i = g->object_count; i >= 2; i--) {
            g->boxes[1] = {p->x, p->y, int16_t(p->x + f->cols - 1), int16_t(p->y + f->rows - 1), BOX_PLAYER};
            g->box_count = 1;
            update_boss(g, i);
        }
    }
};

TEST_F(den, the_boss_keeps_off_the_entry_ledge_and_crosses_the_shots_from_it) {
    for (uint16_t first : {0, 1}) {
        uint32_t seed = 0;
        for (;; seed++) {
            auto d = std::make_unique<game_state>();
            d->random_state = seed;
            if (random_number(d.get(), 2) == first) break;
        }
        SCOPED_TRACE("first draw " + std::to_string(first));
        enter(seed);
        ASSERT_EQ(g->object_count, 6);
        ASSERT_EQ(g->objects[2].kind, KIND_HOPPING_BOSS);
        const object* p = &g->objects[PLAYER_SLOT];
        ASSERT_GT(p->y, 0) << "no ground at the left edge";
        int shot_top = p->y + 5, shot_bottom = p->y + 16, crossing = 0;
        const int frames = 3000;
        for (int t = 0; t < frames; t++) {
            frame();
            for (int s = 2; s <= 6; s++) {
                const object* o = &g->objects[s];
                ASSERT_GT(8 * o->x, 8 * p->x + MAX_SUB_X + 15) << "slot " << s << " reaches the ledge in frame " << t;
                ASSERT_LE(o->y, 165) << "slot " << s << " falls out in frame " << t;
                if (t >= 10) {
                    ASSERT_LT(o->x + object_frame(g, o)->cols - 1, RUBBLE_COLUMN) << "slot " << s << " in frame " << t;
                }
            }
            const object* boss = &g->objects[2];
            if (boss->y <= shot_bottom && boss->y + object_frame(g, boss)->rows - 1 >= shot_top) crossing++;
        }
        EXPECT_GT(crossing, frames / 2);
    }
}

}  // namespace
