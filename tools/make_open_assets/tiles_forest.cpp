// Tile set 5: the forest and the swamp, at night.
#include "tile_kit.h"
#include "tiles.h"

namespace world_paint {
namespace {

// Paints the 16 by 16 pixel forest and swamp tiles against a common night colour and returns them
// as one ordered set. soil and moss_top draw into an image passed by the caller and supply the
// ground for several tiles; the other painters return a finished image, some of them built on
// another painter's result, as bog and lilypad are on swamp. Patterns depend on hash with fixed
// seeds or on plain arithmetic over x, y and the frame f. forest_tiles runs last, smooths the
// solid soil tile and adds the tiles together with FOREST_ATTRIBUTES.
constexpr uint8_t NIGHT = BLUE;

ega_image night() { return tile_of(NIGHT); }

// Paints earth from row y0 down and leaves the rows above alone. Its first two rows are dithered
// as a transition to whatever lies on top.
void soil(ega_image* img, int y0, int seed) {
    fill(img, 0, y0, 15, 15, BROWN);
    for (int y = y0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            uint32_t h = hash(x / 2, y, seed);
            // Grains are two pixels wide because the hash uses x / 2. The first match wins: h = 28
            // is black although 28 % 9 is 1, while h = 1 gives red and h = 2 dark grey.
            if (h % 4 == 0) put(img, x, y, BLACK);
            else if (h % 9 == 1) put(img, x, y, RED);
            else if (h % 23 == 2) put(img, x, y, DARK_GREY);
        }
    // Comes after the grains and so covers them in these two rows. forest_tiles repaints both rows
    // for the solid soil tile.
    dither(img, 0, y0, 15, y0 + 1, BROWN, BLACK);
}

// Replaces the whole image, so further details such as roots or a cut edge have to be drawn after
// the call. The height of the moss depends on the seed, but differs by one row at most, so tiles
// made with different seeds still join.
void moss_top(ega_image* img, int seed) {
    *img = night();
    soil(img, 5, seed);
    for (int x = 0; x < 16; x++) {
        // Columns go in pairs, with the moss starting at row 1 or 2. It reaches down to row 5 and
        // covers the soil's first row, so no gap can open between them.
        int top = 1 + static_cast<int>(hash(x / 2, 0, seed) % 2);
        for (int y = top; y <= 5; y++) put(img, x, y, y == top ? LIGHT_GREEN : GREEN);
        if (x % 5 == 2) put(img, x, 6, GREEN);
        if (x % 7 == 4) put(img, x, 7, GREEN);
        // top is at least 1, so these stray blades stay within the tile at row 0 or 1.
        if (hash(x, 3, seed) % 3 == 0) put(img, x, top - 1, GREEN);
    }
}

ega_image logs() {
    ega_image t = tile_of(BROWN);
    fill(&t, 0, 0, 15, 15, BLACK);
    // Four log ends centred on rows 3 and 11. With a radius of 3 they fill rows 0 to 6 and 8 to
    // 14, which leaves rows 7 and 15 free for the red lines below.
    for (int cy : {4, 12})
        for (int cx : {4, 12}) {
            int ox = cy == 12 ? 0 : 0;
            disc(&t, cx + ox, cy - 1, 3, BROWN);
            disc(&t, cx + ox, cy - 1, 2, YELLOW);
            put(&t, cx + ox, cy - 1, BROWN);
            put(&t, cx + ox + 1, cy - 2, RED);
        }
    for (int x = 0; x < 16; x++) {
        put(&t, x, 7, RED);
        put(&t, x, 15, RED);
    }
    return t;
}

ega_image branch() {
    ega_image t = night();
    for (int x = 0; x < 16; x++) {
        // The branch drops by one row after column 8. At columns 0 to 8 it has black at row 0,
        // yellow at 1, brown at 2 and 3, red at 4 and black at 5; further right the same order
        // sits one row lower.
        int y = 1 + (x > 8 ? 1 : 0);
        put(&t, x, y - 1, BLACK);
        fill(&t, x, y, x, y + 3, BROWN);
        put(&t, x, y, YELLOW);
        put(&t, x, y + 3, RED);
        put(&t, x, y + 4, BLACK);
    }
    static const char* const leaf[] = {".22.", "2aa2", ".22."};
    stamp(&t, 2, 6, leaf, 3);
    stamp(&t, 10, 7, leaf, 3);
    // The stems go over the black underside, so the leaves look attached. The right leaf and its
    // stem are one row lower, following the bend in the branch.
    line(&t, 4, 5, 4, 6, GREEN);
    line(&t, 12, 6, 12, 7, GREEN);
    return t;
}

// Gives either the swamp's surface, with night above it, or the murk below. n is the frame count
// handed to water and matters only for the surface.
ega_image swamp(bool surface, int f, int n) {
    ega_image t = night();
    if (surface) water(&t, 3, f, n, GREEN, CYAN, LIGHT_GREEN);
    else {
        fill(&t, 0, 0, 15, 15, GREEN);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if ((x * 3 + y * 5 + f * 7) % 13 == 0) put(&t, x, y, CYAN);
                else if ((x + y * 7 + f * 3) % 17 == 0) put(&t, x, y, BLACK);
    }
    return t;
}

ega_image fern(int f) {
    ega_image t = night();
    // Draws three fronds on either side of column 7. Higher ones are shorter and steeper: k = 0
    // has length 7 and rises one row for two columns, k = 2 has length 5 and rises three rows for
    // two columns.
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; k++) {
            int len = 7 - k;
            int y0 = 15 - k * 3;
            for (int i = 0; i <= len; i++) {
                // In the second frame the top fronds move one pixel outwards, and the right side
                // also rises by one, so the fern stirs unevenly.
                int x = 7 + side * (i + (f && k == 2 ? 1 : 0));
                int y = y0 - i * (k + 1) / 2 - (f && side > 0 ? 1 : 0);
                put(&t, x, y, (i % 2) ? LIGHT_GREEN : GREEN);
                put(&t, x, y + 1, GREEN);
            }
        }
    // The stem is drawn last to cover the points where the fronds begin; its top sinks by one row
    // in the second frame.
    line(&t, 7, 15, 7, 5 + f, GREEN);
    return t;
}

ega_image toadstools() {
    ega_image t = night();
    static const char* const art[] = {
        ".....0000.......",
        "...00dd5d00.....",
        "..0dfd5d5dd0....",
        ".0d5dddfdd5d0...",
        ".000000000000...",
        ".....0f70.......",
        ".....0f70...000.",
        ".....0f70..0d5d0",
        "....0ff770.00000",
        "....0ff770..0f0.",
        "..2a00000022a0a.",
    };
    stamp(&t, 0, 5, art, 11);
    return t;
}

ega_image roots() {
    ega_image t = tile_of(0);
    // Must come before the roots, since it replaces the image.
    moss_top(&t, 3);
    line(&t, 1, 3, 5, 9, BLACK);
    line(&t, 2, 3, 6, 9, RED);
    line(&t, 9, 2, 12, 11, BLACK);
    line(&t, 10, 2, 13, 11, YELLOW);
    line(&t, 10, 2, 13, 11, RED);
    line(&t, 13, 1, 15, 5, RED);
    line(&t, 6, 9, 4, 14, RED);
    return t;
}

ega_image foliage() {
    ega_image t = tile_of(BLACK);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Every four rows the cells shift by two columns, which breaks up the upright edges
            // that a plain 3 by 3 grid would show.
            uint32_t h = hash((x + (y / 4) * 2) / 3, y / 3, 100);
            // h = 6 is green although 6 % 5 is 1; h = 11 fails the first test and shows the night
            // through the leaves.
            if (h % 3 == 0) put(&t, x, y, GREEN);
            else if (h % 5 == 1) put(&t, x, y, NIGHT);
        }
    return t;
}

