// The audio host: the SDL audio stream that plays the tone player.
#include <SDL3/SDL.h>

#include "host/sdl_host.h"

// Placeholders until the sound lands: no stream is opened.
void sdl_audio_play(const tone*, int, uint8_t) {}
void sdl_audio_stop() {}
void audio_set_soft(uint8_t) {}
void audio_close() {}
