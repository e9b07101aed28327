// Tile set 6: the dark tower and the sky fortress.
#include "tile_kit.h"
#include "tiles.h"

namespace world_paint {
namespace {

// Night sky: black with a faint blue dither that tiles seamlessly.
ega_image sky() {
    // Each 8 by 8 block gets dots at (0,0), (4,4) and (2,6), twelve in a tile. Code that reads
    // this background back has to expect BLUE as well as BLACK.
    ega_image t = tile_of(BLACK);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if ((x % 8 == 0 && y % 8 == 0) || (x % 8 == 4 && y % 8 == 4) || (x % 8 == 2 && y % 8 == 6)) put(&t, x, y, BLUE);
    return t;
}

// Backdrop for the fixtures that hang on or stand before masonry. Its arguments are constants, so
// a fixture's bricks line up with those of a bare wall tile beside it.
ega_image wall() {
    ega_image t = tile_of(BLACK);
    bricks(&t, 0, 15, 8, 8, BLACK, DARK_GREY, BLACK, 160);
    specks(&t, 0, 0, 15, 15, DARK_GREY, 11, 161);
    put(&t, 5, 3, MAGENTA);
    put(&t, 12, 11, MAGENTA);
    return t;
}

void dark_floor(ega_image* img) {
    // Covers the whole tile first, so the caller's old content does not matter. Rows 0 to 3 form
    // the lip and the bricks start beneath it in row 4.
    fill(img, 0, 0, 15, 15, DARK_GREY);
    fill(img, 0, 0, 15, 0, LIGHT_MAGENTA);
    fill(img, 0, 1, 15, 2, GREY);
    fill(img, 0, 3, 15, 3, BLACK);
    bricks(img, 4, 15, 8, 6, DARK_GREY, MAGENTA, BLACK, 162);
    for (int x = 0; x < 16; x += 8) put(img, x + 3, 1, WHITE);
}

ega_image masonry() {
    ega_image t = tile_of(DARK_GREY);
    bricks(&t, 0, 15, 8, 6, DARK_GREY, MAGENTA, BLACK, 163);
    return t;
}

ega_image brick_block() {
    ega_image t = tile_of(MAGENTA);
    // The second bevel starts two pixels in and leaves the first one visible as a frame. The
    // specks stay one pixel further in, off the inner rim.
    bevel_block(&t, 0, 0, 15, 15, DARK_GREY, LIGHT_MAGENTA, MAGENTA);
    bevel_block(&t, 2, 2, 13, 13, GREY, WHITE, DARK_GREY);
    specks(&t, 3, 3, 12, 12, DARK_GREY, 7, 164);
    return t;
}

ega_image girder(uint8_t bg_fill) {
    ega_image t = sky();
    (void)bg_fill;
    // Only rows 0 to 5 are covered; the night sky shows underneath.
    fill(&t, 0, 0, 15, 5, BLACK);
    fill(&t, 0, 1, 15, 1, GREY);
    fill(&t, 0, 4, 15, 4, DARK_GREY);
    for (int x = 0; x < 16; x++) {
        int k = x % 8;
        // The GREY test uses 1 + x / 8, so it hits k = 1 in the left half and k = 2 in the right:
        // columns 1 and 10.
        put(&t, x, 2, k == 0 || k == 7 ? DARK_GREY : (k < 4 ? (k == 1 + (x / 8) ? GREY : BLACK) : BLACK));
        put(&t, x, 3, k == 3 || k == 4 ? GREY : BLACK);
    }
    // Adds to rows 2 and 3 after the first pass has set all their pixels; run earlier, it would be
    // wiped. Together with k = 3 and 4 from that pass, the grey steps from row 2 down to row 3 and
    // back up every eight columns.
    for (int x = 0; x < 16; x++) {
        int k = x % 8;
        if (k == 1 || k == 6) put(&t, x, 2, GREY);
        if (k == 2 || k == 5) put(&t, x, 3, GREY);
    }
    put(&t, 3, 1, WHITE);
    put(&t, 11, 1, WHITE);
    return t;
}

ega_image spikes(bool down) {
    ega_image t = sky();
    for (int i = 0; i < 4; i++) {
        int cx = 2 + i * 4;
        for (int j = 0; j < 12; j++) {
            // Here j counts from the base to the point. Integer division gives a half width of 2
            // at j = 0, 1 for j = 1 to 6 and 0 from 7 on, so the spike at column 6 spans columns 4
            // to 8, then 5 to 7, then 6 alone.
            int w = (12 - j) / 6;
            int y = down ? j : 15 - j;
            fill(&t, cx - w, y, cx + w, y, GREY);
            put(&t, cx - w, y, WHITE);
            // At the point both sides are the same pixel; without the test the dark side would
            // replace the white one.
            if (w > 0) put(&t, cx + w, y, DARK_GREY);
        }
    }
    int base = down ? 0 : 14;
    // The mounting band covers the two widest rows of the spikes. Its MAGENTA line is the row
    // facing the points: 1 when hanging, 14 when standing.
    fill(&t, 0, base, 15, base + 1, DARK_GREY);
    fill(&t, 0, down ? 1 : 14, 15, down ? 1 : 14, MAGENTA);
    return t;
}

ega_image stars(int f) {
    ega_image t = sky();
    static const int sx[3] = {3, 11, 7}, sy[3] = {4, 2, 11};
    for (int i = 0; i < 3; i++) {
        // With f = 0 stars 0 and 2 have a halo, with f = 1 only star 1. The white cores stay lit
        // in both frames, so nothing disappears.
        bool bright = (i + f) % 2 == 0;
        put(&t, sx[i], sy[i], WHITE);
        if (bright) {
            put(&t, sx[i] - 1, sy[i], LIGHT_BLUE);
            put(&t, sx[i] + 1, sy[i], LIGHT_BLUE);
            put(&t, sx[i], sy[i] - 1, LIGHT_BLUE);
            put(&t, sx[i], sy[i] + 1, LIGHT_BLUE);
        }
    }
    put(&t, 13, 13, GREY);
    return t;
}

ega_image chain() {
    ega_image t = sky();
    for (int y = 0; y < 16; y += 4) {
        // Broad rings with a hole alternate with narrow links seen from the side, four rows each.
        // The pair repeats every eight rows, so tiles stacked on each other continue the chain.
        if ((y / 4) % 2 == 0) {
            fill(&t, 6, y, 9, y + 3, DARK_GREY);
            fill(&t, 7, y + 1, 8, y + 2, BLACK);
            put(&t, 6, y + 1, GREY);
        } else {
            fill(&t, 7, y, 8, y + 3, GREY);
            put(&t, 7, y, WHITE);
        }
    }
    return t;
}

ega_image grate_floor() {
    ega_image t = tile_of(BLACK);
    fill(&t, 0, 0, 15, 1, GREY);
    fill(&t, 0, 0, 15, 0, WHITE);
    // Upright bars stand in every fourth column and cross bars in rows 5, 9 and 13. The notches
    // put into row 1 afterwards carry the uprights into the lip.
    for (int y = 2; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (x % 4 == 0 || y % 4 == 1) put(&t, x, y, DARK_GREY);
    for (int x = 0; x < 16; x += 4) put(&t, x, 1, DARK_GREY);
    return t;
}

ega_image arch_window(bool lit) {
    ega_image t = wall();
    static const char* const art[] = {
        "....00000000....",
        "...0888888880...",
        "..088111111880..",
        ".08811111111880.",
        ".08111111111180.",
        ".08111111111180.",
        ".08111111111180.",
        ".08111111111180.",
        ".08111111111180.",
        ".08111111111180.",
        ".08111111111180.",
        ".08111111111180.",
        ".08888888888880.",
        ".07777777777770.",
        ".00000000000000.",
    };
    // The picture has 15 rows, so row 15 keeps the wall's bricks.
    stamp(&t, 0, 0, art, 15);
    if (lit) {
        // Finds the glass by its BLUE colour and so follows the arch without a second mask. From
        // row 8 down, every second pixel becomes BROWN.
        for (int y = 2; y < 12; y++)
            for (int x = 3; x < 13; x++)
                if (get(t, x, y) == BLUE) put(&t, x, y, (y > 7 && (x + y) % 2) ? BROWN : YELLOW);
        // Glazing bars come after the recolouring, whose search for BLUE they would otherwise
        // interrupt.
        fill(&t, 7, 2, 8, 11, BLACK);
        fill(&t, 3, 7, 12, 7, BLACK);
    } else {
        disc(&t, 9, 5, 2, WHITE);
        // A blue disc of equal size, moved one pixel right and up, bites a crescent out of the
        // white one. It relies on the glass behind being BLUE too.
        disc(&t, 10, 4, 2, BLUE);
        put(&t, 4, 4, WHITE);
        put(&t, 6, 9, LIGHT_BLUE);
        put(&t, 11, 10, WHITE);
    }
    return t;
}

ega_image pillar(int part) {
    ega_image t = sky();
    static const uint8_t bands[12] = {BLACK, DARK_GREY, GREY, LIGHT_MAGENTA, GREY, DARK_GREY,
                                      DARK_GREY, MAGENTA, DARK_GREY, MAGENTA, BLACK, BLACK};
    for (int y = 0; y < 16; y++)
        for (int i = 0; i < 12; i++) put(&t, 2 + i, y, bands[i]);
    // Part 1 adds a block across rows 0 to 5 and part 2 across rows 10 to 15; any other value
    // leaves the plain shaft. The block is as wide as the tile, the shaft only columns 2 to 13.
    if (part == 1 || part == 2) {
        int y0 = part == 1 ? 0 : 10;
        fill(&t, 0, y0, 15, y0 + 5, BLACK);
        fill(&t, 1, y0 + 1, 14, y0 + 4, DARK_GREY);
        fill(&t, 1, y0 + 1, 14, y0 + 1, GREY);
        // The dark line lies in row 4 of the upper block and in row 13 of the lower one.
        fill(&t, 1, y0 + (part == 1 ? 4 : 3), 14, y0 + (part == 1 ? 4 : 3), MAGENTA);
        put(&t, 1, y0 + 2, LIGHT_MAGENTA);
    }
    return t;
}

// Builds a 48 pixel strip and cuts out the 16 columns starting at part * 16. With ledge set, that
// result is replaced by a separate drawing and part has no effect.
ega_image cloud(int part, bool ledge) {
    ega_image wide = make_ega_image(6, 16, BLACK);
    struct puff { int x, y, r; };
    static const puff puffs[] = {{10, 9, 4}, {17, 7, 6}, {25, 6, 6}, {32, 8, 5}, {39, 9, 4}, {22, 10, 5}, {30, 10, 5}};
    for (const puff& p : puffs) disc(&wide, p.x, p.y, p.r, DARK_GREY);
    // The lit discs are two pixels smaller and shifted up and left, so the dark rim is thicker at
    // the lower right. As a separate loop, they also cover the dark edges where puffs overlap.
    for (const puff& p : puffs) disc(&wide, p.x - 1, p.y - 1, p.r - 2, GREY);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 48; x++)
            if (get(wide, x, y) == GREY && get(wide, x, y - 2) == DARK_GREY) put(&wide, x, y, WHITE);
    ega_image t = sky();
    int x0 = part * 16;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            uint8_t c = get(wide, x0 + x, y);
            // BLACK marks the empty part of the strip. Skipping it keeps the blue dots of the sky
            // around the cloud.
            if (c != BLACK) put(&t, x, y, c);
        }
    // Columns 0, 1 and 15 of the middle part repeat column 2, so copies laid side by side join on
    // equal pixels.
    if (part == 1)
        for (int y = 0; y < 16; y++) {
            put(&t, 0, y, get(t, 2, y));
            put(&t, 15, y, get(t, 2, y));
            put(&t, 1, y, get(t, 2, y));
        }
    if (ledge) {
        // A heavy cloud bank flat enough to stand on.
        t = sky();
        for (int x = 0; x < 16; x++) {
            // The upper edge steps between rows 0 and 1 in groups of three columns, keeping the
            // bank nearly level.
            int top = static_cast<int>(hash(x / 3, 0, 170) % 2);
            for (int y = top; y < 9; y++) put(&t, x, y, y == top ? WHITE : (y < 4 ? GREY : DARK_GREY));
            // The ragged underside ends at 9, 10 or 11, which adds zero, one or two checkered rows
            // below the solid part.
            int bottom = 9 + static_cast<int>(hash(x / 2, 1, 170) % 3);
            for (int y = 9; y < bottom; y++) put(&t, x, y, (x + y) % 2 ? DARK_GREY : BLUE);
        }
    }
    return t;
}

ega_image lightning(int f) {
    ega_image t = sky();
    for (int k = 0; k < 2; k++) {
        // The bolts start in separate ranges, columns 4 to 6 and 11 to 13. Since f goes into hash,
        // each frame asks for a new path.
        int x = 4 + k * 7 + static_cast<int>(hash(f, k, 180) % 3);
        for (int y = 0; y < 16; y++) {
            // One step of a random walk: -1, 0 or 1 column per row. The cast comes before the
            // subtraction so that an unsigned 0 does not wrap round. Using y * 2 + k gives the two
            // bolts different inputs in every row.
            int nx = x + static_cast<int>(hash(f, y * 2 + k, 181) % 3) - 1;
            // The white sparks sit where y + f divides by 4: rows 0, 4, 8 and 12 in frame 0, rows
            // 3, 7, 11 and 15 in frame 1. They climb one row per frame and are back in place after
            // four.
            put(&t, x, y, (y + f) % 4 ? LIGHT_CYAN : WHITE);
            put(&t, x + 1, y, LIGHT_BLUE);
            put(&t, x - 1, y, BLUE);
            // The clamp to 1 to 14 leaves room for the glow, which is painted one pixel to either
            // side of the bolt.
            x = nx < 1 ? 1 : nx > 14 ? 14 : nx;
        }
    }
    // The end bars are drawn last to cover both ends of the bolts.
    fill(&t, 0, 0, 15, 0, DARK_GREY);
    fill(&t, 0, 15, 15, 15, DARK_GREY);
    return t;
}

ega_image brazier(int f) {
    ega_image t = wall();
    // The flame gets a tile of its own, on BLACK, so its pixels can be told from the wall's and
    // recoloured while being copied.
    ega_image fire = tile_of(BLACK);
    flame(&fire, 7 + f, 8, 7, 3, f + 190);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            uint8_t c = get(fire, x, y);
            // Indexed by the flame's colour number. An entry of 0 means no replacement is listed
            // and the copy falls back to LIGHT_MAGENTA; colours 14 and 15 become WHITE.
            static const uint8_t violet[16] = {0, 0, 0, 0, MAGENTA, 0, 0, 0, 0, 0, 0, 0, LIGHT_MAGENTA, 0, WHITE, WHITE};
            if (c != BLACK) put(&t, x, y, violet[c] ? violet[c] : LIGHT_MAGENTA);
        }
    static const char* const bowl[] = {"00000000000000", "08777777777780", ".088888888880.", "...0088800....", "....08880.....", "...0088800...."};
    // The bowl goes over the foot of the flame, so it has to follow the copy loop.
    stamp(&t, 1, 9, bowl, 6);
    return t;
}