// Both versions use columns 4 to 11 at the top, so a base fits under a plain trunk.
ega_image trunk(bool base) {
    ega_image t = night();
    fill(&t, 4, 0, 11, 15, BLACK);
    fill(&t, 5, 0, 10, 15, BROWN);
    for (int y = 0; y < 16; y++) {
        put(&t, 5, y, DARK_GREY);
        put(&t, 7, y, (y % 4 == 1) ? BLACK : RED);
        if (y % 6 == 0) put(&t, 9, y, BLACK);
    }
    if (base) {
        for (int y = 10; y < 16; y++) {
            // The foot widens by a pixel on both sides every two rows, from 3 to 12 at row 10 to 1
            // to 14 at row 15. The brown fill wipes the bark marks there, and the two red lines
            // bring some back.
            int spread = (y - 10) / 2 + 1;
            fill(&t, 4 - spread, y, 11 + spread, y, BROWN);
            put(&t, 4 - spread, y, BLACK);
            put(&t, 11 + spread, y, BLACK);
        }
        line(&t, 2, 15, 5, 11, RED);
        line(&t, 13, 15, 10, 11, RED);
    }
    return t;
}

ega_image canopy() {
    ega_image t = tile_of(GREEN);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // The seed alternates between 110 and 111 in a checkerboard of 2 by 2 cells, so
            // neighbouring cells draw on different patterns.
            uint32_t h = hash(x / 2, y / 2, 110 + ((x / 2 + y / 2) & 1));
            if (h % 3 == 0) put(&t, x, y, LIGHT_GREEN);
            else if (h % 4 == 1) put(&t, x, y, BLACK);
        }
    return t;
}

