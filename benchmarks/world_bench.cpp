// One world frame of a busy level: the cost the lookahead adds to every
// interpolation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/game.h"
#include "game/items.h"
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"

namespace {

constexpr int LEVEL = 7;  // with the item flags clear it places nothing of its own

struct busy_level {
    std::unique_ptr<asset_set> set = std::make_unique<asset_set>();
    std::vector<std::unique_ptr<uint8_t[]>> pixels;
    std::unique_ptr<game_state> state = std::make_unique<game_state>();
    game_state* g = state.get();

    image_view image(int w, int h, uint8_t colour) {
        pixels.push_back(std::make_unique<uint8_t[]>(size_t(w) * h));
        uint8_t* p = pixels.back().get();
        for (int i = 0; i < w * h; i++) p[i] = i % 7 == 0 ? TRANSPARENT_INDEX : uint8_t(colour + i % 5);
        return {p, w, w, h};
    }
    void sprite(int number, int frames, int cols, int rows) {
        set->sprites[number].frame_count = frames;
        for (int f = 0; f < frames; f++) {
            sprite_frame* fr = &set->sprites[number].frames[f];
            fr->view = image(8 * cols, rows, uint8_t(10 * number + f));
            fr->cols = int16_t(cols), fr->rows = int16_t(rows);
        }
    }

    busy_level() {
        sprite(0, 6, 2, 16);
        sprite(SPRITE_PLAYER, 13, 2, 19);
        sprite(2, 5, 2, 16);
        sprite(5, 1, 1, 18);
        sprite(SPRITE_ITEMS, 11, 2, 16);
        sprite(17, 4, 3, 22);
        sprite(SPRITE_SECOND, 4, 1, 10);
        for (int i = 0; i < PROJECTILE_FRAMES; i++) {
            set->projectiles[i].view = image(16, 4, uint8_t(200 + i));
            set->projectiles[i].cols = 2, set->projectiles[i].rows = 4;
        }
        for (int t = 0; t < TILE_SET_COUNT; t++) {
            tile_set* ts = &set->tile_sets[t];
            ts->tile_count = 40;
            for (int k = 0; k < 40; k++) {
                ts->tiles[k].frame_count = uint8_t(k % 4 + 1);
                ts->tiles[k].attribute = k == 1 ? ATTRIBUTE_SOLID : k == 2 ? ATTRIBUTE_PLATFORM : 0;
                for (int f = 0; f < ts->tiles[k].frame_count; f++) ts->tiles[k].frames[f] = image(16, 16, uint8_t(k + f));
            }
        }
        for (int l = 0; l < LEVEL_COUNT; l++) {
            level_map* map = &set->levels[l];
            map->width = 100;
            for (int c = 0; c < 100; c++)
                for (int r = 0; r < MAP_ROWS; r++) map->tiles[c * MAP_ROWS + r] = uint8_t(r >= 8 ? 1 : 3 + (c * 7 + r) % 37);
        }
        // The player stands in a pocket of platforms walled by solid tiles, so
        // that its neighbourhood fills its box list with 16 tiles.
        level_map* map = &set->levels[LEVEL - 1];
        for (int c = 4; c <= 7; c++)
            for (int r = 5; r <= 8; r++) map->tiles[c * MAP_ROWS + r] = c == 4 || c == 7 || r == 5 || r == 8 ? 1 : 2;

        g->assets = set.get();
        g->sound_on = 1;
        g->level = LEVEL;
        g->next_life_score = 10000;
        add_object(g, 11, 109, POSE_STAND_RIGHT, SPRITE_PLAYER, KIND_PLAYER, 10);
        set_up_level(g);
        g->objects[PLAYER_SLOT].x = 11, g->objects[PLAYER_SLOT].y = 109;
        // Fourteen more objects that neither move nor touch the player: doors,
        // items and creatures spread over the screen.
        for (int i = 0; i < 14; i++) {
            int8_t kind = i < 2 ? KIND_DOOR : i < 6 ? KIND_ITEM : KIND_STILL;
            uint8_t sprite = i < 2 ? 17 : i < 6 ? SPRITE_ITEMS : 2;
            add_object(g, int16_t(14 + 2 * i), int16_t(10 + 6 * i), 1, sprite, kind, 1);
            g->objects[g->object_count].placed = 1;
        }
        // Five shots hanging in the air, hit-tested against every object each frame.
        g->shot_count = MAX_SHOTS;
        for (int i = 0; i < MAX_SHOTS; i++) g->shots[i] = {int16_t(2 + i), int16_t(20 + 3 * i), 0, 0, 0, uint32_t(900 + i)};
        g->companion_active = 1;
        g->objects[COMPANION_SLOT].x = 9, g->objects[COMPANION_SLOT].y = 112, g->objects[COMPANION_SLOT].frame = 1;
        reset_companion_trail(g);
    }
};

void BM_world_frame_busy_level(benchmark::State& state) {
    busy_level b;
    for (auto _ : state) {
        bool ended = world_frame(b.g);
        benchmark::DoNotOptimize(ended);
        benchmark::ClobberMemory();
    }
    if (b.g->object_count != 15 || b.g->shot_count != MAX_SHOTS || b.g->objects[PLAYER_SLOT].energy != 10)
        state.SkipWithError("the busy level did not stay busy");
    state.counters["objects"] = b.g->object_count + 1;  // with the companion
    state.counters["boxes"] = b.g->box_count;           // the player's list, gathered last
}
BENCHMARK(BM_world_frame_busy_level);

}  // namespace
