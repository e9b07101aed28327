// Tile set 2: caves and the mine.
#include "tile_kit.h"
#include "tiles.h"

namespace world_paint {
namespace {

// Paints the 16 by 16 pixel cave and mine tiles in palette colours and returns them as one ordered
// set. Painters build an image and return it by value, while rock, floor_top and timber draw into
// an image passed by the caller, so that several tiles share the same stone, ground and beams.
// Irregular patterns come from hash with fixed seeds rather than from a running generator.
// Animated painters take a frame number f, supplied by frames_of in cave_tiles, and a table
// indexed by f needs an entry for each frame counted there. cave_tiles runs last, touches up a few
// images itself and adds the tiles one by one together with CAVE_ATTRIBUTES.
ega_image dark() {
    ega_image t = tile_of(BLACK);
    put(&t, 3, 5, BLUE);
    put(&t, 12, 11, BLUE);
    return t;
}

// Lumpy rock: stones around scattered centres (wrapping at the tile's edges so
// neighbours join), black cracks between them, lit on their upper left.
struct stone_hit {
    // gap is the squared distance to the second nearest centre minus that to the nearest, so it is
    // close to 0 on the border between two stones and grows towards a stone's middle. dx and dy
    // run from the nearest centre to the pixel, so a negative sum means the pixel lies on the
    // stone's upper left.
    int index, gap, dx, dy;
};

// Tries six hashed centres, each in nine positions, and keeps the two smallest squared distances
// in a single pass. rock calls this once per pixel with the same seed, which gives the same six
// centres each time.
stone_hit nearest_stone(int x, int y, int seed) {
    stone_hit hit = {0, 0, 0, 0};
    // Any start value above the largest possible distance will do. Offsets reach at most 31 on
    // either axis, so d never exceeds 2 * 31 * 31 = 1922.
    int best = 1 << 30, next = 1 << 30;
    for (int k = 0; k < 6; k++) {
        int cx = static_cast<int>(hash(k, 0, seed) % 16), cy = static_cast<int>(hash(k, 1, seed) % 16);
        // The shifts by -16, 0 and 16 repeat each centre in the neighbouring tiles, which makes
        // the stones wrap. For x = 15 and cx = 1 the copy at wx = 16 gives dx = -2 instead of 14,
        // so the stone carries on across the right edge.
        for (int wy = -16; wy <= 16; wy += 16)
            for (int wx = -16; wx <= 16; wx += 16) {
                int dx = x - cx - wx, dy = y - cy - wy;
                int d = dx * dx + dy * dy;
                if (d < best) {
                    // The old best becomes the runner-up before it is overwritten; without this
                    // step the gap would be measured against a centre further away. A distance
                    // equal to best falls through to the second test and makes the gap 0, with the
                    // earlier centre kept.
                    next = best;
                    best = d;
                    hit = {k, 0, dx, dy};
                } else if (d < next) {
                    next = d;
                }
            }
    }
    // Can be set only after the loops, because both distances may still shrink until the last copy
    // has been tried.
    hit.gap = next - best;
    return hit;
}

// Fills rows y0 to 15 and leaves the rows above as they were. The seed picks the layout of the
// stones, so tiles with different seeds show different rock.
void rock(ega_image* img, int y0, int seed) {
    for (int y = y0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            stone_hit h = nearest_stone(x, y, seed);
            uint8_t c = DARK_GREY;
            // The crack test comes first, so a border pixel stays black even on the lit side.
            // After it, light takes over: with dx + dy = -5 a gap of 12 gives a grey rim and a gap
            // of 30 stays dark grey, while below -6 the pixel is grey at any gap. On the lower
            // right, a sum above 4 turns black when the gap is under 14.
            if (h.gap < 5) c = BLACK;
            else if (h.dx + h.dy < -3 && h.gap < 20) c = GREY;
            else if (h.dx + h.dy < -6) c = GREY;
            else if (h.dx + h.dy > 4 && h.gap < 14) c = BLACK;
            put(img, x, y, c);
        }
}

// Replaces the whole image, so callers may pass anything in but must add their own details
// afterwards. The skyline is the same for every seed, with only the stones changing, so the plain
// floor, the mossy floor and the end pieces meet at the same height.
void floor_top(ega_image* img, int seed) {
    *img = dark();
    rock(img, 3, seed);
    // Number of empty rows above the ground in each column. The first and last entries are both 1,
    // so the surface runs level from one tile into the next.
    static const int bump[16] = {1, 0, 0, 1, 1, 0, 0, 0, 1, 2, 1, 0, 0, 1, 1, 1};
    for (int x = 0; x < 16; x++) {
        int top = bump[x];
        for (int y = 0; y < top; y++) put(img, x, y, BLACK);
        // Covers the rock's first row as well, since rock began at row 3. In column 9, where top
        // is 2, rows 0 and 1 are black, row 2 is the grey edge and row 3 is grey again because x
        // is odd.
        for (int y = top; y < 4; y++) put(img, x, y, DARK_GREY);
        put(img, x, top, GREY);
        if (top <= 2) put(img, x, top + 1, (x & 1) ? GREY : DARK_GREY);
    }
}

// One block across the full width sits above two half-width ones. Upright joints therefore fall at
// the tile's sides in the upper course and in the middle in the lower one, which staggers them
// when the tile repeats.
ega_image block() {
    ega_image t = tile_of(DARK_GREY);
    bevel_block(&t, 0, 0, 15, 7, GREY, WHITE, DARK_GREY);
    bevel_block(&t, 0, 8, 7, 15, GREY, WHITE, DARK_GREY);
    bevel_block(&t, 8, 8, 15, 15, GREY, WHITE, DARK_GREY);
    specks(&t, 1, 1, 14, 14, DARK_GREY, 10, 3);
    return t;
}

// Draws a beam six rows high: black at y0 and y0 + 5, wood on the four rows between. The beam
// tile, the ledge and the scaffold share it, and all of them start it at row 0.
void timber(ega_image* img, int y0, int x0, int x1) {
    fill(img, x0, y0, x1, y0 + 5, BLACK);
    fill(img, x0, y0 + 1, x1, y0 + 4, BROWN);
    for (int x = x0; x <= x1; x++) {
        // The pattern depends on the absolute column, not on the distance from x0. In a full-width
        // beam the highlight breaks at 0, 5, 10 and 15, and the red grain falls on 3 and 10.
        put(img, x, y0 + 1, (x % 5 == 0) ? BROWN : YELLOW);
        if (x % 7 == 3) put(img, x, y0 + 3, RED);
    }
    put(img, x0 + 2, y0 + 2, DARK_GREY);
    put(img, x1 - 2, y0 + 2, DARK_GREY);
}

// Draws four spikes, 9 to 12 pixels long by hash, growing from row 0 when down is set and from row
// 15 otherwise.
ega_image spikes(bool down) {
    ega_image t = dark();
    for (int i = 0; i < 4; i++) {
        int cx = 2 + i * 4;
        int h = 9 + static_cast<int>(hash(i, 0, 6) % 4);
        for (int j = 0; j < h; j++) {
            // Integer division tapers the spike in steps. With h = 9 the half-width is 2 at j = 0,
            // 1 for j = 1 to 4 and 0 from j = 5 on. At 0 the three writes below hit the same
            // pixel, and the last one leaves the tip dark grey.
            int w = (h - j) * 2 / h;
            int y = down ? j : 15 - j;
            fill(&t, cx - w, y, cx + w, y, GREY);
            put(&t, cx - w, y, WHITE);
            put(&t, cx + w, y, DARK_GREY);
        }
    }
    // Drawn last so that the wide base row of the spikes becomes one unbroken strip.
    fill(&t, 0, down ? 0 : 15, 15, down ? 0 : 15, DARK_GREY);
    return t;
}

ega_image stalactites() {
    ega_image t = dark();
    // Length of the hanging rock per column. The last pixel of a column is grey, and above it
    // every third diagonal is grey as well, which gives the stone a slanted grain.
    static const int len[16] = {4, 6, 9, 7, 3, 2, 3, 5, 11, 13, 8, 4, 2, 5, 7, 4};
    for (int x = 0; x < 16; x++)
        for (int y = 0; y < len[x]; y++)
            put(&t, x, y, y == len[x] - 1 ? GREY : ((x + y) % 3 == 0 ? GREY : DARK_GREY));
    outline(&t, BLACK, BLACK);
    // Column 9 is the longest at 13 rows and ends at row 12, so the drop hangs free with one row
    // between. It is added after the outline pass and takes no part in it.
    put(&t, 9, 14, LIGHT_CYAN);
    return t;
}

ega_image crystals(int f) {
    ega_image t = dark();
    static const char* const art[] = {
        "......b.........",
        ".....bf3........",
        ".....bb3....b...",
        "..b..bb3...bf3..",
        ".bf3.bb3...bb3..",
        ".bb3.bb3..bbb3..",
        ".bb33bb3.bbb33..",
        "..bb3bb33bb33...",
        "..bb3b33bb33....",
        "...b33b3b33..b3.",
        "...bb33b333.bf3.",
        "8888b33333388b38",
        "8788888888877888",
        "7888878888888788",
    };
    // The 14 is the number of strings in art; starting at row 2, the last string lands on row 15.
    // A change in the art's height needs both numbers changed.
    stamp(&t, 0, 2, art, 14);
    // One sparkle position per frame, for four frames. A new position must stay at least one pixel
    // inside the tile, because the four arms reach one pixel out from the white centre.
    static const int sx[4] = {6, 2, 11, 13}, sy[4] = {3, 6, 5, 12};
    put(&t, sx[f], sy[f], WHITE);
    put(&t, sx[f] - 1, sy[f], LIGHT_CYAN);
    put(&t, sx[f] + 1, sy[f], LIGHT_CYAN);
    put(&t, sx[f], sy[f] - 1, LIGHT_CYAN);
    put(&t, sx[f], sy[f] + 1, LIGHT_CYAN);
    return t;
}

ega_image cave_wall() {
    ega_image t = tile_of(BLACK);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Pixels share a hash in cells three wide and two high, so the wall shows small
            // patches rather than noise. The cell at x = 15 is a single column, and the seed
            // switches between 40 and 41 from one cell column to the next.
            uint32_t h = hash(x / 3, y / 2, 40 + (x / 3) % 2);
            // The first match wins: h = 8 gives blue, but h = 15 gives dark grey although 15 % 7
            // is also 1.
            if (h % 3 == 0) put(&t, x, y, DARK_GREY);
            else if (h % 7 == 1) put(&t, x, y, BLUE);
        }
    return t;
}

// The wood runs from row 0 to row 15 without a cap, so posts can be stacked. Yellow on the left
// edge keeps the light on the same side as in the rock.
ega_image post() {
    ega_image t = dark();
    fill(&t, 5, 0, 10, 15, BLACK);
    fill(&t, 6, 0, 9, 15, BROWN);
    for (int y = 0; y < 16; y++) {
        put(&t, 6, y, YELLOW);
        if (y % 5 == 2) put(&t, 8, y, RED);
    }
    put(&t, 7, 4, DARK_GREY);
    return t;
}

ega_image beam() {
    ega_image t = dark();
    timber(&t, 0, 0, 15);
    // Deepens the shadow: with the beam's own black row 5 this makes two dark rows. The ledge tile
    // uses the same timber without it.
    fill(&t, 0, 6, 15, 6, BLACK);
    return t;
}

ega_image lantern(int f) {
    ega_image t = dark();
    line(&t, 8, 0, 8, 3, DARK_GREY);
    static const char* const art[] = {
        "..0000..",
        ".088880.",
        "08eeee80",
        "08effe80",
        "08eeee80",
        "086ee680",
        ".088880.",
        "..0880..",
    };
    stamp(&t, 4, 4, art, 8);
    if (f == 1) {
        put(&t, 7, 7, YELLOW);
        put(&t, 8, 8, YELLOW);
    }
    // The glow dots lie beside the lamp on odd rows at the left and even rows at the right, and
    // change colour with the frame. The test on the neighbouring column skips rows where something
    // is already painted; the blue speck that dark() puts at 3, 5 suppresses the left dot in row
    // 5.
    uint8_t glow = f ? BROWN : RED;
    for (int y = 5; y < 12; y++) {
        if (get(t, 3, y) == BLACK) put(&t, 2, y, (y & 1) ? glow : BLACK);
        if (get(t, 12, y) == BLACK) put(&t, 13, y, (y & 1) ? BLACK : glow);
    }
    return t;
}

ega_image torch(uint8_t bg, int f) {
    ega_image t = tile_of(bg);
    // On black the torch takes over the blue specks of the empty cave tile, so it blends in with
    // its neighbours; another background stays plain.
    if (bg == BLACK) t = dark();
    fill(&t, 6, 9, 9, 10, DARK_GREY);
    fill(&t, 7, 11, 8, 15, BROWN);
    put(&t, 7, 11, YELLOW);
    fill(&t, 5, 13, 10, 14, DARK_GREY);
    put(&t, 5, 13, GREY);
    // The two x arguments move in different frames: for f = 0 to 3 the first is 7, 7, 8, 7 and the
    // second 7, 8, 7, 8. This keeps the flame from swaying as one stiff piece.
    flame(&t, 7 + (f == 2), 8, 7 + (f & 1), 3, f);
    return t;
}

// Gives either the top of a lava pool, with five black rows above it, or the solid lava below. The
// two have different frame counts in cave_tiles, four and two.
ega_image lava(bool surface, int f) {
    ega_image t = tile_of(RED);
    int top = surface ? 5 : 0;
    if (surface) {
        for (int y = 0; y < top; y++) fill(&t, 0, y, 15, y, BLACK);
        // The 4 equals the number of frames requested for the surface tile; the pool further down
        // passes its own count, 3, in the same place.
        water(&t, top, f, 4, RED, LIGHT_RED, YELLOW);
    } else {
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                // Adding f * 3 before dividing by 3 moves the pattern by exactly one cell per
                // frame, while y + f moves it by one pixel.
                uint32_t h = hash((x + f * 3) / 3, (y + f) / 3, 50);
                if (h % 4 == 0) put(&t, x, y, LIGHT_RED);
                // Tested separately, so yellow replaces light red where both match, as for h = 52.
                if (h % 13 == 0) put(&t, x, y, YELLOW);
            }
    }
    // A bubble rising and bursting.
    if (surface) {
        // Frames 0 and 1 lift a bubble at column 4 from row 9 to row 7, frames 2 and 3 another at
        // column 11 from row 10 to row 6. The odd frames add two sparks three rows above the
        // centre, which puts them over the surface at row 5.
        static const int bx[4] = {4, 4, 11, 11}, by[4] = {9, 7, 10, 6};
        disc(&t, bx[f], by[f], 1, YELLOW);
        if (f == 1 || f == 3) {
            put(&t, bx[f] - 2, by[f] - 3, LIGHT_RED);
            put(&t, bx[f] + 2, by[f] - 3, YELLOW);
        }
    }
    return t;
}

