// The settings file: reading its lines, writing it whole, and the key names.
#include "base/settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/check.h"

namespace {

// One table serves both directions: key_of_name searches it by name and key_name by usage. A usage
// listed twice would be written back under its first name. Keys left out, such as F4, F6, F8 and
// F9, which the setting comments give to fixed switches, cannot be assigned to an action.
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

// Letters run from A to Z without a gap. Digits start at 1 and end with 0, so 0 is 39, not 29, and
// needs its own case in key_of_name.
constexpr uint16_t USAGE_A = 4, USAGE_Z = 29, USAGE_1 = 30, USAGE_0 = 39;

// Only ASCII letters change, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_text(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (lower(*a) != lower(*b)) return false;
    // The loop ends where the shorter text does, so equality here means that both ended: "Left"
    // against "LeftShift" compares the terminator with S and fails.
    return *a == *b;
}

// The key rows, found once: the row of each action, in the actions' order.
struct action_rows {
    int row[ACTION_COUNT];
};

action_rows find_action_rows() {
    // The nth key row must describe keys[n], so the third one lies 4 bytes past the first. The
    // check also keeps `n` inside the array before it is used as an index.
    action_rows a = {};
    int n = 0;
    for (int i = 0; i < SETTING_ROW_COUNT; i++) {
        if (SETTING_ROWS[i].kind != SETTING_KEY) continue;
        // A key row per action, in the actions' order, each over its own key.
        CHECK(n < ACTION_COUNT && SETTING_ROWS[i].field == offsetof(settings, keys) + sizeof(uint16_t) * size_t(n));
        a.row[n++] = i;
    }
    // With a row missing, the last actions would keep row 0 from the zero fill and so point at a
    // setting that is no key.
    CHECK(n == ACTION_COUNT);
    return a;
}

const setting_row& action_row(int action) {
    // The rows are searched and checked on the first call only. `action` is used as an index
    // directly, so it must lie between 0 and ACTION_COUNT - 1.
    static const action_rows rows = find_action_rows();
    return SETTING_ROWS[rows.row[action]];
}

// `field` is the byte offset of the value within the settings. The accessors below cast this
// address to wider types, so a row's kind must match the type of the field it names.
uint8_t* byte_field(settings* s, const setting_row& row) { return reinterpret_cast<uint8_t*>(s) + row.field; }
const uint8_t* byte_field(const settings* s, const setting_row& row) {
    return reinterpret_cast<const uint8_t*>(s) + row.field;
}
// For a window row this points at the width, and element 1 is the height.
int32_t* number_field(settings* s, const setting_row& row) { return reinterpret_cast<int32_t*>(byte_field(s, row)); }
int32_t number_value(const settings* s, const setting_row& row) {
    return *reinterpret_cast<const int32_t*>(byte_field(s, row));
}
uint16_t* key_field(settings* s, const setting_row& row) { return reinterpret_cast<uint16_t*>(byte_field(s, row)); }
uint16_t key_value(const settings* s, const setting_row& row) {
    return *reinterpret_cast<const uint16_t*>(byte_field(s, row));
}

// A whole decimal number without sign; false when anything else is there or
// it exceeds `max`.
bool read_number(const char* text, int32_t max, int32_t* out) {
    // At least one digit is required, so an empty text fails here, as does a sign or a leading
    // blank.
    if (*text < '0' || *text > '9') return false;
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        v = v * 10 + (*text - '0');
        // Testing after each digit keeps `v` small however long the text is. With a maximum of 60,
        // "600" passes 6 and 60 and fails at 600.
        if (v > max) return false;
    }
    // Anything after the digits spoils the number, as in "60fps".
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
    // An unknown word leaves the field as it was.
    return false;
}

bool read_window(const char* text, int32_t* w, int32_t* h) {
    // A size of 0 by 0 stands for auto, and format_value turns it back into that word.
    if (same_text(text, "auto")) {
        *w = *h = 0;
        return true;
    }
    return read_window_size(text, w, h);
}

// `set_on_line` is indexed by a row's position in SETTING_ROWS. Lines are counted from 1, which
// leaves 0 free as the mark for unset.
struct parse_run {
    settings* s;
    settings_complaint complain;
    void* user;
    int set_on_line[SETTING_ROWS_MOST];  // 0: not set by the file
};

