// The platform side of the host, behind the replaceable backend of host.h:
// the desktop's SDL layer (src/host) or the browser's page (src/web) supplies
// these; the present gate, the screenshot and the key table are shared.
#pragma once

#include <cstdint>

#include "host/audio.h"
#include "host/host.h"

// Called by the host's clock, sleep, poll and present when no backend is in use.
uint32_t platform_ticks();
void platform_sleep(uint32_t ms);
bool platform_poll(host_event* out);
void platform_present(const uint8_t* page, const palette* pal);
void platform_audio_play(const tone* tones, int count, uint8_t loop);
void platform_audio_stop();
// Whether the game's vertical-blank waiting is on, so that presenting a frame
// again is what paces it; asked by the present gate.
bool platform_presents_pace();
// The vertical-blank choice for `fps` frames a second (host.h's
// host_choose_vsync without a backend).
uint32_t platform_choose_vsync(uint32_t fps);
// The XT scan code of an SDL scancode number (a USB usage), 0 for keys the
// game ignores; called by the event polls of both platforms.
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
