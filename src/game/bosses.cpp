// The bosses and their parts.
#include "game/bosses.h"

#include "game/game.h"

// Placeholder until the bosses land: they stand still.
void update_boss(game_state*, int) {}