ega_image gargoyle() {
    ega_image t = sky();
    static const char* const art[] = {
        "..0.......0.....",
        ".080.....080....",
        ".0880000088800..",
        "..0888888888780.",
        "...08c8888c880..",
        "...0888888880...",
        "..08800ff00880..",
        ".0888877778888..",
        "088808888880880.",
        "08880888888088 0",
        "0880888888880880",
        ".00088888888000.",
        "...0880008880...",
        "..08880..08880..",
        "0000000000000000",
        "8888888888888888",
    };
    // Sixteen rows from row 0 fill the tile's full height; the count must agree with the array,
    // which stamp receives as a bare pointer.
    stamp(&t, 0, 0, art, 16);
    return t;
}

ega_image banner() {
    ega_image t = wall();
    fill(&t, 2, 0, 13, 1, DARK_GREY);
    fill(&t, 2, 0, 13, 0, GREY);
    for (int y = 2; y < 16; y++) {
        int x0 = 3, x1 = 12;
        // The cloth narrows by one pixel on each side per row: columns 4 to 11 in row 12, down to
        // 7 and 8 in row 15. The check on x0 and x1 matters only if the taper is made longer, when
        // the sides would cross.
        if (y >= 12) {
            int cut = y - 11;
            x0 += cut;
            x1 -= cut;
        }
        if (x0 > x1) continue;
        fill(&t, x0, y, x1, y, MAGENTA);
        put(&t, x0, y, LIGHT_MAGENTA);
        put(&t, x1, y, BLACK);
    }
    static const char* const eye[] = {".000.", "0e0e0", ".000."};
    stamp(&t, 5, 6, eye, 3);
    // A shadow under the rod. It replaces the cloth's first row and therefore comes after the
    // cloth loop.
    fill(&t, 3, 2, 12, 2, BLACK);
    return t;
}

