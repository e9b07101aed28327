// The emulated PC keyboard: key states by XT scan code, the marks that keep a
// quick tap visible for one frame, and the 16-slot BIOS-style key buffer.
#pragma once

#include <cstdint>

constexpr int KEY_CODES = 84;         // XT scan codes 0 to 83; 0 is never used
constexpr int KEY_BUFFER_SLOTS = 16;  // holds at most 15 keys

enum : uint8_t {
    KEY_ESCAPE = 1, KEY_Q = 16, KEY_O = 24, KEY_P = 25, KEY_ENTER = 28, KEY_CTRL = 29, KEY_S = 31, KEY_G = 34,
    KEY_LSHIFT = 42, KEY_M = 50, KEY_RSHIFT = 54, KEY_ALT = 56, KEY_SPACE = 57,
    KEY_CAPSLOCK = 58, KEY_F1 = 59, KEY_F2 = 60, KEY_F3 = 61, KEY_F4 = 62, KEY_F6 = 64, KEY_F7 = 65, KEY_F8 = 66,
    KEY_F9 = 67,
    KEY_NUMLOCK = 69, KEY_SCROLLLOCK = 70, KEY_UP = 72, KEY_LEFT = 75, KEY_PAD5 = 76,
    KEY_RIGHT = 77, KEY_DOWN = 80, KEY_DELETE = 83,
};

struct keyboard {
    uint8_t down[KEY_CODES];
    uint8_t buffer[KEY_BUFFER_SLOTS];
    uint8_t head;
    uint8_t tail;
    uint8_t hit[KEY_CODES];
    uint8_t release_pending[KEY_CODES];
};

void key_press(keyboard* kb, uint8_t code);
void key_release(keyboard* kb, uint8_t code);
void key_force_release(keyboard* kb, uint8_t code);
uint8_t key_read(keyboard* kb);
bool key_waiting(const keyboard* kb);
void key_flush(keyboard* kb);
void key_frame_end(keyboard* kb);
uint8_t key_character(uint8_t code);
