// The floor under the game's presentation cost: a bare SDL program that opens
// the window the game opens (same size, renderer, letterbox and texture),
// makes the same vertical-blank choice for the frame rate, and presents a
// 320x200 texture a given number of times a second, doing nothing else.
//
//     present_floor --rate PRESENTS_PER_SECOND [--fps N] [--window WxH] [--poll-ms N] [--sound]
//
// --window sets another window size, to see what the size costs; --poll-ms
// wakes it every N ms between presents to drain the events, as the game's
// waits do, to see what the waking costs; --sound keeps an audio stream of
// the game's format and device buffers fed with silence, to see what SDL's
// audio thread costs any program that plays sound.
// It runs until it is asked to quit (the close button, or SIGTERM, which SDL
// turns into a quit), then prints the lines the game's present report holds:
// the presents, the monotonic time of the first, the CPU time by then and
// the wake-ups since.
#include <SDL3/SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/audio.h"
#include "host/host.h"

namespace {

void SDLCALL feed_silence(void*, SDL_AudioStream* s, int additional, int) {
    static int16_t chunk[256];
    for (int n = (additional + 1) / 2; n > 0; n -= 256) {
        int k = n < 256 ? n : 256;
        SDL_PutAudioStreamData(s, chunk, k * int(sizeof chunk[0]));
    }
}

// The game's own stream: 16-bit mono at its rate, in 512-frame device buffers.
bool open_sound() {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_SAMPLE_FRAMES, "512");
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) return false;
    const SDL_AudioSpec spec = {SDL_AUDIO_S16LE, 1, AUDIO_RATE};
    SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, feed_silence, nullptr);
    return stream && SDL_ResumeAudioStreamDevice(stream);
}

}  // namespace

int main(int argc, char** argv) {
    double rate = 0;
    int fps = 60, window_w = 0, window_h = 0, poll_ms = 0;
    bool sound = false, bad = false;
    for (int i = 1; i < argc; i++) {
        const char* flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(flag, "--sound") == 0) {
            sound = true;
            continue;
        }
        if (!value) {
            bad = true;
            break;
        }
        i++;
        if (std::strcmp(flag, "--rate") == 0)
            rate = std::atof(value);
        else if (std::strcmp(flag, "--fps") == 0)
            fps = std::atoi(value);
        else if (std::strcmp(flag, "--poll-ms") == 0)
            poll_ms = std::atoi(value);
        else if (std::strcmp(flag, "--window") == 0 && std::sscanf(value, "%dx%d", &window_w, &window_h) != 2)
            bad = true;
    }
    if (bad || rate <= 0 || fps <= 0 || window_w < 0 || window_h < 0 || poll_ms < 0) {
        std::fputs("usage: present_floor --rate PRESENTS_PER_SECOND [--fps N] [--window WxH] [--poll-ms N] [--sound]\n",
                   stderr);
        return 2;
    }
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
        return 1;
    }
    if (sound && !open_sound()) {
        std::fprintf(stderr, "present_floor: no sound: %s\n", SDL_GetError());
        return 1;
    }
    SDL_DisplayID display = SDL_GetPrimaryDisplay();
    SDL_Rect bounds = {};
    bool known = display != 0 && SDL_GetDisplayUsableBounds(display, &bounds);
    int w = 0, h = 0;
    host_window_size(SDL_GetDisplayContentScale(display), known, bounds.w, bounds.h, &w, &h);
    if (window_w > 0 && window_h > 0) w = window_w, h = window_h;
    SDL_Window* window = SDL_CreateWindow("Brimwald", w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H)
                                    : nullptr;
    if (!texture || !SDL_SetRenderLogicalPresentation(renderer, 320, 240, SDL_LOGICAL_PRESENTATION_LETTERBOX) ||
        !SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST)) {
        std::fprintf(stderr, "present_floor: %s\n", SDL_GetError());
        return 1;
    }
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
    uint32_t refresh = host_vsync_rate(mode != nullptr, mode ? mode->refresh_rate : 0.0f, uint32_t(fps));
    if (refresh == 0 || !SDL_SetRenderVSync(renderer, 1)) SDL_SetRenderVSync(renderer, 0);

    // Two pictures in turn, so that every present shows a new one.
    std::vector<uint32_t> pictures[2];
    for (int k = 0; k < 2; k++) {
        pictures[k].resize(size_t(SCREEN_W) * SCREEN_H);
        for (size_t i = 0; i < pictures[k].size(); i++)
            pictures[k][i] = 0xFF000000u + uint32_t(i * 2654435761u >> (8 + k));
    }

    const uint64_t interval = uint64_t(1e9 / rate);
    uint64_t next = SDL_GetTicksNS();
    unsigned long long presents = 0;
    long long first_present_ns = 0;
    long long cpu_at_first_present_us = 0;
    // Voluntary context switches of this thread: how often it slept and woke.
    auto switches = [] {
        rusage u = {};
        getrusage(RUSAGE_THREAD, &u);
        return (long long)u.ru_nvcsw;
    };
    long long switches_at_first_present = 0;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_EVENT_QUIT) running = false;
        uint64_t now = SDL_GetTicksNS();
        if (now < next) {
            uint64_t wait = next - now;
            if (poll_ms > 0 && wait > uint64_t(poll_ms) * 1000000) wait = uint64_t(poll_ms) * 1000000;
            SDL_DelayNS(wait);
            continue;
        }
        next += interval;
        if (next < now) next = now + interval;  // after a stall, no burst
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch)) {
            const uint32_t* src = pictures[presents % 2].data();
            for (int y = 0; y < SCREEN_H; y++)
                std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch), src + y * SCREEN_W,
                            SCREEN_W * sizeof(uint32_t));
            SDL_UnlockTexture(texture);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderTexture(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (presents++ == 0) {
            first_present_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            cpu_at_first_present_us = (long long)(double(std::clock()) * 1e6 / CLOCKS_PER_SEC);
            switches_at_first_present = switches();
        }
    }
    std::printf("presents %llu\nfirst_present_ns %lld\ncpu_at_first_present_us %lld\nwakeups_after_first_present %lld\n",
                presents, first_present_ns, cpu_at_first_present_us, switches() - switches_at_first_present);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
