// Materials shared by the tile sets: blocks, bricks, flames, water, and the
// tile list each set is built into.
#pragma once

#include <vector>

#include "world_paint.h"

namespace world_paint {

using frame_list = std::vector<ega_image>;

// Frames 0 to n - 1 of an animation drawn by draw(frame).
template <typename F>
frame_list frames_of(int n, F draw) {
    frame_list list;
    for (int i = 0; i < n; i++) list.push_back(draw(i));
    return list;
}

// Appends one tile; its attribute comes from the set's table in tiles.h.
void add_tile(std::vector<rsc_tile>* set, const uint8_t* attributes, frame_list frames);

// A bevelled block filling the tile: light top-left, dark bottom-right, a
// black seam at the bottom and right so neighbours stay apart.
void bevel_block(ega_image* img, int x0, int y0, int x1, int y1, uint8_t face, uint8_t light,
                 uint8_t dark);
// Courses of bricks of the given size, every other course offset by half a brick.
void bricks(ega_image* img, int y0, int y1, int brick_w, int brick_h, uint8_t face,
            uint8_t light, uint8_t mortar, int seed);
// Specks of a colour over an area, about one pixel in every `one_in`.
void specks(ega_image* img, int x0, int y0, int x1, int y1, uint8_t colour, int one_in, int seed);
// A flame standing on (cx, base_y), about h pixels high; t picks its flicker.
void flame(ega_image* img, int cx, int base_y, int h, int half_width, int t);
// Water from row y0 down: a wavy crest line at y0 that moves with t (of n).
void water(ega_image* img, int y0, int t, int n, uint8_t deep, uint8_t light, uint8_t crest);
// Falling water over the whole tile, shifted down by 4 t pixels.
void waterfall(ega_image* img, int y0, int y1, int t);
// A wooden ladder on a plain background.
ega_image ladder_on(uint8_t bg);
// Planks along the tile's top edge, where the player stands, hung from a
// sagging rope of `rope` with an optional shadow (255 for none) under it.
void plank_bridge(ega_image* img, uint8_t rope, uint8_t rope_shadow);

// The sets, drawn in tiles.h order.
std::vector<rsc_tile> meadow_tiles();
std::vector<rsc_tile> cave_tiles();
std::vector<rsc_tile> castle_tiles();
std::vector<rsc_tile> lobby_tiles();
std::vector<rsc_tile> forest_tiles();
std::vector<rsc_tile> tower_tiles();

}  // namespace world_paint
