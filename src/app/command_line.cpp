// Parsing the command lines of the game and of the level viewer.
#include "app/command_line.h"

#include <cstring>

#include "app/demo_run.h"
#include "assets/assets.h"
#include "base/settings.h"

// Rows print in this order, and the parser never reads them: a new option needs a row here and a
// branch in parse_game_command_line. The third member is given for --fps alone; the rows that omit
// it get null, so print_help adds no range to them.
const help_line GAME_HELP[] = {
    {"--original", "start in ORIGINAL mode, the DOS game's timing and drawing"},
    {"--fps N", "frames a second of IMPROVED drawing", "fps"},
    {"--assets DIR", "the assets folder to play (or, with --extract, to write)"},
    {"--extract [RSC]", "write the assets folder from TORVEN.RSC and exit"},
    {"--force", "with --extract, replace an assets folder that is there"},
    {"--level N", "start on level N (1 to 20), no title, no high scores"},
    {"--at C,R", "with --level, start at tile column C, feet in tile row R"},
    {"--continue", "go on from the game kept when the last one quit (IMPROVED mode)"},
    {"--fullscreen", "start in fullscreen"},
    {"--window WxH", "start in a window of W by H pixels"},
    {"--scale N", "start in a window N times 320x200, in its 4:3 shape (1 to 16)"},
    {"--integer-scaling", "in fullscreen, only whole multiples of the picture, with black borders"},
    {"--no-sound", "start with the sound off (Ctrl+S turns it on)"},
    {"--no-settings", "start with the default settings and write no settings file"},
    {"--record FILE", "play as usual and write a recording of the game to FILE"},
    {"--play FILE", "play a recording in the window at its own pace; Escape ends it"},
    {"--verify FILE", "play a recording with no window, check it and print where it ends"},
    {"--timedemo FILE", "play a recording, every frame presented, and print frames a second"},
    {"--levelstat OUT", "with --record or --verify, write the level statistics to OUT"},
    {"--help", "show this help and exit"},
    {"--version", "show the program's version and SDL's and exit"},
};
// Counted here because the header declares the array without a size, so no other file can take its
// sizeof.
const int GAME_HELP_LINES = int(sizeof GAME_HELP / sizeof GAME_HELP[0]);

const help_line VIEWER_HELP[] = {
    {"--assets DIR", "the assets folder to view"},
    {"LEVEL", "the level to show, 1 to 20; with --check, one to check"},
    {"--check", "report what the fixed tables meet on the maps, and exit"},
    {"--help", "show this help and exit"},
    {"--version", "show the program's version and SDL's and exit"},
};
const int VIEWER_HELP_LINES = int(sizeof VIEWER_HELP / sizeof VIEWER_HELP[0]);

// The usage text goes through fputs, not a format, so a caller whose usage holds %d, as
// VIEWER_USAGE does, has to fill it in first.
void print_help(std::FILE* to, const char* usage, const help_line* lines, int count) {
    std::fputs(usage, to);
    std::fputc('\n', to);
    for (int i = 0; i < count; i++) {
        // The range is looked up in the settings' own rows, so the help follows the bounds kept
        // there. A null range_of, or a name that gives no row, falls back to the plain line.
        const setting_row* row = lines[i].range_of ? setting_row_named(lines[i].range_of) : nullptr;
        if (row)
            std::fprintf(to, "  %-18s %s, %d to %d\n", lines[i].option, lines[i].meaning, int(row->min),
                         int(row->max));
        else
            std::fprintf(to, "  %-18s %s\n", lines[i].option, lines[i].meaning);
    }
#ifdef _WIN32
    // Windows has neither the variable nor the manual page.
    std::fputs("\nThe settings are kept in %APPDATA%\\brimwald\\brimwald.ini; README.txt beside the\n"
               "program tells more.\n",
               to);
#else
    std::fputs("\nThe settings are kept in $XDG_CONFIG_HOME/brimwald/brimwald.ini (~/.config/brimwald/\n"
               "brimwald.ini when XDG_CONFIG_HOME is not set); brimwald(6) tells more.\n",
               to);
#endif
}

