// The input pump, the option keys and their notices.
#include "game/input.h"

#include "game/game.h"

// Placeholders until the input pump lands: no events reach the game.
bool pump_input(game_state*) { return false; }
void show_notice(game_state*, const char*) {}
bool smooth_drawing(const game_state* g) { return g->smooth && !g->original; }
