// Tile set 1: meadow and hills under open sky.
#include "tile_kit.h"
#include "tiles.h"

namespace world_paint {
namespace {

// Paints 16 by 16 pixel tiles in the EGA colours and gathers them into one list. Each painter
// starts from a background, lays shapes over it so that later calls hide earlier ones, and returns
// the picture by value; meadow_tiles calls the painters and passes every result on with the
// attribute table. Painters with a frame argument draw one step of an animation and go through
// frames_of. SKY doubles as the marker for empty pixels: shading loops and outline tell a shape
// from its surroundings by that colour, so it must not be used inside a shape they process.
constexpr uint8_t SKY = LIGHT_BLUE;

// Only rows y0 to 15 are touched, which lets grass_top keep the rows above for its blades.
void earth(ega_image* img, int y0, int seed) {
    fill(img, 0, y0, 15, 15, BROWN);
    specks(img, 0, y0, 15, 15, RED, 7, seed);
    // Pebbles lie on a grid of 3 by 3 cells: hash sees x / 3 and y / 3, so a whole cell shares one
    // verdict. The sum test drops the cell's lower right pixels, (1,2), (2,1) and (2,2), leaving
    // six: one GREY at the top left and five DARK_GREY.
    for (int y = y0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (hash(x / 3, y / 3, seed + 1) % 11 == 0 && (x % 3) + (y % 3) < 3)
                put(img, x, y, ((x % 3) == 0 && (y % 3) == 0) ? GREY : DARK_GREY);
}

// Grass over earth: tips in the sky rows, a bright band, a dark fringe below.
void grass_top(ega_image* img, int seed) {
    // This fill covers rows 0 to 2 and earth starts at row 5. Rows 3 and 4 are left to the blade
    // loop, which reaches row 4 in each column, so nothing of the caller's old picture remains.
    fill(img, 0, 0, 15, 2, SKY);
    earth(img, 5, seed);
    for (int x = 0; x < 16; x++) {
        // A tip of 0 is the tallest blade, 2 the shortest. Columns 1, 4, 7, 10 and 13 are then
        // forced to 0, so tall blades stay evenly spread whatever hash returns.
        int tip = static_cast<int>(hash(x, 0, seed) % 3);
        if (x % 3 == 1) tip = 0;
        for (int y = tip; y <= 4; y++) put(img, x, y, y <= 2 ? LIGHT_GREEN : GREEN);
        // Has to follow the blade loop, which has just painted this tip LIGHT_GREEN.
        if (x % 3 == 1) put(img, x, 0, GREEN);
        // Row 3 alternates by column. The tile is 16 wide, an even number, so the alternation
        // carries on into a neighbour drawn with the same seed.
        put(img, x, 3, ((x + seed) & 1) ? GREEN : LIGHT_GREEN);
        // The fringe ends in row 5, 6 or 7. With drip 7, rows 5 and 6 turn GREEN and row 7 BLACK;
        // with drip 5 the green loop does not run and only the black pixel is set.
        int drip = 5 + static_cast<int>(hash(x, 2, seed) % 3);
        for (int y = 5; y < drip; y++) put(img, x, y, GREEN);
        put(img, x, drip, BLACK);
    }
}

ega_image sky() { return tile_of(SKY); }

// Position alone decides the colour, and the pattern repeats every four pixels. Filled hills and
// sloping edges both use it, so their dots line up where such tiles meet.
void hill_fill(ega_image* img, int x, int y, bool dark) {
    // Ordered dither: a few light dots in green, or a few dark ones.
    static const int order[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // At x = 4, y = 2 the table gives 3: BLACK when dark, since 3 < 4, but plain GREEN when light,
    // since 3 is not below 3. So four pixels in sixteen are dotted in the dark version and three
    // in the light one.
    int o = order[y & 3][x & 3];
    if (dark) put(img, x, y, o < 4 ? BLACK : GREEN);
    else put(img, x, y, o < 3 ? LIGHT_GREEN : GREEN);
}

ega_image hills(bool dark) {
    ega_image t = tile_of(GREEN);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) hill_fill(&t, x, y, dark);
    return t;
}

// A distant hill whose top edge runs at top(x).
template <typename F>
ega_image hill_edge(F top) {
    ega_image t = sky();
    for (int x = 0; x < 16; x++) {
        // The callback returns the first hill row for a column, counted from the top. A result of
        // 16 or more leaves the column as sky, because the loop does not run and the rim test
        // fails.
        int y0 = top(x);
        for (int y = y0; y < 16; y++) hill_fill(&t, x, y, false);
        if (y0 >= 0 && y0 < 16) put(&t, x, y0, LIGHT_GREEN);
    }
    return t;
}

// A cloud strip 48 pixels wide; left, middle and right cut from it.
ega_image cloud_part(int part) {
    // The first size counts groups of eight pixels: 6 gives the 48 columns used below, as 2 gives
    // a 16 pixel tile elsewhere.
    ega_image wide = make_ega_image(6, 16, SKY);
    struct puff { int x, y, r; };
    static const puff puffs[] = {{10, 10, 4}, {16, 8, 6}, {24, 6, 6}, {31, 8, 6},
                                 {38, 9, 5}, {20, 11, 4}, {34, 11, 4}, {42, 11, 3}};
    // All grey discs come before the first white one. In a single loop, the shadow of a later puff
    // would cut into the white of an earlier one.
    for (const puff& p : puffs) disc(&wide, p.x, p.y + 1, p.r, GREY);
    for (const puff& p : puffs) disc(&wide, p.x, p.y, p.r, WHITE);
    for (int x = 0; x < 48; x++) {
        // A flat grey underside with a soft dithered edge.
        if (get(wide, x, 12) != SKY) put(&wide, x, 12, (x & 1) ? GREY : WHITE);
        for (int y = 13; y < 16; y++)
            if (get(wide, x, y) == WHITE) put(&wide, x, y, GREY);
    }
    // Tints white pixels that have sky three rows above, on every second pixel. Testing y > 2
    // first keeps y - 3 inside the strip. The loop never writes or removes SKY, so changing pixels
    // in place cannot upset later tests.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 48; x++)
            if (get(wide, x, y) == WHITE && y > 2 && get(wide, x, y - 3) == SKY && y < 9)
                put(&wide, x, y, (x + y) & 1 ? WHITE : LIGHT_CYAN);
    // Comes after the tint, which looks for WHITE and SKY; rim pixels drawn earlier would no
    // longer match either test.
    outline(&wide, SKY, LIGHT_CYAN);
    ega_image t = tile_of(SKY);
    // The middle part repeats: its edges come from the strip's flat belly.
    int x0 = part == 0 ? 0 : part == 1 ? 16 : 32;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) put(&t, x, y, get(wide, x0 + x, y));
    if (part == 1) {
        for (int y = 0; y < 16; y++) {
            // Columns 0 and 15 both take column 1, so two middle tiles side by side meet on equal
            // pixels.
            put(&t, 0, y, get(t, 1, y));
            put(&t, 15, y, get(t, 1, y));
        }
    }
    return t;
}

// Draws rows 0 to 5 only and leaves the background below alone. Grain and edge dots depend on the
// tile column, not on the distance from x0, so they agree between the full plank and the two end
// pieces.
void plank(ega_image* img, int x0, int x1) {
    fill(img, x0, 0, x1, 0, BLACK);
    for (int x = x0; x <= x1; x++) put(img, x, 1, (x & 1) ? YELLOW : BROWN);
    fill(img, x0, 2, x1, 4, BROWN);
    for (int x = x0; x <= x1; x++)
        if (hash(x / 4, 0, 5) % 2) put(img, x, 3, RED);
    fill(img, x0, 5, x1, 5, BLACK);
    // Bolts sit two pixels in from each end: columns 2 and 13 on the full plank, 4 and 13 on the
    // left end.
    put(img, x0 + 2, 2, DARK_GREY);
    put(img, x1 - 2, 2, DARK_GREY);
}

ega_image plank_end(bool left) {
    ega_image t = sky();
    int x0 = left ? 2 : 0, x1 = left ? 15 : 13;
    plank(&t, x0, x1);
    put(&t, x0, 0, SKY);
    put(&t, x1, 0, SKY);
    // Closes the open side with a black edge in column 2 or 13. It must follow plank, which paints
    // these pixels in wood colours.
    fill(&t, left ? x0 : x1, 1, left ? x0 : x1, 5, BLACK);
    // The bracket: a diagonal strut under the plank's end.
    int bx = left ? 4 : 11;
    // Each step puts BROWN at row 6 + j and BLACK right below it. The next step has moved one
    // column on, so it does not cover that shadow. The last step, j = 7, ends at rows 13 and 14.
    for (int j = 0; j < 8; j++) {
        int x = left ? bx + j : bx - j;
        put(&t, x, 6 + j, BROWN);
        put(&t, x, 7 + j, BLACK);
    }
    // The upright goes over the strut's first steps. The right-hand columns mirror the left ones
    // about the tile: 4 and 5 become 11 and 10, and 3 becomes 12.
    fill(&t, left ? 4 : 10, 6, left ? 5 : 11, 15, BROWN);
    fill(&t, left ? 3 : 12, 6, left ? 3 : 12, 15, BLACK);
    return t;
}

ega_image thorns() {
    ega_image t = sky();
    for (int k = 0; k < 3; k++) {
        int base = 15 - k * 4;
        for (int x = 0; x < 16; x++) {
            // The inner choice counts 0, 1, 2, 3, 3, 2, 1, 0 over eight columns; times 3 and
            // halved, with fractions dropped, that lifts the strand by 0, 1, 3, 4, 4, 3, 1, 0
            // rows. At k = 0, x = 3 the strand lies in row 11. Eight divides the tile width, so
            // strands continue into the next tile.
            int y = base - static_cast<int>(3 * ((x + 5 * k) % 8 < 4 ? (x + 5 * k) % 4 : 3 - (x + 5 * k) % 4) / 2);
            put(&t, x, y, GREEN);
            put(&t, x, y + 1, BLACK);
            if ((x + k * 3) % 5 == 0) {
                put(&t, x, y - 1, WHITE);
                put(&t, x, y - 2, GREY);
            }
        }
    }
    // Painted after the strands to bury their low points in ground cover; the coloured dots follow
    // so that nothing hides them.
    fill(&t, 0, 14, 15, 15, GREEN);
    dither(&t, 0, 15, 15, 15, GREEN, BLACK);
    put(&t, 4, 11, LIGHT_RED);
    put(&t, 11, 8, LIGHT_RED);
    put(&t, 13, 13, RED);
    return t;
}

// The roots stay in row 15 and sway shifts only the tips, so a moving tuft would bend instead of
// sliding. The callers here all pass 0.
void tuft(ega_image* img, int x, int sway) {
    line(img, x, 15, x - 1 + sway, 12, GREEN);
    line(img, x + 1, 15, x + 2 + sway, 11, LIGHT_GREEN);
    line(img, x + 2, 15, x + 4 + sway, 13, GREEN);
}

ega_image flowers(int t) {
    ega_image img = sky();
    static const int xs[3] = {2, 7, 12}, tops[3] = {7, 5, 8};
    static const uint8_t petals[3] = {LIGHT_RED, YELLOW, LIGHT_MAGENTA};
    for (int i = 0; i < 3; i++) {
        // Neighbouring flowers lean in turn: in frame 0 only the middle one is shifted, in frame 1
        // the outer two are.
        int sway = (t + i) % 2;
        int x = xs[i] + sway, y = tops[i];
        // The stem starts at the fixed root and ends at the shifted head. Its last pixel lies
        // where the lower petal goes, so the petals must be drawn afterwards.
        line(&img, xs[i], 15, x, y + 1, GREEN);
        put(&img, xs[i] + 1, 12, LIGHT_GREEN);
        put(&img, xs[i] + 2, 11, LIGHT_GREEN);
        put(&img, x - 1, y, petals[i]);
        put(&img, x + 1, y, petals[i]);
        put(&img, x, y - 1, petals[i]);
        put(&img, x, y + 1, petals[i]);
        // The middle flower has YELLOW petals, so its centre is BROWN to stay visible.
        put(&img, x, y, i == 1 ? BROWN : YELLOW);
    }
    tuft(&img, 4, 0);
    tuft(&img, 10, 0);
    return img;
}

ega_image bush() {
    ega_image t = sky();
    ellipse(&t, 8, 10, 7, 6, GREEN);
    disc(&t, 4, 10, 4, GREEN);
    disc(&t, 11, 9, 4, GREEN);
    // Leaf highlights come in 2 by 2 blocks and stop above row 12, which keeps the foot of the
    // bush dark. The GREEN test confines them to the shape.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (get(t, x, y) == GREEN && hash(x / 2, y / 2, 3) % 4 == 0 && y < 12)
                put(&t, x, y, LIGHT_GREEN);
    // Gives the round shape a flat foot. It precedes outline so that the rim follows the foot as
    // well.
    fill(&t, 1, 15, 14, 15, GREEN);
    outline(&t, SKY, BLACK);
    put(&t, 6, 8, LIGHT_RED);
    put(&t, 10, 11, LIGHT_RED);
    return t;
}

ega_image grass_daisy() {
    ega_image t = make_ega_image(2, 16, 0);
    // Seed 4 instead of the plain tile's 1 gives other inputs to hash, so the blades need not
    // repeat when the two tiles stand together.
    grass_top(&t, 4);
    static const int xs[3] = {2, 8, 13};
    for (int i = 0; i < 3; i++) {
        int x = xs[i], y = 2 + (i & 1);
        put(&t, x - 1, y, WHITE);
        put(&t, x + 1, y, WHITE);
        put(&t, x, y - 1, WHITE);
        put(&t, x, y + 1, WHITE);
        put(&t, x, y, YELLOW);
    }
    return t;
}

ega_image grass_end(bool left) {
    ega_image t = make_ega_image(2, 16, 0);
    // Uses the plain grass tile's seed. The cut below reaches at most four columns in, so the
    // closed side stays identical to that tile and joins it without a seam.
    grass_top(&t, 1);
    // A rounded shoulder: the earth falls away at the open side.
    static const int inset[16] = {3, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 2, 2};
    for (int y = 0; y < 16; y++) {
        // In row 0 the inset is 3: on the left, columns 0 to 2 become SKY and column 3 the edge;
        // on the right, 15 to 13 and 12.
        int n = inset[y];
        for (int i = 0; i < n; i++) put(&t, left ? i : 15 - i, y, SKY);
        uint8_t edge = y <= 5 ? GREEN : BLACK;
        put(&t, left ? n : 15 - n, y, edge);
    }
    return t;
}

ega_image earth_roots() {
    ega_image t = make_ega_image(2, 16, 0);
    earth(&t, 0, 9);
    // Root lines share their joints at (5,6) and (11,5). Moving a joint means changing every line
    // that starts or ends there.
    line(&t, 2, 0, 5, 6, BLACK);
    line(&t, 5, 6, 4, 12, BLACK);
    line(&t, 5, 6, 9, 9, BLACK);
    line(&t, 12, 0, 11, 5, BLACK);
    line(&t, 11, 5, 14, 10, BLACK);
    disc(&t, 10, 13, 2, DARK_GREY);
    put(&t, 9, 12, GREY);
    return t;
}

ega_image stone() {
    ega_image t = tile_of(GREY);
    bevel_block(&t, 0, 0, 15, 15, GREY, WHITE, DARK_GREY);
    // Both speck passes keep two pixels away from the sides, leaving the border of the bevel
    // unbroken.
    specks(&t, 2, 2, 13, 13, DARK_GREY, 9, 21);
    specks(&t, 2, 2, 13, 13, WHITE, 23, 22);
    return t;
}

ega_image brick() {
    ega_image t = tile_of(RED);
    bricks(&t, 0, 15, 8, 4, RED, LIGHT_RED, DARK_GREY, 2);
    return t;
}

ega_image crate() {
    ega_image t = tile_of(BROWN);
    fill(&t, 0, 0, 15, 15, BLACK);
    fill(&t, 1, 1, 14, 14, BROWN);
    fill(&t, 1, 1, 14, 2, YELLOW);
    fill(&t, 1, 13, 14, 14, YELLOW);
    fill(&t, 1, 3, 2, 12, YELLOW);
    fill(&t, 13, 3, 14, 12, YELLOW);
    // Rows 3 and 12 are blackened across the side bars too, which parts the top and bottom boards
    // from the uprights. That works only after the bars are drawn.
    fill(&t, 1, 3, 14, 3, BLACK);
    fill(&t, 1, 12, 14, 12, BLACK);
    line(&t, 3, 11, 12, 4, YELLOW);
    line(&t, 4, 11, 12, 5, RED);
    for (int x = 3; x <= 12; x += 3) put(&t, x, 7, RED);
    put(&t, 2, 2, DARK_GREY);
    put(&t, 13, 2, DARK_GREY);
    put(&t, 2, 13, DARK_GREY);
    put(&t, 13, 13, DARK_GREY);
    return t;
}

ega_image pillar() {
    ega_image t = sky();
    static const uint8_t bands[12] = {BLACK, DARK_GREY, GREY, WHITE, WHITE, GREY,
                                      GREY, GREY, DARK_GREY, GREY, DARK_GREY, BLACK};
    for (int y = 0; y < 16; y++)
        for (int i = 0; i < 12; i++) put(&t, 2 + i, y, bands[i]);
    // Starts at column 3 and ends at 12 so the black outer bands in columns 2 and 13 survive; the
    // specks keep to the same columns.
    for (int x = 3; x <= 12; x++) put(&t, x, 0, DARK_GREY);
    specks(&t, 3, 1, 12, 15, DARK_GREY, 13, 5);
    return t;
}

ega_image trunk() {
    ega_image t = sky();
    // Columns 4 to 11 must match the trunk stub drawn in crown, or the tree breaks where the two
    // tiles meet.
    fill(&t, 4, 0, 11, 15, BLACK);
    fill(&t, 5, 0, 10, 15, BROWN);
    for (int y = 0; y < 16; y++) {
        put(&t, 6, y, (y % 5 == 1) ? BLACK : RED);
        put(&t, 9, y, (y % 4 == 2) ? RED : YELLOW);
        if (y % 6 == 3) put(&t, 8, y, BLACK);
    }
    return t;
}

// The tree crown: a 32 by 32 canopy leaning left, cut into quarters.
ega_image crown(int quarter) {
    ega_image big = make_ega_image(4, 32, SKY);
    disc(&big, 12, 15, 11, GREEN);
    disc(&big, 22, 19, 8, GREEN);
    disc(&big, 6, 20, 6, GREEN);
    disc(&big, 16, 9, 7, GREEN);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            if (get(big, x, y) != GREEN) continue;
            uint32_t h = hash(x / 3, y / 3, 17);
            // The scan runs downwards and to the right, so the pixel two up and two left has
            // already had its turn. If it was recoloured, this one stays GREEN. Another loop order
            // would give another pattern.
            if (h % 5 == 0 && get(big, x - 2, y - 2) == GREEN) put(&big, x, y, LIGHT_GREEN);
            // Comes second, so it wins when both tests hold: h = 15 divides by 5 and leaves 1
            // modulo 7, ending BLACK in rows below 14.
            if (h % 7 == 1 && y > 14) put(&big, x, y, BLACK);
        }
    // The trunk joins from below at the same place as on the trunk tile.
    fill(&big, 4, 27, 11, 31, BLACK);
    fill(&big, 5, 26, 10, 31, BROWN);
    put(&big, 6, 29, RED);
    put(&big, 9, 30, YELLOW);
    outline(&big, SKY, BLACK);
    ega_image t = tile_of(SKY);
    // Bit 0 picks the right half and bit 1 the lower half. Quarter 2 starts at (0,16), so the
    // stub's rows 27 to 31 land in tile rows 11 to 15.
    int ox = (quarter & 1) * 16, oy = (quarter >> 1) * 16;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) put(&t, x, y, get(big, ox + x, oy + y));
    return t;
}

