// The settings file: reading its lines, writing it whole, and the key names.
#include "base/settings.h"

#include <cstdio>
#include <cstring>

namespace {

struct action_info {
    const char* setting;
    uint16_t default_key;  // USB usage
    uint8_t code;          // XT scan code the game reads
};

constexpr action_info ACTIONS[ACTION_COUNT] = {
    {"key_left", 80, 75},   {"key_right", 79, 77}, {"key_jump", 82, 72}, {"key_door", 81, 80},
    {"key_fire", 44, 57},   {"key_fire_up", 93, 76}, {"key_bomb", 16, 50},
};

struct named_key {
    const char* name;
    uint16_t usage;
};

// Letters and digits are found by their character; these are the rest.
constexpr named_key KEY_NAMES[] = {
    {"Space", 44},         {"Tab", 43},           {"Backspace", 42},      {"Minus", 45},
    {"Equals", 46},        {"LeftBracket", 47},   {"RightBracket", 48},   {"Backslash", 49},
    {"Semicolon", 51},     {"Apostrophe", 52},    {"Grave", 53},          {"Comma", 54},
    {"Period", 55},        {"Slash", 56},         {"F2", 59},             {"F3", 60},
    {"F5", 62},            {"F7", 64},             {"F10", 67},
    {"F11", 68},           {"Insert", 73},        {"Home", 74},           {"PageUp", 75},
    {"Delete", 76},        {"End", 77},           {"PageDown", 78},       {"Right", 79},
    {"Left", 80},          {"Down", 81},          {"Up", 82},             {"KeypadDivide", 84},
    {"KeypadMultiply", 85}, {"KeypadMinus", 86},  {"KeypadPlus", 87},     {"Keypad1", 89},
    {"Keypad2", 90},       {"Keypad3", 91},       {"Keypad4", 92},        {"Keypad5", 93},
    {"Keypad6", 94},       {"Keypad7", 95},       {"Keypad8", 96},        {"Keypad9", 97},
    {"Keypad0", 98},       {"KeypadPeriod", 99},  {"LeftShift", 225},     {"RightShift", 229},
};

constexpr uint16_t USAGE_A = 4, USAGE_Z = 29, USAGE_1 = 30, USAGE_0 = 39;

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_text(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (lower(*a) != lower(*b)) return false;
    return *a == *b;
}

enum : int {
    SET_MODE, SET_FPS, SET_SMOOTH, SET_SOUND, SET_FULLSCREEN, SET_INTEGER_SCALING, SET_WINDOW, SET_DISPLAY,
    SET_TIMER, SET_FIRST_KEY, SET_COUNT = SET_FIRST_KEY + ACTION_COUNT,
};

constexpr const char* PLAIN_NAMES[SET_FIRST_KEY] = {
    "mode", "fps", "smooth", "sound", "fullscreen", "integer_scaling", "window", "display", "timer",
};

const char* setting_name(int which) {
    return which < SET_FIRST_KEY ? PLAIN_NAMES[which] : ACTIONS[which - SET_FIRST_KEY].setting;
}

int setting_of_name(const char* name) {
    for (int i = 0; i < SET_COUNT; i++)
        if (same_text(name, setting_name(i))) return i;
    return -1;
}

// A whole decimal number without sign; false when anything else is there or
// it exceeds `max`.
bool read_number(const char* text, int32_t max, int32_t* out) {
    if (*text < '0' || *text > '9') return false;
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        v = v * 10 + (*text - '0');
        if (v > max) return false;
    }
    if (*text != 0) return false;
    *out = int32_t(v);
    return true;
}

bool read_switch(const char* text, uint8_t* out) {
    if (same_text(text, "on") || same_text(text, "true") || same_text(text, "yes")) {
        *out = 1;
        return true;
    }
    if (same_text(text, "off") || same_text(text, "false") || same_text(text, "no")) {
        *out = 0;
        return true;
    }
    return false;
}

bool read_window(const char* text, int32_t* w, int32_t* h) {
    if (same_text(text, "auto")) {
        *w = *h = 0;
        return true;
    }
    return read_window_size(text, w, h);
}

