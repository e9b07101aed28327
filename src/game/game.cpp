// The game core: set-up, the main loop of games and levels, new game, quitting
// and the lookahead.
#include "game/game.h"

#include <cstdlib>

// Placeholder until the main loop lands: there is no game to run yet.
void run_game(const asset_set*, const game_options*) { std::exit(0); }

// Placeholder until the main loop lands.
void quit_game(game_state*) { std::exit(0); }

// Placeholder until the lookahead lands: there is no copy to leave.
void leave_lookahead(game_state*) {}

// Placeholder until the lookahead lands: no prediction.
const scene* run_lookahead(game_state*) { return nullptr; }
