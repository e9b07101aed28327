// Items, power-ups, shots, the bomb, touch damage and the companion.
#include "game/items.h"

#include "game/game.h"

// Placeholders until the player's items land: nothing is fired or touched.
void use_bomb(game_state*) {}
void fire_shots(game_state*) {}
void touch_test(game_state*) {}
void move_shots(game_state*) {}
void update_companion(game_state*) {}
void reset_companion_trail(game_state*) {}
uint8_t companion_pose(uint8_t pose) { return pose; }
