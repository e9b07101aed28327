// A small 3 by 5 dot font for the viewer's labels and messages: printable
// ASCII, small letters drawn as capitals.
#pragma once

#include <cstdint>

#include "render/render.h"

constexpr int LABEL_ADVANCE = 4;  // pixels from one character to the next
constexpr int LABEL_HEIGHT = 5;

// Draws `text` with its top-left dot at (x, y) of the drawing page, each dot
// with a black shadow to its right and below so it reads over any map;
// nothing outside `clip`. Returns the x after the last character.
int draw_label(screen* s, int x, int y, uint8_t colour, const char* text, clip_rect clip);
// Draws `text` straight into a 320 by 200 frame, each dot a `scale` by
// `scale` block, without a shadow; nothing outside the frame. Returns the x
// after the last character.
int draw_label_into(uint8_t* frame, int x, int y, int scale, uint8_t colour, const char* text);
// Draws `text` in lines of at most `columns` characters, broken at blanks
// where it can, over a black band across the clip; returns the lines drawn.
int draw_label_block(screen* s, int x, int y, int columns, uint8_t colour, const char* text, clip_rect clip);
