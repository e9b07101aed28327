// Tunes and sound effects: the two tables, their tones, and the per-frame queue
// that plays the effects a game frame asked for.
#pragma once

#include <cstdint>

#include "host/audio.h"

struct game_state;

constexpr int TUNE_COUNT = 3;
constexpr int SOUND_QUEUE_SLOTS = 4;
constexpr uint32_t EFFECT_REPEAT_LENGTH = 35;

enum : uint8_t {
    SOUND_SHOT = 0, SOUND_LANDING = 1, SOUND_HIT = 2, SOUND_STOMP = 3, SOUND_DYING = 4,
    SOUND_LOCKED = 5, SOUND_EXTRA_LIFE = 6,
};

enum : uint8_t { TUNE_TITLE = 0, TUNE_HIGH_SCORE = 1, TUNE_VICTORY = 2 };

struct note {
    uint8_t duration;  // BIOS ticks of 65536 timer ticks
    uint16_t period;   // timer ticks; 0 is a rest
};

struct tune {
    const note* notes;
    int count;
};

extern const tune TUNES[TUNE_COUNT];

// Writes the effect's tones (at most 3); returns how many.
int effect_tones(int effect, uint32_t repeat_length, tone* out);
// One tone per note; returns the note count.
int tune_tones(int tune, tone* out);
// Total length in milliseconds, rounded up.
uint32_t tones_duration_ms(const tone* tones, int count);

// A fifth effect in one frame is dropped.
void queue_sound(game_state* g, uint8_t effect);
// Once per game frame: plays the queued effects as one list and empties the queue.
void play_queued_sounds(game_state* g);
void play_tune(game_state* g, int tune);
void stop_sound(game_state* g);
void stop_tune(game_state* g);
