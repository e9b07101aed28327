// The game's linear congruential generator.
#include "game/random.h"

#include "game/game.h"

uint16_t random_number(game_state* g, uint16_t n) {
    g->random_state = g->random_state * 134775813u + 1u;
    if (n == 0) return 0;
    return uint16_t((g->random_state >> 16) % n);
}
