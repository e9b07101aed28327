// The player's update, poses, drawing and IMPROVED smooth stepping.
#include "game/player.h"

#include "game/game.h"

// Placeholders until the player lands: it neither moves nor shows.
bool update_player(game_state*) { return false; }
void draw_player(game_state*) {}
void draw_player_second_sprite(game_state*, int32_t, int32_t) {}
bool stepping_is_active(const game_state* g) {
    return g->stepping.stepping_active && g->objects[PLAYER_SLOT].kind == KIND_PLAYER;
}
void stepping_check(game_state*) {}
bool run_sub_steps(game_state*) { return false; }
void reset_player_smoothing(game_state* g) {
    uint8_t option = g->stepping.smooth_stepping;
    g->stepping = {};
    g->stepping.smooth_stepping = option;
}
void reset_stepping_trail(game_state*) {}
