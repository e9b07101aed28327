// The SDL side of the host, behind the replaceable backend of host.h.
#pragma once

#include <cstdint>

#include "host/audio.h"
#include "host/host.h"

uint32_t sdl_ticks();
void sdl_sleep(uint32_t ms);
bool sdl_poll(host_event* out);
void sdl_present(const uint8_t* page, const palette* pal);
void sdl_audio_play(const tone* tones, int count, uint8_t loop);
void sdl_audio_stop();
// Whether the game's vertical-blank waiting is on, so that presenting a frame
// again is what paces it; asked by the present gate.
bool sdl_presents_pace();
// The window's vertical-blank choice for `fps` frames a second (host.h's
// host_choose_vsync without a backend).
uint32_t sdl_choose_vsync(uint32_t fps);
// Called by the event poll when the window entered or left fullscreen by
// whatever means, so that the next Alt+Enter goes the other way.
void host_fullscreen_changed(bool fullscreen);
// Called by the event poll when the window was resized or went to another
// display: remembers its windowed size and display, and tells the hook.
void host_window_moved();
// The XT scan code of an SDL scancode number, 0 for keys the game ignores;
// called by the event poll.
uint8_t xt_code_of_scancode(uint32_t sdl_scancode);
// The code a key event gives, the keys bound by host_bind_keys included: a
// release gives what its press gave.
uint8_t xt_code_of_key_event(uint32_t sdl_scancode, bool down, bool ctrl_held);

// The frame last presented, page and palette as the window shows them; kept
// by the present gate, read by the screenshot.
struct shown_picture {
    uint8_t page[SCREEN_W * SCREEN_H];
    uint8_t rgb[256][3];
    bool valid;  // false before the first present
};
const shown_picture* last_shown_picture();
