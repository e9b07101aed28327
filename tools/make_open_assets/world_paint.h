// Painting helpers for the world's tiles and pictures: pixels, shapes, dithers
// and little pictures written as strings of EGA colour digits.
#pragma once

#include <cstdint>

#include "rsc_build.h"

namespace world_paint {

// Colour names of the 16 EGA colours.
constexpr uint8_t BLACK = 0;
constexpr uint8_t BLUE = 1;
constexpr uint8_t GREEN = 2;
constexpr uint8_t CYAN = 3;
constexpr uint8_t RED = 4;
constexpr uint8_t MAGENTA = 5;
constexpr uint8_t BROWN = 6;
constexpr uint8_t GREY = 7;
constexpr uint8_t DARK_GREY = 8;
constexpr uint8_t LIGHT_BLUE = 9;
constexpr uint8_t LIGHT_GREEN = 10;
constexpr uint8_t LIGHT_CYAN = 11;
constexpr uint8_t LIGHT_RED = 12;
constexpr uint8_t LIGHT_MAGENTA = 13;
constexpr uint8_t YELLOW = 14;
constexpr uint8_t WHITE = 15;

// A 16 by 16 tile frame filled with one colour.
ega_image tile_of(uint8_t colour);

int width_of(const ega_image& img);
uint8_t get(const ega_image& img, int x, int y);       // 0 outside
void put(ega_image* img, int x, int y, uint8_t colour);  // clipped; 255 is skipped
void fill(ega_image* img, int x0, int y0, int x1, int y1, uint8_t colour);  // inclusive
// Checkerboard of two colours: a where (x + y) is even.
void dither(ega_image* img, int x0, int y0, int x1, int y1, uint8_t a, uint8_t b);
void line(ega_image* img, int x0, int y0, int x1, int y1, uint8_t colour);
void disc(ega_image* img, int cx, int cy, int r, uint8_t colour);
void ellipse(ega_image* img, int cx, int cy, int rx, int ry, uint8_t colour);
// Rows of characters: '0'-'9' and 'a'-'f' paint that colour, anything else is
// left as it is. Drawn with its top-left corner at (x, y).
void stamp(ega_image* img, int x, int y, const char* const* rows, int count);
// The same, mirrored left to right.
void stamp_mirrored(ega_image* img, int x, int y, const char* const* rows, int count);
// Replaces one colour by another everywhere.
void recolour(ega_image* img, uint8_t from, uint8_t to);
// Draws a dark outline around every pixel of colour different from bg that
// touches bg, on the bg side.
void outline(ega_image* img, uint8_t bg, uint8_t colour);
// A small stable hash for scattering specks.
uint32_t hash(int x, int y, int seed);
// Copies src into dst at (x, y); src pixels equal to skip are left out.
void blit(ega_image* dst, const ega_image& src, int x, int y, int skip);

}  // namespace world_paint
