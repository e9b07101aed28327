// Entry of the browser edition: the page's query string as the command line,
// the assets (the player's own, kept in the browser, or the open ones built
// into the page), the high scores in the browser's storage, and the game.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/command_line.h"
#include "app/demo_run.h"
#include "assets/assets.h"
#include "assets/extract.h"
#include "game/game.h"
#include "host/audio.h"
#include "host/host.h"
#include "web/web_host.h"

EM_JS(void, page_using_assets, (int own, int kept), { Module.page.usingAssets(own != 0, kept != 0); });
// touch.js's vibration: 0 a jump, 1 a hit.
EM_JS(void, page_feel, (int what), { Module.touch.feel(what); });

namespace {

// The live game as its hooks last saw it, for the tests' state line.
const game_state* live = nullptr;
int live_wait = -1;  // the tick wait's mode (0 play, 1 title), or 2 in a key wait

// The player's rise and energy at the last play frame, to tell a jump and a hit.
int8_t felt_dy = 0;
uint8_t felt_energy = 0, felt_level = 0;

void feel(const game_state* g) {
    const object* p = &g->objects[PLAYER_SLOT];
    if (g->level == felt_level) {
        if (p->dy < 0 && felt_dy >= 0) page_feel(0);
        if (p->energy < felt_energy) page_feel(1);
    }
    felt_dy = p->dy;
    felt_energy = p->energy;
    felt_level = g->level;
}

bool note_tick(game_state* g, int mode, void*) {
    live = g;
    live_wait = mode;
    if (mode == 0) feel(g);
    return false;
}

void note_key_wait(game_state* g, void*) {
    live = g;
    live_wait = 2;
}

char state_line[256];
char extract_message[EXTRACT_MESSAGE_SIZE];

// The player's own folder, kept in the browser's storage, when it is there
// and loads; else the open assets.
asset_set* load_chosen_assets() {
    char msg[LOAD_MESSAGE_SIZE];
    struct stat st;
    bool kept = stat(WEB_OWN_ASSETS, &st) == 0;
    if (kept) {
        asset_set* own = load_assets(WEB_OWN_ASSETS, LEVEL_TILE_SETS, msg, sizeof msg);
        if (own && check_asset_counts(own, msg, sizeof msg)) {
            page_using_assets(1, 1);
            return own;
        }
        free_assets(own);
        // Kept as they are: the player may choose the file again or let them go.
        char said[LOAD_MESSAGE_SIZE + 64];
        std::snprintf(said, sizeof said, "Your own assets do not load (%s); the open assets play.", msg);
        std::fprintf(stderr, "brimwald: %s\n", said);
        web_say(said);
    }
    page_using_assets(0, kept ? 1 : 0);
    asset_set* open = load_assets(WEB_OPEN_ASSETS, LEVEL_TILE_SETS, msg, sizeof msg);
    if (!open || !check_asset_counts(open, msg, sizeof msg)) {
        host_report_failure(msg);
        free_assets(open);
        return nullptr;
    }
    return open;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* web_debug_state() {
    if (!live) return "none";
    const object* p = &live->objects[PLAYER_SLOT];
    // The keys the game's keyboard holds, by their codes: "57+72", or "none".
    char keys[64] = "none";
    int used = 0;
    for (int code = 1; code < KEY_CODES && used < int(sizeof keys) - 5; code++)
        if (live->keyboard.down[code])
            used += std::snprintf(keys + used, sizeof keys - used, "%s%d", used ? "+" : "", code);
    std::snprintf(state_line, sizeof state_line,
                  "wait=%d level=%u x=%d y=%d lives=%u score=%d best=%d second=%d keys=%s mode=%s fps=%u",
                  live_wait, live->level, p->x, p->y, live->lives, live->score, live->high_scores[0].score,
                  live->high_scores[1].score, keys, live->original ? "original" : "improved",
                  live->pacer.fps);
    return state_line;
}

EMSCRIPTEN_KEEPALIVE void web_quit() { web_push_quit(); }

// For the tests: the tune plays from its start, as the game would play it.
EMSCRIPTEN_KEEPALIVE void web_play_tune(int tune) {
    tone tones[HOST_MAX_TONES];
    int n = tune_tones(tune, tones);
    audio_play(tones, n, 1);
}

// What the touch controls offer: -1 before the game, 0 play, 1 the title,
// 2 a screen waiting for a key, 3 the name entry.
EMSCRIPTEN_KEEPALIVE int web_touch_screen() {
    if (!live) return -1;
    return live_wait == 2 && live->entry_open ? 3 : live_wait;
}

EMSCRIPTEN_KEEPALIVE const char* web_extract(const char* path, int* ok) {
    char msg[EXTRACT_MESSAGE_SIZE];
    *ok = extract_assets(path, WEB_OWN_ASSETS, true, msg, sizeof msg) ? 1 : 0;
    if (*ok)
        std::snprintf(extract_message, sizeof extract_message, "wrote your own assets; they play from now on.");
    else
        std::snprintf(extract_message, sizeof extract_message, "%s", msg);
    return extract_message;
}

}  // extern "C"

int main(int argc, char** argv) {
    game_command_line cl;
    // The page has no folders to name, nothing to extract, no window to size,
    // no terminal for --help and no level author's folder to start in; the
    // browser keeps no settings file. Recordings come from the page's own
    // buttons (recordings.js), which say where the file is; the page shows
    // a verification's table rather than writing it, and times nothing.
    if (!parse_game_command_line(argc, argv, &cl) || cl.extract || cl.assets_dir || cl.help || cl.version ||
        cl.fullscreen != -1 || cl.window_w != 0 || cl.integer_scaling || cl.level != 0 || cl.at ||
        cl.levelstat_path || cl.demo_mode == DEMO_TIMEDEMO) {
        host_report_failure(GAME_USAGE);
        return 2;
    }
    // Screenshots are made here before the download hands them over.
    mkdir("/shots", 0755);
    chdir("/shots");

    asset_set* set = load_chosen_assets();
    if (!set) return 1;
    char msg[LOAD_MESSAGE_SIZE];
    if (cl.demo_mode != 0) {
        if (!open_recording(cl.demo_path, set, msg, sizeof msg) ||
            (cl.demo_mode == DEMO_PLAY && !host_open("Brimwald", msg, sizeof msg))) {
            host_report_failure(msg);
            return 1;
        }
        std::exit(play_recording(set, cl.demo_mode));
    }
    if (!host_open("Brimwald", msg, sizeof msg)) {
        host_report_failure(msg);
        return 1;
    }
    game_options options = {};
    options.seed = (uint32_t)std::time(nullptr);
    options.score_path = WEB_SCORE_PATH;
    options.key_repeat = 1;
    options.original = cl.original ? 1 : 0;
    options.smooth = 1;
    options.smooth_stepping = 1;
    options.fps = cl.fps;
    options.no_sound = cl.no_sound ? 1 : 0;
    options.tick_hook = note_tick;
    options.key_hook = note_key_wait;
    int status = cl.record_path ? record_game(set, &options, cl.record_path) : run_game(set, &options);
    // The page learns of the end through the runtime's exit (Module.onExit).
    std::exit(status);
}