// Written by hand so that trailing text, a lone sign and an empty string are all refused. The
// value is stored only on success, so a caller's variable is untouched by a malformed number.
bool read_decimal(const char* text, int32_t* value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') p++;
    bool negative = false;
    // The sign is consumed either way, and only a minus sets the flag. A second sign, as in "--5",
    // then fails the digit test below.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        magnitude = magnitude * 10 + (*p - '0');
        // Tested after each digit, so the 64-bit sum cannot overflow however long the text is. One
        // more than INT32_MAX is let through here because -2147483648 has that magnitude; the
        // later test refuses 2147483648 without its minus.
        if (magnitude > (int64_t)INT32_MAX + 1) return false;
    }
    if (*p != 0) return false;
    int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX) return false;
    *value = (int32_t)v;
    return true;
}

// Splits at the first comma; a second one stays in the right half, where read_decimal refuses it,
// so "1,2,3" fails. The first value may already be stored when the second turns out malformed, so
// neither should be used after false.
bool read_decimal_pair(const char* text, int32_t* first, int32_t* second) {
    const char* comma = std::strchr(text, ',');
    if (!comma) return false;
    char head[32];
    size_t n = size_t(comma - text);
    // The left half has to leave room for its terminator: 31 characters fit and 32 are refused,
    // even if they are only leading zeros.
    if (n >= sizeof head) return false;
    std::memcpy(head, text, n);
    head[n] = 0;
    return read_decimal(head, first) && read_decimal(comma + 1, second);
}

namespace {

// Zero stands for no playback option, so the caller can use the result both as the test and as the
// mode; this needs the three DEMO values to be non-zero.
int demo_mode_of(const char* arg) {
    if (std::strcmp(arg, "--play") == 0) return DEMO_PLAY;
    if (std::strcmp(arg, "--verify") == 0) return DEMO_VERIFY;
    if (std::strcmp(arg, "--timedemo") == 0) return DEMO_TIMEDEMO;
    return 0;
}

}  // namespace

