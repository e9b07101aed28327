// The settings file brimwald.ini: where it lives, reading it at start-up and
// writing it again when the player changes a setting in play.
#pragma once

#include <cstddef>

#include "base/settings.h"

struct game_state;

constexpr const char* SETTINGS_NAME = "brimwald.ini";

// The settings as the file holds them, with the changes made in play; the
// command line's options are not among them, so they last one run only.
struct settings_store {
    char path[512];  // empty: nothing is read or written
    settings stored;
    bool write_failed;   // said once; later failures are quiet
    bool window_moved;   // written at exit, since a drag resizes many times
    int32_t window_w, window_h, display;  // the window as last seen
};

// $XDG_CONFIG_HOME/brimwald/brimwald.ini, else ~/.config/brimwald/brimwald.ini;
// on systems without those, SDL's per-user folder for "brimwald". False, with
// one sentence, when there is no such place.
bool settings_file_path(char* out, size_t size, char* msg, size_t msg_size);

// The defaults, then the file at st->path if it is there; every line that
// cannot be used is named on standard error ("brimwald: PATH:LINE: ...").
// A missing file is no fault.
void load_settings_file(settings_store* st);
// Writes st->stored beside the file and renames it over, making the folder
// first if need be; on failure the old file stays as it was and, the first
// time, one line on standard error says why.
bool store_settings_file(settings_store* st);

// The game's setting hook (game_options), with the store as its user.
void setting_changed_in_play(const game_state* g, int setting, void* store);
// The host's window hook (host_on_window_change), with the store as its user;
// set once the window is open, when the store takes the window as it opened.
void watch_window(settings_store* st);
void window_changed_in_play(bool fullscreen_switched, void* store);
// At exit: the window's size and display, when they changed.
void store_window_at_exit(settings_store* st);
