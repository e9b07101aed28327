// Tile set 3: the castle.
#include "tile_kit.h"
#include "tiles.h"

namespace world_paint {
namespace {

// The hall wall: large dim stones with black joints.
ega_image hall() {
    ega_image t = tile_of(DARK_GREY);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Puts the upright joint at x = 3 in the upper course and x = 11 in the lower, half a
            // stone apart. Many castle tiles start from this wall, so moving a joint here moves it
            // behind them too.
            int shift = (y / 8) ? 4 : 12;
            if (y % 8 == 7 || (x + shift) % 16 == 15) put(&t, x, y, BLACK);
            else if (hash(x, y, 80) % 17 == 0) put(&t, x, y, BLUE);
        }
    return t;
}

// Covers the whole tile, so the caller's background does not matter. It paints in place, which
// lets the carpet tile lay its cloth over the same floor.
void flagstones(ega_image* img) {
    fill(img, 0, 0, 15, 15, DARK_GREY);
    fill(img, 0, 0, 15, 3, GREY);
    fill(img, 0, 0, 15, 0, WHITE);
    fill(img, 0, 4, 15, 4, BLACK);
    put(img, 7, 1, BLACK);
    put(img, 7, 2, BLACK);
    put(img, 7, 3, BLACK);
    put(img, 15, 1, BLACK);
    put(img, 15, 2, BLACK);
    put(img, 15, 3, BLACK);
    for (int y = 5; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // With a 12-pixel period this leaves one upright joint in each course: x = 11 in rows
            // 5 to 9 and x = 5 in rows 11 to 14.
            int shift = (y < 10) ? 0 : 6;
            if (y == 10 || y == 15 || (x + shift) % 12 == 11) put(img, x, y, BLACK);
            else if (y == 5 || y == 11) put(img, x, y, GREY);
        }
}

// Each brick is a full tile wide and half a tile high. The specks come last and may land on joints
// as well as faces.
ega_image masonry() {
    ega_image t = tile_of(DARK_GREY);
    bricks(&t, 0, 15, 16, 8, DARK_GREY, GREY, BLACK, 81);
    specks(&t, 0, 0, 15, 15, GREY, 23, 82);
    return t;
}

ega_image big_block() {
    ega_image t = tile_of(GREY);
    bevel_block(&t, 0, 0, 15, 15, GREY, WHITE, DARK_GREY);
    // Swapping light and dark turns the inner bevel into a sunken panel within the raised block.
    bevel_block(&t, 3, 3, 12, 12, GREY, DARK_GREY, WHITE);
    specks(&t, 1, 1, 14, 14, DARK_GREY, 19, 83);
    return t;
}

ega_image ledge() {
    ega_image t = hall();
    fill(&t, 0, 0, 15, 4, GREY);
    fill(&t, 0, 0, 15, 0, WHITE);
    fill(&t, 0, 4, 15, 4, DARK_GREY);
    fill(&t, 0, 5, 15, 5, BLACK);
    // The two corbels start at x = 1 and x = 9, so the gap between them stays even across a row of
    // ledges.
    for (int cx : {3, 11}) {
        static const char* const corbel[] = {"077770", ".0770.", "..00.."};
        stamp(&t, cx - 2, 6, corbel, 3);
    }
    return t;
}

ega_image fire_pit(int f) {
    ega_image t = hall();
    // Neighbouring flames differ in position, height and seed. For f = 1 and i = 2 the centre is
    // 13 and the height 6; heights are 6, 8 or 10. f * 3 + i gives the twelve flames of four
    // frames their own seeds, 0 to 11. At height 10 from row 12 even the spark stays at row 0 or
    // below.
    for (int i = 0; i < 3; i++) flame(&t, 2 + 5 * i + (f + i) % 2, 12, 6 + (f + i) % 3 * 2, 2, f * 3 + i);
    // Painted after the flames so that the embers hide their feet.
    fill(&t, 0, 12, 15, 15, DARK_GREY);
    // One ember per column, on row 12 or 13, gives the bed a ragged top that changes with f.
    for (int x = 0; x < 16; x++) put(&t, x, 12 + static_cast<int>(hash(x, f, 84) % 2), (x + f) % 3 ? RED : LIGHT_RED);
    fill(&t, 0, 14, 15, 15, RED);
    dither(&t, 0, 15, 15, 15, RED, BLACK);
    return t;
}

ega_image torch(int f) {
    ega_image t = hall();
    static const char* const holder[] = {"0000000", "0788870", ".07870.", "..080..", "..080..", "..070..", ".00000."};
    fill(&t, 6, 9, 9, 9, BROWN);
    stamp(&t, 4, 9, holder, 7);
    // Heights run 6, 7, 7, 7 over the four frames, and f + 20 keeps the seeds apart from those of
    // the fire pit. Drawing after the holder puts the foot of the flame in front of its rim.
    flame(&t, 7, 9, 6 + (f & 1) + (f == 2), 2, f + 20);
    return t;
}

ega_image banner(int f) {
    ega_image t = hall();
    fill(&t, 2, 0, 13, 1, BROWN);
    fill(&t, 2, 0, 13, 0, YELLOW);
    for (int y = 2; y < 16; y++) {
        // Rows 2 to 8 hang still and the cloth below shifts by one pixel: right in frame 1, left
        // in frame 2.
        int sway = (f == 1 && y > 8) ? 1 : (f == 2 && y > 8) ? -1 : 0;
        int x0 = 3 + sway, x1 = 12 + sway;
        if (y >= 13) {
            // The gap widens by two pixels a row: with no sway it is x = 7 to 8 on row 13 and x =
            // 5 to 10 on row 15.
            int cut = y - 12;  // the swallow-tail notch
            fill(&t, x0, y, x0 + 4 - cut, y, RED);
            fill(&t, x1 - 4 + cut, y, x1, y, RED);
        } else {
            fill(&t, x0, y, x1, y, RED);
            put(&t, x0, y, LIGHT_RED);
            put(&t, x1, y, BLACK);
        }
    }
    // The crest fills rows 5 to 8, all above the swaying part, so it can keep one place in every
    // frame.
    static const char* const crest[] = {".e.e.", "eeeee", ".eee.", "..e.."};
    stamp(&t, 6 + (f == 1 ? 0 : 0), 5, crest, 4);
    return t;
}

// The cloth replaces rows 0 to 3 of the floor, which leaves the black line on row 4 as its lower
// edge and the stones beneath unchanged.
ega_image carpet() {
    ega_image t = tile_of(0);
    flagstones(&t);
    fill(&t, 0, 0, 15, 2, RED);
    fill(&t, 0, 0, 15, 0, LIGHT_RED);
    for (int x = 0; x < 16; x += 4) put(&t, x + 1, 1, YELLOW);
    fill(&t, 0, 3, 15, 3, YELLOW);
    return t;
}

ega_image small_bricks() {
    ega_image t = tile_of(DARK_GREY);
    // Face and light are the same colour, so bricks() shows joints without highlights and the wall
    // stays quiet as a backdrop.
    bricks(&t, 0, 15, 8, 4, DARK_GREY, DARK_GREY, BLACK, 85);
    specks(&t, 0, 0, 15, 15, BLUE, 11, 86);
    return t;
}

ega_image window(int f) {
    ega_image t = hall();
    static const char* const arch[] = {
        "....00000000....",
        "...0777777770...",
        "..077111111770..",
        ".07711111111770.",
        ".07111111111170.",
        ".07111111111170.",
        ".07111111111170.",
        ".07777777777770.",
        ".07111111111170.",
        ".07111111111170.",
        ".07111111111170.",
        ".07111111111170.",
        ".07111111111170.",
        ".07777777777770.",
        ".88888888888888.",
        "................",
    };
    stamp(&t, 0, 0, arch, 16);
    // Follows the stamp so that the upright bar crosses the panes, stopping above the sill.
    fill(&t, 7, 2, 8, 12, GREY);
    static const int sx[4] = {4, 11, 5, 12}, sy[4] = {4, 5, 10, 11};
    // The stars swap colours in two pairs: in frame 0 stars 1 and 3 are white, in frame 1 stars 0
    // and 2.
    for (int i = 0; i < 4; i++) put(&t, sx[i], sy[i], ((i + f) & 1) ? WHITE : LIGHT_BLUE);
    put(&t, 10, 3, YELLOW);
    put(&t, 11, 3, YELLOW);
    put(&t, 11, 4, f ? YELLOW : 1);
    return t;
}

ega_image pillar() {
    ega_image t = hall();
    // One shade for each column from x = 2 to 13. Every row is the same, so pillar tiles stack
    // without a seam.
    static const uint8_t bands[12] = {BLACK, GREY, WHITE, GREY, DARK_GREY, GREY,
                                      WHITE, GREY, DARK_GREY, GREY, DARK_GREY, BLACK};
    for (int y = 0; y < 16; y++)
        for (int i = 0; i < 12; i++) put(&t, 2 + i, y, bands[i]);
    return t;
}

ega_image chain() {
    ega_image t = hall();
    // Wide links seen from the front alternate with narrow ones seen from the side. The pattern
    // repeats every 8 rows, so stacked chain tiles join.
    for (int y = 0; y < 16; y += 4) {
        if ((y / 4) % 2 == 0) {
            fill(&t, 6, y, 9, y + 3, GREY);
            fill(&t, 7, y + 1, 8, y + 2, BLACK);
            put(&t, 6, y + 1, WHITE);
        } else {
            fill(&t, 7, y, 8, y + 3, GREY);
            put(&t, 7, y, WHITE);
        }
    }
    return t;
}

ega_image spikes() {
    ega_image t = hall();
    for (int i = 0; i < 4; i++) {
        int cx = 1 + i * 4;
        for (int j = 0; j < 10; j++) {
            int y = 15 - j;
            // The lowest seven rows are three pixels wide and the next three are one. Where w is 0
            // the white pixel covers the grey one, so the point is all white.
            int w = j < 7 ? 1 : 0;
            fill(&t, cx - w + 1, y, cx + w + 1, y, GREY);
            put(&t, cx + 1 - w, y, WHITE);
        }
        put(&t, cx + 1, 5, WHITE);
    }
    // The base goes on last and hides the lowest three rows of the spikes, making them rise from
    // one bar.
    fill(&t, 0, 13, 15, 15, DARK_GREY);
    fill(&t, 0, 13, 15, 13, GREY);
    fill(&t, 0, 15, 15, 15, BLACK);
    return t;
}

ega_image portcullis() {
    ega_image t = tile_of(BLACK);
    for (int x = 1; x < 16; x += 5) {
        fill(&t, x, 0, x + 1, 15, BROWN);
        put(&t, x, 0, YELLOW);
        fill(&t, x, 0, x, 15, YELLOW);
    }
    // Crossbars come after the uprights and so pass in front, with a dark grey pixel marking each
    // crossing.
    for (int y = 3; y < 16; y += 6) {
        fill(&t, 0, y, 15, y + 1, BROWN);
        fill(&t, 0, y, 15, y, YELLOW);
        for (int x = 1; x < 16; x += 5) put(&t, x, y, DARK_GREY);
    }
    for (int x = 1; x < 16; x += 5) put(&t, x + 1, 15, WHITE);
    return t;
}

ega_image battlement() {
    ega_image t = hall();
    fill(&t, 0, 6, 15, 15, GREY);
    for (int x = 0; x < 16; x++) put(&t, x, 15, BLACK);
    // One merlon fills x = 2 to 9, with its shaded side at x = 10. The wall shows on both sides of
    // it, and a row of these tiles repeats the gap evenly.
    fill(&t, 2, 0, 9, 5, GREY);
    fill(&t, 2, 0, 9, 0, WHITE);
    fill(&t, 2, 0, 2, 5, WHITE);
    fill(&t, 10, 0, 10, 5, BLACK);
    // Row 6 is lit where the sky side is open, at x = 0 to 1 and 11 to 15, and stays grey under
    // the merlon.
    fill(&t, 0, 6, 1, 6, WHITE);
    fill(&t, 11, 6, 15, 6, WHITE);
    fill(&t, 0, 11, 15, 11, BLACK);
    put(&t, 5, 12, BLACK);
    put(&t, 5, 13, BLACK);
    put(&t, 5, 14, BLACK);
    put(&t, 13, 7, BLACK);
    put(&t, 13, 8, BLACK);
    put(&t, 13, 9, BLACK);
    put(&t, 13, 10, BLACK);
    specks(&t, 0, 7, 15, 14, DARK_GREY, 10, 87);
    return t;
}

ega_image chandelier(int f) {
    ega_image t = hall();
    line(&t, 7, 0, 7, 6, DARK_GREY);
    line(&t, 8, 0, 8, 6, BLACK);
    static const char* const frame_art[] = {
        "e.....ee.....e",
        "6e...e66e...e6",
        ".6eeee66eeee6.",
        "..6666666666..",
        ".....6ee6.....",
        "......66......",
    };
    stamp(&t, 1, 8, frame_art, 6);
    for (int x : {1, 7, 13}) {
        fill(&t, x, 5, x + 1, 7, WHITE);
        // The comparison counts as 0 or 1, so the exclusive or makes the middle candle lean
        // against the outer two: with f = 0 the outer tips sit at x and the middle tip at x + 1.
        put(&t, x + (f ^ (x == 7)), 3, YELLOW);
        put(&t, x + (f ^ (x == 7)), 4, LIGHT_RED);
        put(&t, x + 1 - (f ^ (x == 7)), 4, YELLOW);
    }
    return t;
}

ega_image shield() {
    ega_image t = hall();
    static const char* const art[] = {
        "000000000000",
        "0ffff1111110",
        "0ffff1111110",
        "0ffff1111110",
        "0ff4fe11e110",
        "011111ffff40",
        "011111ffff40",
        ".0111ffff40.",
        ".0111ffff40.",
        "..011fff40..",
        "...01ff40...",
        "....0000....",
    };
    stamp(&t, 2, 2, art, 12);
    return t;
}

ega_image brazier(int f) {
    ega_image t = hall();
    // The flame stands on row 7, just above the bowl. It grows from 6 to 8 rows over three frames
    // and steps one pixel right in frame 1.
    flame(&t, 7 + (f == 1), 7, 6 + f, 3, f + 40);
    static const char* const bowl[] = {
        "0000000000000.",
        "0eeeeeeeeee6e0",
        ".06666666666 0",
        "..0666666660..",
        "....006600....",
        ".....0660.....",
        ".....0660.....",
        "...00666600...",
    };
    stamp(&t, 1, 8, bowl, 8);
    return t;
}

}  // namespace

