// The game core's own costs: one lookahead (the byte copy of the whole state
// and its frame), and one abandoned at a wait by the jump back.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/clock.h"
#include "game/game.h"

namespace {

bool frame_that_draws(game_state* g) {
    g->scenes.finished_count = 1;
    g->score++;
    return false;
}

bool frame_that_waits(game_state* g) {
    delay_ms(g, 15);
    return false;
}

void lookahead(benchmark::State& state, bool (*frame)(game_state*)) {
    auto g = std::make_unique<game_state>();
    for (auto _ : state) benchmark::DoNotOptimize(run_lookahead_with(g.get(), frame));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(game_state)));
    state.counters["state_bytes"] = double(sizeof(game_state));
}

void BM_LookaheadFrame(benchmark::State& state) { lookahead(state, frame_that_draws); }
void BM_LookaheadLeftAtAWait(benchmark::State& state) { lookahead(state, frame_that_waits); }

}  // namespace

BENCHMARK(BM_LookaheadFrame);
BENCHMARK(BM_LookaheadLeftAtAWait);