// A format may hold up to two %s and nothing else, so callers turn numbers into text first.
// Arguments that a format does not use are ignored.
void say(parse_run* run, int line, const char* format, const char* a = "", const char* b = "") {
    char sentence[512];
    std::snprintf(sentence, sizeof sentence, format, a, b);
    run->complain(line, sentence, run->user);
}

// "mode, fps, ... display or key_left, ..., key_bomb": the plain settings, then
// the keys.
void list_settings(char* out, size_t size) {
    size_t at = 0;
    out[0] = 0;
    auto add = [&](const char* text) {
        int n = std::snprintf(out + at, size - at, "%s", text);
        // snprintf returns the length it wanted, which may exceed the room. Limiting `at` to size
        // - 1 keeps it on the terminator, so size - at never drops below 1 and further calls add
        // nothing.
        if (n > 0) at = std::min(size - 1, at + size_t(n));
    };
    bool any = false, keys_begun = false;
    // The first pass takes the plain settings and the second the keys, wherever their rows stand
    // in the table. The word "or" comes just once, before the first key.
    for (int keys = 0; keys < 2; keys++)
        for (int i = 0; i < SETTING_ROW_COUNT; i++) {
            const setting_row& row = SETTING_ROWS[i];
            if ((row.kind == SETTING_KEY) != (keys == 1)) continue;
            if (any) add(keys == 1 && !keys_begun ? " or " : ", ");
            add(row.name);
            any = true;
            keys_begun = keys == 1;
        }
}

// Reads `value` into the row's field; false, leaving it, when it is no value of the row's kind.
bool read_value(const setting_row& row, const char* value, settings* s) {
    switch (row.kind) {
        case SETTING_WORDS:
            // The index of the matching word is the stored value, so for "mode" IMPROVED is 0 and
            // ORIGINAL is 1. The order of the words in the table therefore carries meaning.
            for (uint8_t i = 0; i < 2; i++)
                if (same_text(value, row.words[i])) {
                    *byte_field(s, row) = i;
                    return true;
                }
            return false;
        case SETTING_NUMBER: {
            int32_t v = 0;
            // read_number checks only the upper limit, so the lower one is tested here, before the
            // field is touched.
            if (!read_number(value, row.max, &v) || v < row.min) return false;
            *number_field(s, row) = v;
            return true;
        }
        case SETTING_SWITCH: return read_switch(value, byte_field(s, row));
        case SETTING_WINDOW: {
            int32_t* w = number_field(s, row);
            return read_window(value, &w[0], &w[1]);
        }
        case SETTING_DISPLAY: {
            int32_t v = 0;
            // For "auto" the number is never read and `v` stays 0. The row's minimum is 1, so no
            // display number can be mistaken for it.
            if (!same_text(value, "auto") && (!read_number(value, row.max, &v) || v < row.min)) return false;
            *number_field(s, row) = v;
            return true;
        }
        case SETTING_KEY: return key_of_name(value, key_field(s, row));
        default: return false;
    }
}

