// The emulated PC keyboard: held keys, the marks that keep a tap visible for a
// frame, and the BIOS-style ring buffer. Game state: no SDL here.
#include "host/keyboard.h"

#include <cstring>

namespace {

// Tracks which keys are down and queues pressed codes for key_read. A release in the same frame as
// its press is only noted, and key_frame_end carries it out, so code that looks once a frame still
// sees the tap. Call key_frame_end after the frame has read the key states.
bool in_range(uint8_t code) { return code >= 1 && code < KEY_CODES; }

bool is_modifier(uint8_t code) {
    return code == KEY_CTRL || code == KEY_LSHIFT || code == KEY_RSHIFT || code == KEY_ALT ||
           code == KEY_CAPSLOCK || code == KEY_NUMLOCK || code == KEY_SCROLLLOCK;
}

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
    // A repeat of a held key makes no new mark, so this test must come before down is set.
    if (!kb->down[code]) kb->hit[code] = 1;
    // A second press within the frame cancels the noted release, and the key stays down past
    // key_frame_end.
    kb->release_pending[code] = 0;
    kb->down[code] = 1;
    if (is_modifier(code)) return;
    kb->buffer[kb->tail] = code;
    kb->tail = uint8_t((kb->tail + 1) % KEY_BUFFER_SLOTS);
    // A full buffer drops its oldest key: with head 0 and tail 15, tail wraps to 0 and head moves
    // to 1, leaving 15 keys.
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
