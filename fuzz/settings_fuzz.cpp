// Fuzzes the settings file's reader: any bytes as brimwald.ini. What it gives
// must be settings the game can use (every row's value in its bounds, named
// keys of which no two are one), and what it gives must survive writing and
// reading again without a line to complain of.
#include <cstring>

#include "base/settings.h"
#include "fuzz_support.h"

namespace {

void count(int, const char*, void* user) { ++*static_cast<int*>(user); }

// A row's field, by the row's kind.
const uint8_t* field(const settings& s, const setting_row& row) {
    return reinterpret_cast<const uint8_t*>(&s) + row.field;
}
int32_t number(const settings& s, const setting_row& row, int i = 0) {
    int32_t v;
    std::memcpy(&v, field(s, row) + sizeof v * size_t(i), sizeof v);
    return v;
}
uint16_t key(const settings& s, const setting_row& row) {
    uint16_t v;
    std::memcpy(&v, field(s, row), sizeof v);
    return v;
}

bool usable(const settings& s) {
    for (int i = 0; i < SETTING_ROW_COUNT; i++) {
        const setting_row& row = SETTING_ROWS[i];
        switch (row.kind) {
            case SETTING_WORDS:
            case SETTING_SWITCH:
                if (*field(s, row) > 1) return false;
                break;
            case SETTING_NUMBER:
                if (number(s, row) < row.min || number(s, row) > row.max) return false;
                break;
            case SETTING_DISPLAY:
                if (number(s, row) != 0 && (number(s, row) < row.min || number(s, row) > row.max)) return false;
                break;
            case SETTING_WINDOW: {
                int32_t w = number(s, row), h = number(s, row, 1);
                bool automatic = w == 0 && h == 0;
                bool sized = w >= WINDOW_MIN_W && h >= WINDOW_MIN_H && w <= WINDOW_MAX_SIDE && h <= WINDOW_MAX_SIDE;
                if (!automatic && !sized) return false;
                break;
            }
            case SETTING_KEY:
                if (!key_name(key(s, row))) return false;
                for (int k = i + 1; k < SETTING_ROW_COUNT; k++)
                    if (SETTING_ROWS[k].kind == SETTING_KEY && key(s, SETTING_ROWS[k]) == key(s, row)) return false;
                break;
            default: return false;
        }
    }
    return true;
}

bool same(const settings& a, const settings& b) {
    for (int i = 0; i < SETTING_ROW_COUNT; i++) {
        const setting_row& row = SETTING_ROWS[i];
        bool equal = true;
        switch (row.kind) {
            case SETTING_WORDS:
            case SETTING_SWITCH: equal = *field(a, row) == *field(b, row); break;
            case SETTING_WINDOW: equal = number(a, row, 1) == number(b, row, 1) && number(a, row) == number(b, row); break;
            case SETTING_KEY: equal = key(a, row) == key(b, row); break;
            default: equal = number(a, row) == number(b, row); break;
        }
        if (!equal) return false;
    }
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
