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
    uint8_t rising;
    uint8_t sprite;
    uint8_t frame;
    int8_t dy;
    int8_t dx;
};

constexpr int ATTRACT_ACTORS = 7;

// The picture into page 1, scrolled in; keys typed meanwhile are dropped.
void show_picture_screen(game_state* g, const image_view* picture);
void help_screen(game_state* g);
// Returns the key that ended it.
uint8_t map_screen(game_state* g, int picture, bool markers);
void victory_screen(game_state* g);
// Returns the key that ended the attract sequence.
uint8_t title_screen(game_state* g);
// Inserts the current score at the place, takes the name, stores the table.
void enter_high_score(game_state* g, int place);
// Until a key; place 0 highlights no row.
void high_score_table(game_state* g, int highlight);