ega_image fence() {
    ega_image t = sky();
    for (int p : {2, 10}) {
        fill(&t, p, 3, p + 3, 15, BLACK);
        fill(&t, p + 1, 4, p + 2, 15, YELLOW);
        put(&t, p + 2, 4, BROWN);
        fill(&t, p + 2, 6, p + 2, 15, BROWN);
        put(&t, p + 1, 3, BLACK);
    }
    // Rails follow the posts and therefore pass in front. They span all 16 columns, and the posts
    // stand 8 apart, so a row of these tiles forms an even fence.
    for (int r : {6, 11}) {
        fill(&t, 0, r - 1, 15, r + 2, BLACK);
        fill(&t, 0, r, 15, r + 1, BROWN);
        fill(&t, 0, r, 15, r, YELLOW);
    }
    return t;
}

ega_image signpost() {
    ega_image t = sky();
    fill(&t, 6, 4, 9, 15, BLACK);
    fill(&t, 7, 4, 8, 15, BROWN);
    static const char* const board[] = {
        "000000000000..",
        "0eeeeeeeeee60.",
        "0e6606660666e0",
        "0e666606606660",
        "0eeeeeeeeee60.",
        "000000000000..",
    };
    // The array decays to a pointer, so stamp cannot learn its length: the last argument must
    // match the number of strings. This holds for each stamp call.
    stamp(&t, 1, 2, board, 6);
    tuft(&t, 5, 0);
    return t;
}