ega_image drip(int f) {
    ega_image t = dark();
    fill(&t, 5, 0, 10, 1, DARK_GREY);
    fill(&t, 6, 2, 9, 2, DARK_GREY);
    fill(&t, 7, 3, 8, 3, GREY);
    // The drop falls three rows per frame: rows 7, 10 and 13 for f = 1 to 3. Frame 0 is drawn on
    // its own, with the drop still joined to the tip of the rock at rows 3 and 4, and frame 3 adds
    // the splash on row 15.
    int y = 4 + f * 3;
    if (f == 0) put(&t, 7, 4, LIGHT_CYAN);
    else {
        put(&t, 7, y, LIGHT_CYAN);
        put(&t, 7, y + 1, LIGHT_BLUE);
        put(&t, 8, y + 1, LIGHT_CYAN);
    }
    put(&t, 7, 3, f == 0 ? LIGHT_CYAN : GREY);
    if (f == 3) {
        put(&t, 5, 15, LIGHT_CYAN);
        put(&t, 10, 15, LIGHT_CYAN);
    }
    return t;
}

ega_image rails() {
    ega_image t = tile_of(BLACK);
    // Has to come first because it replaces the image. The rail then takes rows 0 to 2 and hides
    // the bumpy skyline.
    floor_top(&t, 9);
    for (int y = 0; y < 3; y++) fill(&t, 0, y, 15, y, BLACK);
    for (int x = 0; x < 16; x++) {
        put(&t, x, 3, BROWN);
        // The sleepers lie in columns 0 to 2 and 8 to 10. A period of 8 divides the tile width, so
        // their spacing stays even along a row of tiles.
        if (x % 8 < 3) {
            put(&t, x, 3, YELLOW);
            put(&t, x, 4, BROWN);
        }
    }
    fill(&t, 0, 1, 15, 1, GREY);
    fill(&t, 0, 2, 15, 2, DARK_GREY);
    fill(&t, 0, 0, 15, 0, WHITE);
    return t;
}

