// The start-up of both programs: command line, extraction, loading, the window,
// and the hand-over to the game or the viewer.
#include "app/startup.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_messagebox.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_version.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/command_line.h"
#include "app/demo_run.h"
#include "app/level_report.h"
#include "app/locate.h"
#include "app/present_count.h"
#include "app/settings_file.h"
#include "app/viewer.h"
#include "assets/assets.h"
#include "assets/extract.h"
#include "assets/files.h"
#include "base/error_log.h"
#include "game/game.h"
#include "game/level_check.h"
#include "game/reach.h"
#include "host/host.h"
#include "render/render.h"

namespace {

// Set by start_output: standard error leads nowhere a player sees.
bool output_unseen = false;

// A rejected command line from a shortcut would otherwise end in silence:
// the usage line, as printed, in a message box (the tests' dummy video
// driver shows none, as for every start-up failure).
void show_usage_if_unseen(const char* usage) {
    if (!output_unseen) return;
    const char* driver = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    if (driver && std::strcmp(driver, "dummy") == 0) return;
    char line[256];
    std::snprintf(line, sizeof line, "%s", usage);
    line[std::strcspn(line, "\n")] = 0;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brimwald", line, nullptr);
}

}  // namespace

// Extraction runs without SDL: no window, no message box.
int run_extraction_expecting(const game_command_line* cl, const char* expected_hex) {
    char found[512];
    char beside[512];
    const char* resource = cl->resource_path;
    if (resource) {
        // A folder named with --assets needs nothing derived.
        if (!assets_folder_beside(resource, beside, sizeof beside) && !cl->assets_dir) {
            print_error("brimwald: %s: the path is too long\n", resource);
            return 1;
        }
    } else if (find_resource_file(found, sizeof found, beside, sizeof beside)) {
        resource = found;
    } else {
        print_error("brimwald: There is no TORVEN.RSC here, in orig/, beside the program or up to two folders "
                    "above it. Name it: --extract PATH\n");
        return 1;
    }
    const char* out = cl->assets_dir ? cl->assets_dir : beside;
    char msg[EXTRACT_MESSAGE_SIZE];
    if (!extract_assets_expecting(resource, out, cl->force, expected_hex, msg, sizeof msg)) {
        print_error("brimwald: %s\n", msg);
        return 1;
    }
    std::printf("brimwald: wrote %s\n", out);
    return 0;
}

namespace {

constexpr const char* SCORE_FILE = "score.dat";


// Both programs' window, with the icon drawn from their asset set.
bool open_window(const asset_set* set, const char* title, const host_window_choice* choice, char* msg,
                 size_t size) {
    static uint32_t icon[WINDOW_ICON_SIDE * WINDOW_ICON_SIDE];
    if (set && window_icon(set, icon, WINDOW_ICON_SIDE)) host_set_icon(icon, WINDOW_ICON_SIDE);
    return host_open_window(title, choice, msg, size);
}

}  // namespace

const char* score_file_path(bool user_folder, char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s", SCORE_FILE);
    if (!user_folder) return buffer;
    char* folder = SDL_GetPrefPath(nullptr, "brimwald");
    if (!folder) {
        print_error("brimwald: there is no folder for your data (%s); the scores stay in %s in the current folder\n",
                     SDL_GetError(), SCORE_FILE);
        return buffer;
    }
    int n = std::snprintf(buffer, size, "%s%s", folder, SCORE_FILE);
    if (n < 0 || size_t(n) >= size) {
        print_error("brimwald: the data folder %s is too long a path; the scores stay in %s in the current folder\n",
                     folder, SCORE_FILE);
        std::snprintf(buffer, size, "%s", SCORE_FILE);
    }
    SDL_free(folder);
    return buffer;
}

