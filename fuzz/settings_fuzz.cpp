// Fuzzes the settings file's reader: any bytes as brimwald.ini. What it gives
// must be settings the game can use (values in their bounds, seven named keys
// of which no two are one), and what it gives must survive writing and
// reading again without a line to complain of.
#include "base/settings.h"
#include "fuzz_support.h"

namespace {

void count(int, const char*, void* user) { ++*static_cast<int*>(user); }

bool usable(const settings& s) {
    if (s.fps < SETTINGS_MIN_FPS || s.fps > SETTINGS_MAX_FPS) return false;
    if (s.original > 1 || s.smooth > 1 || s.sound > 1 || s.fullscreen > 1 || s.integer_scaling > 1) return false;
    bool automatic = s.window_w == 0 && s.window_h == 0;
    bool sized = s.window_w >= WINDOW_MIN_W && s.window_h >= WINDOW_MIN_H && s.window_w <= WINDOW_MAX_SIDE &&
                 s.window_h <= WINDOW_MAX_SIDE;
    if (!automatic && !sized) return false;
    if (s.display < 0 || s.display > MAX_DISPLAY) return false;
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (!key_name(s.keys[a])) return false;
        for (int b = a + 1; b < ACTION_COUNT; b++)
            if (s.keys[a] == s.keys[b]) return false;
    }
    return true;
}

bool same(const settings& a, const settings& b) {
    if (a.original != b.original || a.fps != b.fps || a.smooth != b.smooth || a.sound != b.sound ||
        a.fullscreen != b.fullscreen || a.integer_scaling != b.integer_scaling || a.window_w != b.window_w ||
        a.window_h != b.window_h || a.display != b.display)
        return false;
    for (int k = 0; k < ACTION_COUNT; k++)
        if (a.keys[k] != b.keys[k]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > SETTINGS_MAX_FILE) return 0;  // the loader reads no more
    settings s;
    default_settings(&s);
    int complaints = 0;
    parse_settings(reinterpret_cast<const char*>(data), size, &s, count, &complaints);
    if (!usable(s)) fuzz_fault("parse_settings", "gave settings the game cannot use");
    char text[SETTINGS_TEXT_SIZE];
    size_t n = format_settings(&s, text, sizeof text);
    settings back;
    default_settings(&back);
    back.fps = SETTINGS_MAX_FPS - s.fps + SETTINGS_MIN_FPS;  // so that a line left out shows
    int again = 0;
    parse_settings(text, n, &back, count, &again);
    if (again != 0) fuzz_fault("format_settings", "wrote a line its reader complains of");
    if (!same(back, s)) fuzz_fault("format_settings", "wrote what reads back otherwise");
    return 0;
}