ega_image battlement() {
    ega_image t = sky();
    ega_image m = masonry();
    // Rows 6 to 15 are copied from the same rows of the masonry tile, so their courses run on into
    // masonry placed beside them.
    for (int y = 6; y < 16; y++)
        for (int x = 0; x < 16; x++) put(&t, x, y, get(m, x, y));
    // The raised part spans columns 2 to 9 and borrows masonry rows 8 to 13. Eight columns remain
    // between it and the one in the next tile, as wide as the part itself.
    for (int y = 0; y < 6; y++)
        for (int x = 2; x < 10; x++) put(&t, x, y, get(m, x, y + 8));
    // Three light pieces follow the stepped top edge: the raised part first, then the low stretch
    // on either side.
    fill(&t, 2, 0, 9, 0, LIGHT_MAGENTA);
    fill(&t, 0, 6, 1, 6, LIGHT_MAGENTA);
    fill(&t, 10, 6, 15, 6, LIGHT_MAGENTA);
    fill(&t, 10, 0, 10, 5, BLACK);
    return t;
}

ega_image plate() {
    ega_image t = tile_of(DARK_GREY);
    bevel_block(&t, 0, 0, 15, 15, DARK_GREY, GREY, BLACK);
    for (int x : {2, 12})
        for (int y : {2, 12}) {
            // Each rivet is a WHITE pixel with a BLACK one diagonally below it, as if lit from the
            // upper left like the bevel.
            put(&t, x, y, WHITE);
            put(&t, x + 1, y + 1, BLACK);
        }
    line(&t, 4, 9, 9, 4, GREY);
    return t;
}