ega_image cart() {
    ega_image t = dark();
    static const char* const art[] = {
        "...e6.6e66......",
        "..6eee6ee6e.....",
        "0000000000000000",
        "0788888888888870",
        "0787777777777870",
        ".07877787777870.",
        ".07877787777870.",
        ".07888888888870.",
        "..000000000000..",
        "..080......080..",
        ".08780....08780.",
        ".07870....07870.",
        "..080......080..",
        "8888888888888888",
    };
    stamp(&t, 0, 2, art, 14);
    return t;
}

ega_image crate() {
    ega_image t = tile_of(BROWN);
    bevel_block(&t, 0, 0, 15, 15, BROWN, YELLOW, RED);
    // Each diagonal is a yellow line with a red one a pixel beside it. The second pair crosses
    // over the first, so that board appears to lie on top.
    line(&t, 2, 2, 13, 13, YELLOW);
    line(&t, 3, 2, 13, 12, RED);
    line(&t, 13, 2, 2, 13, YELLOW);
    line(&t, 13, 3, 3, 13, RED);
    fill(&t, 1, 1, 14, 1, YELLOW);
    return t;
}

ega_image ore() {
    ega_image t = tile_of(0);
    rock(&t, 0, 12);
    // Six nuggets, each a yellow pixel with brown to its right and below, and a white glint at the
    // upper right for odd i. Positions need one free pixel on those sides.
    static const int gx[6] = {3, 10, 6, 13, 2, 9}, gy[6] = {3, 2, 8, 9, 12, 13};
    for (int i = 0; i < 6; i++) {
        put(&t, gx[i], gy[i], YELLOW);
        put(&t, gx[i] + 1, gy[i], BROWN);
        put(&t, gx[i], gy[i] + 1, BROWN);
        if (i & 1) put(&t, gx[i] + 1, gy[i] - 1, WHITE);
    }
    return t;
}