// One line with its end cut off; `length` excludes the end.
void parse_line(parse_run* run, int line_number, char* line) {
    // The line is cut up in place: terminators are written into it, and the name and value are
    // pointers into the same buffer.
    char* p = line;
    while (*p == ' ' || *p == '\t') p++;
    if (*p == 0 || *p == '#' || *p == ';') return;
    char* end = p + std::strlen(p);
    while (end > p && (end[-1] == ' ' || end[-1] == '\t')) *--end = 0;
    // The first equals sign separates the two parts; any later one belongs to the value.
    char* equals = std::strchr(p, '=');
    if (!equals) {
        say(run, line_number, "expected a setting as NAME = VALUE, or a comment beginning with #");
        return;
    }
    // A line that begins with the equals sign leaves an empty name, which matches no row and is
    // reported as unknown.
    char* name_end = equals;
    while (name_end > p && (name_end[-1] == ' ' || name_end[-1] == '\t')) name_end--;
    *name_end = 0;
    char* value = equals + 1;
    while (*value == ' ' || *value == '\t') value++;
    const setting_row* row = setting_row_named(p);
    if (!row) {
        char shown[40];
        // The name is shown with at most 39 characters, and bytes outside printable ASCII become
        // question marks, so a UTF-8 letter of two bytes shows as two.
        std::snprintf(shown, sizeof shown, "%s", p);
        for (char* c = shown; *c; c++)
            if ((unsigned char)*c < 32 || (unsigned char)*c > 126) *c = '?';
        char names[400];
        list_settings(names, sizeof names);
        say(run, line_number, "\"%s\" is no setting; expected %s", shown, names);
        return;
    }
    int which = int(row - SETTING_ROWS);
    // The first accepted line wins, and a repeat only brings a complaint. A line whose value was
    // refused is not recorded, so a later line can still set it.
    if (run->set_on_line[which] != 0) {
        char earlier[16];
        std::snprintf(earlier, sizeof earlier, "%d", run->set_on_line[which]);
        say(run, line_number, "%s was already set on line %s, which counts", row->name, earlier);
        return;
    }
    if (!read_value(*row, value, run->s)) {
        char expected[200];
        setting_expected(row, expected, sizeof expected);
        say(run, line_number, "%s must be %s", row->name, expected);
        return;
    }
    // The line is recorded only once the value has been stored. settle_keys also relies on this to
    // tell a chosen key from a default.
    run->set_on_line[which] = line_number;
}

// Two actions on one key cannot both be had: the action set later gives
// way, back to its default key, until no two share one. The defaults share
// none, so this ends.
void settle_keys(parse_run* run, const settings* defaults) {
    // This gives 0 for an action still on its default, so a default counts as earlier than any key
    // the file sets.
    auto line_of = [run](int action) { return run->set_on_line[&action_row(action) - SETTING_ROWS]; };
    for (;;) {
        int give_way = -1, other = -1;
        for (int a = 0; a < ACTION_COUNT && give_way < 0; a++)
            for (int b = a + 1; b < ACTION_COUNT && give_way < 0; b++) {
                if (run->s->keys[a] != run->s->keys[b]) continue;
                bool a_later = line_of(a) > line_of(b);
                give_way = a_later ? a : b;
                other = a_later ? b : a;
            }
        // The search starts over after each change because a restored default can clash anew. With
        // left and right both on X and jump on Right, right returns to Right, and the next round
        // sends jump back to Up.
        if (give_way < 0) return;
        char sentence[160];
        std::snprintf(sentence, sizeof sentence, "%s is already the key of %s; %s stays %s",
                      key_name(run->s->keys[give_way]), action_row(other).name, action_row(give_way).name,
                      key_name(defaults->keys[give_way]));
        int at = int(&action_row(give_way) - SETTING_ROWS);
        // The complaint names the line that set the key, so it must go out before that entry is
        // cleared.
        run->complain(run->set_on_line[at], sentence, run->user);
        run->s->keys[give_way] = defaults->keys[give_way];
        // The action is now on its default and must count as unset, or it could be picked to give
        // way again instead of the action that holds its key.
        run->set_on_line[at] = 0;
    }
}

// The row's value as the file writes it.
void format_value(const setting_row& row, const settings* s, char* out, size_t size) {
    static const char* const ON[2] = {"off", "on"};
    switch (row.kind) {
        // Comparing with 0 turns any other byte into 1, which keeps the index within the two
        // words.
        case SETTING_WORDS: std::snprintf(out, size, "%s", row.words[*byte_field(s, row) != 0]); break;
        case SETTING_NUMBER: std::snprintf(out, size, "%d", int(number_value(s, row))); break;
        case SETTING_SWITCH: std::snprintf(out, size, "%s", ON[*byte_field(s, row) != 0]); break;
        case SETTING_WINDOW: {
            const int32_t* w = reinterpret_cast<const int32_t*>(byte_field(s, row));
            // The width alone decides, since auto stores 0 in both fields and a size read from
            // text never has a zero side.
            if (w[0] == 0)
                std::snprintf(out, size, "auto");
            else
                std::snprintf(out, size, "%dx%d", int(w[0]), int(w[1]));
            break;
        }
        case SETTING_DISPLAY:
            if (number_value(s, row) > 0)
                std::snprintf(out, size, "%d", int(number_value(s, row)));
            else
                std::snprintf(out, size, "auto");
            break;
        case SETTING_KEY: {
            const char* name = key_name(key_value(s, row));
            // A usage without a name could not be read back, and %s needs a string, so the default
            // key is written instead. Each key row's initial value must therefore have a name.
            if (!name) name = key_name(uint16_t(row.initial));
            std::snprintf(out, size, "%s", name);
            break;
        }
        default: out[0] = 0; break;
    }
}

}  // namespace