ega_image rivet_block() {
    ega_image t = tile_of(DARK_GREY);
    bevel_block(&t, 0, 0, 15, 15, GREY, WHITE, DARK_GREY);
    // The grey disc is one pixel smaller than the dark one beneath it, which leaves a thin ring
    // around the rivet.
    disc(&t, 7, 7, 3, DARK_GREY);
    disc(&t, 7, 7, 2, GREY);
    put(&t, 6, 6, WHITE);
    return t;
}

ega_image grate_ledge() {
    ega_image t = sky();
    fill(&t, 0, 0, 15, 4, BLACK);
    fill(&t, 0, 0, 15, 0, GREY);
    // Every third column is a bar and row 3 closes them off. Row 4 keeps the black of the first
    // fill as a lower edge.
    for (int x = 0; x < 16; x++)
        for (int y = 1; y < 4; y++)
            if (x % 3 == 0 || y == 3) put(&t, x, y, DARK_GREY);
    put(&t, 2, 0, WHITE);
    put(&t, 10, 0, WHITE);
    line(&t, 3, 5, 8, 10, DARK_GREY);
    line(&t, 12, 5, 8, 9, DARK_GREY);
    return t;
}

ega_image ladder() {
    ega_image t = wall();
    for (int x : {3, 11}) {
        fill(&t, x, 0, x + 1, 15, GREY);
        fill(&t, x, 0, x, 15, WHITE);
        fill(&t, x + 2, 0, x + 2, 15, BLACK);
    }
    // Rungs cover the left rail's shadow in column 5 so that they touch the rail, and so must come
    // second. They lie four rows apart, from 14 in one tile to 2 in the next, so stacked ladders
    // stay even.
    for (int y : {2, 6, 10, 14}) {
        fill(&t, 5, y, 10, y, GREY);
        fill(&t, 5, y + 1, 10, y + 1, BLACK);
    }
    return t;
}