namespace {

// A place that kills at once, or that the player never leaves alive, is
// refused like a place past the width: such a game would only show a death.
bool place_lets_the_player_live(const asset_set* set, int level, int column, int row, entry_point entry, char* msg,
                                size_t size) {
    auto view = std::make_unique<level_view>();
    auto work = std::make_unique<reach_search>();
    view_level(set, level, view.get());
    int tc = 0, tr = 0;
    switch (judge_place(view.get(), level, entry.x, entry.y, work.get(), &tc, &tr)) {
    case PLACE_IN_WALL:
        std::snprintf(msg, size, "--at %d,%d stands the player inside the solid tile at column %d, row %d of level %d.",
                      column, row, tc, tr, level);
        return false;
    case PLACE_FALLS_OUT:
        std::snprintf(msg, size, "--at %d,%d has no floor below it on level %d: the player falls out of the map.",
                      column, row, level);
        return false;
    case PLACE_IN_DEADLY:
        std::snprintf(msg, size, "--at %d,%d stands the player on the deadly tile at column %d, row %d of level %d.",
                      column, row, tc, tr, level);
        return false;
    case PLACE_DEADLY_EVERY_WAY:
        std::snprintf(msg, size,
                      "--at %d,%d drops the player into the deadly tile at column %d, row %d of level %d, with no way "
                      "out.",
                      column, row, tc, tr, level);
        return false;
    case PLACE_PAST_WIDTH:  // refused before, with the map's columns
    case PLACE_STANDS:
    case PLACE_STEERS_CLEAR:
        return true;
    }
    return true;
}

}  // namespace

bool choose_start(const game_command_line* cl, const asset_set* set, game_options* options, char* msg,
                  size_t size) {
    if (cl->level == 0) return true;
    int width = set->levels[cl->level - 1].width;
    entry_point entry;
    if (cl->at) {
        if (cl->at_column >= width) {
            std::snprintf(msg, size, "--at %d,%d lies past level %d, which has %d columns (0 to %d).",
                          int(cl->at_column), int(cl->at_row), int(cl->level), width, width - 1);
            return false;
        }
        // The feet in that tile row; the player falls from there if nothing holds it.
        entry = {int16_t(2 * cl->at_column), int16_t(16 * cl->at_row - 4), POSE_STAND_RIGHT};
        if (!place_lets_the_player_live(set, int(cl->level), cl->at_column, cl->at_row, entry, msg, size))
            return false;
    } else if (!level_start_entry(set, cl->level, &entry)) {
        std::snprintf(msg, size, "level %d has no ground at its left edge and no warp into it; name a place with --at C,R.",
                      int(cl->level));
        return false;
    }
    options->start_level = uint8_t(cl->level);
    options->start_entry = entry;
    options->scores_read_only = 1;
    return true;
}

