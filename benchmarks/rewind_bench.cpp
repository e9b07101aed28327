// The rewind: what keeping a play frame costs, what a minute of frames takes
// in memory, and what one step back costs, on frames that scroll (the whole
// play area drawn anew every frame, the costliest case) and on frames that
// stand (only the sprites move).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.h"
#include "game/rewind.h"
#include "game/save.h"

namespace {

// Frame n of a game: a level scrolled n columns (or still), drawn on the page
// not shown, with a few objects on the move and the random state stepped.
void make_frame(game_state* g, int n, bool scrolling) {
    int scroll = scrolling ? n : 0;
    uint8_t page = uint8_t(n & 1);
    g->screen.drawing_page = page;
    g->screen.visible_page = page;
    uint8_t* p = g->screen.pages[page];
    for (int y = PLAY_Y; y < PLAY_Y + PLAY_H; y++)
        for (int x = PLAY_X; x < PLAY_X + PLAY_W; x++) {
            int mx = x + 8 * scroll;
            p[y * 320 + x] = uint8_t((mx / 16 * 7 + y / 16 * 3) % 13 + (mx + y) % 3);
        }
    for (int k = 1; k <= 8; k++) {
        object* o = &g->objects[k];
        o->x = int16_t(10 + k * 3 + n % 5), o->y = int16_t(40 + k * 9 + n % 7), o->frame = uint8_t(1 + n % 4);
        int ox = (o->x - scroll) * 8 % PLAY_W, oy = o->y % (PLAY_H - 16);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) p[(PLAY_Y + oy + y) * 320 + PLAY_X + (ox + x) % PLAY_W] = uint8_t(20 + k);
    }
    g->object_count = 8;
    g->scroll_column = scroll;
    g->tick_counter = uint16_t(n);
    g->random_state = g->random_state * 1103515245u + 12345u;
    g->level = 3;
}

void push_frames(benchmark::State& state, bool scrolling) {
    auto g = std::make_unique<game_state>();
    static rewind_ring ring;
    if (!ring.data && !rewind_init(&ring, REWIND_BYTES, REWIND_FRAMES)) {
        state.SkipWithError("no memory for the ring");
        return;
    }
    rewind_clear(&ring);
    int n = 0;
    for (int i = 0; i < REWIND_FRAMES + 1; i++) make_frame(g.get(), n++, scrolling), rewind_push(&ring, g.get(), 0);
    for (auto _ : state) {
        state.PauseTiming();
        make_frame(g.get(), n++, scrolling);
        state.ResumeTiming();
        rewind_push(&ring, g.get(), uint32_t(n) * 110);
    }
    // What a full minute holds of the ring, and all the rewind allocates.
    size_t used = rewind_bytes_used(&ring);
    state.counters["frames_kept"] = double(ring.count);
    state.counters["bytes_per_frame"] = ring.count ? double(used) / ring.count : 0;
    state.counters["minute_MB"] = double(used) / (1024.0 * 1024.0);
    state.counters["allocated_MB"] = double(ring.allocated) / (1024.0 * 1024.0);
}

void BM_RewindKeepFrameScrolling(benchmark::State& state) { push_frames(state, true); }
void BM_RewindKeepFrameStanding(benchmark::State& state) { push_frames(state, false); }

// One step back: the ring's newest record undone and what a save holds
// copied into the live game, on a full minute of scrolling frames.
void BM_RewindStepBack(benchmark::State& state) {
    auto g = std::make_unique<game_state>();
    auto live = std::make_unique<game_state>();
    static rewind_ring ring;
    if (!ring.data && !rewind_init(&ring, REWIND_BYTES, REWIND_FRAMES)) {
        state.SkipWithError("no memory for the ring");
        return;
    }
    int n = 0;
    auto fill = [&] {
        rewind_clear(&ring);
        for (int i = 0; i < REWIND_FRAMES + 1; i++) make_frame(g.get(), n++, true), rewind_push(&ring, g.get(), 0);
    };
    fill();
    for (auto _ : state) {
        if (ring.count == 0) {
            state.PauseTiming();
            fill();
            state.ResumeTiming();
        }
        rewind_pop(&ring);
        copy_saved_fields(live.get(), ring.top, 110);
        benchmark::DoNotOptimize(live->tick_counter);
    }
}

}  // namespace

BENCHMARK(BM_RewindKeepFrameScrolling);
BENCHMARK(BM_RewindKeepFrameStanding);
BENCHMARK(BM_RewindStepBack);
