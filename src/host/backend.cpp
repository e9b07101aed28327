// The host's clock, sleep, events and presentation, sent to SDL or to a
// backend that a test or an embedding host installed.
#include "host/sdl_host.h"

namespace {
const host_backend* current = nullptr;
}

void host_use_backend(const host_backend* backend) { current = backend; }

uint32_t host_ticks() { return current ? current->ticks(current->user) : sdl_ticks(); }

void host_sleep(uint32_t ms) {
    if (current)
        current->sleep(current->user, ms);
    else
        sdl_sleep(ms);
}

bool host_poll(host_event* out) { return current ? current->poll(current->user, out) : sdl_poll(out); }

void host_present(const uint8_t* page, const palette* pal) {
    if (current)
        current->present(current->user, page, pal);
    else
        sdl_present(page, pal);
}