ega_image canopy_edge() {
    ega_image t = canopy();
    // Rows of leaves kept per column. In column 0 the value 6 keeps rows 0 to 5, makes row 5 the
    // black edge and leaves a single green pixel at row 6; such hanging pixels appear in every
    // third column.
    static const int depth[16] = {6, 8, 9, 7, 5, 6, 9, 11, 10, 7, 6, 8, 10, 9, 7, 6};
    for (int x = 0; x < 16; x++) {
        for (int y = depth[x]; y < 16; y++) put(&t, x, y, NIGHT);
        put(&t, x, depth[x] - 1, BLACK);
        if (x % 3 == 0) put(&t, x, depth[x], GREEN);
    }
    return t;
}

ega_image thorns() {
    ega_image t = night();
    ellipse(&t, 8, 11, 7, 5, GREEN);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (get(t, x, y) == GREEN && hash(x / 2, y / 2, 121) % 3 == 0) put(&t, x, y, BLACK);
    outline(&t, NIGHT, BLACK);
    for (int k = 0; k < 9; k++) {
        // Thorns start at columns 2 to 13 and rows 7 to 14 and run two more pixels diagonally
        // upwards, to the left for even k and to the right for odd. The ranges are chosen so that
        // the tips still end inside the tile.
        int x0 = 2 + static_cast<int>(hash(k, 0, 120) % 12), y0 = 7 + static_cast<int>(hash(k, 1, 120) % 8);
        int dir = (k & 1) ? 1 : -1;
        put(&t, x0, y0, GREEN);
        put(&t, x0 + dir, y0 - 1, GREY);
        put(&t, x0 + 2 * dir, y0 - 2, WHITE);
    }
    put(&t, 5, 10, LIGHT_MAGENTA);
    put(&t, 11, 12, LIGHT_MAGENTA);
    put(&t, 8, 8, MAGENTA);
    fill(&t, 0, 15, 15, 15, GREEN);
    return t;
}

ega_image reeds(int f) {
    ega_image t = night();
    static const int xs[4] = {2, 5, 9, 13}, tops[4] = {3, 6, 1, 4};
    for (int i = 0; i < 4; i++) {
        // Half the reeds lean by one pixel in one frame and the other half in the next. Their feet
        // at row 15 stay put, and the brown heads of reeds 0 and 2 move along with the tips.
        int lean = (i + f) & 1;
        line(&t, xs[i], 15, xs[i] + lean, tops[i], (i & 1) ? LIGHT_GREEN : GREEN);
        if (i % 2 == 0) {
            fill(&t, xs[i] + lean - 1, tops[i] + 1, xs[i] + lean, tops[i] + 4, BROWN);
            put(&t, xs[i] + lean, tops[i] + 1, YELLOW);
        }
    }
    return t;
}

