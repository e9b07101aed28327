// The host's clock, sleep, events, presentation and sound, sent to the
// platform (host/platform.h) or to a backend that a test or an embedding host
// installed; the gate that keeps an unchanged picture from being presented
// again, and the frame last shown.
#include <cstring>

#include "assets/assets.h"
#include "host/platform.h"

namespace {

const host_backend* current = nullptr;
const host_tap* tap = nullptr;

// A present costs milliseconds of CPU under some X servers, and the waits
// show a still picture again every 50 ms: the window is given a picture only
// when it is new, when the window lost the one it had, or when presenting is
// what paces the frames. Keeping the window alive is the event poll's work,
// not the presents'.
shown_picture shown;
bool picture_lost = false;
host_present_counts counts = {};

bool unchanged(const uint8_t* page, const palette* pal) {
    return shown.valid && std::memcmp(shown.page, page, sizeof shown.page) == 0 &&
           std::memcmp(shown.rgb, pal->rgb, sizeof shown.rgb) == 0;
}

bool presents_pace() { return current ? current->gate == HOST_WINDOW_GATE_VSYNC : platform_presents_pace(); }

bool gated() { return !current || current->gate != HOST_EVERY_PRESENT; }

}  // namespace

void host_use_backend(const host_backend* backend) {
    current = backend;
    // What the previous presenter showed is no longer on screen.
    shown.valid = false;
}

const host_tap* host_use_tap(const host_tap* t) {
    const host_tap* before = tap;
    tap = t;
    return before;
}

uint32_t host_ticks() {
    uint32_t ms = current ? current->ticks(current->user) : platform_ticks();
    if (tap) tap->ticks(tap->user, ms);
    return ms;
}

void host_sleep(uint32_t ms) {
    if (current)
        current->sleep(current->user, ms);
    else
        platform_sleep(ms);
}

namespace {
bool pointer_taken = false;
}

void host_take_pointer(bool taken) { pointer_taken = taken; }
bool host_pointer_taken() { return pointer_taken; }

bool host_poll(host_event* out) {
    bool got = current ? current->poll(current->user, out) : platform_poll(out);
    if (tap) tap->poll(tap->user, got, out);
    return got;
}

uint32_t host_choose_vsync(uint32_t fps) {
    uint32_t rate =
        current && current->choose_vsync ? current->choose_vsync(current->user, fps) : platform_choose_vsync(fps);
    if (tap) tap->vsync(tap->user, rate);
    return rate;
}

void host_present(const uint8_t* page, const palette* pal) {
    if (gated() && !picture_lost && !presents_pace() && unchanged(page, pal)) {
        counts.skipped++;
        return;
    }
    std::memcpy(shown.page, page, sizeof shown.page);
    std::memcpy(shown.rgb, pal->rgb, sizeof shown.rgb);
    shown.valid = true;
    picture_lost = false;
    counts.shown++;
    if (current)
        current->present(current->user, page, pal);
    else
        platform_present(page, pal);
}

void host_picture_lost() { picture_lost = true; }

host_present_counts host_presents() { return counts; }

const shown_picture* last_shown_picture() { return &shown; }

void audio_play(const tone* tones, int count, uint8_t loop) {
    if (!current)
        platform_audio_play(tones, count, loop);
    else if (current->play)
        current->play(current->user, tones, count, loop);
}

void audio_stop() {
    if (!current)
        platform_audio_stop();
    else if (current->stop)
        current->stop(current->user);
}
