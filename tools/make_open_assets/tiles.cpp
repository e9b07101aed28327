// The six tile sets: shared materials, and the assembly that checks each set
// against the counts the game needs.
#include <cstdio>
#include <cstdlib>

#include "tile_kit.h"
#include "tiles.h"
#include "world_art.h"

namespace world_paint {

// The set's size before the push picks the attribute, so a tile's number is its place in the order
// of calls: the sixth call on an empty set makes tile 5 and reads attributes[5]. Callers must
// follow the numbering in tiles.h and add no more tiles than the table has entries.
void add_tile(std::vector<rsc_tile>* set, const uint8_t* attributes, frame_list frames) {
    rsc_tile t;
    t.attribute = attributes[set->size()];
    t.frames = std::move(frames);
    set->push_back(std::move(t));
}

// Corners are inclusive, and later fills win where edges meet. For 0,0 to 15,15 the dark edge lies
// on row and column 14, inside the black outline on row and column 15.
void bevel_block(ega_image* img, int x0, int y0, int x1, int y1, uint8_t face, uint8_t light,
                 uint8_t dark) {
    fill(img, x0, y0, x1, y1, face);
    fill(img, x0, y0, x1 - 1, y0, light);
    fill(img, x0, y0, x0, y1 - 1, light);
    fill(img, x0 + 1, y1 - 1, x1 - 1, y1 - 1, dark);
    fill(img, x1 - 1, y0 + 1, x1 - 1, y1 - 1, dark);
    fill(img, x0, y1, x1, y1, BLACK);
    fill(img, x1, y0, x1, y1, BLACK);
}

// Odd courses slide by half a brick. The pattern joins its neighbour sideways when brick_w divides
// 16; with bricks 16 by 8, the upright joint falls at x = 15 in course 0 and x = 7 in course 1.
void bricks(ega_image* img, int y0, int y1, int brick_w, int brick_h, uint8_t face,
            uint8_t light, uint8_t mortar, int seed) {
    for (int y = y0; y <= y1; y++) {
        int course = (y - y0) / brick_h;
        int in_y = (y - y0) % brick_h;
        int shift = (course & 1) ? brick_w / 2 : 0;
        for (int x = 0; x < 16; x++) {
            int bx = (x + shift) % brick_w;
            uint8_t c = face;
            // Mortar is tested first so that the lit top and left edges never break a joint.
            if (in_y == brick_h - 1 || bx == brick_w - 1)
                c = mortar;
            else if (in_y == 0 || bx == 0)
                c = light;
            else if (hash(x + shift, course, seed) % 9 == 0)
                c = light;
            put(img, x, y, c);
        }
    }
}

// one_in is a divisor and must be at least 1, which would colour the whole area; larger values
// thin the specks out.
void specks(ega_image* img, int x0, int y0, int x1, int y1, uint8_t colour, int one_in, int seed) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if (hash(x, y, seed) % static_cast<uint32_t>(one_in) == 0) put(img, x, y, colour);
}

// Paints four nested layers from the outside in, each over the last. With h = 6 and half_width = 2
// the heights are 6, 5, 4, 3 and the half widths 2, 2, 1, 1. The value t seeds the sway and the
// spark, so flames shown together need different values to move apart.
void flame(ega_image* img, int cx, int base_y, int h, int half_width, int t) {
    static const uint8_t shades[4] = {RED, LIGHT_RED, YELLOW, WHITE};
    for (int layer = 0; layer < 4; layer++) {
        int lh = h - layer * h / 5;
        int lw = half_width - layer * half_width / 4;
        if (lh < 1 || lw < 0) continue;
        for (int j = 0; j < lh; j++) {
            // Narrows towards the tip; the tip sways with the flicker.
            int w = lw * (lh - j) / lh;
            if (j < lh / 3) w = lw;
            int sway = 0;
            // Rows share a sway of -1, 0 or 1 in pairs, through j / 2, so the tip bends in steps
            // instead of fraying.
            if (j > lh / 2) sway = static_cast<int>(hash(t, j / 2, 7 + layer) % 3) - 1;
            int y = base_y - j;
            for (int x = cx - w + sway; x <= cx + w + sway; x++) put(img, x, y, shades[layer]);
        }
    }
    // A spark above the flame, in a different place each frame.
    put(img, cx + static_cast<int>(hash(t, 1, 3) % 5) - 2, base_y - h - 1 - t % 2, YELLOW);
}