ega_image fireflies(int f) {
    ega_image t = night();
    static const int path[4][2] = {{3, 4}, {5, 3}, {6, 5}, {4, 6}};
    for (int k = 0; k < 3; k++) {
        // Three fireflies follow the same loop of four points, one step apart and offset by 4, 3
        // from each other. At f = 0 they are at 3, 4, at 9, 6 and at 14, 11.
        int p = (f + k) % 4;
        int x = path[p][0] + k * 4, y = path[p][1] + k * 3;
        put(&t, x, y, (k + f) % 2 ? YELLOW : LIGHT_GREEN);
        // The bright phase alternates between neighbours and from frame to frame; a firefly glows
        // to its sides only while yellow.
        if ((k + f) % 2) {
            put(&t, x - 1, y, GREEN);
            put(&t, x + 1, y, GREEN);
        }
    }
    return t;
}

ega_image lilypad(int f) {
    // The pad is laid over the finished water, whose surface starts at row 3. The frame also moves
    // the lower petal by one pixel, so the flower rocks with the waves.
    ega_image t = swamp(true, f, 2);
    ellipse(&t, 8, 2, 7, 2, BLACK);
    ellipse(&t, 8, 1, 7, 1, GREEN);
    fill(&t, 2, 0, 13, 0, LIGHT_GREEN);
    fill(&t, 8, 0, 8, 2, BLACK);
    put(&t, 4, 0, LIGHT_MAGENTA);
    put(&t, 5, 0, WHITE);
    put(&t, 4 + f, 1, LIGHT_MAGENTA);
    return t;
}

ega_image stump() {
    ega_image t = night();
    fill(&t, 2, 4, 13, 15, BLACK);
    fill(&t, 3, 5, 12, 15, BROWN);
    // Ellipses of shrinking size, yellow, brown and a yellow centre, form the growth rings. The
    // cut face reaches down to row 6, so the grooves in the bark begin at row 7.
    ellipse(&t, 7, 4, 5, 2, YELLOW);
    ellipse(&t, 7, 4, 3, 1, BROWN);
    put(&t, 7, 4, YELLOW);
    for (int y = 7; y < 16; y++) {
        put(&t, 5, y, RED);
        if (y % 3 == 0) put(&t, 10, y, RED);
    }
    fill(&t, 0, 13, 1, 15, BROWN);
    fill(&t, 14, 13, 15, 15, BROWN);
    put(&t, 4, 8, GREEN);
    put(&t, 5, 9, LIGHT_GREEN);
    return t;
}

ega_image rope_bridge() {
    ega_image t = night();
    plank_bridge(&t, YELLOW, 255);
    return t;
}

ega_image vine() {
    ega_image t = night();
    for (int y = 0; y < 16; y++) {
        // The stem changes between columns 7 and 8 every three rows.
        int x = 7 + ((y / 3) % 2);
        put(&t, x, y, GREEN);
        if (y % 4 == 1) {
            // Leaves sit at rows 1, 5, 9 and 13, in turn to the left and the right. They are
            // measured from the stem's current column and so stay attached to it.
            int side = (y / 4) % 2 ? 1 : -1;
            put(&t, x + side, y, LIGHT_GREEN);
            put(&t, x + 2 * side, y, LIGHT_GREEN);
            put(&t, x + side, y + 1, GREEN);
        }
    }
    return t;
}

ega_image hut_wall() {
    ega_image t = tile_of(BROWN);
    // Boards are four columns wide, lit at the left and with a black joint at the right. The width
    // divides 16, so walls continue from tile to tile.
    for (int x = 0; x < 16; x++) {
        if (x % 4 == 3) fill(&t, x, 0, x, 15, BLACK);
        else if (x % 4 == 0) fill(&t, x, 0, x, 15, YELLOW);
    }
    specks(&t, 0, 0, 15, 15, RED, 9, 130);
    put(&t, 1, 3, DARK_GREY);
    put(&t, 5, 12, DARK_GREY);
    put(&t, 9, 3, DARK_GREY);
    return t;
}

