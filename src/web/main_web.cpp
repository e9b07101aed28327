// Entry of the browser edition: the page's query string as the command line,
// the settings kept in the browser as brimwald.ini, the assets (the player's
// own, kept in the browser, or the open ones built into the page), the high
// scores in the browser's storage, and the game.
#include <emscripten.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/command_line.h"
#include "app/settings_file.h"
#include "app/demo_run.h"
#include "assets/assets.h"
#include "assets/extract.h"
#include "assets/files.h"
#include "game/clock.h"
#include "game/game.h"
#include "game/save.h"
#include "game/state_keys.h"
#include "game/tunes.h"
#include "host/audio.h"
#include "host/host.h"
#include "host/platform.h"
#include "render/text.h"
#include "web/web_host.h"

EM_JS(void, page_using_assets, (int own, int kept), { Module.page.usingAssets(own != 0, kept != 0); });
EM_JS(void, page_scene, (int wait), { Module.page.scene(wait); });
EM_JS(void, page_integer_scaling, (int on), { Module.page.integerScaling(on != 0); });
EM_JS(void, page_notice, (const char* text), { Module.page.stats.notices.push(UTF8ToString(text)); });
// touch.js's vibration: 0 a jump, 1 a hit.
EM_JS(void, page_feel, (int what), { Module.touch.feel(what); });