ega_image tall_grass(int f) {
    ega_image t = sky();
    for (int i = 0; i < 7; i++) {
        int x = 1 + i * 2;
        // The height depends on the blade number alone, not on f, so blades keep their length
        // between frames and only the lean flips. The blade at column 5 has its tip at 7 in frame
        // 0 and at 3 in frame 1.
        int top = 3 + static_cast<int>(hash(i, 0, 8) % 5);
        int lean = (f == 0 ? 1 : -1) * ((i & 1) ? 1 : 2);
        line(&t, x, 15, x + lean, top, (i & 1) ? LIGHT_GREEN : GREEN);
        put(&t, x + lean, top - 1, (i % 3 == 0) ? YELLOW : GREEN);
    }
    return t;
}

ega_image bluebells(int f) {
    ega_image t = sky();
    for (int i = 0; i < 3; i++) {
        int x = 3 + 5 * i, top = 5 + 2 * (i & 1);
        line(&t, x, 15, x, top, GREEN);
        int nod = (f + i) % 2;
        for (int k = 0; k < 3; k++) {
            int bx = x + 1 + nod, by = top + 2 + 3 * k;
            // SKY is LIGHT_BLUE, so this picks BLUE; a light blue bell would vanish into the
            // background. The test keeps it right if SKY is changed.
            put(&t, bx, by, LIGHT_BLUE == SKY ? BLUE : LIGHT_BLUE);
            put(&t, bx + 1, by, BLUE);
            put(&t, bx, by + 1, LIGHT_MAGENTA);
            put(&t, x, by - 1, LIGHT_GREEN);
        }
    }
    tuft(&t, 6, 0);
    return t;
}