ega_image brick() {
    ega_image t = tile_of(BROWN);
    bricks(&t, 0, 15, 8, 4, BROWN, RED, BLACK, 13);
    return t;
}

// Alternates links seen from the front with links seen edge-on, four rows each. Two of either kind
// fit in a tile, so chains stacked vertically keep alternating.
ega_image chain(uint8_t bg) {
    ega_image t = tile_of(bg);
    if (bg == BLACK) t = dark();
    for (int y = 0; y < 16; y += 4) {
        if ((y / 4) % 2 == 0) {
            fill(&t, 6, y, 9, y + 3, GREY);
            // The hole is painted, not left open, so bg must match what surrounds the chain.
            fill(&t, 7, y + 1, 8, y + 2, bg);
            put(&t, 6, y, DARK_GREY);
            put(&t, 9, y + 3, DARK_GREY);
            put(&t, 6, y + 1, WHITE);
        } else {
            fill(&t, 7, y, 8, y + 3, GREY);
            put(&t, 7, y, WHITE);
            put(&t, 8, y + 3, DARK_GREY);
        }
    }
    return t;
}

// Cuts the floor tile back by inset[y] pixels from the chosen side. In row 0 the left piece clears
// columns 0 to 3 and lights column 4 grey, while the right piece clears 12 to 15 and puts black at
// 11, in keeping with light from the left.
ega_image floor_end(bool left) {
    ega_image t = tile_of(0);
    floor_top(&t, 14);
    static const int inset[16] = {4, 3, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 2};
    for (int y = 0; y < 16; y++) {
        for (int i = 0; i < inset[y]; i++) put(&t, left ? i : 15 - i, y, BLACK);
        put(&t, left ? inset[y] : 15 - inset[y], y, left ? GREY : BLACK);
    }
    return t;
}

