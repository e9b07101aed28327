// The input pump: host events into the emulated keyboard, the game's own key
// repeat, the option keys F4, F6, F8 and F9 with their notices, and quitting.
#pragma once

struct game_state;

// Called by every wait. True when an event that the game sees (a key other
// than an option key, or a quit request) was handled or a key repeated.
bool pump_input(game_state* g);
// The notice shows over every presented frame for 1.5 s.
void show_notice(game_state* g, const char* text);
// SMOOTH ON in IMPROVED mode.
bool smooth_drawing(const game_state* g);