ega_image hut_roof() {
    ega_image t = tile_of(YELLOW);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // y / 2 moves the stripes one column to the left every two rows, so the thatch slants.
            // Rows 4, 9 and 14 are then painted over as bindings, and row 15 becomes the dark
            // eave.
            int stripe = (x + y / 2) % 4;
            put(&t, x, y, stripe == 0 ? BROWN : stripe == 3 ? RED : YELLOW);
            if (y % 5 == 4) put(&t, x, y, (x & 1) ? BROWN : RED);
        }
    fill(&t, 0, 15, 15, 15, BLACK);
    return t;
}

ega_image hut_window(int f) {
    ega_image t = hut_wall();
    fill(&t, 2, 3, 13, 13, BLACK);
    fill(&t, 3, 4, 12, 12, f ? YELLOW : BROWN);
    fill(&t, 3, 4, 12, 12, YELLOW);
    // The lighting changes between dimmer panes in the lower part and brighter ones in the upper
    // part. The crossbars and the sill follow, so they stay solid in front of the light.
    if (f) dither(&t, 3, 9, 12, 12, YELLOW, BROWN);
    else dither(&t, 3, 4, 12, 6, YELLOW, WHITE);
    fill(&t, 7, 4, 8, 12, BROWN);
    fill(&t, 3, 8, 12, 8, BROWN);
    fill(&t, 1, 13, 14, 14, BROWN);
    fill(&t, 1, 13, 14, 13, YELLOW);
    return t;
}

ega_image stone() {
    ega_image t = tile_of(DARK_GREY);
    bevel_block(&t, 0, 0, 15, 15, DARK_GREY, GREY, BLACK);
    for (int x = 0; x < 16; x++) {
        // Moss hangs one to four rows deep, the same for two neighbouring columns. Its lowest
        // pixel is the darker green, so at depth 1 there is no light green at all.
        int d = 1 + static_cast<int>(hash(x / 2, 0, 140) % 4);
        for (int y = 0; y < d; y++) put(&t, x, y, y == d - 1 ? GREEN : LIGHT_GREEN);
    }
    specks(&t, 1, 5, 14, 14, GREEN, 12, 141);
    return t;
}

ega_image moss_end(bool left) {
    ega_image t = tile_of(0);
    moss_top(&t, 7);
    static const int inset[16] = {4, 3, 2, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 2, 2, 3};
    for (int y = 0; y < 16; y++) {
        // Clears from the chosen side to the night colour, then marks the new edge. Row 6 is where
        // moss_top's solid moss has ended, hence green above it and black along the soil.
        for (int i = 0; i < inset[y]; i++) put(&t, left ? i : 15 - i, y, NIGHT);
        put(&t, left ? inset[y] : 15 - inset[y], y, y < 6 ? GREEN : BLACK);
    }
    return t;
}

ega_image wisp(int f) {
    ega_image t = night();
    // Together with xs this circles around 7, 7: left, top, right and bottom. Both tables need an
    // entry for each of the four frames.
    static const int ys[4] = {7, 6, 7, 8};
    static const int xs[4] = {6, 7, 8, 7};
    int y = ys[f], x = xs[f];
    disc(&t, x, y, 3, CYAN);
    disc(&t, x, y, 2, LIGHT_CYAN);
    put(&t, x, y, WHITE);
    put(&t, x - 1, y, WHITE);
    // The trail starts just below the disc and bends one pixel away from its column at k = 2, to
    // the left in odd frames and to the right in even ones.
    for (int k = 1; k <= 3; k++) put(&t, x + (f & 1 ? -k / 2 : k / 2), y + 3 + k, k == 3 ? BLUE : CYAN);
    return t;
}

ega_image hanging_moss() {
    ega_image t = night();
    static const int len[16] = {3, 6, 9, 5, 2, 4, 8, 12, 7, 3, 5, 10, 6, 2, 4, 7};
    for (int x = 0; x < 16; x++)
        for (int y = 0; y < len[x]; y++) put(&t, x, y, (y + x) % 3 ? GREEN : LIGHT_GREEN);
    return t;
}