ega_image ceiling() {
    ega_image t = tile_of(0);
    rock(&t, 0, 16);
    // Last row of rock per column. Column 7 reaches row 15, so nothing is cleared there, and its
    // lowest pixel is the one that turns grey afterwards.
    static const int bottom[16] = {12, 13, 13, 12, 11, 12, 14, 15, 13, 12, 12, 13, 11, 11, 12, 12};
    for (int x = 0; x < 16; x++) {
        for (int y = bottom[x] + 1; y < 16; y++) put(&t, x, y, BLACK);
        put(&t, x, bottom[x], DARK_GREY);
    }
    put(&t, 7, 15, GREY);
    return t;
}

ega_image stalagmite() {
    ega_image t = dark();
    for (int j = 0; j < 12; j++) {
        // The cone widens by a pixel on both sides every second row: columns 6 to 9 at row 4,
        // columns 1 to 14 at row 15.
        int w = 1 + j / 2;
        int y = 4 + j;
        fill(&t, 7 - w, y, 8 + w, y, DARK_GREY);
        put(&t, 7 - w, y, GREY);
        put(&t, 8 - w + 1, y, (j & 1) ? GREY : DARK_GREY);
    }
    fill(&t, 7, 3, 8, 3, GREY);
    outline(&t, BLACK, BLACK);
    return t;
}

ega_image glowcaps(int f) {
    ega_image t = dark();
    static const char* const art[] = {
        "....aaa.........",
        "...aafaa....aa..",
        "..aaaaaaa..afaa.",
        ".....7.....aaaa.",
        ".....7......7...",
        ".....7..aa..7...",
        "....77.aafa.7...",
        "....7...77..77..",
        "...777..7...7...",
    };
    stamp(&t, 0, 7, art, 9);
    if (f == 1) {
        // The second frame reuses the same art and changes its colour, so both frames keep one
        // shape; two green spores are added over it.
        recolour(&t, LIGHT_GREEN, LIGHT_CYAN);
        put(&t, 2, 6, GREEN);
        put(&t, 13, 7, GREEN);
    }
    return t;
}

