// The command lines of the game and of the level viewer.
#pragma once

#include <cstdint>

// Rejected command lines print these to standard error (the viewer's with the
// number of levels).
constexpr const char* GAME_USAGE = "usage: brimwald [--original] [--fps N] [--assets DIR] [--extract [RSC] [--force]]\n";
constexpr const char* VIEWER_USAGE = "usage: brimwald_view [--assets DIR] [LEVEL]     LEVEL is 1 to %d\n";

constexpr int32_t MIN_FPS = 10;
constexpr int32_t MAX_FPS = 500;

struct game_command_line {
    bool original;
    int32_t fps;              // 0 when not given
    const char* assets_dir;   // null when not given
    bool extract;
    const char* resource_path;  // null when not given
    bool force;
    const char* record_path;  // --record FILE; null when not given
    int demo_mode;            // DEMO_PLAY, DEMO_VERIFY or DEMO_TIMEDEMO (app/demo_run.h); 0 when none
    const char* demo_path;    // the recording those play
};

struct viewer_command_line {
    const char* assets_dir;  // null when not given
    int32_t level_index;     // 0 to 19
};

// A decimal integer: leading white space, one optional sign, digits and
// nothing after them; false when malformed or beyond 32 bits.
bool read_decimal(const char* text, int32_t* value);
// The arguments after the program name (argv[0]); false when rejected. A
// recording is made or played, not both, and played one way only.
bool parse_game_command_line(int argc, char** argv, game_command_line* out);
bool parse_viewer_command_line(int argc, char** argv, viewer_command_line* out);
