// The player's settings: their record, the text of the settings file (read
// and written), and the names of the keys the game's actions can move to.
#pragma once

#include <cstddef>
#include <cstdint>

// The game's actions that a player can give another key.
enum : uint8_t {
    ACTION_LEFT, ACTION_RIGHT, ACTION_JUMP, ACTION_DOOR, ACTION_FIRE, ACTION_FIRE_UP, ACTION_BOMB,
    ACTION_QUICK_SAVE, ACTION_QUICK_LOAD, ACTION_REWIND,
    ACTION_COUNT,
};

constexpr int32_t SETTINGS_MIN_FPS = 10;
constexpr int32_t SETTINGS_MAX_FPS = 500;
constexpr int32_t WINDOW_MIN_W = 320, WINDOW_MIN_H = 240, WINDOW_MAX_SIDE = 16384;
constexpr int32_t MAX_DISPLAY = 64;
// A longer file is not read at all; a longer line is named and skipped.
constexpr size_t SETTINGS_MAX_FILE = 65536;
constexpr size_t SETTINGS_MAX_LINE = 255;
// Room for the whole text that format_settings writes.
constexpr size_t SETTINGS_TEXT_SIZE = 4096;

struct settings {
    uint8_t original;         // ORIGINAL mode; IMPROVED when clear
    int32_t fps;              // IMPROVED drawing, SETTINGS_MIN_FPS to SETTINGS_MAX_FPS
    uint8_t smooth;
    uint8_t sound;
    uint8_t fullscreen;
    uint8_t integer_scaling;  // whole multiples of the picture in fullscreen
    int32_t window_w;         // 0 and 0: the size that suits the display
    int32_t window_h;
    int32_t display;          // 1 for the first display; 0: the primary one
    uint8_t timer;            // the run timer in IMPROVED mode
    // Each action's key, as the keyboard's USB usage number (the number that
    // names a physical key whatever the layout).
    uint16_t keys[ACTION_COUNT];
};

// ---- the table of settings --------------------------------------------------

// How a setting's value is written in the file.
enum : uint8_t {
    SETTING_WORDS,    // one of two words, for 0 and 1 (a uint8_t)
    SETTING_NUMBER,   // a whole number from min to max (an int32_t)
    SETTING_SWITCH,   // on or off (a uint8_t)
    SETTING_WINDOW,   // WIDTHxHEIGHT, or auto for 0 by 0 (window_w and window_h)
    SETTING_DISPLAY,  // a number from min to max, or auto for 0 (an int32_t)
    SETTING_KEY,      // a key's name (a uint16_t USB usage); the rows of the actions, in their order
};

// One setting: its line in the file, its comment there, its value's kind and
// bounds, where it lives in the record and what it starts as. Reading,
// writing, the messages and --help's ranges all come from these rows; a new
// setting is a new row (and its field in `settings`).
struct setting_row {
    const char* name;
    // The line above it in the file, without "# "; a number's has its range
    // as "%d to %d".
    const char* comment;
    uint8_t kind;
    int32_t min, max;      // SETTING_NUMBER and SETTING_DISPLAY
    size_t field;          // offsetof(settings, ...)
    int32_t initial;       // the default; a key's USB usage
    const char* words[2];  // SETTING_WORDS: the words for 0 and 1
    uint8_t code;          // SETTING_KEY: the XT scan code the game reads for the action
    const char* heading;   // written before the row's comment, when the row begins a group
};

// Room the reader keeps for the rows.
constexpr int SETTING_ROWS_MOST = 64;
extern const setting_row SETTING_ROWS[];
extern const int SETTING_ROW_COUNT;
// The row of that name (case ignored), or null.
const setting_row* setting_row_named(const char* name);
// What a value of the row must be, for messages: "a whole number from 10 to 500".
void setting_expected(const setting_row* row, char* out, size_t size);

void default_settings(settings* s);

// "WIDTHxHEIGHT" within the window's bounds (the settings file and --window).
bool read_window_size(const char* text, int32_t* w, int32_t* h);

// Name of an action's line in the file ("key_left"), and the XT scan code the
// game reads for it.
const char* action_setting_name(int action);
uint8_t action_code(int action);
// Key names, case ignored: A to Z, 0 to 9, Space, Left, Keypad5 and the rest
// of the table in settings.cpp. The keys the game keeps for itself (Escape,
// Enter, F1, F4, F6, F8, F9, F12, Ctrl, Alt) have no name here.
bool key_of_name(const char* name, uint16_t* usage);
// Null for a key without a name.
const char* key_name(uint16_t usage);

// Told of every line that cannot be used: its number from 1 and one sentence
// that says what was expected; the line is then ignored.
typedef void (*settings_complaint)(int line, const char* sentence, void* user);

// Reads a settings file's text (any bytes) over `s`, which holds the values
// that lines do not set.
void parse_settings(const char* text, size_t size, settings* s, settings_complaint complain, void* user);
// The whole file, a comment above each setting; returns its length, which
// always fits SETTINGS_TEXT_SIZE.
size_t format_settings(const settings* s, char* out, size_t size);
