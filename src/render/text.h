// Game text, digits, the playfield frame with its status panels, and the
// presentation of a frame with the option keys' notice drawn over it.
#pragma once

#include <cstdint>

#include "render/render.h"

struct game_state;

constexpr int FONT_TILE_SET = 3;  // tile set 4 holds the glyphs
constexpr uint32_t NOTICE_MS = 1500;

void draw_playfield_frame(screen* s);
void draw_text(game_state* g, int a, int b, int colour, const char* text);
void draw_score(game_state* g);
void set_lives(game_state* g, uint8_t n);
void lose_life_icon(game_state* g);
void refill_energy(game_state* g);
void drain_energy(game_state* g, uint8_t n);
void clear_items_panel(game_state* g);
void show_item(game_state* g, uint8_t item, int a, int b);
void erase_item(game_state* g, int a, int b, uint8_t page);
void present_frame(game_state* g, const uint8_t* frame);
// The notice overlay, drawn into a copy of a frame; exposed for the viewer's
// tests and the benchmarks.
void draw_notice(uint8_t* frame, const char* text);
// The run timer, drawn into a copy of a frame in the band under the play area
// and the panel: the game time of the run at the left, of the level in play
// at the right (game.h's run_record).
void draw_run_timer(uint8_t* frame, uint32_t game_frames, uint32_t level_frames);
// Where the run timer draws, which nothing of play ever reaches.
constexpr int RUN_TIMER_TOP = 184, RUN_TIMER_BOTTOM = 193;
