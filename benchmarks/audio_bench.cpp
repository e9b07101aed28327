// The sample maker's cost per output sample, in the callback's chunks of 256,
// for a plain tone, the sweeps and a tune, each looping so it never falls silent.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/tunes.h"

namespace {

constexpr int CHUNK = 256;

void run(benchmark::State& state, const tone* tones, int count, uint8_t soft) {
    auto p = std::make_unique<tone_player>();
    p->soft = soft;
    tone_player_load(p.get(), tones, count, 1);
    int16_t out[CHUNK];
    for (auto _ : state) {
        tone_player_make(p.get(), AUDIO_RATE, out, CHUNK);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * CHUNK);
    state.counters["per_sample"] = benchmark::Counter(
        double(state.iterations()) * CHUNK, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainTone(benchmark::State& state) {
    const tone t = {1193, 0, 1, 119318};  // 1000 Hz, soft edges
    run(state, &t, 1, 1);
}
BENCHMARK(BM_PlainTone);

void BM_Sweep(benchmark::State& state) {
    tone t[3];
    int n = effect_tones(int(state.range(0)), EFFECT_REPEAT_LENGTH, t);
    run(state, t, n, 1);
}
// Effect 0 is the common sweep; effect 4 starts far above hearing, with many
// level changes in every sample.
BENCHMARK(BM_Sweep)->Arg(0)->Arg(4);

void BM_Tune(benchmark::State& state) {
    tone t[HOST_MAX_TONES];
    int n = tune_tones(TUNE_TITLE, t);
    run(state, t, n, 1);
}
BENCHMARK(BM_Tune);

}  // namespace