struct parse_run {
    settings* s;
    settings_complaint complain;
    void* user;
    int set_on_line[SET_COUNT];  // 0: not set by the file
};

void say(parse_run* run, int line, const char* format, const char* a = "", const char* b = "") {
    char sentence[256];
    std::snprintf(sentence, sizeof sentence, format, a, b);
    run->complain(line, sentence, run->user);
}

// One line with its end cut off; `length` excludes the end.
void parse_line(parse_run* run, int line_number, char* line) {
    char* p = line;
    while (*p == ' ' || *p == '\t') p++;
    if (*p == 0 || *p == '#' || *p == ';') return;
    char* end = p + std::strlen(p);
    while (end > p && (end[-1] == ' ' || end[-1] == '\t')) *--end = 0;
    char* equals = std::strchr(p, '=');
    if (!equals) {
        say(run, line_number, "expected a setting as NAME = VALUE, or a comment beginning with #");
        return;
    }
    char* name_end = equals;
    while (name_end > p && (name_end[-1] == ' ' || name_end[-1] == '\t')) name_end--;
    *name_end = 0;
    char* value = equals + 1;
    while (*value == ' ' || *value == '\t') value++;
    int which = setting_of_name(p);
    if (which < 0) {
        char shown[40];
        std::snprintf(shown, sizeof shown, "%s", p);
        for (char* c = shown; *c; c++)
            if ((unsigned char)*c < 32 || (unsigned char)*c > 126) *c = '?';
        say(run, line_number,
            "\"%s\" is no setting; expected mode, fps, smooth, sound, fullscreen, integer_scaling, window, "
            "display, timer or key_left, key_right, key_jump, key_door, key_fire, key_fire_up, key_bomb",
            shown);
        return;
    }
    const char* name = setting_name(which);
    if (run->set_on_line[which] != 0) {
        char earlier[16];
        std::snprintf(earlier, sizeof earlier, "%d", run->set_on_line[which]);
        say(run, line_number, "%s was already set on line %s, which counts", name, earlier);
        return;
    }
    settings* s = run->s;
    bool ok = false;
    const char* expected = "";
    switch (which) {
        case SET_MODE:
            if (same_text(value, "IMPROVED") || same_text(value, "ORIGINAL")) {
                s->original = same_text(value, "ORIGINAL");
                ok = true;
            }
            expected = "IMPROVED or ORIGINAL";
            break;
        case SET_FPS: {
            int32_t fps = 0;
            ok = read_number(value, SETTINGS_MAX_FPS, &fps) && fps >= SETTINGS_MIN_FPS;
            if (ok) s->fps = fps;
            expected = "a whole number from 10 to 500";
            break;
        }
        case SET_SMOOTH: ok = read_switch(value, &s->smooth); expected = "on or off"; break;
        case SET_SOUND: ok = read_switch(value, &s->sound); expected = "on or off"; break;
        case SET_FULLSCREEN: ok = read_switch(value, &s->fullscreen); expected = "on or off"; break;
        case SET_INTEGER_SCALING: ok = read_switch(value, &s->integer_scaling); expected = "on or off"; break;
        case SET_TIMER: ok = read_switch(value, &s->timer); expected = "on or off"; break;
        case SET_WINDOW:
            ok = read_window(value, &s->window_w, &s->window_h);
            expected = "WIDTHxHEIGHT, at least 320x240 and at most 16384 a side, or auto";
            break;
        case SET_DISPLAY: {
            int32_t d = 0;
            ok = same_text(value, "auto") || (read_number(value, MAX_DISPLAY, &d) && d >= 1);
            if (ok) s->display = d;
            expected = "a display number from 1 to 64, or auto for the primary one";
            break;
        }
        default: {
            uint16_t usage = 0;
            ok = key_of_name(value, &usage);
            if (ok) s->keys[which - SET_FIRST_KEY] = usage;
            expected = "a key: A to Z, 0 to 9, Space, Left, Right, Up, Down, Keypad0 to Keypad9 or another "
                       "name from brimwald(6)";
            break;
        }
    }
    if (!ok) {
        say(run, line_number, "%s must be %s", name, expected);
        return;
    }
    run->set_on_line[which] = line_number;
}

