// The audio host: PC-speaker tones played as exact square waves through an SDL
// audio stream. This header names no SDL type.
#pragma once

#include <cstdint>

constexpr uint32_t PIT_HZ = 1193182;
constexpr int HOST_MAX_TONES = 192;
constexpr int32_t AUDIO_RATE = 48000;
constexpr int32_t AUDIO_AMPLITUDE = 4000;

struct tone {
    uint16_t period;      // timer ticks; 0 or less is silence
    int16_t period_step;  // added to the period at every repeat
    uint16_t repeats;
    uint32_t length;  // timer ticks per repeat
};

// With soft edges, a wave stopped or replaced mid-tone goes on at its period
// under the new sound, falling to silence over 4 ms.
struct tone_tail {
    int64_t period;
    int64_t half_left;
    uint8_t high;
    int32_t from;   // its amplitude when it was cut
    int32_t total;  // samples of the fall
    int32_t left;
};

struct tone_player {
    tone tones[HOST_MAX_TONES];
    int32_t tone_count;  // 0: silent
    uint8_t loop;
    uint8_t started;
    int32_t current_tone;
    int32_t current_repeat;
    int64_t repeat_left;  // units of 1 / (PIT_HZ * rate) s
    int64_t half_left;
    uint8_t high;
    uint8_t soft;  // survives every new list
    int32_t rate;  // of the samples made last
    tone_tail tail;
};

// ---- the sample maker (pure: the tests and benchmarks drive it directly) ---

// Replaces the list, skipping tones of 0 repeats or 0 length, keeping 192.
void tone_player_load(tone_player* p, const tone* tones, int count, uint8_t loop);
// Makes n samples at `rate` samples a second.
void tone_player_make(tone_player* p, int32_t rate, int16_t* out, int n);
// Silence: at once, or with soft edges over the next 4 ms.
void tone_player_stop(tone_player* p);

// ---- the game's calls (main thread) ----------------------------------------

// Opens the stream on the first call; replaces whatever plays.
void audio_play(const tone* tones, int count, uint8_t loop);
void audio_stop();
// Soft edges (IMPROVED sound) on or off for all later samples.
void audio_set_soft(uint8_t on);
// Called by the video host's teardown, before SDL shuts down.
void audio_close();