namespace {

#ifndef BRIMWALD_VERSION
#define BRIMWALD_VERSION "unknown"
#endif

void print_version(const char* program) {
    int sdl = SDL_GetVersion();
    std::printf("%s %s, SDL %d.%d.%d\n", program, BRIMWALD_VERSION, SDL_VERSIONNUM_MAJOR(sdl),
                SDL_VERSIONNUM_MINOR(sdl), SDL_VERSIONNUM_MICRO(sdl));
}

settings_store store;

// The file's settings with the command line's over them, for this run only.
settings settings_for_run(const game_command_line* cl) {
    store = {};
    if (!cl->no_settings) {
        char msg[256];
        if (!settings_file_path(store.path, sizeof store.path, msg, sizeof msg))
            print_error("brimwald: %s; the settings are not kept\n", msg);
    }
    load_settings_file(&store);
    settings run = store.stored;
    if (cl->original) run.original = 1;
    if (cl->fps != 0) run.fps = cl->fps;
    if (cl->fullscreen >= 0) run.fullscreen = uint8_t(cl->fullscreen);
    if (cl->window_w != 0) {
        run.window_w = cl->window_w;
        run.window_h = cl->window_h;
    }
    if (cl->no_sound) run.sound = 0;
    if (cl->integer_scaling) run.integer_scaling = 1;
    return run;
}

// The assets folder loaded and checked against the game's needs; null after
// reporting why not (on standard error only when no window is to open).
asset_set* load_checked_assets(const game_command_line* cl, bool window) {
    const char* folder = cl->assets_dir ? cl->assets_dir : find_assets();
    if (!folder) return nullptr;
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(folder, LEVEL_TILE_SETS, msg, sizeof msg);
    if (set && check_asset_counts(set, msg, sizeof msg)) return set;
    if (window)
        host_report_failure(msg);
    else
        print_error("brimwald: %s\n", msg);
    free_assets(set);
    return nullptr;
}

// --play, --verify and --timedemo: the recording's header says how to play.
int run_playback(const game_command_line* cl) {
    bool window = cl->demo_mode != DEMO_VERIFY;
    asset_set* set = load_checked_assets(cl, window);
    if (!set) return 1;
    char msg[LOAD_MESSAGE_SIZE];
    bool ok = open_recording(cl->demo_path, set, msg, sizeof msg);
    if (ok && window) {
        // Every frame drawn and presented, on no screen.
        if (cl->demo_mode == DEMO_TIMEDEMO) SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
        // The window as the command line asks, never as the settings file says.
        host_window_choice choice = {cl->window_w, cl->window_h, 0, uint8_t(cl->fullscreen > 0),
                                     uint8_t(cl->integer_scaling)};
        ok = open_window(set, "Brimwald", &choice, msg, sizeof msg);
    }
    if (!ok) {
        if (window)
            host_report_failure(msg);
        else
            print_error("brimwald: %s\n", msg);
        free_assets(set);
        return 1;
    }
    int status = play_recording(set, cl->demo_mode, cl->levelstat_path);
    if (window) host_teardown();
    free_assets(set);
    return status;
}

// The one end of a game the player played, in this order: the recording's
// end (written as the game quit), the presents' count, the settings the
// window's last size changed, then the window and the sound.
int end_program(int status, asset_set* set) {
    finish_present_count();
    if (store.path[0]) store_window_at_exit(&store);
    host_teardown();
    free_assets(set);
    return status;
}

int run_game_program(int argc, char** argv, bool user_scores, const char* expected_hex) {
    game_command_line cl;
    if (!parse_game_command_line(argc, argv, &cl)) {
        print_error("%s", GAME_USAGE);
        show_usage_if_unseen(GAME_USAGE);
        return 2;
    }
    if (cl.help) {
        print_help(stdout, GAME_HELP_USAGE, GAME_HELP, GAME_HELP_LINES);
        return 0;
    }
    if (cl.version) {
        print_version("brimwald");
        return 0;
    }
    if (cl.extract) return run_extraction_expecting(&cl, expected_hex);
    // A playback takes everything from its recording: no settings are read or written.
    if (cl.demo_mode != 0) return run_playback(&cl);
    settings run = settings_for_run(&cl);

    asset_set* set = load_checked_assets(&cl, true);
    if (!set) return 1;
    char msg[LOAD_MESSAGE_SIZE];
    host_window_choice window = {run.window_w, run.window_h, run.display, run.fullscreen, run.integer_scaling};
    game_options options = {};
    if (!choose_start(&cl, set, &options, msg, sizeof msg) || !open_window(set, "Brimwald", &window, msg, sizeof msg)) {
        host_report_failure(msg);
        free_assets(set);
        return 1;
    }
    if (store.path[0]) watch_window(&store);
    uint8_t codes[ACTION_COUNT];
    for (int a = 0; a < ACTION_COUNT; a++) codes[a] = action_code(a);
    host_bind_keys(run.keys, codes, ACTION_COUNT);

    options.seed = (uint32_t)std::time(nullptr);
    static char score_path[512];
    options.score_path = score_file_path(user_scores, score_path, sizeof score_path);
    options.key_repeat = 1;
    options.original = run.original;
    options.smooth = run.smooth;
    options.timer = run.timer;
    options.smooth_stepping = 1;
    options.fps = run.fps;
    options.continue_game = cl.continue_game;
    options.no_sound = run.sound ? 0 : 1;
    if (store.path[0]) {
        options.setting_hook = setting_changed_in_play;
        options.setting_user = &store;
    }
    count_presents_if_asked();
    // A file-size limit must fail the score file's write, not end the game.
    ignore_file_size_signal();
    int status = cl.record_path ? record_game(set, &options, cl.record_path, cl.levelstat_path)
                                : run_game(set, &options);
    return end_program(status, set);
}

}  // namespace