// Two actions on one key cannot both be had: the action set later gives
// way, back to its default key, until no two share one. The defaults share
// none, so this ends.
void settle_keys(parse_run* run, const settings* defaults) {
    for (;;) {
        int give_way = -1, other = -1;
        for (int a = 0; a < ACTION_COUNT && give_way < 0; a++)
            for (int b = a + 1; b < ACTION_COUNT && give_way < 0; b++) {
                if (run->s->keys[a] != run->s->keys[b]) continue;
                bool a_later = run->set_on_line[SET_FIRST_KEY + a] > run->set_on_line[SET_FIRST_KEY + b];
                give_way = a_later ? a : b;
                other = a_later ? b : a;
            }
        if (give_way < 0) return;
        char sentence[160];
        std::snprintf(sentence, sizeof sentence, "%s is already the key of %s; %s stays %s",
                      key_name(run->s->keys[give_way]), ACTIONS[other].setting, ACTIONS[give_way].setting,
                      key_name(defaults->keys[give_way]));
        run->complain(run->set_on_line[SET_FIRST_KEY + give_way], sentence, run->user);
        run->s->keys[give_way] = defaults->keys[give_way];
        run->set_on_line[SET_FIRST_KEY + give_way] = 0;
    }
}

}  // namespace

void default_settings(settings* s) {
    *s = {};
    s->fps = 30;
    s->smooth = 1;
    s->sound = 1;
    for (int a = 0; a < ACTION_COUNT; a++) s->keys[a] = ACTIONS[a].default_key;
}

bool read_window_size(const char* text, int32_t* w, int32_t* h) {
    char width[16];
    const char* x = std::strpbrk(text, "xX");
    if (!x || size_t(x - text) >= sizeof width) return false;
    std::memcpy(width, text, size_t(x - text));
    width[x - text] = 0;
    int32_t ww = 0, hh = 0;
    if (!read_number(width, WINDOW_MAX_SIDE, &ww) || !read_number(x + 1, WINDOW_MAX_SIDE, &hh)) return false;
    if (ww < WINDOW_MIN_W || hh < WINDOW_MIN_H) return false;
    *w = ww;
    *h = hh;
    return true;
}

const char* action_setting_name(int action) { return ACTIONS[action].setting; }

uint8_t action_code(int action) { return ACTIONS[action].code; }

bool key_of_name(const char* name, uint16_t* usage) {
    if (name[0] != 0 && name[1] == 0) {
        char c = lower(name[0]);
        if (c >= 'a' && c <= 'z') {
            *usage = uint16_t(USAGE_A + (c - 'a'));
            return true;
        }
        if (c >= '1' && c <= '9') {
            *usage = uint16_t(USAGE_1 + (c - '1'));
            return true;
        }
        if (c == '0') {
            *usage = USAGE_0;
            return true;
        }
    }
    for (const named_key& k : KEY_NAMES)
        if (same_text(name, k.name)) {
            *usage = k.usage;
            return true;
        }
    return false;
}

