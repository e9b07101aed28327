// The game's random numbers: one linear congruential generator in the state,
// so that the lookahead copy draws what the live game will draw.
#pragma once

#include <cstdint>

struct game_state;

// 0 to n - 1, or 0 when n is 0; the state advances on every call.
uint16_t random_number(game_state* g, uint16_t n);