void water(ega_image* img, int y0, int t, int n, uint8_t deep, uint8_t light, uint8_t crest) {
    static const int wave[16] = {0, 0, 1, 1, 1, 0, 0, -1, -1, -1, 0, 0, 1, 0, -1, 0};
    // Spreads one full wave over n frames, so the animation loops without a jump: n = 4 gives
    // shifts 0, 4, 8 and 12. n must not be zero.
    int shift = t * 16 / n;
    for (int x = 0; x < 16; x++) {
        int top = y0 + wave[(x + shift) & 15];
        put(img, x, top, crest);
        for (int y = top + 1; y < 16; y++) {
            uint8_t c = deep;
            if (y == top + 1) c = light;
            else if ((y - y0) % 5 == 2 && ((x + shift + y) & 7) < 3) c = light;
            put(img, x, y, c);
        }
    }
}

void waterfall(ega_image* img, int y0, int y1, int t) {
    static const uint8_t stripe[16] = {LIGHT_BLUE, LIGHT_CYAN, BLUE, LIGHT_BLUE, WHITE, LIGHT_BLUE,
                                       BLUE, LIGHT_CYAN, LIGHT_BLUE, BLUE, LIGHT_CYAN, WHITE,
                                       LIGHT_BLUE, BLUE, LIGHT_BLUE, LIGHT_CYAN};
    for (int y = y0; y <= y1; y++)
        for (int x = 0; x < 16; x++) {
            // Moves the pattern down 4 rows a frame, so four frames cover its 16-row period and
            // loop. The mask also brings negative values into 0 to 15.
            int phase = (y - 4 * t + static_cast<int>(hash(x, 0, 11) % 16)) & 15;
            uint8_t c = stripe[(x * 3 + phase / 4) & 15];
            if (phase < 2 && (x & 1)) c = WHITE;
            put(img, x, y, c);
        }
}

ega_image ladder_on(uint8_t bg) {
    ega_image t = tile_of(bg);
    for (int x : {2, 12}) {
        fill(&t, x, 0, x + 2, 15, BLACK);
        fill(&t, x + 1, 0, x + 1, 15, BROWN);
        put(&t, x + 1, 5, YELLOW);
    }
    // Rungs are 4 rows apart, and 14 + 4 is row 2 of the tile below, so stacked ladders keep an
    // even step.
    for (int y : {2, 6, 10, 14}) {
        fill(&t, 5, y - 1, 11, y + 1, BLACK);
        fill(&t, 5, y, 11, y, YELLOW);
    }
    return t;
}

void plank_bridge(ega_image* img, uint8_t rope, uint8_t rope_shadow) {
    fill(img, 0, 0, 15, 3, BLACK);
    for (int x = 0; x < 16; x++)
        if (x % 4 != 3) {
            put(img, x, 0, YELLOW);
            put(img, x, 1, BROWN);
            put(img, x, 2, RED);
        }
    for (int x = 0; x < 16; x++) {
        // The division gives 5 at x = 0 to 3 and 12 to 15, and 6 between, so the rope meets the
        // next tile at equal height.
        int sag = 5 + x * (15 - x) / 40;
        put(img, x, sag, rope);
        put(img, x, sag + 1, rope_shadow);
        if (x % 4 == 1) line(img, x, 4, x, sag - 1, BROWN);
    }
}

}  // namespace world_paint

void draw_tile_sets(rsc_art* art) {
    using namespace world_paint;
    art->tile_sets[0] = meadow_tiles();
    art->tile_sets[1] = cave_tiles();
    art->tile_sets[2] = castle_tiles();
    art->tile_sets[3] = lobby_tiles();
    art->tile_sets[4] = forest_tiles();
    art->tile_sets[5] = tower_tiles();
    // The resource layout fixes both counts: a set that misses them cannot be built.
    for (int s = 0; s < 6; s++) {
        int frames = 0;
        for (const rsc_tile& t : art->tile_sets[s]) frames += static_cast<int>(t.frames.size());
        // Compared after all six sets are built; the message counts sets from 1, as tiles.h does.
        if (static_cast<int>(art->tile_sets[s].size()) != TILE_SET_TILES[s] ||
            frames != TILE_SET_FRAMES[s]) {
            std::fprintf(stderr, "make_open_assets: tile set %d has %d tiles and %d frames, not %d and %d\n",
                         s + 1, static_cast<int>(art->tile_sets[s].size()), frames,
                         TILE_SET_TILES[s], TILE_SET_FRAMES[s]);
            std::abort();
        }
    }
}