// Options are read left to right, each taking its value by advancing i. An option that lacks its
// value fails the has_next test and falls to the last branch, which refuses it. Rules between
// options wait until the loop is done, so their order on the line does not matter.
bool parse_game_command_line(int argc, char** argv, game_command_line* out) {
    *out = {};
    out->fullscreen = -1;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        bool has_next = i + 1 < argc;
        // Returns before the combination rules are checked, so "--force --help" shows the help
        // although --force alone is refused. An argument that was malformed before this one has
        // already been refused.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0) {
            (arg[2] == 'h' ? out->help : out->version) = true;
            return true;
        } else if (std::strcmp(arg, "--fullscreen") == 0) {
            out->fullscreen = 1;
        } else if (std::strcmp(arg, "--window") == 0 && has_next) {
            if (!read_window_size(argv[++i], &out->window_w, &out->window_h)) return false;
            // Of --fullscreen, --window and --scale the last one decides this field. A later
            // --fullscreen leaves the window size standing, so both can be set at once.
            out->fullscreen = 0;
        } else if (std::strcmp(arg, "--scale") == 0 && has_next) {
            int32_t n = 0;
            if (!read_decimal(argv[++i], &n) || n < 1 || n > MAX_SCALE) return false;
            // N times the picture in the 4:3 shape it is shown in.
            out->window_w = n * 320;
            // 240 rather than 200, since the 320x200 picture is shown with tall pixels: --scale 3
            // gives 960x720. The limit of 16 keeps the result at 5120x3840.
            out->window_h = n * 240;
            out->fullscreen = 0;
        } else if (std::strcmp(arg, "--no-sound") == 0) {
            out->no_sound = true;
        } else if (std::strcmp(arg, "--integer-scaling") == 0) {
            out->integer_scaling = true;
        } else if (std::strcmp(arg, "--no-settings") == 0) {
            out->no_settings = true;
        } else if (std::strcmp(arg, "--original") == 0) {
            out->original = true;
        } else if (std::strcmp(arg, "--fps") == 0 && has_next) {
            int32_t fps = 0;
            if (!read_decimal(argv[++i], &fps) || fps < SETTINGS_MIN_FPS || fps > SETTINGS_MAX_FPS) return false;
            out->fps = fps;
        } else if (std::strcmp(arg, "--assets") == 0 && has_next) {
            out->assets_dir = argv[++i];
        } else if (std::strcmp(arg, "--extract") == 0) {
            out->extract = true;
            // The path is optional, so the next argument is taken unless it starts with two
            // dashes: "--extract --force" leaves resource_path null, while "--extract my.rsc
            // --force" sets it.
            if (has_next && std::strncmp(argv[i + 1], "--", 2) != 0) out->resource_path = argv[++i];
        } else if (std::strcmp(arg, "--force") == 0) {
            out->force = true;
        } else if (std::strcmp(arg, "--level") == 0 && has_next) {
            int32_t level = 0;
            if (!read_decimal(argv[++i], &level) || level < 1 || level > LEVEL_COUNT) return false;
            out->level = level;
        } else if (std::strcmp(arg, "--continue") == 0) {
            out->continue_game = true;
        } else if (std::strcmp(arg, "--at") == 0 && has_next) {
            int32_t column = 0, row = 0;
            // Only the limits shared by all maps can be tested here, since no level is loaded yet;
            // a column may still lie beyond the chosen level's own width.
            if (!read_decimal_pair(argv[++i], &column, &row) || column < 0 || column >= MAX_MAP_COLS || row < 0 ||
                row >= MAP_ROWS)
                return false;
            out->at = true;
            out->at_column = column;
            out->at_row = row;
        } else if (std::strcmp(arg, "--record") == 0 && has_next) {
            out->record_path = argv[++i];
        } else if (std::strcmp(arg, "--levelstat") == 0 && has_next) {
            out->levelstat_path = argv[++i];
        } else if (int mode = demo_mode_of(arg); mode != 0 && has_next) {
            // The same mode may be repeated, and then the last file counts; two different modes
            // are refused.
            if (out->demo_mode != 0 && out->demo_mode != mode) return false;
            out->demo_mode = mode;
            out->demo_path = argv[++i];
        } else {
            return false;
        }
    }
    if (out->record_path && out->demo_mode != 0) return false;
    if (out->levelstat_path && !out->record_path && out->demo_mode != DEMO_VERIFY) return false;
    // --force needs --extract, --at needs --level, and --continue excludes both --level and a
    // playback. --continue with --record passes, and record_game then stores the kept game in the
    // recording.
    return (!out->force || out->extract) && (!out->at || out->level != 0) &&
           !(out->continue_game && (out->level != 0 || out->demo_mode != 0));
}

// Anything that is not one of the options has to be a level number, so an unknown option fails in
// read_decimal. With no level named, level_index stays 0, the first level, and levels stays empty.
bool parse_viewer_command_line(int argc, char** argv, viewer_command_line* out) {
    *out = {};
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) {
            (argv[i][2] == 'h' ? out->help : out->version) = true;
            return true;
        }
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            out->assets_dir = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--check") == 0) {
            out->check = true;
            continue;
        }
        int32_t level = 0;
        if (!read_decimal(argv[i], &level) || level < 1 || level > LEVEL_COUNT) return false;
        out->level_index = level - 1;
        // Levels add up while level_index keeps just the last: "3 5" gives level_index 4 and
        // levels 0x14, bits 2 and 4.
        out->levels |= 1u << (level - 1);
    }
    return true;
}
