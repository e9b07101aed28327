// Drawing kit of the cast: frames from text, mirroring, recolouring, shapes,
// and the drawing functions of the cast's files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "rsc_build.h"

constexpr uint8_t CLEAR = static_cast<uint8_t>(TRANSPARENT_INDEX);

// One character per pixel: '.' clear, '0'-'9' and 'a'-'f' the EGA colour.
// Every line must be 8 * cols wide and there must be `rows` lines.
ega_image frame_from_text(int cols, int rows, std::initializer_list<const char*> lines);
ega_image blank_frame(int cols, int rows);

uint8_t pixel_at(const ega_image& img, int x, int y);  // CLEAR outside
void plot(ega_image* img, int x, int y, uint8_t c);     // clipped

ega_image mirrored(const ega_image& img);
ega_image flipped(const ega_image& img);  // upside down
ega_image recoloured(const ega_image& img, std::initializer_list<std::pair<int, int>> map);
ega_image shifted(const ega_image& img, int dx, int dy);
// A copy of the image's pixels in a frame of another size, placed at (x, y).
ega_image resized(const ega_image& img, int cols, int rows, int x, int y);
void stamp(ega_image* dst, const ega_image& src, int x, int y);

void fill_box(ega_image* img, int x0, int y0, int x1, int y1, uint8_t c);  // inclusive
void fill_disc(ega_image* img, double cx, double cy, double r, uint8_t c);
void fill_ellipse(ega_image* img, double cx, double cy, double rx, double ry, uint8_t c);
void draw_line(ega_image* img, int x0, int y0, int x1, int y1, uint8_t c);
void fill_triangle(ega_image* img, double x0, double y0, double x1, double y1, double x2,
                   double y2, uint8_t c);
// Every clear pixel beside a drawn one (four neighbours) becomes c.
void outline(ega_image* img, uint8_t c);

// The generic death: step 0 a flash of the creature, then a burst of sparks
// in its own colours that thins out, over `steps` frames.
ega_image dying_frame(const ega_image& base, int step, int steps);

// The cast's files.
void draw_hero_sprites(rsc_art* art);      // 0 companion, 1 player, 32 scarf
// The player firing forward, facing right; the desktop icon shows it too.
ega_image hero_firing();
void draw_creature_sprites(rsc_art* art);  // spawned creatures and fixtures
void draw_boss_sprites(rsc_art* art);      // 22 to 27, 30
void draw_prop_sprites(rsc_art* art);      // items, door, cloud, cell, markers
