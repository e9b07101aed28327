// Doors and warps: the warp table.
#include "game/doors.h"

#include "game/game.h"

const warp WARPS[WARP_COUNT] = {
    {2, 10, 108},  {2, 10, 108},   {2, 10, 108},  {2, 10, 108},   {1, 44, 108},
    {17, 10, 108}, {16, 47, 108},  {14, 25, 108}, {12, 40, 108},  {13, 60, 92},
    {14, 287, 108}, {19, 9, 124},  {17, 77, 108}, {18, 153, 124}, {17, 133, 108},
    {19, 61, 60},  {18, 303, 124}, {20, 15, 124}, {18, 303, 28},
};

// Placeholders until the doors land: none is found or entered.
int find_door(game_state*) { return 0; }
bool door_step(game_state*) { return false; }
void enter_door(game_state*, int) {}
