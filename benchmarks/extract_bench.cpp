// Extraction of the synthetic resource file, end to end and by stage, and
// loading the folder it writes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "assets/assets.h"
#include "assets/extract.h"
#include "assets/files.h"
#include "assets/png_codec.h"
#include "assets/sha256.h"
// The benchmark runs on the same synthetic file as the tests.
#include "../tests/rsc_fixture.cpp"

namespace {

// An empty folder string marks a set as not made yet; files() and remove_folders() both test it.
struct bench_files {
    std::string folder;
    std::string resource;
    std::vector<uint8_t> bytes;
    std::string digest;
};

// The synthetic file with every pixel at random (run length 1: the worst case
// for the PNG encoder), or with runs of colour averaging 6 pixels.
bench_files noisy, runs;

// Runs from atexit. The handler is registered after both globals are constructed, so it runs
// before their strings are destroyed.
void remove_folders() {
    for (const bench_files* f : {&noisy, &runs})
        if (!f->folder.empty()) remove_tree(f->folder.c_str());
}

// Builds the set on the first call and returns the same one afterwards, so benchmarks call it
// before their timed loop. Every run length but 1 shares the second set, and the first such call
// fixes its content: after files(6), files(3) would still return the data made for 6.
const bench_files& files(int run_length = 1) {
    bench_files& f = run_length == 1 ? noisy : runs;
    if (f.folder.empty()) {
#ifdef _WIN32
        const char* temp = std::getenv("TEMP");
        std::string name = std::string(temp ? temp : ".") + "/brimwald-bench-XXXXXX";
        char* pattern = name.data();
        // _mktemp only fills in a unique name, in place, so the folder has to be made as well;
        // mkdtemp in the other branch does both.
        if (!_mktemp(pattern) || !make_folder(pattern)) std::abort();
#else
        char pattern[] = "/tmp/brimwald-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
#endif
        f.folder = pattern;
        static bool registered = false;
        // One registration serves both sets. If atexit fails the flag stays false, and the next
        // set built tries again.
        if (!registered) registered = std::atexit(remove_folders) == 0;
        f.resource = f.folder + "/TORVEN.RSC";
        static rsc_art art;
        std::string why;
        if (!make_fixture(1, &art, &f.bytes, &why, run_length) ||
            !write_bytes(f.resource.c_str(), f.bytes))
            std::fprintf(stderr, "cannot make the resource file: %s\n", why.c_str());
        char hex[SHA256_HEX_SIZE];
        sha256_hex(f.bytes.data(), f.bytes.size(), hex);
        // Extraction is given the digest it should expect, so the synthetic file is passed with
        // its own.
        f.digest = hex;
    }
    return f;
}

// The target is not cleared between iterations, so after the first extraction each one meets the
// folder left by the one before.
void BM_Extract(benchmark::State& state) {
    const bench_files& f = files(static_cast<int>(state.range(0)));
    std::string target = f.folder + "/assets";
    char msg[EXTRACT_MESSAGE_SIZE];
    for (auto _ : state) {
        if (!extract_assets_expecting(f.resource.c_str(), target.c_str(), true, f.digest.c_str(), msg,
                                      sizeof msg))
            state.SkipWithError(msg);
    }
}
BENCHMARK(BM_Extract)->Arg(1)->Arg(6)->ArgName("run_length")->Unit(benchmark::kMillisecond);

void BM_Sha256(benchmark::State& state) {
    const bench_files& f = files();
    char hex[SHA256_HEX_SIZE];
    for (auto _ : state) {
        sha256_hex(f.bytes.data(), f.bytes.size(), hex);
        benchmark::DoNotOptimize(hex);
    }
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

// The writer alone into a fresh folder, without the staging.
void BM_WriteFolder(benchmark::State& state) {
    const bench_files& f = files(static_cast<int>(state.range(0)));
    std::string target = f.folder + "/plain";
    char msg[EXTRACT_MESSAGE_SIZE];
    for (auto _ : state) {
        // Emptying the target happens with the clock stopped, so only the writing counts.
        state.PauseTiming();
        remove_tree(target.c_str());
        make_folder(target.c_str());
        state.ResumeTiming();
        // The reader is built anew for each pass so that no state carries over, and it works on
        // the bytes in memory, not on the resource file.
        rsc_reader r = {f.bytes.data(), f.bytes.size(), msg, sizeof msg, false};
        if (!write_assets_folder(&r, target.c_str())) state.SkipWithError(msg);
    }
}
BENCHMARK(BM_WriteFolder)->Arg(1)->Arg(6)->ArgName("run_length")->Unit(benchmark::kMillisecond);

void BM_EncodeTileGrid(benchmark::State& state) {
    // One tile set 4 sized grid of the noisiest art: every pixel random.
    std::vector<uint8_t> rgba(64 * 1360 * 4);
    uint32_t x = 1;
    // A linear congruential step with a fixed seed, so every run encodes the same picture. The top
    // byte is taken because the low bits of such a generator repeat quickly: the lowest just
    // alternates. The first step gives 1103527590, whose top byte is 65.
    for (auto& b : rgba) x = x * 1103515245 + 12345, b = static_cast<uint8_t>(x >> 24);
    for (auto _ : state) {
        int length = 0;
        uint8_t* png = png_encode_rgba(rgba.data(), 64, 1360, &length);
        benchmark::DoNotOptimize(png);
        png_free(png);
    }
}
BENCHMARK(BM_EncodeTileGrid)->Unit(benchmark::kMillisecond);

// Extracts once, untimed, into a folder of its own, so it does not depend on BM_Extract having
// run. The loop then times loading and freeing together.
void BM_LoadAssets(benchmark::State& state) {
    const bench_files& f = files(static_cast<int>(state.range(0)));
    std::string target = f.folder + "/loaded";
    char msg[EXTRACT_MESSAGE_SIZE];
    if (!extract_assets_expecting(f.resource.c_str(), target.c_str(), true, f.digest.c_str(), msg,
                                  sizeof msg)) {
        state.SkipWithError(msg);
        return;
    }
    for (auto _ : state) {
        asset_set* set = load_assets(target.c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
        if (!set) state.SkipWithError(msg);
        free_assets(set);
    }
}
BENCHMARK(BM_LoadAssets)->Arg(1)->Arg(6)->ArgName("run_length")->Unit(benchmark::kMillisecond);

}  // namespace