// ---- the table -------------------------------------------------------------------

#define FIELD(name) offsetof(settings, name)
// This is the offset of keys[action]: action 2 lies 4 bytes past the start of `keys`.
#define KEY_FIELD(action) (offsetof(settings, keys) + sizeof(uint16_t) * (action))

// Defaults, parsing, messages and the written file all work from these rows, so a setting is added
// here and as a field of `settings`. Their order is the order in the file. Key rows must follow
// the order of the actions, and no two may share a default key, or settle_keys would not end.
const setting_row SETTING_ROWS[] = {
    {"mode", "IMPROVED (smooth drawing) or ORIGINAL (the DOS game's timing); F9 switches.", SETTING_WORDS, 0, 1,
     FIELD(original), 0, {"IMPROVED", "ORIGINAL"}, 0, nullptr},
    {"fps", "Frames a second of IMPROVED drawing, %d to %d; F6 switches between 30 and 60.", SETTING_NUMBER,
     SETTINGS_MIN_FPS, SETTINGS_MAX_FPS, FIELD(fps), 30, {}, 0, nullptr},
    {"smooth", "Smooth drawing between game frames in IMPROVED mode, on or off; F8 switches.", SETTING_SWITCH, 0, 1,
     FIELD(smooth), 1, {}, 0, nullptr},
    {"sound", "Sound, on or off; Ctrl+S switches.", SETTING_SWITCH, 0, 1, FIELD(sound), 1, {}, 0, nullptr},
    {"fullscreen", "Fullscreen on the whole desktop, on or off; Alt+Enter switches.", SETTING_SWITCH, 0, 1,
     FIELD(fullscreen), 0, {}, 0, nullptr},
    {"integer_scaling", "In fullscreen, only whole multiples of the picture (sharp pixels, black borders).",
     SETTING_SWITCH, 0, 1, FIELD(integer_scaling), 0, {}, 0, nullptr},
    {"window", "The window's size in pixels, WIDTHxHEIGHT, or auto for one that suits the display.",
     SETTING_WINDOW, 0, 0, FIELD(window_w), 0, {}, 0, nullptr},
    {"display", "The display the game opens on, 1 for the first, or auto for the primary one.", SETTING_DISPLAY, 1,
     MAX_DISPLAY, FIELD(display), 0, {}, 0, nullptr},
    {"timer", "The run timer under the play area in IMPROVED mode, on or off; F4 switches.", SETTING_SWITCH, 0, 1,
     FIELD(timer), 0, {}, 0, nullptr},
    {"key_left", "Walk left.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_LEFT), 80, {}, 75,
     "\n# The keys of the game's actions: A to Z, 0 to 9, Space, Left, Right, Up, Down,\n"
     "# Keypad0 to Keypad9 and the other names that brimwald(6) lists.\n"},
    {"key_right", "Walk right.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_RIGHT), 79, {}, 77, nullptr},
    {"key_jump", "Jump (held longer, higher).", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_JUMP), 82, {}, 72, nullptr},
    {"key_door", "Go through a door.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_DOOR), 81, {}, 80, nullptr},
    {"key_fire", "Fire sideways.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_FIRE), 44, {}, 57, nullptr},
    {"key_fire_up", "Fire upward.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_FIRE_UP), 93, {}, 76, nullptr},
    {"key_bomb", "Drop a bomb.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_BOMB), 16, {}, 50, nullptr},
    // F2, F3 and Delete: keys no edition uses otherwise, which a page can keep from the browser.
    {"key_quick_save", "IMPROVED mode: save the game as it stands (an aided game keeps no high score).",
     SETTING_KEY, 0, 0, KEY_FIELD(ACTION_QUICK_SAVE), 59, {}, 60, nullptr},
    {"key_quick_load", "Load the game saved last.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_QUICK_LOAD), 60, {}, 61,
     nullptr},
    {"key_rewind", "Run the game backwards while held, up to a minute.", SETTING_KEY, 0, 0, KEY_FIELD(ACTION_REWIND),
     76, {}, 83, nullptr},
};
const int SETTING_ROW_COUNT = int(sizeof SETTING_ROWS / sizeof SETTING_ROWS[0]);
// parse_run keeps one line number per row in an array of SETTING_ROWS_MOST entries, so the table
// must not outgrow it.
static_assert(sizeof SETTING_ROWS / sizeof SETTING_ROWS[0] <= SETTING_ROWS_MOST);
static_assert(offsetof(settings, window_h) == offsetof(settings, window_w) + sizeof(int32_t),
              "a window row reads its height right after its width");

#undef FIELD
#undef KEY_FIELD

const setting_row* setting_row_named(const char* name) {
    // Case is ignored, so "FPS" finds fps. The result points into SETTING_ROWS itself, which lets
    // parse_line subtract the table's start to get the row's index.
    for (int i = 0; i < SETTING_ROW_COUNT; i++)
        if (same_text(name, SETTING_ROWS[i].name)) return &SETTING_ROWS[i];
    return nullptr;
}

void setting_expected(const setting_row* row, char* out, size_t size) {
    // Each text completes the sentence "NAME must be ...", as parse_line builds it. The limits
    // come from the row or the window constants, so the message follows when they change.
    switch (row->kind) {
        case SETTING_WORDS: std::snprintf(out, size, "%s or %s", row->words[0], row->words[1]); break;
        case SETTING_NUMBER: std::snprintf(out, size, "a whole number from %d to %d", int(row->min), int(row->max)); break;
        case SETTING_SWITCH: std::snprintf(out, size, "on or off"); break;
        case SETTING_WINDOW:
            std::snprintf(out, size, "WIDTHxHEIGHT, at least %dx%d and at most %d a side, or auto", int(WINDOW_MIN_W),
                          int(WINDOW_MIN_H), int(WINDOW_MAX_SIDE));
            break;
        case SETTING_DISPLAY:
            std::snprintf(out, size, "a display number from %d to %d, or auto for the primary one", int(row->min),
                          int(row->max));
            break;
        case SETTING_KEY:
            std::snprintf(out, size,
                          "a key: A to Z, 0 to 9, Space, Left, Right, Up, Down, Keypad0 to Keypad9 or another name "
                          "from brimwald(6)");
            break;
        default: out[0] = 0; break;
    }
}

void default_settings(settings* s) {
    *s = {};
    // The settings were zeroed first, so a field that no row describes has a known value too. A
    // new kind of row needs a case here, or its field stays 0 whatever `initial` says.
    for (int i = 0; i < SETTING_ROW_COUNT; i++) {
        const setting_row& row = SETTING_ROWS[i];
        switch (row.kind) {
            case SETTING_WORDS:
            case SETTING_SWITCH: *byte_field(s, row) = uint8_t(row.initial); break;
            case SETTING_NUMBER:
            case SETTING_DISPLAY: *number_field(s, row) = row.initial; break;
            // Both sides take the one initial value, and the table's 0 means auto.
            case SETTING_WINDOW: number_field(s, row)[0] = number_field(s, row)[1] = row.initial; break;
            case SETTING_KEY: *key_field(s, row) = uint16_t(row.initial); break;
            default: break;
        }
    }
}

bool read_window_size(const char* text, int32_t* w, int32_t* h) {
    char width[16];
    const char* x = std::strpbrk(text, "xX");
    // The part before the x must fit in 15 characters. Without an x there is no size at all, so
    // "auto" is refused here and must be handled before the call, as read_window does.
    if (!x || size_t(x - text) >= sizeof width) return false;
    std::memcpy(width, text, size_t(x - text));
    width[x - text] = 0;
    int32_t ww = 0, hh = 0;
    // For "1280x720" the two numbers come from "1280" and "720". A second x, as in "640x480x2", is
    // left in the height and makes it fail.
    if (!read_number(width, WINDOW_MAX_SIDE, &ww) || !read_number(x + 1, WINDOW_MAX_SIDE, &hh)) return false;
    // The caller's values change only after both sides have passed, so a refused size never leaves
    // half of itself behind.
    if (ww < WINDOW_MIN_W || hh < WINDOW_MIN_H) return false;
    *w = ww;
    *h = hh;
    return true;
}

const char* action_setting_name(int action) { return action_row(action).name; }

uint8_t action_code(int action) { return action_row(action).code; }

bool key_of_name(const char* name, uint16_t* usage) {
    // Only a name of one character can be a letter or a digit: "c" gives 4 + 2 = 6 and "7" gives
    // 30 + 6 = 36. Everything else is looked up in the table.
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
    // The order follows the usages, so 0 comes last: usage 39 is index 9.
    static const char* const DIGITS[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    if (usage >= USAGE_A && usage <= USAGE_Z) return LETTERS[usage - USAGE_A];
    if (usage >= USAGE_1 && usage <= USAGE_0) return DIGITS[usage - USAGE_1];
    for (const named_key& k : KEY_NAMES)
        if (k.usage == usage) return k.name;
    // A key without a name gives null, which callers must handle before printing it.
    return nullptr;
}

// Only settings that the text sets validly, or keys that settle_keys returns to their defaults,
// are changed in `s`. The caller must therefore fill it beforehand, for instance with
// default_settings.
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
        // Blank, refused and overlong lines are counted too, so the numbers in complaints match
        // what an editor shows.
        line_number++;
        size_t start = at;
        while (at < size && text[at] != '\n') at++;
        size_t length = at - start;
        // A last line without a newline ends at `size` and is still parsed.
        if (at < size) at++;  // the newline
        // Files with Windows line ends leave a carriage return here, which would otherwise become
        // part of the value.
        if (length > 0 && text[start + length - 1] == '\r') length--;
        // A longer line would not fit the buffer. It is skipped whole and reading goes on with the
        // next one.
        if (length > SETTINGS_MAX_LINE) {
            char limit[16];
            std::snprintf(limit, sizeof limit, "%d", int(SETTINGS_MAX_LINE));
            say(&run, line_number, "expected a line of at most %s characters", limit);
            continue;
        }
        std::memcpy(line, text + start, length);
        line[length] = 0;
        // The line is handled as a C string from here on, so a zero byte would silently hide the
        // rest of it.
        if (std::memchr(line, 0, length)) {
            say(&run, line_number, "expected text, but the line holds a zero byte");
            continue;
        }
        parse_line(&run, line_number, line);
    }
    // Clashes are judged only after the last line, which lets a file swap two keys. After key_left
    // = Right both actions hold Right, until key_right = Left on the next line parts them.
    settle_keys(&run, &defaults);
}

// The result is the length without the terminator. `size` must be at least 1, and a buffer that is
// too small holds the text cut off at size - 1 characters.
size_t format_settings(const settings* s, char* out, size_t size) {
    size_t at = 0;
    out[0] = 0;
    auto add = [&](const char* format, const char* a = "", const char* b = "") {
        int n = std::snprintf(out + at, size - at, format, a, b);
        if (n > 0) at = std::min(size - 1, at + size_t(n));
    };
    add("# Brimwald's settings. The game writes this file again whenever a setting\n"
        "# changes in play; options on the command line win over it for one run.\n"
        "\n");
    for (int i = 0; i < SETTING_ROW_COUNT; i++) {
        const setting_row& row = SETTING_ROWS[i];
        // A heading brings its own comment signs and line breaks, so it is added as it stands.
        if (row.heading) add("%s", row.heading);
        char comment[200];
        // Only a number row's comment is used as a format, and it must take exactly its two
        // limits. The other comments are copied literally.
        if (row.kind == SETTING_NUMBER)
            std::snprintf(comment, sizeof comment, row.comment, int(row.min), int(row.max));
        else
            std::snprintf(comment, sizeof comment, "%s", row.comment);
        char value[32];
        format_value(row, s, value, sizeof value);
        add("# %s\n", comment);
        // parse_line accepts this form, and format_value writes words that read_value knows, so
        // the file can be read back as it was written.
        add("%s = %s\n", row.name, value);
    }
    return at;
}