ega_image owl(int f) {
    ega_image t = night();
    static const char* const art[] = {
        "..6......6..",
        "..66666666..",
        ".6ffe66eff6.",
        ".6f0e66e0f6.",
        ".6ffe66eff6.",
        ".666667666..",
        ".66eeeeee66.",
        ".6e6e6e6e66.",
        ".66e6e6e666.",
        "..66eeee66..",
        "...666666...",
        "...e.e.e....",
    };
    stamp(&t, 2, 1, art, 12);
    if (f == 1) {
        // Shuts the eyes: the two 3 by 3 patches match the eye positions in the art once the stamp
        // offset of 2, 1 is added, and a black line is left as the lid. Moving the stamp means
        // moving these too.
        fill(&t, 4, 3, 6, 5, BROWN);
        fill(&t, 9, 3, 11, 5, BROWN);
        fill(&t, 4, 4, 6, 4, BLACK);
        fill(&t, 9, 4, 11, 4, BLACK);
    }
    if (f == 2) {
        // Looks aside: white covers the pupils at columns 5 and 10, and new ones go one pixel to
        // the left.
        put(&t, 5, 4, WHITE);
        put(&t, 4, 4, BLACK);
        put(&t, 10, 4, WHITE);
        put(&t, 9, 4, BLACK);
    }
    fill(&t, 0, 13, 15, 14, BROWN);
    fill(&t, 0, 13, 15, 13, YELLOW);
    fill(&t, 0, 15, 15, 15, NIGHT);
    put(&t, 0, 15, BLACK);
    return t;
}

ega_image web() {
    ega_image t = night();
    for (int k = 0; k < 8; k++) {
        // End points of the eight threads, clockwise around the border from the upper left corner.
        static const int ex[8] = {0, 7, 15, 15, 15, 8, 0, 0}, ey[8] = {0, 0, 0, 7, 15, 15, 15, 8};
        line(&t, 7, 7, ex[k], ey[k], GREY);
    }
    for (int r = 2; r <= 6; r += 2)
        for (int a = 0; a < 32; a++) {
            static const int cx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, cy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
            // a / 4 picks one of eight directions, so a ring consists of eight dots at distance r,
            // the diagonal ones being further from the centre in a straight line. The largest ring
            // reaches 13, still inside the tile.
            int k = a / 4;
            put(&t, 7 + cx[k] * r, 7 + cy[k] * r, WHITE);
        }
    static const char* const spider[] = {"0.0", "000", "0c0"};
    stamp(&t, 10, 10, spider, 3);
    return t;
}

ega_image glowcap(int f) {
    ega_image t = night();
    static const char* const art[] = {
        ".....bbbb.......",
        "...bbbfbbbb.....",
        "..bbfbbbbbbb....",
        "..333333333b....",
        ".....7f7........",
        ".....7f7........",
        ".....7f7........",
        "....77f77.......",
        "...2a2222a2.....",
    };
    stamp(&t, 1, 7, art, 9);
    if (f) {
        // Both shades of the cap are exchanged, so it keeps its light and dark parts in the second
        // frame. The spore is added afterwards in the matching colour.
        recolour(&t, LIGHT_CYAN, LIGHT_GREEN);
        recolour(&t, CYAN, GREEN);
    }
    put(&t, 12, 5, f ? LIGHT_GREEN : LIGHT_CYAN);
    return t;
}

ega_image plank() {
    ega_image t = night();
    fill(&t, 0, 0, 15, 5, BLACK);
    fill(&t, 0, 1, 15, 4, BROWN);
    for (int x = 0; x < 16; x++) put(&t, x, 1, (x % 6 == 0) ? BROWN : YELLOW);
    put(&t, 3, 2, DARK_GREY);
    put(&t, 12, 2, DARK_GREY);
    for (int x = 5; x < 16; x += 7) put(&t, x, 3, RED);
    return t;
}

ega_image bog(int f) {
    ega_image t = swamp(true, f, 2);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Reads the colour once and changes it at most once. Turning cyan to green in a first
            // pass and green to brown in a second would leave the whole surface brown.
            uint8_t c = get(t, x, y);
            if (c == GREEN) put(&t, x, y, BROWN);
            else if (c == CYAN) put(&t, x, y, GREEN);
        }
    int bx = f ? 10 : 4;
    disc(&t, bx, 6, 2, BROWN);
    put(&t, bx - 1, 5, YELLOW);
    put(&t, bx, 4, BLACK);
    // In the second frame the bubble has moved to column 10, and these two specks remain on either
    // side of its former place at column 4.
    if (f) {
        put(&t, 3, 3, BROWN);
        put(&t, 5, 2, BROWN);
    }
    return t;
}