ega_image butterfly(int f) {
    ega_image t = sky();
    // The four positions circle around (7,7), and f indexes them directly, so it must stay within
    // 0 to 3. Even frames show spread wings, odd ones folded.
    static const int dx[4] = {5, 7, 9, 7}, dy[4] = {7, 5, 7, 9};
    int x = dx[f], y = dy[f];
    bool open = (f & 1) == 0;
    fill(&t, x, y - 1, x, y + 2, BLACK);
    if (open) {
        fill(&t, x - 3, y - 2, x - 1, y, YELLOW);
        fill(&t, x + 1, y - 2, x + 3, y, YELLOW);
        fill(&t, x - 2, y + 1, x - 1, y + 2, LIGHT_RED);
        fill(&t, x + 1, y + 1, x + 2, y + 2, LIGHT_RED);
        put(&t, x - 2, y - 1, BLACK);
        put(&t, x + 2, y - 1, BLACK);
    } else {
        fill(&t, x - 1, y - 3, x - 1, y, YELLOW);
        fill(&t, x + 1, y - 3, x + 1, y, YELLOW);
        put(&t, x - 1, y + 1, LIGHT_RED);
        put(&t, x + 1, y + 1, LIGHT_RED);
    }
    // The bool counts as 1 or 0: the feelers sit in row y - 4 with spread wings and y - 3 with
    // folded ones, where they replace the top wing pixels.
    put(&t, x - 1, y - 3 - open, BLACK);
    put(&t, x + 1, y - 3 - open, BLACK);
    return t;
}

