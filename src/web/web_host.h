// The browser host's own calls: those the page's script makes into the
// program, and the pieces the host's files share. Names no SDL type.
#pragma once

#include <cstdint>

extern "C" {
// Called by the page's key listeners: `usage` is the key's USB usage (the
// page translates KeyboardEvent.code), `alt` and `ctrl` whether those are held.
// Returns whether the game or the host uses that key, so that the page takes
// it from the browser.
int web_key(uint32_t usage, int down, int repeat, int alt, int ctrl);
// Called by the page when its tab is hidden or a panel covers the picture
// (1), and when play goes on (0): meanwhile the clock stands and the game's
// sleeps last.
void web_stand_still(int on);
// Called by the page's gamepad poll (host_poll asks it for one every wait):
// a standard-layout button by the desktop's button numbers, a left-stick
// axis (0 across, 1 down) from -32768 to 32767, a pad gone.
void web_gamepad_button(uint32_t pad, int32_t button, int down);
void web_gamepad_axis(uint32_t pad, int32_t axis, int32_t value);
void web_gamepad_removed(uint32_t pad);
// Called by the page when its AudioWorklet asks for more: n samples at
// `rate` into `out`.
void web_audio_fill(int16_t* out, int32_t n, int32_t rate);
// Called by the tests through the page: tune number `tune` from its start.
void web_play_tune(int tune);
// Called by the page after it put the player's TORVEN.RSC at `path`: the
// extraction into the kept assets folder; returns the sentence to show, and
// `*ok` whether the folder was written.
const char* web_extract(const char* path, int* ok);
// Called by the page's settings panel: the kept settings as brimwald.ini's
// text; one setting changed as that file's line would set it (the sentence
// that refuses it, or ""; the page then writes the file, since nothing called
// from the page may sleep, as a synced write does); the file's name of a key
// by its USB usage ("" for one the game keeps for itself).
const char* web_settings_text();
const char* web_change_setting(const char* name, const char* value);
const char* web_key_name(int usage);
// Called by the tests through the page: one line of the live game's state.
const char* web_debug_state();
// Called by the page's button that ends a recording: a quit request, as the
// desktop's close button makes, for the game's next poll.
void web_quit();
}

// The quit request web_quit hands the host's queue.
void web_push_quit();

// A sentence under the picture while play goes on (failures that end the
// game go through host_report_failure).
void web_say(const char* sentence);

// Where the browser keeps what outlives the page: score.dat and the player's
// own assets, in the browser's storage.
constexpr const char* WEB_DATA_DIR = "/data";
constexpr const char* WEB_SCORE_PATH = "/data/score.dat";
constexpr const char* WEB_SETTINGS_PATH = "/data/brimwald.ini";
constexpr const char* WEB_OWN_ASSETS = "/data/own-assets";
constexpr const char* WEB_OPEN_ASSETS = "/assets";
