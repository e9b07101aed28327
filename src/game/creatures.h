// Creatures and level fixtures (kinds 8 to 20 and 28), their common steps, and
// the random spawner that brings creatures in from the screen edges.
#pragma once

#include <cstdint>

struct game_state;
struct object;

// Run by the object loop for an object of kind 8 to 20 or 28.
void update_creature(game_state* g, int slot);
// Run by the play loop once per frame while the player is alive.
void run_spawner(game_state* g);

// Common steps, shared with the bosses.
void apply_gravity(object* o);
void face_player(const game_state* g, object* o);
void die_from_frame(object* o, uint8_t frame);
