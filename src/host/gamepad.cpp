// Gamepad buttons and the left stick turned into the key presses and releases
// of the keys that the table gives them.
#include "host/gamepad.h"

namespace {

int slot_of(gamepad_holds* h, uint32_t pad, bool take) {
    if (pad == 0) return -1;
    for (int i = 0; i < GAMEPAD_SLOTS; i++)
        if (h->pad[i] == pad) return i;
    if (!take) return -1;
    for (int i = 0; i < GAMEPAD_SLOTS; i++)
        if (h->pad[i] == 0) {
            h->pad[i] = pad;
            for (uint8_t& held : h->held[i]) held = 0;
            return i;
        }
    return -1;
}

// Holds or lets go of one input, adding the key event that makes, if any.
void set_input(gamepad_holds* h, int slot, int32_t input, bool on, host_event* out, int* n) {
    if (h->held[slot][input] == (on ? 1 : 0)) return;
    h->held[slot][input] = on ? 1 : 0;
    uint8_t code = gamepad_code(input);
    if (code == 0) return;
    if (on) {
        if (h->holders[code]++ == 0) out[(*n)++] = {HOST_KEY_DOWN, code};
    } else if (--h->holders[code] == 0) {
        out[(*n)++] = {HOST_KEY_UP, code};
    }
}

// Where a stick axis now points, -1, 0 or +1, from where it pointed.
int stick_direction(int was, int32_t value) {
    int sign = value < 0 ? -1 : value > 0 ? 1 : 0;
    int32_t distance = value < 0 ? -value : value;
    if (was != 0 && sign == was && distance >= STICK_RELEASE) return was;
    return distance >= STICK_PRESS ? sign : 0;
}

}  // namespace

uint8_t gamepad_code(int32_t input) {
    for (const gamepad_binding& b : GAMEPAD_KEYS)
        if (b.input == input) return b.code;
    return 0;
}

int gamepad_button(gamepad_holds* h, uint32_t pad, int32_t button, bool down, host_event* out) {
    int slot = slot_of(h, pad, down);
    if (slot < 0 || button < 0 || button >= SDL_GAMEPAD_BUTTON_COUNT) return 0;
    int n = 0;
    set_input(h, slot, button, down, out, &n);
    return n;
}

int gamepad_axis(gamepad_holds* h, uint32_t pad, int32_t axis, int32_t value, host_event* out) {
    if (axis != SDL_GAMEPAD_AXIS_LEFTX && axis != SDL_GAMEPAD_AXIS_LEFTY) return 0;
    int slot = slot_of(h, pad, true);
    if (slot < 0) return 0;
    int32_t minus = axis == SDL_GAMEPAD_AXIS_LEFTX ? PAD_STICK_LEFT : PAD_STICK_UP;
    int32_t plus = axis == SDL_GAMEPAD_AXIS_LEFTX ? PAD_STICK_RIGHT : PAD_STICK_DOWN;
    int was = h->held[slot][minus] ? -1 : h->held[slot][plus] ? 1 : 0;
    int now = stick_direction(was, value);
    int n = 0;
    // The release first: a stick swung across lets go of one arrow before
    // it presses the other.
    if (was != now && was != 0) set_input(h, slot, was < 0 ? minus : plus, false, out, &n);
    if (was != now && now != 0) set_input(h, slot, now < 0 ? minus : plus, true, out, &n);
    return n;
}

int gamepad_removed(gamepad_holds* h, uint32_t pad, host_event* out) {
    int slot = slot_of(h, pad, false);
    if (slot < 0) return 0;
    int n = 0;
    for (int32_t input = 0; input < PAD_INPUTS; input++) set_input(h, slot, input, false, out, &n);
    h->pad[slot] = 0;
    return n;
}
