// Parsing the command lines of the game and of the level viewer.
#include "app/command_line.h"

#include <cstring>

#include "app/demo_run.h"
#include "assets/assets.h"

bool read_decimal(const char* text, int32_t* value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > (int64_t)INT32_MAX + 1) return false;
    }
    if (*p != 0) return false;
    int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX) return false;
    *value = (int32_t)v;
    return true;
}

namespace {

int demo_mode_of(const char* arg) {
    if (std::strcmp(arg, "--play") == 0) return DEMO_PLAY;
    if (std::strcmp(arg, "--verify") == 0) return DEMO_VERIFY;
    if (std::strcmp(arg, "--timedemo") == 0) return DEMO_TIMEDEMO;
    return 0;
}

}  // namespace

bool parse_game_command_line(int argc, char** argv, game_command_line* out) {
    *out = {};
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        bool has_next = i + 1 < argc;
        if (std::strcmp(arg, "--original") == 0) {
            out->original = true;
        } else if (std::strcmp(arg, "--fps") == 0 && has_next) {
            int32_t fps = 0;
            if (!read_decimal(argv[++i], &fps) || fps < MIN_FPS || fps > MAX_FPS) return false;
            out->fps = fps;
        } else if (std::strcmp(arg, "--assets") == 0 && has_next) {
            out->assets_dir = argv[++i];
        } else if (std::strcmp(arg, "--extract") == 0) {
            out->extract = true;
            if (has_next && std::strncmp(argv[i + 1], "--", 2) != 0) out->resource_path = argv[++i];
        } else if (std::strcmp(arg, "--force") == 0) {
            out->force = true;
        } else if (std::strcmp(arg, "--record") == 0 && has_next) {
            out->record_path = argv[++i];
        } else if (int mode = demo_mode_of(arg); mode != 0 && has_next) {
            if (out->demo_mode != 0 && out->demo_mode != mode) return false;
            out->demo_mode = mode;
            out->demo_path = argv[++i];
        } else {
            return false;
        }
    }
    if (out->record_path && out->demo_mode != 0) return false;
    return !out->force || out->extract;
}

bool parse_viewer_command_line(int argc, char** argv, viewer_command_line* out) {
    *out = {};
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            out->assets_dir = argv[++i];
            continue;
        }
        int32_t level = 0;
        if (!read_decimal(argv[i], &level) || level < 1 || level > LEVEL_COUNT) return false;
        out->level_index = level - 1;
    }
    return true;
}
