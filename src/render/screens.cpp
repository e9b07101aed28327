// The title, help, map, victory and high score screens.
#include "render/screens.h"

#include "game/game.h"

// Placeholders until the screens land: each returns at once with no key.
void show_picture_screen(game_state*, const image_view*) {}
void help_screen(game_state*) {}
uint8_t map_screen(game_state*, int, bool) { return 0; }
void victory_screen(game_state* g) { g->level = 1; }
uint8_t title_screen(game_state*) { return 0; }
void enter_high_score(game_state*, int) {}
void high_score_table(game_state*, int) {}
