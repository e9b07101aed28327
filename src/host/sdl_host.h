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
// The XT scan code of an SDL scancode number, 0 for keys the game ignores;
// called by the event poll.
uint8_t xt_code_of_scancode(uint32_t sdl_scancode);
