// Gamepads as keys: the one table of what each button and stick direction
// presses, and the holds that turn gamepad events into key presses and
// releases. Used by the event poll (host/input.cpp) only.
#pragma once

#include <SDL3/SDL_gamepad.h>

#include <cstdint>

#include "host/host.h"
#include "host/keyboard.h"

// Inputs are SDL's gamepad buttons, then the four directions of the left stick.
enum : int32_t {
    PAD_STICK_LEFT = SDL_GAMEPAD_BUTTON_COUNT,
    PAD_STICK_RIGHT,
    PAD_STICK_UP,
    PAD_STICK_DOWN,
    PAD_INPUTS,
};

struct gamepad_binding {
    int32_t input;
    uint8_t code;  // XT scan code
};

// The d-pad and the left stick are the arrows, south jumps (Up), west fires
// sideways (Space), north fires upward (keypad 5), either shoulder drops a
// bomb (M), Start is Enter and Back is Escape.
constexpr gamepad_binding GAMEPAD_KEYS[] = {
    {SDL_GAMEPAD_BUTTON_DPAD_UP, KEY_UP},       {SDL_GAMEPAD_BUTTON_DPAD_DOWN, KEY_DOWN},
    {SDL_GAMEPAD_BUTTON_DPAD_LEFT, KEY_LEFT},   {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, KEY_RIGHT},
    {PAD_STICK_UP, KEY_UP},                     {PAD_STICK_DOWN, KEY_DOWN},
    {PAD_STICK_LEFT, KEY_LEFT},                 {PAD_STICK_RIGHT, KEY_RIGHT},
    {SDL_GAMEPAD_BUTTON_SOUTH, KEY_UP},         {SDL_GAMEPAD_BUTTON_WEST, KEY_SPACE},
    {SDL_GAMEPAD_BUTTON_NORTH, KEY_PAD5},       {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, KEY_M},
    {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, KEY_M}, {SDL_GAMEPAD_BUTTON_START, KEY_ENTER},
    {SDL_GAMEPAD_BUTTON_BACK, KEY_ESCAPE},
};

// The stick's dead zone, with a margin so that a stick resting near its edge
// does not chatter: pushed past STICK_PRESS it presses its arrow, and the
// arrow stays pressed until the stick comes back inside STICK_RELEASE.
constexpr int32_t STICK_PRESS = 16000;
constexpr int32_t STICK_RELEASE = 12000;

constexpr int GAMEPAD_SLOTS = 8;  // pads beyond these are ignored
// The most key events one gamepad event can make: a pad that goes away
// releases every key it held.
constexpr int GAMEPAD_MAX_EVENTS = 16;

struct gamepad_holds {
    uint32_t pad[GAMEPAD_SLOTS];  // SDL joystick id; 0 is a free slot
    uint8_t held[GAMEPAD_SLOTS][PAD_INPUTS];
    // Gamepad inputs now holding each key, over all pads: a key goes up only
    // when the last of them lets go.
    uint8_t holders[KEY_CODES];
};

// The key the input stands for, 0 for none.
uint8_t gamepad_code(int32_t input);
// Each writes the key events that the change makes into `out` and returns
// how many; called by the event poll for SDL's gamepad events.
int gamepad_button(gamepad_holds* h, uint32_t pad, int32_t button, bool down, host_event* out);
int gamepad_axis(gamepad_holds* h, uint32_t pad, int32_t axis, int32_t value, host_event* out);
int gamepad_removed(gamepad_holds* h, uint32_t pad, host_event* out);