ega_image bridge() {
    ega_image t = sky();
    plank_bridge(&t, YELLOW, BROWN);
    return t;
}

ega_image mushroom() {
    ega_image t = sky();
    static const char* const art[] = {
        "....000000......",
        "..00cccc4c00....",
        ".0ccfcccccfc0...",
        "0cfffccccccc40..",
        "0ccfccccfcccc40.",
        "0cccccccfffcc40.",
        "04c4cccc4fc4440.",
        ".00000000000000.",
        "....0ffff70.....",
        "....0ffff70.....",
        "....0ffff70.....",
        "...0ffff7770....",
        "...0fff77770.2a.",
        ".a2000000000a22.",
    };
    // Fourteen rows starting at row 2 end exactly in row 15, on the ground.
    stamp(&t, 0, 2, art, 14);
    return t;
}

ega_image boulder() {
    ega_image t = sky();
    ellipse(&t, 8, 9, 7, 6, DARK_GREY);
    ellipse(&t, 7, 8, 6, 5, GREY);
    ellipse(&t, 5, 6, 2, 2, WHITE);
    fill(&t, 1, 14, 14, 15, DARK_GREY);
    specks(&t, 3, 4, 13, 13, DARK_GREY, 8, 4);
    // The rim goes on before the black bottom row, which spans the whole tile and would otherwise
    // count as part of the shape.
    outline(&t, SKY, BLACK);
    fill(&t, 0, 15, 15, 15, BLACK);
    return t;
}

