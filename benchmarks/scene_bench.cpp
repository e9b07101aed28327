// The smooth drawing's cost per frame on the open assets: one
// update_interpolation (which runs the lookahead) and one compose_frame on a
// crowded stretch of a busy level, and the parts of that cost on their own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "assets/assets.h"
#include "game/game.h"
#include "render/scene.h"
#include "render/text.h"

namespace {

constexpr int BUSY_LEVEL = 4;  // the most placed objects of any level
constexpr int32_t SCROLL_COLUMN = 110;

struct bench_game {
    asset_set* set = nullptr;
    std::unique_ptr<game_state> g = std::make_unique<game_state>();
    char message[LOAD_MESSAGE_SIZE] = "";

    bench_game() {
        set = load_assets(BRIMWALD_BUILD_DIR "/assets", LEVEL_TILE_SETS, message, sizeof message);
        if (!set) return;
        g->assets = set;
        g->smooth = 1;
        screen_clear(&g->screen);
        draw_playfield_frame(&g->screen);
        add_object(g.get(), 130, 80, 1, 1, KIND_PLAYER, 10);
        g->level = BUSY_LEVEL;
        set_up_level(g.get());
        // The second frame scrolls on by one column.
        int32_t widest = 2 * (g->map.width - MIN_MAP_COLS);
        g->scroll_column = SCROLL_COLUMN < widest ? SCROLL_COLUMN : widest - 1;
        // Two game frames: the world, then everything a little further on.
        record(0);
        record(1);
    }
    ~bench_game() {
        if (set) free_assets(set);
    }

    // The level's objects and enough creatures around them to fill a scene.
    void record(int frame) {
        scene_list* list = &g->scenes;
        scene_begin_map(list, g->level_tiles, &g->map, g->scroll_column + frame, uint32_t(frame));
        for (int slot = 1; slot <= g->object_count; slot++) {
            const object* o = &g->objects[slot];
            scene_entry e = {slot == PLAYER_SLOT ? uint32_t(SCENE_PLAYER) : o->scene_id,
                             object_frame(g.get(), o), 8 * o->x + 2 * frame, o->y, 0, 0};
            scene_add_sprite(list, &e);
        }
        for (uint32_t k = 0; scene_recent_count() < MAX_SCENE_SPRITES; k++) {
            int sprite = 6 + int(k % 10);
            scene_entry e = {1000 + k, frame_of(g.get(), sprite, 1 + frame),
                             8 * (g->scroll_column + int32_t(k * 7 % 24)) + 3 * frame,
                             int32_t(k * 37 % 140), 0, 0};
            scene_add_sprite(list, &e);
        }
        scene_finish(list);
    }
    int scene_recent_count() { return g->scenes.scenes[g->scenes.write_index].sprite_count; }
};

bench_game& game() {
    static bench_game b;
    return b;
}

// Newest is the one frame or the other in turn, so every update retargets.
void next_frame(game_state* g, int32_t* t) {
    g->scenes.write_index = uint8_t(g->scenes.write_index == 2 ? 1 : 2);
    *t += 110;
    g->tick_start = *t;
}

void BM_update_and_compose(benchmark::State& state) {
    bench_game& b = game();
    if (!b.set) return state.SkipWithError(b.message);
    game_state* g = b.g.get();
    int32_t t = 0;
    for (auto _ : state) {
        next_frame(g, &t);
        update_interpolation(g, t);
        int32_t half_way = slide_progress(&g->slide, t + 55);
        benchmark::DoNotOptimize(compose_frame(&g->slide, &g->screen, half_way));
        benchmark::ClobberMemory();
    }
    if (!g->slide.running) state.SkipWithError("no interpolation ran");
}
BENCHMARK(BM_update_and_compose);

void BM_update_interpolation(benchmark::State& state) {
    bench_game& b = game();
    if (!b.set) return state.SkipWithError(b.message);
    game_state* g = b.g.get();
    int32_t t = 0;
    for (auto _ : state) {
        next_frame(g, &t);
        update_interpolation(g, t);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_update_interpolation);

void BM_compose_frame(benchmark::State& state) {
    bench_game& b = game();
    if (!b.set) return state.SkipWithError(b.message);
    game_state* g = b.g.get();
    int32_t t = 0;
    next_frame(g, &t);
    update_interpolation(g, t);
    int32_t progress = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(compose_frame(&g->slide, &g->screen, progress));
        benchmark::ClobberMemory();
        progress = (progress + 37) % (SLIDE_END + 1);
    }
}
BENCHMARK(BM_compose_frame);

// What the lookahead's byte copy of the whole state costs by itself.
void BM_game_state_copy(benchmark::State& state) {
    bench_game& b = game();
    if (!b.set) return state.SkipWithError(b.message);
    auto copy = std::make_unique<game_state>();
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(copy.get()), b.g.get(), sizeof(game_state));
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = double(sizeof(game_state));
}
BENCHMARK(BM_game_state_copy);

}  // namespace