ega_image pipe(bool across) {
    ega_image t = sky();
    // The ten shades run across the pipe from its lit side to its dark side. Both directions share
    // them: only the roles of x and y are swapped.
    static const uint8_t shade[10] = {BLACK, DARK_GREY, GREY, WHITE, GREY, GREY, DARK_GREY, DARK_GREY, BLACK, BLACK};
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 10; k++) {
            if (across) put(&t, i, 3 + k, shade[k]);
            else put(&t, 3 + k, i, shade[k]);
        }
    // The collar covers positions 2 to 13, one pixel beyond the pipe on each side, and is two
    // pixels thick at 11 and 12. It is drawn over the pipe.
    for (int k = 0; k < 12; k++) {
        int a = 11, b = 2 + k;
        uint8_t c = k == 0 || k == 11 ? BLACK : (k < 4 ? GREY : DARK_GREY);
        if (across) {
            put(&t, a, b, c);
            put(&t, a + 1, b, c == BLACK ? BLACK : DARK_GREY);
        } else {
            put(&t, b, a, c);
            put(&t, b, a + 1, c == BLACK ? BLACK : DARK_GREY);
        }
    }
    return t;
}

ega_image gear(int f) {
    ega_image t = wall();
    disc(&t, 8, 8, 5, DARK_GREY);
    for (int k = 0; k < 8; k++) {
        static const int dx[8] = {0, 5, 7, 5, 0, -5, -7, -5}, dy[8] = {-7, -5, 0, 5, 7, 5, 0, -5};
        static const int ex[8] = {4, 6, 7, 6, 4, 1, 0, 1};  // unused spare spokes
        (void)ex;
        int kk = (k + f) % 8;
        (void)kk;
        // Frame 1 puts each tooth halfway between its own place and the next, so two frames look
        // like steady turning. For k = 0 that is x = 8 + 5 / 2 = 10 and y = 8 - 12 / 2 = 2. The
        // remainder wraps tooth 7 round to tooth 0.
        int x = 8 + (f ? (dx[k] + dx[(k + 1) % 8]) / 2 : dx[k]);
        int y = 8 + (f ? (dy[k] + dy[(k + 1) % 8]) / 2 : dy[k]);
        fill(&t, x - 1, y - 1, x + 1, y + 1, GREY);
        put(&t, x - 1, y - 1, WHITE);
    }
    // The hub covers the inner parts of the teeth and so is drawn after them.
    disc(&t, 8, 8, 4, GREY);
    disc(&t, 8, 8, 2, DARK_GREY);
    put(&t, 8, 8, BLACK);
    put(&t, 6, 6, WHITE);
    return t;
}

