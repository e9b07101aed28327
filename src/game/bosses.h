// The bosses of levels 8, 12, 16 and 20 and their parts (kinds 7 and 21 to 27).
#pragma once

struct game_state;

// Run by the object loop for an object of kind 7 or 21 to 27.
void update_boss(game_state* g, int slot);