namespace {

// ---- the query string -------------------------------------------------------

// The words a page's address may carry, as the command line's options. Any
// other word (a mail tool's or a social site's tag) is passed over: a shared
// link always starts.
struct query_word {
    const char* name;
    const char* option;
    bool takes_value;
    const char* expected;  // what a value that cannot be used should have been
};

constexpr query_word QUERY_WORDS[] = {
    {"original", "--original", false, "nothing, on or off"},
    {"fps", "--fps", true, "a whole number from 10 to 500"},
    {"no-sound", "--no-sound", false, "nothing, on or off"},
    {"integer-scaling", "--integer-scaling", false, "nothing, on or off"},
};

// What the query asked for this run; the kept settings are not changed by it.
struct query_choice {
    int8_t original = -1, sound = -1, integer_scaling = -1;  // -1: not asked
    int32_t fps = 0;
};

// "", 1, on, true, yes and their opposites; -1 for anything else.
int switch_value(const char* value) {
    constexpr const char* ON[] = {"", "1", "on", "true", "yes"};
    constexpr const char* OFF[] = {"0", "off", "false", "no"};
    for (const char* w : ON)
        if (strcasecmp(value, w) == 0) return 1;
    for (const char* w : OFF)
        if (strcasecmp(value, w) == 0) return 0;
    return -1;
}

// `words` are the query's pairs as "name=value", which the page passes as
// the program's arguments. A word's option goes through the command line's
// own parser; a value it refuses leaves the default and is named on the page.
query_choice read_query(int count, char** words) {
    query_choice q;
    char passed[200] = "", refused[400] = "";
    for (int i = 0; i < count; i++) {
        const char* word = words[i] + 1;  // after its "?"
        const char* equals = std::strchr(word, '=');
        size_t name_length = equals ? size_t(equals - word) : std::strlen(word);
        const char* value = equals ? equals + 1 : "";
        const query_word* known = nullptr;
        for (const query_word& w : QUERY_WORDS)
            if (std::strlen(w.name) == name_length && std::strncmp(w.name, word, name_length) == 0) known = &w;
        if (!known) {
            size_t at = std::strlen(passed);
            if (at + 4 < sizeof passed)
                std::snprintf(passed + at, sizeof passed - at, "%s%.*s", at ? ", " : "", int(name_length), word);
            continue;
        }
        game_command_line cl;
        char option[32], argument[32];
        std::snprintf(option, sizeof option, "%s", known->option);
        std::snprintf(argument, sizeof argument, "%.31s", value);
        char program[] = "brimwald";
        char* argv[] = {program, option, argument, nullptr};
        int on = known->takes_value ? 1 : switch_value(value);
        bool used = on >= 0 && (std::strlen(value) < sizeof argument || !known->takes_value) &&
                    parse_game_command_line(known->takes_value ? 3 : 2, argv, &cl);
        if (!used) {
            size_t at = std::strlen(refused);
            if (at + 4 < sizeof refused)
                std::snprintf(refused + at, sizeof refused - at, "%s?%s=%.24s%s (%s)", at ? "; " : "", known->name,
                              value, std::strlen(value) > 24 ? "..." : "", known->expected);
            continue;
        }
        // The command line has no opposites: "=off" asks for this run without it.
        if (known->takes_value)
            q.fps = cl.fps;
        else if (cl.original)
            q.original = int8_t(on);
        else if (cl.no_sound)
            q.sound = int8_t(!on);
        else if (cl.integer_scaling)
            q.integer_scaling = int8_t(on);
    }
    if (passed[0]) std::printf("brimwald: the page passes over these words of its address: %s\n", passed);
    if (refused[0]) {
        char said[512];
        std::snprintf(said, sizeof said, "Cannot use %s: the game plays with the default.", refused);
        web_say(said);
    }
    return q;
}

// ---- the settings, kept in the browser's storage as brimwald.ini -------------

settings_store store;
settings run;  // the kept settings with the query's over them

// The panel's changes of the game's own settings, for the game's next tick.
bool run_changed = false;
// A recording holds only what the host hands the game: a panel change of
// what plays would make its playback go another way, so it waits for the
// next game (the timer, which only draws, still follows at once).
bool recording = false;

void bind_keys(const settings* s) {
    uint8_t codes[ACTION_COUNT];
    for (int a = 0; a < ACTION_COUNT; a++) codes[a] = action_code(a);
    host_bind_keys(s->keys, codes, ACTION_COUNT);
}

struct first_complaint {
    char sentence[256];
};

void keep_first(int, const char* sentence, void* user) {
    first_complaint* c = static_cast<first_complaint*>(user);
    if (!c->sentence[0]) std::snprintf(c->sentence, sizeof c->sentence, "%s", sentence);
}

char panel_text[SETTINGS_TEXT_SIZE];
char panel_said[300];

// ---- the live game ------------------------------------------------------------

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

// The page hears of each new screen: 0 play, 1 the title, 2 a screen
// waiting for a key, 3 the name entry.
int live_screen = -1;

// The notices shown, for the tests: each as it begins, not again while the
// same one is shown afresh (the title's offer is, at every poll).
char noticed[NOTICE_SIZE];
int32_t noticed_at;

void note_notice(const game_state* g) {
    if (!g->notice_text[0] || g->notice_time == noticed_at) return;
    bool again = std::strcmp(g->notice_text, noticed) == 0 && uint32_t(g->notice_time - noticed_at) < NOTICE_MS;
    noticed_at = g->notice_time;
    if (again) return;
    std::memcpy(noticed, g->notice_text, sizeof noticed);
    page_notice(noticed);
}

void note_wait(const game_state* g, int wait) {
    note_notice(g);
    live_wait = wait;
    int screen = wait == 2 && g->entry_open ? 3 : wait;
    if (screen != live_screen) page_scene(screen);
    live_screen = screen;
}

// The panel changes the game's settings between its frames, as its own keys
// do; those keys tell the settings through the hook, the panel needs not.
void apply_run(game_state* g) {
    run_changed = false;
    g->timer = run.timer;
    if (recording) return;
    if (g->original != run.original) {
        g->original = run.original;
        audio_set_soft(!g->original);
    }
    if (g->pacer.fps != uint32_t(run.fps)) set_frame_rate(g, uint32_t(run.fps));
    g->smooth = run.smooth;
    if (g->sound_on != run.sound) {
        g->sound_on = run.sound;
        if (!g->sound_on) stop_sound(g);
    }
}

bool note_tick(game_state* g, int mode, void*) {
    live = g;
    note_wait(g, mode);
    if (mode == 0) feel(g);
    if (run_changed) apply_run(g);
    return false;
}

void note_key_wait(game_state* g, void*) {
    live = g;
    note_wait(g, 2);
}

// The game's keys (F6, F8, F9, Ctrl+S) change the kept settings as on the
// desktop, and this run's with them.
void setting_changed(const game_state* g, int setting, void* user) {
    setting_changed_in_play(g, setting, user);
    run.original = g->original;
    run.fps = int32_t(g->pacer.fps);
    run.smooth = g->smooth;
    run.sound = g->sound_on;
    run.timer = g->timer;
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

// The clock is read past the host's calls, which a recording keeps in order.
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
                  "wait=%d level=%u x=%d y=%d lives=%u score=%d best=%d second=%d keys=%s sound=%s ms=%u "
                  "mode=%s fps=%u",
                  live_wait, live->level, p->x, p->y, live->lives, live->score, live->high_scores[0].score,
                  live->high_scores[1].score, keys, live->sound_on ? "on" : "off", platform_ticks(),
                  live->original ? "original" : "improved", live->pacer.fps);
    return state_line;
}

// The kept settings as the file holds them, for the page's settings panel.
EMSCRIPTEN_KEEPALIVE const char* web_settings_text() {
    format_settings(&store.stored, panel_text, sizeof panel_text);
    return panel_text;
}