ega_image pennant(int f) {
    ega_image t = sky();
    fill(&t, 2, 1, 3, 15, BLACK);
    put(&t, 2, 2, GREY);
    put(&t, 3, 2, WHITE);
    fill(&t, 2, 0, 3, 0, YELLOW);
    static const int wave[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int x = 4; x < 15; x++) {
        int len = 9 - (x - 4) * 8 / 11;
        // Each frame moves the wave two places, so four frames make one full turn of its eight
        // entries and the loop closes. Columns 4 and 5 skip the wave to stay fixed to the pole. At
        // x = 14, f = 0 the length is 9 - 7 = 2 and y0 = 2 + 3 - 1 = 4, leaving one WHITE and one
        // RED pixel.
        int y0 = 2 + (x - 4) * 4 / 11 + (x > 5 ? wave[(x + 2 * f) & 7] : 0);
        for (int y = y0; y < y0 + len; y++) put(&t, x, y, (y == y0) ? WHITE : (y == y0 + len - 1 ? RED : LIGHT_RED));
    }
    return t;
}

ega_image sun(int f) {
    ega_image t = sky();
    for (int a = 0; a < 8; a++) {
        static const int rx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, ry[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        // Long white and short yellow rays alternate around the disc and swap places between the
        // two frames.
        int len = ((a + f) & 1) ? 7 : 6;
        line(&t, 8 + rx[a] * 5, 8 + ry[a] * 5, 8 + rx[a] * len, 8 + ry[a] * len,
             ((a + f) & 1) ? WHITE : YELLOW);
    }
    disc(&t, 8, 8, 4, YELLOW);
    put(&t, 6, 6, WHITE);
    put(&t, 7, 6, WHITE);
    put(&t, 6, 7, WHITE);
    return t;
}

ega_image bird(int f) {
    ega_image t = sky();
    static const int ys[4] = {7, 6, 7, 8};
    int x = 4 + f, y = ys[f];
    static const char* const up[] = {"0.....0", ".0...0.", "..000.."};
    static const char* const mid[] = {"0000000", "..000.."};
    static const char* const down[] = {"..000..", ".0...0.", "0.....0"};
    // The raised-wing picture has its body in the bottom row, hence y - 2; the others have it in
    // the top row. The body thus stays in row y, in line with the beak.
    if (f == 0 || f == 2) stamp(&t, x, y - 2, up, 3);
    else if (f == 1) stamp(&t, x, y, mid, 2);
    else stamp(&t, x, y, down, 3);
    put(&t, x + 7, y, YELLOW);
    return t;
}

ega_image splash(int f) {
    ega_image t = tile_of(BLUE);
    waterfall(&t, 0, 7, f);
    // Starts in row 7, the last row of the fall, so the water surface overlaps its foot.
    water(&t, 7, f, 4, BLUE, LIGHT_BLUE, WHITE);
    for (int i = 0; i < 7; i++) {
        // The frame number feeds hash, so the drops jump to new places in each frame instead of
        // travelling.
        int x = static_cast<int>(hash(i, f, 31) % 16), y = 4 + static_cast<int>(hash(i, f, 32) % 6);
        put(&t, x, y, WHITE);
        put(&t, x + 1, y, LIGHT_CYAN);
    }
    return t;
}

ega_image reeds(int f) {
    ega_image t = sky();
    static const int xs[4] = {2, 6, 9, 13}, tops[4] = {4, 1, 5, 3};
    for (int i = 0; i < 4; i++) {
        int lean = (i + f) % 2;
        line(&t, xs[i], 15, xs[i] + lean, tops[i], GREEN);
        // The third reed is left without a head and stays a bare stalk.
        if (i != 2) {
            fill(&t, xs[i] + lean - 1, tops[i] + 1, xs[i] + lean, tops[i] + 4, BROWN);
            put(&t, xs[i] + lean, tops[i] + 1, YELLOW);
            put(&t, xs[i] + lean - 1, tops[i] + 4, BLACK);
        }
    }
    line(&t, 4, 15, 1 + f, 8, LIGHT_GREEN);
    line(&t, 11, 15, 14 - f, 9, LIGHT_GREEN);
    return t;
}

}  // namespace

