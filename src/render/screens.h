// The full screens of the play area: title and attract sequence, help, the
// between-levels map, victory, the high score name entry and table.
#pragma once

#include <cstdint>

#include "assets/assets.h"

struct game_state;

// A walker or flier of the title screen's attract sequence.
struct actor {
    int16_t x;  // columns
    int16_t y;
    uint8_t rising;  // a flier's wings or the crawler's body are on the way up
    uint8_t sprite;
    uint8_t frame;  // from 1
    int8_t dy;
    int8_t dx;
};

constexpr int ATTRACT_ACTORS = 7;  // 0 the lead, 1 to 3 walkers, 4 to 6 fliers
constexpr int ATTRACT_PHASES = 8;

// Every screen arrives through the scroll-in into page 1 while page 0 is
// visible, ends with page 0 visible and keeps the key that ended it in
// g->last_key. None of them keeps any state of its own.

// Called by the screens below: the picture into page 1, scrolled in; keys
// typed meanwhile are dropped.
void show_picture_screen(game_state* g, const image_view* picture);
// Called by the play loop for F1; the level is drawn and scrolled in again.
void help_screen(game_state* g);
// Called by the main loop between levels: the picture, with a marker for each
// level from 2 to the current one when `markers` is set. Returns the key.
uint8_t map_screen(game_state* g, int picture, bool markers);
// Called by the play loop when the countdown ends: the game starts over at level 1.
void victory_screen(game_state* g);
// Called by new game: the title and its attract sequence until a key, which
// it returns.
uint8_t title_screen(game_state* g);
// Called by new game with the place (1 to 8) the score earned: takes the name
// typed from right to left, stores the score and shows the table.
void enter_high_score(game_state* g, int place);
// The one place the table is stored: called when Enter ends the name entry and
// by quit_game when the game ends during it. Places the score with the name
// typed so far into the table on disk, stores it and keeps the result in
// g->high_scores; a failure is a line on standard error and the notice
// "SCORES NOT SAVED". Returns the entry's place, 0 when it earned none.
int keep_high_score(game_state* g);
// The table until a key; place 0 highlights no row.
void high_score_table(game_state* g, int highlight);
