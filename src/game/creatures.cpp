// Creatures, fixtures and the random spawner.
#include "game/creatures.h"

#include "game/game.h"

// Placeholders until the creatures land: they stand still and none is spawned.
void update_creature(game_state*, int) {}
void run_spawner(game_state*) {}
void apply_gravity(object* o) {
    if (o->dy < 14) o->dy = int8_t(o->dy + 2);
}
void face_player(const game_state* g, object* o) {
    int d = g->objects[PLAYER_SLOT].x - o->x;
    o->dx = int8_t(d > 0 ? 1 : d < 0 ? -1 : 0);
}
void die_from_frame(object* o, uint8_t frame) {
    o->frame = frame;
    o->kind = KIND_DYING;
}
