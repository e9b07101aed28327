// Counting the game's presents: a host backend that forwards everything to SDL
// and counts the presents on the way, the main thread's wake-ups, and the
// time from a key pressed by a probe to the first present after the game read it.
#include "app/present_count.h"

#include <SDL3/SDL.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>

#include "base/fs.h"
#include "host/sdl_host.h"

namespace {

const char* report_path = nullptr;
unsigned long long presents = 0;
long long first_present_ns = 0;
double cpu_at_first_present_s = 0;
long long switches_at_first_present = 0;

// The calling thread's voluntary context switches: how often it slept and woke.
long long thread_switches() {
#ifdef _WIN32
    return 0;  // Windows counts none per thread; tools/bench measures on Linux
#else
    rusage u = {};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
#endif
}

// ---- the key probe ------------------------------------------------------------

// A thread presses the key now and then through SDL's event queue, as a
// player's key arrives; the poll notes when the game took it, and the first
// present after that closes the sample.
enum : int { PROBE_IDLE, PROBE_PUSHED, PROBE_READ };
constexpr int PROBE_SAMPLES = 4096;
std::atomic<int> probe_state{PROBE_IDLE};
std::atomic<unsigned long long> probe_pushed_ns{0};
SDL_Scancode probe_key = SDL_SCANCODE_UNKNOWN;
uint8_t probe_code = 0;
int probe_min_ms = 0, probe_max_ms = 0;
long long probe_us[PROBE_SAMPLES];
int probe_count = 0;

void push_key(bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.timestamp = SDL_GetTicksNS();
    e.key.scancode = probe_key;
    e.key.down = down;
    SDL_PushEvent(&e);
}

void probe_thread() {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> spacing(probe_min_ms, probe_max_ms);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(spacing(random)));
        // A sample the game has not closed yet waits for it.
        if (probe_state.load() != PROBE_IDLE) continue;
        probe_pushed_ns.store(SDL_GetTicksNS());
        probe_state.store(PROBE_PUSHED);
        push_key(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        push_key(false);
    }
}

// BRIMWALD_KEY_PROBE="KEY MIN_MS MAX_MS", the key by SDL's name ("F6").
void start_probe_if_asked() {
    const char* spec = std::getenv("BRIMWALD_KEY_PROBE");
    char name[32];
    if (!spec || std::sscanf(spec, "%31s %d %d", name, &probe_min_ms, &probe_max_ms) != 3) return;
    probe_key = SDL_GetScancodeFromName(name);
    probe_code = xt_code_of_scancode(uint32_t(probe_key));
    if (probe_code == 0 || probe_min_ms < 1 || probe_max_ms < probe_min_ms) return;
    std::thread(probe_thread).detach();
}

void note_probe_read(const host_event* e) {
    if (e->kind == HOST_KEY_DOWN && e->code == probe_code && probe_state.load() == PROBE_PUSHED)
        probe_state.store(PROBE_READ);
}

void note_probe_present() {
    if (probe_state.load() != PROBE_READ) return;
    if (probe_count < PROBE_SAMPLES) probe_us[probe_count++] = (long long)(SDL_GetTicksNS() - probe_pushed_ns.load()) / 1000;
    probe_state.store(PROBE_IDLE);
}

long long monotonic_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void counted_present(void*, const uint8_t* page, const palette* pal) {
    if (presents++ == 0) {
        first_present_ns = monotonic_ns();
        cpu_at_first_present_s = double(std::clock()) / CLOCKS_PER_SEC;
        switches_at_first_present = thread_switches();
    }
    platform_present(page, pal);
    note_probe_present();
}

void write_report() {
    std::FILE* f = fs_open(report_path, "w");
    if (!f) return;
    std::fprintf(f, "presents %llu\nfirst_present_ns %lld\ncpu_at_first_present_us %lld\n", presents,
                 first_present_ns, (long long)(cpu_at_first_present_s * 1e6));
    // Written as the program ends, on the main thread.
    std::fprintf(f, "wakeups_after_first_present %lld\n", thread_switches() - switches_at_first_present);
    if (probe_code != 0) {
        std::fprintf(f, "key_to_present_us");
        for (int i = 0; i < probe_count; i++) std::fprintf(f, " %lld", probe_us[i]);
        std::fprintf(f, "\n");
    }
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
            if (got) note_probe_read(out);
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
    start_probe_if_asked();
}

void finish_present_count() {
    if (report_path && *report_path) write_report();
}
