// The command lines of the game and of the level viewer.
#pragma once

#include <cstdint>
#include <cstdio>

// Rejected command lines print these to standard error (the viewer's with the
// number of levels).
constexpr const char* GAME_USAGE = "usage: brimwald [--original] [--fps N] [--assets DIR] [--extract [RSC] [--force]]\n";
constexpr const char* VIEWER_USAGE = "usage: brimwald_view [--assets DIR] [LEVEL]     LEVEL is 1 to %d\n";

constexpr int32_t MAX_SCALE = 16;

// The first line of --help, which names every option below it.
constexpr const char* GAME_HELP_USAGE = "usage: brimwald [OPTION]...\n";
// What --help prints after the usage line: one entry an option, in order.
struct help_line {
    const char* option;
    const char* meaning;
    // The setting whose range ends the meaning (", 10 to 500"), or null.
    const char* range_of;
};
extern const help_line GAME_HELP[];
extern const int GAME_HELP_LINES;
extern const help_line VIEWER_HELP[];
extern const int VIEWER_HELP_LINES;

struct game_command_line {
    bool original;
    int32_t fps;              // 0 when not given
    const char* assets_dir;   // null when not given
    bool extract;
    const char* resource_path;  // null when not given
    bool force;
    // --help and --version end the reading: what follows them is not looked at.
    bool help;
    bool version;
    int8_t fullscreen;  // -1 not given, 1 --fullscreen, 0 --window or --scale
    int32_t window_w;   // 0 when neither --window nor --scale was given
    int32_t window_h;
    bool no_sound;
    bool integer_scaling;
    bool no_settings;
    int32_t level;            // 1 to 20 with --level, else 0
    bool continue_game;       // --continue; never with --level or a playback
    bool at;                  // --at C,R was given
    int32_t at_column;        // a tile column, checked against the map once loaded
    int32_t at_row;           // a tile row, 0 to 9
    const char* record_path;  // --record FILE; null when not given
    int demo_mode;            // DEMO_PLAY, DEMO_VERIFY or DEMO_TIMEDEMO (app/demo_run.h); 0 when none
    const char* demo_path;    // the recording those play
    const char* levelstat_path;  // --levelstat OUT, with --record or --verify; null when not given
};

struct viewer_command_line {
    const char* assets_dir;  // null when not given
    int32_t level_index;     // 0 to 19: the last LEVEL
    bool help;
    bool version;
    bool check;              // --check: report on the levels instead of showing one
    uint32_t levels;         // every LEVEL named, bit 0 level 1
};

// A decimal integer: leading white space, one optional sign, digits and
// nothing after them; false when malformed or beyond 32 bits.
bool read_decimal(const char* text, int32_t* value);
// Two such integers joined by one comma, "C,R".
bool read_decimal_pair(const char* text, int32_t* first, int32_t* second);
// The arguments after the program name (argv[0]); false when rejected. A
// recording is made or played, not both, and played one way only.
bool parse_game_command_line(int argc, char** argv, game_command_line* out);
bool parse_viewer_command_line(int argc, char** argv, viewer_command_line* out);
// The whole --help text: the usage line, a line an option, and where the
// settings are kept.
void print_help(std::FILE* to, const char* usage, const help_line* lines, int count);