// The panel's change of one setting, read as the file's line "NAME = VALUE"
// would be: taken and applied, or refused with the sentence returned (empty
// when it was taken).
EMSCRIPTEN_KEEPALIVE const char* web_change_setting(const char* name, const char* value) {
    char line[SETTINGS_MAX_LINE + 1];
    int n = std::snprintf(line, sizeof line, "%s = %s\n", name, value);
    settings changed = store.stored;
    first_complaint said = {};
    if (n < 0 || size_t(n) >= sizeof line)
        std::snprintf(said.sentence, sizeof said.sentence, "%s: too long a value", name);
    else
        parse_settings(line, size_t(n), &changed, keep_first, &said);
    // A key another action has is refused whole: the file's reading would
    // send the action back to its default, losing the key it had.
    if (said.sentence[0]) {
        std::snprintf(panel_said, sizeof panel_said, "%s.", said.sentence);
        return panel_said;
    }
    settings before = store.stored;
    store.stored = changed;
    // The page writes the file: a synced write here would sleep, and a call
    // from the page must not.
    if (changed.original != before.original) run.original = changed.original;
    if (changed.fps != before.fps) run.fps = changed.fps;
    if (changed.smooth != before.smooth) run.smooth = changed.smooth;
    if (changed.sound != before.sound) run.sound = changed.sound;
    if (changed.timer != before.timer) run.timer = changed.timer;
    if (changed.integer_scaling != before.integer_scaling) {
        run.integer_scaling = changed.integer_scaling;
        page_integer_scaling(run.integer_scaling);
    }
    run_changed = true;
    std::memcpy(run.keys, changed.keys, sizeof run.keys);
    bind_keys(&run);
    return "";
}

// A key's name in the settings file, or "" for one the game keeps for itself.
EMSCRIPTEN_KEEPALIVE const char* web_key_name(int usage) {
    const char* name = key_name(uint16_t(usage));
    return name ? name : "";
}

EMSCRIPTEN_KEEPALIVE void web_quit() { web_push_quit(); }

// For the tests: the tune plays from its start, as the game would play it.
EMSCRIPTEN_KEEPALIVE void web_play_tune(int tune) {
    tone tones[HOST_MAX_TONES];
    int n = tune_tones(tune, tones);
    audio_play(tones, n, 1);
}

// Called by the page when it is hidden for good (pagehide): the newest play
// frame is kept to continue, as a quit in play keeps it.
// Changed from the quit's synced write: here a sync sleeps until the
// browser's storage has the file, and a call from the page must not sleep
// (it returned before the file was even renamed, and the page went away
// without it). The page stores the file itself once this returns.
EMSCRIPTEN_KEEPALIVE void web_keep_game() {
    static uint8_t bytes[SAVE_MAX_BYTES];
    size_t n = live ? state_kept_game(live, bytes, sizeof bytes) : 0;
    char path[PATH_SIZE], temporary[PATH_SIZE + 8];
    if (n == 0 || !save_path_beside(WEB_SCORE_PATH, CONTINUE_NAME, path, sizeof path)) return;
    // Written beside and renamed: a failed write must not lose the game kept before.
    std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    if (!write_file(temporary, bytes, n) || !rename_path(temporary, path)) {
        std::fprintf(stderr, "brimwald: The game was not kept in %s: %s.\n", path, std::strerror(errno));
        remove_file(temporary);
    }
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
    // The page has no folders to name, nothing to extract, no window to size,
    // no terminal for --help and no level author's folder to start in: its
    // address offers only the words of QUERY_WORDS, each passed as
    // "?name=value". The page's own options follow them: recordings come
    // from its buttons (recordings.js), which say where the file is; the page
    // shows a verification's table rather than writing it, and times nothing.
    int words = 0;
    while (1 + words < argc && argv[1 + words][0] == '?') words++;
    query_choice q = read_query(words, argv + 1);
    char program[] = "brimwald";
    argv[words] = program;
    game_command_line cl;
    if (!parse_game_command_line(argc - words, argv + words, &cl) || cl.extract || cl.assets_dir || cl.help ||
        cl.version || cl.fullscreen != -1 || cl.window_w != 0 || cl.integer_scaling || cl.level != 0 || cl.at ||
        cl.levelstat_path || cl.demo_mode == DEMO_TIMEDEMO) {
        host_report_failure(GAME_USAGE);
        return 2;
    }
    std::snprintf(store.path, sizeof store.path, "%s", WEB_SETTINGS_PATH);
    load_settings_file(&store);
    run = store.stored;
    if (q.original >= 0) run.original = uint8_t(q.original);
    if (q.fps != 0) run.fps = q.fps;
    if (q.sound >= 0) run.sound = uint8_t(q.sound);
    if (q.integer_scaling >= 0) run.integer_scaling = uint8_t(q.integer_scaling);
    page_integer_scaling(run.integer_scaling);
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
    options.original = run.original;
    options.smooth = run.smooth;
    options.timer = run.timer;
    options.smooth_stepping = 1;
    options.fps = run.fps;
    options.no_sound = run.sound ? 0 : 1;
    options.setting_hook = setting_changed;
    options.setting_user = &store;
    bind_keys(&run);
    options.tick_hook = note_tick;
    options.key_hook = note_key_wait;
    recording = cl.record_path != nullptr;
    int status = cl.record_path ? record_game(set, &options, cl.record_path) : run_game(set, &options);
    // The page learns of the end through the runtime's exit (Module.onExit).
    std::exit(status);
}
