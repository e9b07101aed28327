// The tick clock, the tick wait, delay and key wait, and the frame pacer.
#include "game/clock.h"

#include "game/game.h"

// Placeholders until the clock lands: they return at once and wait for nothing.
uint32_t bios_ticks(uint32_t) { return 0; }
void set_frame_rate(game_state*, uint32_t) {}
void pacer_init(frame_pacer*, uint32_t, uint32_t, uint32_t) {}
bool frame_due(frame_pacer*, uint32_t) { return false; }
uint32_t pacer_wait(const frame_pacer*, uint32_t) { return 1; }
bool tick_wait(game_state*, int) { return false; }
void delay_ms(game_state*, uint32_t) {}
uint8_t key_wait(game_state*) { return 0; }
void interpolation_off(game_state* g) { g->slide.running = 0; }
void begin_interpolation(game_state*) {}
void render_step(game_state*) {}
