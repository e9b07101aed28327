// A small 3 by 5 dot font for the viewer's labels and messages: printable
// ASCII in its own case, a path or a message read as it is written.
#pragma once

#include <cstdint>

#include "render/render.h"

constexpr int LABEL_ADVANCE = 4;  // pixels from one character to the next
constexpr int LABEL_HEIGHT = 5;  // and a sixth row for g, j, p, q and y

// The dots of a character, one row a byte (4 the leftmost of three); returns
// the rows, 5 or 6. For drawing the font elsewhere than on a page.
int label_glyph(char c, uint8_t rows[6]);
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

// The labels of one picture, so that none is drawn over another.
constexpr int MAX_PLACED_LABELS = 96;
struct label_room {
    clip_rect taken[MAX_PLACED_LABELS];
    int count;
};
// The rectangle a label at (x, y) covers, its shadow and a descender included.
clip_rect label_rect(int x, int y, const char* text);
// Draws `text` at (x, y) or, when a label placed before covers any of that,
// at the nearest place a whole line below or above, then beside, that lies
// free and inside `clip`; returns the rectangle it took. With no such place
// (or a full room) it goes where it was asked.
clip_rect draw_label_apart(screen* s, label_room* room, int x, int y, uint8_t colour, const char* text, clip_rect clip);