ega_image pool(int f) {
    ega_image t = dark();
    water(&t, 6, f, 3, GREEN, LIGHT_GREEN, YELLOW);
    static const int bx[3] = {4, 10, 7};
    disc(&t, bx[f], 10, 1, LIGHT_GREEN);
    // Painting the centre back in the pool's own green turns the disc into a ring, which reads as
    // a bubble.
    put(&t, bx[f], 10, GREEN);
    return t;
}

ega_image wall_gems(int f) {
    ega_image t = cave_wall();
    static const int gx[3] = {3, 11, 7}, gy[3] = {4, 7, 12};
    static const uint8_t gc[3] = {LIGHT_RED, LIGHT_CYAN, LIGHT_MAGENTA};
    for (int i = 0; i < 3; i++) {
        put(&t, gx[i], gy[i], gc[i]);
        put(&t, gx[i] + 1, gy[i], gc[i] == LIGHT_RED ? RED : gc[i] == LIGHT_CYAN ? CYAN : MAGENTA);
        // The glint changes over with the frame: gems 0 and 2 have it in frame 0, gem 1 in frame
        // 1.
        if ((i + f) % 2 == 0) put(&t, gx[i], gy[i] - 1, WHITE);
    }
    return t;
}

ega_image bones() {
    ega_image t = dark();
    static const char* const art[] = {
        "....00000.......",
        "...0fffff0......",
        "..0fffffff0.....",
        "..0f00f00f0.....",
        "..0f00f00f0.....",
        "...0fffff0......",
        "...0f0f0f0......",
        "....00000.......",
        ".0..........0...",
        "0f0000000000f0..",
        "0ffffffffffff70.",
        ".0700000000070..",
        ".0..........0...",
    };
    stamp(&t, 2, 3, art, 13);
    for (int x = 0; x < 16; x++) put(&t, x, 15, DARK_GREY);
    return t;
}

ega_image scaffold() {
    ega_image t = dark();
    timber(&t, 0, 0, 15);
    line(&t, 1, 6, 7, 15, BROWN);
    line(&t, 14, 6, 8, 15, BROWN);
    // These black lines run one pixel inside the brown struts and are drawn later, so they win
    // where the two sides meet at the bottom.
    line(&t, 2, 6, 8, 15, BLACK);
    line(&t, 13, 6, 7, 15, BLACK);
    return t;
}

ega_image brace() {
    ega_image t = dark();
    // Two lines a pixel apart make each board, and the yellow and red lines that follow add a
    // third, coloured edge. The bolt goes on last to cover the crossing.
    for (int d = 0; d < 2; d++) {
        line(&t, 0, d, 15 - d, 15, BROWN);
        line(&t, 15, d, d, 15, BROWN);
    }
    line(&t, 1, 0, 15, 14, YELLOW);
    line(&t, 14, 0, 0, 14, RED);
    disc(&t, 7, 7, 1, DARK_GREY);
    put(&t, 7, 7, GREY);
    return t;
}

ega_image passage() {
    // Cleared rubble: the darkness of tile 0 with a few chips on the ground.
    ega_image t = dark();
    put(&t, 2, 15, DARK_GREY);
    put(&t, 3, 15, DARK_GREY);
    put(&t, 3, 14, GREY);
    put(&t, 9, 15, DARK_GREY);
    put(&t, 13, 15, DARK_GREY);
    put(&t, 12, 15, GREY);
    return t;
}

ega_image barrier() {
    ega_image t = tile_of(BLACK);
    struct rockpos { int x, y, rx, ry; };
    static const rockpos rocks[] = {{4, 4, 4, 4}, {12, 3, 4, 3}, {8, 9, 5, 4},
                                    {2, 12, 3, 3}, {13, 12, 3, 4}, {7, 14, 4, 2}};
    // Later rocks overlap earlier ones, so the order of the list is also the depth. The grey
    // ellipse is one pixel smaller and shifted up and left, which leaves a dark rim at the lower
    // right: for the first rock it is centred on 3, 3 with radii of 3, and the white glint falls
    // on 2, 2.
    for (const rockpos& r : rocks) {
        ellipse(&t, r.x, r.y, r.rx, r.ry, DARK_GREY);
        ellipse(&t, r.x - 1, r.y - 1, r.rx - 1, r.ry - 1, GREY);
        put(&t, r.x - r.rx / 2, r.y - r.ry / 2, WHITE);
    }
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (get(t, x, y) != BLACK && hash(x, y, 60) % 9 == 0) put(&t, x, y, DARK_GREY);
    return t;
}

