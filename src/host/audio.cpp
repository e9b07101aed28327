// The audio host: the SDL audio stream that plays the tone player.
#include <SDL3/SDL.h>

#include <cstdio>

#include "base/error_log.h"
#include "host/sdl_host.h"

namespace {

constexpr int CHUNK_SAMPLES = 256;

// Shared with SDL's audio thread: the main thread changes the player only under
// the stream's lock, which SDL also holds while it runs the callback.
tone_player player;
SDL_AudioStream* stream = nullptr;
bool open_tried = false;
// The callback's own buffer: it must not allocate.
int16_t chunk[CHUNK_SAMPLES];

void SDLCALL feed(void*, SDL_AudioStream* s, int additional, int) {
    int n = (additional + 1) / 2;
    while (n > 0) {
        int k = n < CHUNK_SAMPLES ? n : CHUNK_SAMPLES;
        tone_player_make(&player, AUDIO_RATE, chunk, k);
        SDL_PutAudioStreamData(s, chunk, k * int(sizeof chunk[0]));
        n -= k;
    }
}

// Tried once only: a failure leaves the process silent for good.
void open_stream() {
    open_tried = true;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_SAMPLE_FRAMES, "512");
    if (SDL_Init(SDL_INIT_AUDIO)) {
        const SDL_AudioSpec spec = {SDL_AUDIO_S16LE, 1, AUDIO_RATE};
        stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, feed, nullptr);
    }
    // The device opens paused.
    if (stream && SDL_ResumeAudioStreamDevice(stream)) return;
    print_error("brimwald: no sound: %s\n", SDL_GetError());
    if (stream) SDL_DestroyAudioStream(stream);
    stream = nullptr;
}

}  // namespace

void platform_audio_play(const tone* tones, int count, uint8_t loop) {
    if (!open_tried) open_stream();
    if (!stream) return;
    SDL_LockAudioStream(stream);
    SDL_ClearAudioStream(stream);
    tone_player_load(&player, tones, count, loop);
    SDL_UnlockAudioStream(stream);
}

void platform_audio_stop() {
    if (!stream) return;
    SDL_LockAudioStream(stream);
    SDL_ClearAudioStream(stream);
    tone_player_stop(&player);
    SDL_UnlockAudioStream(stream);
}

void audio_set_soft(uint8_t on) {
    // Without a stream no callback runs, so the player needs no lock.
    if (!stream) {
        player.soft = on;
        return;
    }
    SDL_LockAudioStream(stream);
    player.soft = on;
    SDL_UnlockAudioStream(stream);
}

void audio_close() {
    if (stream) SDL_DestroyAudioStream(stream);
    stream = nullptr;
}