const char* key_name(uint16_t usage) {
    static const char* const LETTERS[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const DIGITS[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    if (usage >= USAGE_A && usage <= USAGE_Z) return LETTERS[usage - USAGE_A];
    if (usage >= USAGE_1 && usage <= USAGE_0) return DIGITS[usage - USAGE_1];
    for (const named_key& k : KEY_NAMES)
        if (k.usage == usage) return k.name;
    return nullptr;
}

void parse_settings(const char* text, size_t size, settings* s, settings_complaint complain, void* user) {
    parse_run run = {s, complain, user, {}};
    settings defaults;
    default_settings(&defaults);
    size_t at = 0;
    // A byte-order mark, as some editors write one.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) at = 3;
    int line_number = 0;
    char line[SETTINGS_MAX_LINE + 1];
    while (at < size) {
        line_number++;
        size_t start = at;
        while (at < size && text[at] != '\n') at++;
        size_t length = at - start;
        if (at < size) at++;  // the newline
        if (length > 0 && text[start + length - 1] == '\r') length--;
        if (length > SETTINGS_MAX_LINE) {
            char limit[16];
            std::snprintf(limit, sizeof limit, "%d", int(SETTINGS_MAX_LINE));
            say(&run, line_number, "expected a line of at most %s characters", limit);
            continue;
        }
        std::memcpy(line, text + start, length);
        line[length] = 0;
        if (std::memchr(line, 0, length)) {
            say(&run, line_number, "expected text, but the line holds a zero byte");
            continue;
        }
        parse_line(&run, line_number, line);
    }
    settle_keys(&run, &defaults);
}

size_t format_settings(const settings* s, char* out, size_t size) {
    settings defaults;
    default_settings(&defaults);
    const char* keys[ACTION_COUNT];
    for (int a = 0; a < ACTION_COUNT; a++) {
        keys[a] = key_name(s->keys[a]);
        if (!keys[a]) keys[a] = key_name(defaults.keys[a]);
    }
    char display[16];
    if (s->display > 0)
        std::snprintf(display, sizeof display, "%d", s->display);
    else
        std::snprintf(display, sizeof display, "auto");
    char window[32];
    if (s->window_w == 0)
        std::snprintf(window, sizeof window, "auto");
    else
        std::snprintf(window, sizeof window, "%dx%d", s->window_w, s->window_h);
    const char* on[2] = {"off", "on"};
    int n = std::snprintf(
        out, size,
        "# Brimwald's settings. The game writes this file again whenever a setting\n"
        "# changes in play; options on the command line win over it for one run.\n"
        "\n"
        "# IMPROVED (smooth drawing) or ORIGINAL (the DOS game's timing); F9 switches.\n"
        "mode = %s\n"
        "# Frames a second of IMPROVED drawing, 10 to 500; F6 switches between 30 and 60.\n"
        "fps = %d\n"
        "# Smooth drawing between game frames in IMPROVED mode, on or off; F8 switches.\n"
        "smooth = %s\n"
        "# Sound, on or off; Ctrl+S switches.\n"
        "sound = %s\n"
        "# Fullscreen on the whole desktop, on or off; Alt+Enter switches.\n"
        "fullscreen = %s\n"
        "# In fullscreen, only whole multiples of the picture (sharp pixels, black borders).\n"
        "integer_scaling = %s\n"
        "# The window's size in pixels, WIDTHxHEIGHT, or auto for one that suits the display.\n"
        "window = %s\n"
        "# The display the game opens on, 1 for the first, or auto for the primary one.\n"
        "display = %s\n"
        "# The run timer under the play area in IMPROVED mode, on or off; F4 switches.\n"
        "timer = %s\n"
        "\n"
        "# The keys of the game's actions: A to Z, 0 to 9, Space, Left, Right, Up, Down,\n"
        "# Keypad0 to Keypad9 and the other names that brimwald(6) lists.\n"
        "# Walk left.\n"
        "key_left = %s\n"
        "# Walk right.\n"
        "key_right = %s\n"
        "# Jump (held longer, higher).\n"
        "key_jump = %s\n"
        "# Go through a door.\n"
        "key_door = %s\n"
        "# Fire sideways.\n"
        "key_fire = %s\n"
        "# Fire upward.\n"
        "key_fire_up = %s\n"
        "# Drop a bomb.\n"
        "key_bomb = %s\n",
        s->original ? "ORIGINAL" : "IMPROVED", s->fps, on[s->smooth != 0], on[s->sound != 0],
        on[s->fullscreen != 0], on[s->integer_scaling != 0], window, display, on[s->timer != 0], keys[ACTION_LEFT], keys[ACTION_RIGHT], keys[ACTION_JUMP],
        keys[ACTION_DOOR], keys[ACTION_FIRE], keys[ACTION_FIRE_UP], keys[ACTION_BOMB]);
    return n < 0 ? 0 : size_t(n) < size ? size_t(n) : size - 1;
}
