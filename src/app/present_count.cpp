// Counting the game's presents: a host backend that forwards everything to SDL
// and counts the presents on the way.
#include "app/present_count.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/sdl_host.h"

namespace {

const char* report_path = nullptr;
unsigned long long presents = 0;
long long first_present_ns = 0;
double cpu_at_first_present_s = 0;

long long monotonic_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void counted_present(void*, const uint8_t* page, const palette* pal) {
    if (presents++ == 0) {
        first_present_ns = monotonic_ns();
        cpu_at_first_present_s = double(std::clock()) / CLOCKS_PER_SEC;
    }
    platform_present(page, pal);
}

void write_report() {
    std::FILE* f = std::fopen(report_path, "w");
    if (!f) return;
    std::fprintf(f, "presents %llu\nfirst_present_ns %lld\ncpu_at_first_present_us %lld\n", presents,
                 first_present_ns, (long long)(cpu_at_first_present_s * 1e6));
    std::fclose(f);
}

host_backend counting;

// The host skips unchanged pictures as it does for SDL itself, so that the
// count is of the presents SDL would have made; the frame rate, and with it
// the waiting for the vertical blank, may change at any poll.
void follow_window_gate() { counting.gate = platform_presents_pace() ? HOST_WINDOW_GATE_VSYNC : HOST_WINDOW_GATE; }

}  // namespace

void count_presents_if_asked() {
    report_path = std::getenv("BRIMWALD_PRESENT_REPORT");
    if (!report_path || !*report_path) return;
    counting = {
        nullptr,
        [](void*) { return platform_ticks(); },
        [](void*, uint32_t ms) { platform_sleep(ms); },
        [](void*, host_event* out) {
            bool got = platform_poll(out);
            follow_window_gate();
            return got;
        },
        counted_present,
        [](void*, const tone* tones, int count, uint8_t loop) { platform_audio_play(tones, count, loop); },
        [](void*) { platform_audio_stop(); },
        HOST_WINDOW_GATE,
    };
    follow_window_gate();
    host_use_backend(&counting);
}

void finish_present_count() {
    if (report_path && *report_path) write_report();
}