ega_image moon() {
    ega_image t = sky();
    disc(&t, 8, 8, 6, YELLOW);
    // Cuts the crescent by covering the disc's upper right with BLACK.
    disc(&t, 11, 6, 5, BLACK);
    // The cut also wiped out sky dots. They are put back wherever the plain sky has BLUE and this
    // tile is BLACK, so the yellow crescent stays untouched.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (get(t, x, y) == BLACK && get(sky(), x, y) == BLUE) put(&t, x, y, BLUE);
    put(&t, 4, 8, WHITE);
    put(&t, 4, 9, WHITE);
    put(&t, 5, 12, BROWN);
    return t;
}

ega_image orb() {
    ega_image t = wall();
    disc(&t, 8, 6, 5, MAGENTA);
    disc(&t, 8, 6, 4, LIGHT_MAGENTA);
    // The bright spot lies up and left of the centre and the dark one down and right, which makes
    // the flat discs look round.
    disc(&t, 7, 5, 2, WHITE);
    disc(&t, 9, 8, 1, MAGENTA);
    static const char* const stand[] = {"..0777770..", "...07870...", "...08880...", "..0788870..", ".000000000."};
    stamp(&t, 3, 11, stand, 5);
    return t;
}

ega_image floor_end(bool left) {
    ega_image t = tile_of(0);
    dark_floor(&t);
    for (int y = 0; y < 16; y++) {
        // The lip in rows 0 to 3 keeps its full width. Below it the edge moves in by one pixel
        // every four rows: 1 in rows 4 to 7, 2 in rows 8 to 11 and 3 in rows 12 to 15.
        int inset = y < 4 ? 0 : (y - 4) / 4 + 1;
        // Takes the sky pixel at the same position instead of plain BLACK, so the dots continue
        // into a sky tile next to it.
        for (int i = 0; i < inset; i++) put(&t, left ? i : 15 - i, y, get(sky(), left ? i : 15 - i, y));
        put(&t, left ? inset : 15 - inset, y, left ? MAGENTA : BLACK);
    }
    return t;
}

ega_image arch(int part) {
    ega_image t = wall();
    if (part == 2) {
        for (int x = 0; x < 16; x++) {
            // The product is 0 in columns 7 and 8 and 56 at both edges, so top goes from 10 in the
            // middle to 5 at the sides, evenly on both halves.
            int top = 10 - (x - 7) * (x - 8) / 10;
            for (int y = top; y < 16; y++) put(&t, x, y, BLACK);
            fill(&t, x, top - 2, x, top - 1, GREY);
            put(&t, x, top - 3, WHITE);
        }
        // The keystone is drawn after the curve because it covers part of its grey and white
        // bands.
        fill(&t, 6, 2, 9, 8, GREY);
        fill(&t, 6, 2, 9, 2, WHITE);
        fill(&t, 10, 2, 10, 8, BLACK);
        return t;
    }
    // Part 0 opens to the right, with BLACK from column 12 on; otherwise the opening is columns 0
    // to 3. The stone edging takes the two columns next to it, with joints in rows 5 and 11.
    int inner = part == 0 ? 12 : 3;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            bool inside = part == 0 ? x >= inner : x <= inner;
            if (inside) put(&t, x, y, BLACK);
        }
        int edge = part == 0 ? inner - 1 : inner + 1;
        put(&t, edge, y, GREY);
        put(&t, part == 0 ? edge - 1 : edge + 1, y, y % 6 == 5 ? BLACK : DARK_GREY);
    }
    return t;
}

ega_image float_block(int seed) {
    ega_image t = tile_of(DARK_GREY);
    bevel_block(&t, 0, 0, 15, 15, DARK_GREY, GREY, BLACK);
    static const char* const rune[] = {"..b..", ".bbb.", "b.b.b", "..b..", ".b.b.", "b...b"};
    stamp(&t, 5, 4, rune, 6);
    (void)seed;
    return t;
}

ega_image wall_cracked() {
    // Starting from the plain wall keeps the bricks in step with undamaged neighbours. The crack
    // lines meet at (6,5) and (11,8), so a moved joint has to be changed in each of them.
    ega_image t = wall();
    line(&t, 3, 0, 6, 5, BLACK);
    line(&t, 6, 5, 5, 9, BLACK);
    line(&t, 6, 5, 11, 8, BLACK);
    line(&t, 11, 8, 13, 15, BLACK);
    put(&t, 7, 6, GREY);
    return t;
}