ega_image gate() {
    ega_image t = dark();
    // Bars start at columns 1, 6 and 11, each white, grey and dark grey from left to right. The
    // crossbars are drawn afterwards and so pass in front, with a black shadow row beneath.
    for (int x = 1; x < 16; x += 5) {
        fill(&t, x, 0, x + 2, 15, DARK_GREY);
        fill(&t, x, 0, x, 15, WHITE);
        fill(&t, x + 1, 0, x + 1, 15, GREY);
    }
    for (int y : {2, 12}) {
        fill(&t, 0, y, 15, y + 1, GREY);
        fill(&t, 0, y, 15, y, WHITE);
        fill(&t, 0, y + 2, 15, y + 2, BLACK);
    }
    for (int x = 2; x < 16; x += 5) put(&t, x, 12, DARK_GREY);
    return t;
}

ega_image bridge() {
    ega_image t = dark();
    plank_bridge(&t, BROWN, RED);
    return t;
}

ega_image cobweb() {
    ega_image t = dark();
    for (int k = 0; k < 5; k++) line(&t, 0, 0, 15 - k * 3 + (k > 2 ? 0 : 0), k * 4, GREY);
    line(&t, 0, 0, 4, 15, GREY);
    // A ring is the straight diagonal where x + y equals r, drawn over the threads that fan out
    // from the upper left corner.
    for (int r = 4; r <= 12; r += 4)
        for (int x = 0; x <= r; x++) {
            int y = r - x;
            if ((x + y) % 2 == 0) put(&t, x, y, DARK_GREY);
        }
    put(&t, 9, 6, WHITE);
    return t;
}

ega_image barrel() {
    ega_image t = dark();
    static const char* const art[] = {
        "...0000000000...",
        "..066eeeeee660..",
        ".066eeeeeeee660.",
        ".088888888888880",
        "0666eeeeeeee6660",
        "0666eeeeeeee6660",
        "0646e6eeee6e6460",
        "0646e6eeee6e6460",
        "0666eeeeeeee6660",
        "0666eeeeeeee6660",
        ".088888888888880",
        ".066eeeeeeee660.",
        ".066eeeeeeee660.",
        "..066666666660..",
        "...0000000000...",
        "8888888888888888",
    };
    stamp(&t, 0, 0, art, 16);
    return t;
}

ega_image bats(int f) {
    ega_image t = dark();
    fill(&t, 0, 0, 15, 1, DARK_GREY);
    static const char* const folded[] = {"0.0", "000", "0c0", "000", ".0."};
    static const char* const open[] = {"0.....0", "00.0.00", "0000000", ".00c00.", "..000.."};
    stamp(&t, 2, 2, folded, 5);
    if (f == 0) stamp(&t, 10, 2, folded, 5);
    else stamp(&t, 8, 2, open, 5);
    // Drawn after the right-hand bat, whose spread wing begins at column 8, so that the middle bat
    // stays whole where they overlap.
    stamp(&t, 6, 2, folded, 5);
    recolour(&t, LIGHT_RED, RED);
    for (int x = 0; x < 16; x++)
        if (get(t, x, 2) == BLACK && get(t, x, 3) == BLACK) put(&t, x, 2, DARK_GREY);
    return t;
}

ega_image glow(int f) {
    ega_image t = tile_of(0);
    rock(&t, 0, 70);
    for (int y = 0; y < 16; y++) {
        // The opening's half-width is 1 at the ends, 3 in rows 4 to 11 and 4 in rows 7 and 8. Its
        // centre drifts to the right towards the top, from column 8 to column 10. In row 7 the
        // core covers 4 to 12 and the fringe reaches 2 and 14.
        int half = 1 + (y > 3 && y < 12 ? 2 : 0) + (y > 6 && y < 9);
        int cx = 8 + (y < 8 ? (8 - y) / 4 : 0);
        for (int x = cx - half - 2; x <= cx + half + 2; x++) {
            bool core = x >= cx - half && x <= cx + half;
            // Adding f to the parity swaps the brown and grey pixels of the fringe while the core
            // turns from yellow to white, so the light seems to flicker.
            put(&t, x, y, core ? ((f == 0) ? YELLOW : WHITE) : (((x + y + f) & 1) ? BROWN : DARK_GREY));
        }
    }
    return t;
}