// Tiles join the set in call order, so inserting or moving a call shifts the position of every
// tile after it.
std::vector<rsc_tile> meadow_tiles() {
    std::vector<rsc_tile> set;
    const uint8_t* a = MEADOW_ATTRIBUTES;
    ega_image g = tile_of(0);
    grass_top(&g, 1);
    ega_image e = tile_of(0);
    earth(&e, 0, 2);
    add_tile(&set, a, {sky()});
    add_tile(&set, a, {g});
    add_tile(&set, a, {e});
    add_tile(&set, a, {stone()});
    ega_image p = sky();
    plank(&p, 0, 15);
    add_tile(&set, a, {p});
    add_tile(&set, a, {thorns()});
    add_tile(&set, a, frames_of(2, flowers));
    add_tile(&set, a, {bush()});
    add_tile(&set, a, {grass_daisy()});
    add_tile(&set, a, {hills(false)});
    for (int part = 0; part < 3; part++) add_tile(&set, a, {cloud_part(part)});
    // The slope climbs from row 15 at the left to row 5 at the right; the next call is its exact
    // mirror, with 15 - x in place of x.
    add_tile(&set, a, {hill_edge([](int x) { return 15 - x + (x * x) / 40; })});
    add_tile(&set, a, {hill_edge([](int x) { return x + ((15 - x) * (15 - x)) / 40; })});
    // A rounded top: row 3 in the middle and 3 + 225 / 40 = 8 at both edges.
    add_tile(&set, a, {hill_edge([](int x) { return 3 + ((2 * x - 15) * (2 * x - 15)) / 40; })});
    add_tile(&set, a, {grass_end(true)});
    add_tile(&set, a, {grass_end(false)});
    add_tile(&set, a, {earth_roots()});
    add_tile(&set, a, {brick()});
    add_tile(&set, a, {crate()});
    add_tile(&set, a, {pillar()});
    add_tile(&set, a, {plank_end(true)});
    add_tile(&set, a, {plank_end(false)});
    add_tile(&set, a, frames_of(4, [](int f) {
                 ega_image t = sky();
                 water(&t, 5, f, 4, BLUE, LIGHT_BLUE, WHITE);
                 return t;
             }));
    add_tile(&set, a, frames_of(2, [](int f) {
                 ega_image t = tile_of(BLUE);
                 for (int y = 0; y < 16; y++)
                     for (int x = 0; x < 16; x++)
                         if ((x + 2 * y + 5 * f) % 11 == 0 && y % 4 == f * 2) put(&t, x, y, LIGHT_BLUE);
                 return t;
             }));
    add_tile(&set, a, {trunk()});
    for (int q = 0; q < 4; q++) add_tile(&set, a, {crown(q)});
    add_tile(&set, a, {fence()});
    add_tile(&set, a, {signpost()});
    add_tile(&set, a, frames_of(2, tall_grass));
    add_tile(&set, a, frames_of(2, bluebells));
    add_tile(&set, a, frames_of(4, butterfly));
    add_tile(&set, a, {ladder_on(SKY)});
    add_tile(&set, a, {bridge()});
    add_tile(&set, a, {mushroom()});
    add_tile(&set, a, {boulder()});
    add_tile(&set, a, frames_of(4, pennant));
    add_tile(&set, a, frames_of(2, sun));
    add_tile(&set, a, frames_of(4, bird));
    add_tile(&set, a, frames_of(4, [](int f) {
                 ega_image t = tile_of(BLUE);
                 waterfall(&t, 0, 15, f);
                 return t;
             }));
    add_tile(&set, a, frames_of(4, splash));
    add_tile(&set, a, frames_of(2, reeds));
    add_tile(&set, a, {hills(true)});
    return set;
}

}  // namespace world_paint