int game_main(int argc, char** argv) {
    return run_game_program(argc, argv, false, RSC_EXPECTED_SHA256);
}

int game_main_user_scores(int argc, char** argv) {
    return run_game_program(argc, argv, true, RSC_EXPECTED_SHA256);
}

int game_main_expecting(int argc, char** argv, bool user_scores, const char* expected_hex) {
    return run_game_program(argc, argv, user_scores, expected_hex);
}

#ifdef _WIN32
namespace {

constexpr size_t LOG_LIMIT = 65536;

// A handle that leads nowhere: a GUI program started from a console gets none.
bool missing(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
}

}  // namespace

void start_output(const char* log_name) {
    // Output already sent to a file or a pipe stays there.
    bool no_out = missing(STD_OUTPUT_HANDLE);
    bool no_err = missing(STD_ERROR_HANDLE);
    if ((no_out || no_err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (no_out) std::freopen("CONOUT$", "w", stdout);
        if (no_err) std::freopen("CONOUT$", "w", stderr);
        no_err = false;
    }
    output_unseen = no_err;
    char* folder = SDL_GetPrefPath(nullptr, "brimwald");
    if (!folder) return;
    char path[512];
    int n = std::snprintf(path, sizeof path, "%s%s", folder, log_name);
    SDL_free(folder);
    if (n > 0 && size_t(n) < sizeof path) open_error_log(path, LOG_LIMIT);
}
#else
void start_output(const char*) {}
#endif

int viewer_main(int argc, char** argv) {
    viewer_command_line cl;
    if (!parse_viewer_command_line(argc, argv, &cl)) {
        print_error(VIEWER_USAGE, LEVEL_COUNT);
        char usage[128];
        std::snprintf(usage, sizeof usage, VIEWER_USAGE, LEVEL_COUNT);
        show_usage_if_unseen(usage);
        return 2;
    }
    if (cl.help) {
        char usage[128];
        std::snprintf(usage, sizeof usage, VIEWER_USAGE, LEVEL_COUNT);
        print_help(stdout, usage, VIEWER_HELP, VIEWER_HELP_LINES);
        return 0;
    }
    if (cl.version) {
        print_version("brimwald_view");
        return 0;
    }
    const char* folder = cl.assets_dir ? cl.assets_dir : find_assets();
    if (!folder) return 1;
    if (cl.check) return report_levels(folder, cl.levels != 0 ? cl.levels : (1u << LEVEL_COUNT) - 1, stdout);
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(folder, LEVEL_TILE_SETS, msg, sizeof msg);
    viewer_state v = {};
    // A folder that does not load yet is still shown and followed: the
    // author mends it with the viewer open. Deliberately unlike the game,
    // which cannot start on it.
    if (!set) {
        // A folder that is not there at all has nothing to follow.
        if (path_kind(folder) != PATH_FOLDER) {
            host_report_failure(msg);
            return 1;
        }
        print_error("brimwald: %s\n", msg);
        std::snprintf(v.problem, sizeof v.problem, "%s", msg);
    }
    const host_window_choice any_window = {};
    if (!open_window(set, "Brimwald: levels", &any_window, msg, sizeof msg)) {
        host_report_failure(msg);
        free_assets(set);
        return 1;
    }
    v.level_index = cl.level_index;
    v.folder = folder;
    run_viewer(&v, set);
    host_teardown();
    free_assets(set);
    return 0;
}