ega_image pillar() {
    ega_image t = dark();
    for (int y = 0; y < 16; y++) {
        // Narrows the pillar by one pixel on both sides in rows 4 to 7 and 12 to 15. The pattern
        // repeats after 8 rows, so stacked pillars join without a break.
        int wobble = (y % 8 < 4) ? 0 : 1;
        fill(&t, 2 + wobble, y, 13 - wobble, y, DARK_GREY);
        put(&t, 2 + wobble, y, BLACK);
        put(&t, 13 - wobble, y, BLACK);
        put(&t, 4 + wobble, y, GREY);
        put(&t, 5 + wobble, y, (y & 1) ? GREY : DARK_GREY);
        if (hash(y, 0, 71) % 3 == 0) put(&t, 9, y, BLACK);
    }
    return t;
}

}  // namespace

// Builds the set in a fixed order, starting with the empty cave tile as number 0. Inserting or
// moving a call shifts the tiles after it. The counts given to frames_of must fit the painters'
// tables, for example four sparkle positions in crystals and three bubble columns in pool.
std::vector<rsc_tile> cave_tiles() {
    std::vector<rsc_tile> set;
    const uint8_t* a = CAVE_ATTRIBUTES;
    ega_image floor = tile_of(0), moss = tile_of(0), fill_rock = tile_of(0), ledge = dark();
    floor_top(&floor, 1);
    floor_top(&moss, 5);
    for (int x = 0; x < 16; x++) {
        // Finds the ground by its colour, counting the black rows from the top. floor_top has the
        // grey edge at row 2 or higher, so the limit of 6 is not reached; the moss then replaces
        // exactly that edge.
        int top = 0;
        while (top < 6 && get(moss, x, top) == BLACK) top++;
        put(&moss, x, top, (x % 3 == 0) ? GREEN : LIGHT_GREEN);
        if (x % 4 == 1) put(&moss, x, top + 1, GREEN);
        if (x % 5 == 2 && top > 0) put(&moss, x, top - 1, GREEN);
    }
    rock(&fill_rock, 0, 2);
    timber(&ledge, 0, 0, 15);
    add_tile(&set, a, {dark()});
    add_tile(&set, a, {floor});
    add_tile(&set, a, {fill_rock});
    add_tile(&set, a, {block()});
    add_tile(&set, a, {ledge});
    add_tile(&set, a, {spikes(false)});
    add_tile(&set, a, {stalactites()});
    add_tile(&set, a, frames_of(4, crystals));
    add_tile(&set, a, {moss});
    add_tile(&set, a, {cave_wall()});
    add_tile(&set, a, {post()});
    add_tile(&set, a, {beam()});
    add_tile(&set, a, frames_of(2, lantern));
    add_tile(&set, a, frames_of(4, [](int f) { return torch(BLACK, f); }));
    add_tile(&set, a, frames_of(4, [](int f) { return lava(true, f); }));
    add_tile(&set, a, frames_of(2, [](int f) { return lava(false, f); }));
    add_tile(&set, a, frames_of(4, drip));
    add_tile(&set, a, {rails()});
    add_tile(&set, a, {cart()});
    add_tile(&set, a, {crate()});
    add_tile(&set, a, {ore()});
    add_tile(&set, a, {brick()});
    add_tile(&set, a, {ladder_on(BLACK)});
    add_tile(&set, a, {chain(BLACK)});
    add_tile(&set, a, {floor_end(true)});
    add_tile(&set, a, {floor_end(false)});
    add_tile(&set, a, {ceiling()});
    add_tile(&set, a, {stalagmite()});
    add_tile(&set, a, frames_of(2, glowcaps));
    add_tile(&set, a, frames_of(3, pool));
    add_tile(&set, a, frames_of(2, wall_gems));
    add_tile(&set, a, {bones()});
    add_tile(&set, a, {scaffold()});
    add_tile(&set, a, {brace()});
    add_tile(&set, a, {passage()});
    add_tile(&set, a, {barrier()});
    add_tile(&set, a, {gate()});
    add_tile(&set, a, {spikes(true)});
    add_tile(&set, a, {bridge()});
    add_tile(&set, a, {cobweb()});
    add_tile(&set, a, {barrel()});
    add_tile(&set, a, frames_of(2, bats));
    add_tile(&set, a, frames_of(2, glow));
    add_tile(&set, a, {pillar()});
    return set;
}

}  // namespace world_paint