ega_image roof(int part) {
    ega_image t = sky();
    for (int x = 0; x < 16; x++) {
        // Part 0 rises to the right and part 1 falls to the right, one row per column. Part 2 is
        // the peak, worked out below.
        int top = part == 0 ? 15 - x : part == 1 ? x : 0;
        if (part == 2) {
            // d is the distance from the middle pair of columns. Column 6 has d = 1 and starts in
            // row 4; column 0 has d = 7 and would start in row 16, so it stays sky. Columns 7 and
            // 8 are lifted to row 0 to carry the tip.
            int d = x < 8 ? 7 - x : x - 8;
            top = 2 + d * 2;
            if (x >= 7 && x <= 8) top = 0;
        }
        for (int y = top; y < 16; y++) {
            // The dark courses are counted from top, not from row 0, so they run parallel to the
            // slope.
            uint8_t c = ((y - top) % 4 == 3) ? BLACK : ((x + y) % 4 == 0 ? MAGENTA : DARK_GREY);
            put(&t, x, y, c);
        }
        // The guard keeps the light rim inside the tile when a column has no roof at all, as at
        // top = 16.
        if (top >= 0 && top < 16) put(&t, x, top, LIGHT_MAGENTA);
    }
    if (part == 2) {
        // The tip goes over the roof's uppermost rows and therefore follows the column loop.
        fill(&t, 7, 0, 8, 3, YELLOW);
        put(&t, 7, 0, WHITE);
    }
    return t;
}

ega_image skull_block() {
    ega_image t = tile_of(DARK_GREY);
    bevel_block(&t, 0, 0, 15, 15, GREY, WHITE, DARK_GREY);
    static const char* const skull[] = {
        "..000000..",
        ".0ffffff0.",
        "0ffffffff0",
        "0f00ff00f0",
        "0f0cff0cf0",
        "0ffff0fff0",
        ".0ffffff0.",
        "..0f0f0f..",
        "...00000..",
    };
    stamp(&t, 3, 3, skull, 9);
    return t;
}

ega_image statue() {
    ega_image t = wall();
    static const char* const art[] = {
        "......0000......",
        ".....087780.....",
        "....08000080....",
        "....080cc080....",
        "....08000080....",
        "...0887777880...",
        "..088777777880..",
        "..087878787780..",
        "..087787877780..",
        "..087777777780..",
        "..087877787780..",
        "..088777777880..",
        "..000000000000..",
        ".07777777777770.",
        ".08888888888880.",
        "0000000000000000",
    };
    stamp(&t, 0, 0, art, 16);
    return t;
}

ega_image dark_block() {
    ega_image t = tile_of(BLACK);
    bevel_block(&t, 0, 0, 15, 15, BLACK, DARK_GREY, BLACK);
    // The specks avoid the outer two pixels on each side, so the faint bevel stays readable on the
    // black face.
    specks(&t, 2, 2, 13, 13, BLUE, 9, 200);
    specks(&t, 2, 2, 13, 13, DARK_GREY, 15, 201);
    return t;
}

ega_image chain_ledge() {
    ega_image t = sky();
    for (int x : {2, 13}) {
        for (int y = 0; y < 10; y += 2) {
            put(&t, x, y, GREY);
            put(&t, x, y + 1, DARK_GREY);
        }
    }
    fill(&t, 0, 10, 15, 15, BLACK);
    fill(&t, 0, 10, 15, 10, GREY);
    fill(&t, 0, 11, 15, 14, DARK_GREY);
    fill(&t, 0, 11, 15, 11, LIGHT_MAGENTA);
    fill(&t, 0, 14, 15, 14, MAGENTA);
    put(&t, 2, 12, WHITE);
    put(&t, 13, 12, WHITE);
    // The ledge is stood on along its top: bring it up to the tile's top edge.
    ega_image u = sky();
    // Moves the ledge from rows 10 to 15 up to rows 0 to 5. A second tile is used, so no row is
    // overwritten before it has been read.
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 16; x++) put(&u, x, y, get(t, x, y + 10));
    // Chain pixels in every second row below the ledge, in the same columns as its white bolts.
    for (int x : {2, 13})
        for (int y = 6; y < 16; y += 2) put(&u, x, y, GREY);
    return u;
}