// The calls follow the CASTLE_ numbers from 0 to 18, because add_tile() takes each attribute by
// position. Thirteen still tiles and 18 animation frames make the 31 frames that draw_tile_sets()
// expects; a new tile or frame needs the counts, and for a tile the attribute table, changed with
// it.
std::vector<rsc_tile> castle_tiles() {
    std::vector<rsc_tile> set;
    const uint8_t* a = CASTLE_ATTRIBUTES;
    ega_image floor = tile_of(0);
    flagstones(&floor);
    add_tile(&set, a, {hall()});
    add_tile(&set, a, {floor});
    add_tile(&set, a, {masonry()});
    add_tile(&set, a, {big_block()});
    add_tile(&set, a, {ledge()});
    add_tile(&set, a, frames_of(4, fire_pit));
    add_tile(&set, a, frames_of(4, torch));
    add_tile(&set, a, frames_of(3, banner));
    add_tile(&set, a, {carpet()});
    add_tile(&set, a, {small_bricks()});
    add_tile(&set, a, frames_of(2, window));
    add_tile(&set, a, {pillar()});
    add_tile(&set, a, {chain()});
    add_tile(&set, a, {spikes()});
    add_tile(&set, a, {portcullis()});
    add_tile(&set, a, {battlement()});
    add_tile(&set, a, frames_of(2, chandelier));
    add_tile(&set, a, {shield()});
    add_tile(&set, a, frames_of(3, brazier));
    return set;
}

}  // namespace world_paint
