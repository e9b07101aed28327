// The world's art: the six tile sets and the four pictures, drawn in code.
#pragma once

#include "rsc_build.h"

// Fills art->tile_sets[0..5] with the tiles that tiles.h names.
void draw_tile_sets(rsc_art* art);

// Fills art->pictures[0..3]: help, map, title and victory.
void draw_pictures(rsc_art* art);

// Where a picture shows a text in its small font, in one colour: the top-left
// corner of the first place, reading rows from the top.
bool find_picture_text(const ega_image& img, const char* text, uint8_t colour, int* x, int* y);