ega_image void_pit(int f) {
    ega_image t = tile_of(BLACK);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int r = (x - 8) * (x - 8) + (y - 9) * (y - 9);
            // r is the squared distance from (8,9), and each step of 9 starts a new ring. Pixels
            // right of column 8 are one colour ahead, which breaks the rings at the middle. At
            // (11,9), f = 0 the sum is 1 + 0 + 1 = 2, giving BLUE; adding f moves every ring on by
            // one colour.
            int band = (r / 9 + f + (x > 8 ? 1 : 0)) % 3;
            // Rows 0 to 3 are left for the sky that is copied in at the end.
            if (y < 4) continue;
            put(&t, x, y, band == 0 ? MAGENTA : band == 1 ? BLACK : BLUE);
        }
    // The bright rim replaces the ring pixels of row 4. Its darker gaps, one column in three,
    // shift by one column with f.
    for (int x = 0; x < 16; x++) put(&t, x, 4, (x + f) % 3 ? LIGHT_MAGENTA : MAGENTA);
    ega_image s = sky();
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 16; x++) put(&t, x, y, get(s, x, y));
    return t;
}

ega_image rune_stone() {
    ega_image t = sky();
    static const char* const art[] = {
        "....00000000....",
        "...0877777780...",
        "..087777777780..",
        "..087778777780..",
        "..0877bbb77780..",
        "..0877b7b77780..",
        "..08777b777780..",
        "..0877bbb77780..",
        "..087777777780..",
        "..087777787780..",
        "..087787777780..",
        "..087777777780..",
        "..087777777780..",
        "..088888888880..",
        ".00000000000000.",
        "8888888888888888",
    };
    stamp(&t, 0, 0, art, 16);
    return t;
}

ega_image deep_sky() {
    ega_image t = sky();
    // None of these three pixels falls on a blue dot of the sky, so the pattern stays complete and
    // the tile still joins plain sky.
    put(&t, 5, 3, DARK_GREY);
    put(&t, 12, 9, GREY);
    put(&t, 2, 13, DARK_GREY);
    return t;
}

}  // namespace

// The position of a tile follows from the order of these calls, so a tile put in between moves all
// later ones. The frame counts have to suit the painters: four for lightning, whose sparks repeat
// after four, and two for gear, which knows only a full and a half position.
std::vector<rsc_tile> tower_tiles() {
    std::vector<rsc_tile> set;
    const uint8_t* a = TOWER_ATTRIBUTES;
    ega_image floor = tile_of(0);
    dark_floor(&floor);
    add_tile(&set, a, {sky()});
    add_tile(&set, a, {floor});
    add_tile(&set, a, {masonry()});
    add_tile(&set, a, {brick_block()});
    add_tile(&set, a, {girder(0)});
    add_tile(&set, a, {spikes(false)});
    add_tile(&set, a, frames_of(2, stars));
    add_tile(&set, a, {chain()});
    add_tile(&set, a, {grate_floor()});
    add_tile(&set, a, {wall()});
    add_tile(&set, a, {arch_window(false)});
    add_tile(&set, a, {pillar(0)});
    add_tile(&set, a, {pillar(1)});
    add_tile(&set, a, {pillar(2)});
    for (int part = 0; part < 3; part++) add_tile(&set, a, {cloud(part, false)});
    // The part number is a mere filler here, since the ledge drawing does not use it.
    add_tile(&set, a, {cloud(0, true)});
    add_tile(&set, a, frames_of(4, lightning));
    add_tile(&set, a, frames_of(2, brazier));
    add_tile(&set, a, {gargoyle()});
    add_tile(&set, a, {banner()});
    add_tile(&set, a, {battlement()});
    add_tile(&set, a, {plate()});
    add_tile(&set, a, {rivet_block()});
    add_tile(&set, a, {grate_ledge()});
    add_tile(&set, a, {ladder()});
    add_tile(&set, a, {pipe(true)});
    add_tile(&set, a, {pipe(false)});
    add_tile(&set, a, frames_of(2, gear));
    add_tile(&set, a, {moon()});
    add_tile(&set, a, {spikes(true)});
    add_tile(&set, a, {orb()});
    add_tile(&set, a, {floor_end(true)});
    add_tile(&set, a, {floor_end(false)});
    for (int part = 0; part < 3; part++) add_tile(&set, a, {arch(part)});
    add_tile(&set, a, {float_block(0)});
    add_tile(&set, a, {wall_cracked()});
    for (int part = 0; part < 3; part++) add_tile(&set, a, {roof(part)});
    add_tile(&set, a, {skull_block()});
    add_tile(&set, a, {statue()});
    add_tile(&set, a, {arch_window(true)});
    add_tile(&set, a, {dark_block()});
    add_tile(&set, a, {chain_ledge()});
    add_tile(&set, a, frames_of(2, void_pit));
    add_tile(&set, a, {rune_stone()});
    add_tile(&set, a, {deep_sky()});
    return set;
}

}  // namespace world_paint
