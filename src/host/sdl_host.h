// The SDL side of the host, behind the replaceable backend of host.h.
#pragma once

#include <cstdint>

#include "host/host.h"

uint32_t sdl_ticks();
void sdl_sleep(uint32_t ms);
bool sdl_poll(host_event* out);
void sdl_present(const uint8_t* page, const palette* pal);
