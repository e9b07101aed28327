// first_frame ASSETS OUT [--original]: runs the game on virtual time until its
// first present and writes that picture as raw RGBA bytes (320 by 200), for
// the browser edition's tests to hold the page's canvas against.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "game/game.h"
#include "host/host.h"

namespace {

// The game's clock is this counter, which moves only when the game sleeps, so no real time passes
// into the picture. main loads the assets, installs a backend without input and starts the game;
// the first present then calls write_and_end, which ends the process from inside run_game.
uint32_t now_ms = 0;
const char* out_path = nullptr;

void write_and_end(void*, const uint8_t* page, const palette* pal) {
    static uint8_t rgba[SCREEN_W * SCREEN_H * 4];
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++) {
        const uint8_t* c = pal->rgb[page[i]];
        rgba[4 * i] = c[0], rgba[4 * i + 1] = c[1], rgba[4 * i + 2] = c[2], rgba[4 * i + 3] = 255;
    }
    std::FILE* f = std::fopen(out_path, "wb");
    bool ok = f && std::fwrite(rgba, 1, sizeof rgba, f) == sizeof rgba;
    // fclose comes before ok in the chain so that the file is closed even after a short write, and
    // a failed flush counts as an error.
    ok = f && std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "first_frame: cannot write %s\n", out_path);
    // _Exit flushes no stdio buffers, so the file must be closed by now.
    std::_Exit(ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--original") != 0)) {
        std::fputs("usage: first_frame ASSETS OUT [--original]\n", stderr);
        return 2;
    }
    out_path = argv[2];
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(argv[1], LEVEL_TILE_SETS, msg, sizeof msg);
    if (!set || !check_asset_counts(set, msg, sizeof msg)) {
        std::fprintf(stderr, "first_frame: %s\n", msg);
        return 1;
    }
    static const host_backend backend = {
        nullptr,
        [](void*) { return now_ms; },
        [](void*, uint32_t ms) { now_ms += ms; },
        [](void*, host_event*) { return false; },
        write_and_end,
        nullptr,
        nullptr,
        HOST_EVERY_PRESENT,
    };
    host_use_backend(&backend);
    game_options options = {};
    // A fixed seed keeps chance from changing the picture between runs.
    options.seed = 1;
    options.score_path = "/nonexistent/score.dat";
    options.key_repeat = 1;
    options.original = argc == 4 ? 1 : 0;
    options.smooth = 1;
    options.smooth_stepping = 1;
    run_game(set, &options);
}