ega_image totem() {
    ega_image t = night();
    static const char* const art[] = {
        "..0000000000....",
        ".066666666660...",
        ".06e0e66e0e60...",
        ".06ee0660ee60...",
        ".066666666660...",
        ".066c6666c660...",
        ".0666cccc6660...",
        ".066666666660...",
        ".044444444440...",
        ".066666666660...",
        ".06e66ee66e60...",
        ".066e6666e660...",
        ".0666eeee6660...",
        ".066666666660...",
        ".044444444440...",
        ".066666666660...",
    };
    stamp(&t, 1, 0, art, 16);
    return t;
}

}  // namespace

// Builds the set in a fixed order, beginning with the empty night tile; moving a call changes the
// position of the tiles after it. The frame counts must agree with the painters, such as four for
// wisp and three for owl.
std::vector<rsc_tile> forest_tiles() {
    std::vector<rsc_tile> set;
    const uint8_t* a = FOREST_ATTRIBUTES;
    ega_image moss = tile_of(0), fill_soil = tile_of(0);
    moss_top(&moss, 1);
    soil(&fill_soil, 0, 2);
    // soil dithers its first two rows, which would show as a band wherever solid soil lies under
    // other soil. These two loops replace the band with the usual sparse black grains, single
    // pixels in row 0 and pairs in row 1.
    for (int x = 0; x < 16; x++) put(&fill_soil, x, 0, hash(x, 0, 2) % 4 == 0 ? BLACK : BROWN);
    for (int x = 0; x < 16; x++) put(&fill_soil, x, 1, hash(x / 2, 1, 2) % 4 == 0 ? BLACK : BROWN);
    add_tile(&set, a, {night()});
    add_tile(&set, a, {moss});
    add_tile(&set, a, {fill_soil});
    add_tile(&set, a, {logs()});
    add_tile(&set, a, {branch()});
    // The lambda fixes surface and n, since frames_of supplies only the frame number. The 4
    // appears twice and must be changed in both places.
    add_tile(&set, a, frames_of(4, [](int f) { return swamp(true, f, 4); }));
    add_tile(&set, a, frames_of(2, fern));
    add_tile(&set, a, {toadstools()});
    add_tile(&set, a, {roots()});
    add_tile(&set, a, {foliage()});
    add_tile(&set, a, {trunk(false)});
    add_tile(&set, a, {trunk(true)});
    add_tile(&set, a, {canopy()});
    add_tile(&set, a, frames_of(2, [](int f) { return swamp(false, f, 2); }));
    add_tile(&set, a, {thorns()});
    add_tile(&set, a, frames_of(2, reeds));
    add_tile(&set, a, frames_of(4, fireflies));
    add_tile(&set, a, frames_of(2, lilypad));
    add_tile(&set, a, {stump()});
    add_tile(&set, a, {rope_bridge()});
    add_tile(&set, a, {vine()});
    add_tile(&set, a, {hut_wall()});
    add_tile(&set, a, {hut_roof()});
    add_tile(&set, a, frames_of(2, hut_window));
    add_tile(&set, a, {stone()});
    add_tile(&set, a, {moss_end(true)});
    add_tile(&set, a, {moss_end(false)});
    add_tile(&set, a, frames_of(4, wisp));
    add_tile(&set, a, {hanging_moss()});
    add_tile(&set, a, frames_of(3, owl));
    // Has no painter of its own; the background is the same blue as NIGHT, so the waterfall
    // matches the tiles beside it.
    add_tile(&set, a, frames_of(4, [](int f) {
                 ega_image t = tile_of(BLUE);
                 waterfall(&t, 0, 15, f);
                 return t;
             }));
    add_tile(&set, a, {web()});
    add_tile(&set, a, frames_of(2, glowcap));
    add_tile(&set, a, {plank()});
    add_tile(&set, a, frames_of(2, bog));
    add_tile(&set, a, {totem()});
    add_tile(&set, a, {canopy_edge()});
    return set;
}

}  // namespace world_paint
