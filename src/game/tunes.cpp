// The tune and effect tables, their tones, and the per-frame sound queue.
#include "game/tunes.h"

#include "game/game.h"

// Placeholders until the sound lands: silence.
const tune TUNES[TUNE_COUNT] = {};
int effect_tones(int, uint32_t, tone*) { return 0; }
int tune_tones(int, tone*) { return 0; }
uint32_t tones_duration_ms(const tone*, int) { return 0; }
void queue_sound(game_state*, uint8_t) {}
void play_queued_sounds(game_state* g) { g->sound_queue_count = 0; }
void play_tune(game_state*, int) {}
void stop_sound(game_state*) {}
void stop_tune(game_state*) {}
