// The host's clock, sleep, events, presentation and sound, sent to SDL or to
// a backend that a test or an embedding host installed.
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

void audio_play(const tone* tones, int count, uint8_t loop) {
    if (!current)
        sdl_audio_play(tones, count, loop);
    else if (current->play)
        current->play(current->user, tones, count, loop);
}

void audio_stop() {
    if (!current)
        sdl_audio_stop();
    else if (current->stop)
        current->stop(current->user);
}
