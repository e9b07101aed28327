// The emulated PC keyboard: held keys, the marks that keep a tap visible for a
// frame, the BIOS-style ring buffer, and the translation from SDL scancodes.
#include "host/keyboard.h"

#include <cstring>

#include <SDL3/SDL_scancode.h>

namespace {

constexpr int SCANCODE_TABLE = 512;

bool in_range(uint8_t code) { return code >= 1 && code < KEY_CODES; }

bool is_modifier(uint8_t code) {
    return code == KEY_CTRL || code == KEY_LSHIFT || code == KEY_RSHIFT || code == KEY_ALT ||
           code == KEY_CAPSLOCK || code == KEY_NUMLOCK || code == KEY_SCROLLLOCK;
}

struct scancode_pair {
    SDL_Scancode scancode;
    uint8_t code;
};

const scancode_pair SCANCODES[] = {
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_INSERT, 82}, {SDL_SCANCODE_HOME, 71}, {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_END, 79}, {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_RIGHT, 77}, {SDL_SCANCODE_LEFT, 75}, {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_KP_DIVIDE, 53}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_ENTER, 28},
    {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_RALT, 56},
};

struct scancode_table {
    uint8_t xt[SCANCODE_TABLE];
};

constexpr scancode_table make_scancode_table() {
    scancode_table t = {};
    for (const scancode_pair& p : SCANCODES) t.xt[p.scancode] = p.code;
    return t;
}

constexpr scancode_table XT_OF_SCANCODE = make_scancode_table();

// Letters come out as capitals; 0 where a key types nothing.
const char CHARACTERS[KEY_CODES + 1] =
    "\0\x1b"
    "1234567890-=\b\t"
    "QWERTYUIOP[]\r\0"
    "ASDFGHJKL;'`\0\\"
    "ZXCVBNM,./\0\0\0 \0"
    "\0\0\0\0\0\0\0\0\0\0\0\0"
    "789-456+1230.";

}  // namespace

static_assert(sizeof CHARACTERS == KEY_CODES + 1);

void key_press(keyboard* kb, uint8_t code) {
    if (!in_range(code)) return;
    if (!kb->down[code]) kb->hit[code] = 1;
    kb->release_pending[code] = 0;
    kb->down[code] = 1;
    if (is_modifier(code)) return;
    kb->buffer[kb->tail] = code;
    kb->tail = uint8_t((kb->tail + 1) % KEY_BUFFER_SLOTS);
    if (kb->tail == kb->head) kb->head = uint8_t((kb->head + 1) % KEY_BUFFER_SLOTS);
}

void key_release(keyboard* kb, uint8_t code) {
    if (!in_range(code)) return;
    if (kb->down[code] && kb->hit[code]) {
        kb->release_pending[code] = 1;
        return;
    }
    kb->down[code] = kb->hit[code] = kb->release_pending[code] = 0;
}

void key_force_release(keyboard* kb, uint8_t code) {
    if (!in_range(code)) return;
    kb->down[code] = kb->hit[code] = kb->release_pending[code] = 0;
}

uint8_t key_read(keyboard* kb) {
    if (kb->head == kb->tail) return 0;
    uint8_t code = kb->buffer[kb->head];
    kb->head = uint8_t((kb->head + 1) % KEY_BUFFER_SLOTS);
    return code;
}

bool key_waiting(const keyboard* kb) { return kb->head != kb->tail; }

void key_flush(keyboard* kb) { kb->tail = kb->head; }

void key_frame_end(keyboard* kb) {
    for (int code = 1; code < KEY_CODES; code++)
        if (kb->release_pending[code]) kb->down[code] = 0;
    std::memset(kb->hit, 0, sizeof kb->hit);
    std::memset(kb->release_pending, 0, sizeof kb->release_pending);
}

uint8_t key_character(uint8_t code) { return code < KEY_CODES ? uint8_t(CHARACTERS[code]) : 0; }

uint8_t xt_code_of_scancode(uint32_t sdl_scancode) {
    return sdl_scancode < SCANCODE_TABLE ? XT_OF_SCANCODE.xt[sdl_scancode] : 0;
}
