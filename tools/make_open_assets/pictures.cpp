// The four pictures: help, map, title and victory, with a small pixel font of
// our own for their words.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "world_art.h"
#include "world_paint.h"

namespace world_paint {
namespace {

// The width is 24 byte columns of 8 pixels, 24 * 8 = 192, so a change here must go with the 24
// handed to make_ega_image in each picture and in big_title's mask.
constexpr int PW = 192;
constexpr int PH = 160;

// 5 by 7 glyphs: a character and seven rows, bit 4 the leftmost dot.
// '<' '>' '^' and '_' are the arrow keys left, right, up and down.
struct glyph {
    char c;
    // The drawing code tests 0x10 >> k for k from 0 to 4, so the top three bits of a row are
    // ignored. 0x0E is 01110: the three middle dots.
    uint8_t rows[7];
};
// There are capitals only and no space: a character missing from the table draws nothing but still
// takes up its cell.
const glyph FONT[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x13, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0E, 0x11, 0x10, 0x0E, 0x01, 0x11, 0x0E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'<', {0x00, 0x04, 0x08, 0x1F, 0x08, 0x04, 0x00}}, {'>', {0x00, 0x04, 0x02, 0x1F, 0x02, 0x04, 0x00}},
    {'^', {0x04, 0x0E, 0x15, 0x04, 0x04, 0x04, 0x04}}, {'_', {0x04, 0x04, 0x04, 0x04, 0x15, 0x0E, 0x04}},
};

// A linear search that matches the exact character, so lower case letters are not found. Callers
// must handle the null result.
const glyph* find_glyph(char c) {
    for (const glyph& g : FONT)
        if (g.c == c) return &g;
    return nullptr;
}

// Width of a text in pixels at a scale: 6 dots a character, less the last gap.
int text_width(const char* text, int scale) {
    int n = static_cast<int>(std::strlen(text));
    // The empty text needs its own case, since the formula would give a negative width. Eleven
    // characters at scale 2 give (66 - 1) * 2 = 130 pixels.
    return n == 0 ? 0 : (6 * n - 1) * scale;
}

// Draws a text with its top-left corner at (x, y); a shadow colour of 255 draws none.
void text(ega_image* img, int x, int y, const char* s, uint8_t colour, uint8_t shadow, int scale = 1) {
    // Pass 0 lays down the whole shadow and pass 1 the letters, so no letter's shadow can fall on
    // the ink of its neighbour. Starting at pass 1 leaves the shadow out.
    for (int pass = shadow == 255 ? 1 : 0; pass < 2; pass++) {
        int cx = x;
        for (const char* p = s; *p; p++, cx += 6 * scale) {
            const glyph* g = find_glyph(*p);
            // The loop header still moves cx on, which is how a space leaves its gap.
            if (!g) continue;
            for (int j = 0; j < 7; j++)
                for (int k = 0; k < 5; k++)
                    if (g->rows[j] & (0x10 >> k)) {
                        // The shadow sits one pixel right and down whatever the scale, while each
                        // dot grows to a square of scale by scale pixels.
                        int px = cx + k * scale + (pass == 0), py = y + j * scale + (pass == 0);
                        fill(img, px, py, px + scale - 1, py + scale - 1, pass == 0 ? shadow : colour);
                    }
        }
    }
}

void text_centred(ega_image* img, int y, const char* s, uint8_t colour, uint8_t shadow, int scale = 1) {
    // For "HOW TO PLAY" at scale 2 the left edge is (192 - 130) / 2 = 31. The shadow's extra pixel
    // is not counted, and a text wider than the picture would start at a negative x.
    text(img, (PW - text_width(s, scale)) / 2, y, s, colour, shadow, scale);
}

// The game's name in big letters: a bold outline, a light top and a dithered
// shade towards the bottom.
void big_title(ega_image* img, int y, const char* s, uint8_t top, uint8_t bottom, uint8_t edge) {
    const int scale = 3;
    int x0 = (PW - text_width(s, scale)) / 2;
    // The letters are first drawn into a scratch image as 1 on 0, and their outline is added as 2.
    // Colouring from this mask means the result doesn't depend on what the picture already holds.
    ega_image mask = make_ega_image(24, PH, 0);
    text(&mask, x0, y, s, 1, 255, scale);
    for (int py = 0; py < PH; py++)
        for (int px = 0; px < PW; px++) {
            if (get(mask, px, py) != 1) continue;
            // The limit of 5 takes in the 5 by 5 square around a letter pixel except its four
            // corners (4 + 4 = 8), which rounds the outline. Only pixels still 0 become 2, so
            // letters stay whole, and the outline doesn't grow from itself because the scan starts
            // from 1s alone.
            for (int dy = -2; dy <= 2; dy++)
                for (int dx = -2; dx <= 2; dx++)
                    if (dx * dx + dy * dy <= 5 && get(mask, px + dx, py + dy) == 0) put(&mask, px + dx, py + dy, 2);
        }
    for (int py = 0; py < PH; py++)
        for (int px = 0; px < PW; px++) {
            uint8_t m = get(mask, px, py);
            if (m == 2) put(img, px, py, edge);
            if (m != 1) continue;
            // The 21 rows are 7 dots at scale 3. Rows 0 to 7 take the top colour, 8 to 12 a
            // checkerboard of both, and 13 to 20 the bottom colour.
            int row = py - y;  // 0 to 20
            uint8_t c = row < 8 ? top : row < 13 ? (((px + py) & 1) ? top : bottom) : bottom;
            // A letter pixel with no letter pixel above it turns white whatever its row, so the
            // upper edge of every stroke catches the light, crossbars included.
            if (get(mask, px, py - 1) != 1) c = WHITE;
            put(img, px, py, c);
        }
}

// Sky bands from top to bottom, dithered where two meet.
void sky_bands(ega_image* img, int y0, int y1, const uint8_t* colours, int n) {
    int h = y1 - y0 + 1;
    for (int y = y0; y <= y1; y++) {
        // Since y - y0 is less than h, pos stays below (n - 1) * 4. With 96 rows and 5 colours,
        // row 6 gives 6 * 16 / 96 = 1: band 0, one quarter towards the next. The last row gives
        // 15, band 3 at three quarters, so the final colour is never reached unmixed.
        int pos = (y - y0) * (n - 1) * 4 / h;  // quarter steps between bands
        int band = pos / 4, q = pos % 4;
        // With a single colour there is no next band, and the colour is blended with itself.
        uint8_t a = colours[band], b = colours[band + 1 < n ? band + 1 : band];
        for (int x = 0; x < PW; x++) {
            // A 2 by 2 ordered dither: q of the four cells take the next colour, so q = 1 changes
            // one pixel in four and q = 3 three in four. The thresholds repeat across the picture,
            // so the pattern joins up between rows.
            static const int order[2][2] = {{0, 2}, {3, 1}};
            put(img, x, y, order[y & 1][x & 1] < q ? b : a);
        }
    }
}

// Draws a row of parabolic hills and fills everything below them to the picture's bottom edge.
// Whatever must stand in front has to be drawn afterwards.
void hill_range(ega_image* img, int base, int amp, int period, int phase, uint8_t fill_c, uint8_t light,
                uint8_t dark, int seed) {
    for (int x = 0; x < PW; x++) {
        // x + phase must not be negative, or the remainder would be negative too and the curve
        // would dip below base.
        int k = (x + phase) % period;
        // The curve is 0 at both ends of a period and amp in its middle. With amp 14, period 64
        // and k = 32 it is 14 * 32 * 32 * 4 / 4096 = 14. Multiplying before dividing keeps the
        // whole-number steps fine.
        int top = base - amp * k * (period - k) * 4 / (period * period);
        // Lowers some runs of five columns by one pixel, so the crest looks uneven.
        top += static_cast<int>(hash(x / 5, 0, seed) % 2);
        for (int y = top; y < PH; y++) {
            // The crest row is light and the row under it half light. Further down, dividing x and
            // y before hashing makes the specks small clumps rather than single pixels.
            uint8_t c = fill_c;
            if (y == top) c = light;
            else if (y == top + 1) c = (x & 1) ? light : fill_c;
            else if ((hash(x / 3, y / 2, seed) % 23) == 0) c = dark;
            else if ((hash(x / 2, y / 2, seed + 1) % 17) == 0) c = light;
            put(img, x, y, c);
        }
    }
}

// A round tree with a bold outline, standing on (x, ground).
void tree(ega_image* img, int x, int ground, int h, uint8_t leaf, uint8_t light) {
    fill(img, x - 2, ground - h / 3, x + 1, ground, BLACK);
    fill(img, x - 1, ground - h / 3, x, ground, BROWN);
    // For h = 15 the trunk's top is 5 above the ground and the crown has radius 5, centred 10
    // above it. The crown is drawn after the trunk and hides its upper end.
    int r = h / 3;
    int cy = ground - h / 3 - r;
    // The black disc is one pixel larger than the leaf disc over it, and the rim left showing is
    // the outline.
    disc(img, x, cy, r + 1, BLACK);
    disc(img, x, cy, r, leaf);
    disc(img, x - r / 3, cy - r / 3, r / 2, light);
    put(img, x + r / 2, cy + r / 3, BLACK);
}

void mountain(ega_image* img, int cx, int base, int h, bool snow) {
    for (int j = 0; j < h; j++) {
        int y = base - j;
        // The half width shrinks by one each row, from h at the base to 1 at the top, so the sides
        // slope at 45 degrees and the foot is 2h + 1 pixels wide.
        int w = (h - j);
        for (int x = cx - w; x <= cx + w; x++) {
            uint8_t c = x < cx ? GREY : DARK_GREY;
            // Snow takes the top third, with the same light left and shaded right as the rock. For
            // h = 22 it starts above j = 14.
            if (snow && j > h * 2 / 3) c = x < cx ? WHITE : GREY;
            put(img, x, y, c);
        }
        put(img, cx - w, y, BLACK);
        put(img, cx + w, y, BLACK);
    }
}

void castle(ega_image* img, int x, int base, bool lit) {
    fill(img, x, base - 20, x + 27, base, GREY);
    // The towers are 7 wide and stick out 3 pixels past each end of the 28 pixel wall.
    for (int tx : {x - 3, x + 24}) {
        fill(img, tx, base - 30, tx + 6, base, GREY);
        fill(img, tx + 6, base - 30, tx + 6, base, DARK_GREY);
        for (int k = 0; k < 4; k += 2) fill(img, tx + k * 2, base - 33, tx + k * 2 + 1, base - 31, GREY);
        fill(img, tx + 1, base - 38, tx + 5, base - 34, RED);
        // j / 2 gives 0, 0, 1, 1, so the roof's tip is one pixel wide for two rows, then three
        // pixels for two more.
        for (int j = 0; j < 4; j++) fill(img, tx + 3 - j / 2, base - 42 + j, tx + 3 + j / 2, base - 42 + j, RED);
        fill(img, tx + 2, base - 24, tx + 3, base - 21, lit ? YELLOW : BLACK);
    }
    for (int k = 0; k < 28; k += 4) fill(img, x + k, base - 23, x + k + 1, base - 21, GREY);
    fill(img, x + 10, base - 10, x + 17, base, BLACK);
    fill(img, x + 11, base - 11, x + 16, base - 11, BLACK);
    fill(img, x + 5, base - 16, x + 6, base - 13, lit ? YELLOW : BLACK);
    fill(img, x + 21, base - 16, x + 22, base - 13, lit ? YELLOW : BLACK);
    for (int yy = base - 20; yy <= base; yy += 4) fill(img, x, yy, x + 27, yy, DARK_GREY);
    put(img, x + 13, base - 35, YELLOW);
    line(img, x + 13, base - 20, x + 13, base - 35, BLACK);
    fill(img, x + 14, base - 35, x + 18, base - 32, LIGHT_RED);
}

void dark_tower(ega_image* img, int cx, int base, int h) {
    for (int j = 0; j < h; j++) {
        // The whole-number division gives 0 in the lower half and 1 in the upper, so the tower
        // narrows once, from 11 pixels to 9.
        int w = 5 - j * 2 / h;
        fill(img, cx - w, base - j, cx + w, base - j, j % 5 == 4 ? BLACK : MAGENTA);
        put(img, cx - w, base - j, LIGHT_MAGENTA);
        put(img, cx + w, base - j, BLACK);
    }
    // The roof's half widths run 4, 3, 3, 2, 2, 1, 1, 0 over eight rows. With the light above it
    // the tower reaches h + 9 rows above base.
    for (int j = 0; j < 8; j++) fill(img, cx - (8 - j) / 2, base - h - j, cx + (8 - j) / 2, base - h - j, DARK_GREY);
    put(img, cx, base - h - 9, LIGHT_MAGENTA);
    fill(img, cx - 1, base - h + 6, cx, base - h + 8, YELLOW);
    fill(img, cx + 1, base - h / 2, cx + 2, base - h / 2 + 2, YELLOW);
}

void cloud(ega_image* img, int x, int y, uint8_t c, uint8_t shade) {
    // The same three puffs are drawn twice, the shade one pixel lower, which leaves a shaded rim
    // beneath. The last fill then flattens the underside.
    disc(img, x, y, 5, shade);
    disc(img, x + 7, y - 3, 6, shade);
    disc(img, x + 15, y, 5, shade);
    disc(img, x, y - 1, 5, c);
    disc(img, x + 7, y - 4, 6, c);
    disc(img, x + 15, y - 1, 5, c);
    fill(img, x - 4, y + 2, x + 19, y + 4, shade);
}

// --- help ---------------------------------------------------------------------

void keycap(ega_image* img, int x, int y, const char* label) {
    // The cap is sized to its label, and (x, y) is the label's corner, not the cap's: the cap
    // starts 2 pixels left of it and 1 above.
    int w = text_width(label, 1);
    fill(img, x - 2, y - 1, x + w + 2, y + 8, BLACK);
    // One pixel smaller to the right and below than the black under it, which leaves a shadow on
    // those two sides.
    fill(img, x - 2, y - 1, x + w + 1, y + 7, GREY);
    fill(img, x - 2, y - 1, x + w + 1, y - 1, WHITE);
    fill(img, x - 2, y - 1, x - 2, y + 7, WHITE);
    fill(img, x - 1, y + 7, x + w + 1, y + 7, DARK_GREY);
    fill(img, x + w + 1, y, x + w + 1, y + 7, DARK_GREY);
    text(img, x, y, label, BLACK, 255);
}

ega_image help_picture() {
    ega_image img = make_ega_image(24, PH, BLUE);
    for (int y = 0; y < PH; y++)
        for (int x = 0; x < PW; x++)
            if ((x % 8 == 0 && y % 8 == 0) || (x % 8 == 4 && y % 8 == 4)) put(&img, x, y, BLACK);
    // A double frame.
    for (int i = 0; i < 2; i++) {
        // Offsets 0 and 3 give two one-pixel frames with two rows of background between them.
        int o = i * 3;
        uint8_t c = i == 0 ? LIGHT_BLUE : LIGHT_CYAN;
        fill(&img, o, o, PW - 1 - o, o, c);
        fill(&img, o, PH - 1 - o, PW - 1 - o, PH - 1 - o, c);
        fill(&img, o, o, o, PH - 1 - o, c);
        fill(&img, PW - 1 - o, o, PW - 1 - o, PH - 1 - o, c);
    }
    text_centred(&img, 7, "HOW TO PLAY", YELLOW, RED, 2);
    struct row { const char* key; const char* does; };
    static const row rows[] = {
        {"< >", "WALK"},          {"^", "JUMP"},
        {"_", "ENTER A DOOR"},    {"SPACE", "FIRE"},
        {"KEYPAD 5", "FIRE UPWARD"}, {"M", "BOMB"},
        {"F1", "THIS HELP"},      {"CTRL+P", "PAUSE"},
        {"CTRL+Q", "NEW GAME,"},  {nullptr, "QUITS IN THE LOBBY"},
        {"CTRL+S", "SOUND ON/OFF"},
        {"F6", "30/60 FPS"},      {"F8", "SMOOTH ON/OFF"},
        {"F9", "ORIGINAL/IMPROVED"},
    };
    // A row without a key goes on with the line above it.
    int y = 25;
    // Fourteen rows of 9 pixels from 25 put the last at 142, its cap ending at 150, inside the
    // inner frame at 156. Another row would run into that frame.
    for (const row& r : rows) {
        if (r.key) {
            // The longest label, "KEYPAD 5", is 47 pixels wide, so its cap ends at 61, just short
            // of the leader dots at 62 and 64. A longer key would cover into them.
            keycap(&img, 12, y, r.key);
            for (int x = 62; x < 66; x += 2) put(&img, x, y + 3, LIGHT_CYAN);
        }
        text(&img, 68, y, r.does, WHITE, BLACK);
        y += 9;
    }
    return img;
}

// --- map ----------------------------------------------------------------------

// Marker centres on the picture: a marker at screen column c, row y covers
// play-area x 8c - 16 to 8c - 1 and rows from y - 16.
struct spot { int x, y; };
// The 8 and 6 step from the marker's top-left corner to its middle. Column 2, row 100 gives (8,
// 90).
spot marker_centre(int column, int row) { return {8 * column - 16 + 8, row - 16 + 6}; }

void path(ega_image* img, spot a, spot b) {
    // One step per pixel along the longer axis leaves no holes in the line. If both ends are the
    // same, steps is 0 and the divisor 1 below avoids a division by zero.
    int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int i = 0; i <= steps; i++) {
        int x = a.x + (b.x - a.x) * i / (steps ? steps : 1);
        int y = a.y + (b.y - a.y) * i / (steps ? steps : 1);
        // Two steps drawn, two left out: a dashed line, with each dot's shadow down and to the
        // right.
        if ((i / 2) % 2 == 0) {
            put(img, x, y, WHITE);
            put(img, x + 1, y + 1, BLACK);
        }
    }
}

ega_image map_picture() {
    ega_image img = make_ega_image(24, PH, BLUE);
    // The sea, with wave marks.
    for (int y = 0; y < PH; y++)
        for (int x = 0; x < PW; x++)
            if (((x + (y / 6) * 3) % 12 == 0 || (x + (y / 6) * 3) % 12 == 1) && y % 6 == 0) put(&img, x, y, LIGHT_BLUE);
    // The land: one island, its coast drawn by a wobbling outline.
    for (int y = 0; y < PH; y++)
        for (int x = 0; x < PW; x++) {
            int dx = x - 96, dy = y - 74;
            // The horizontal radius varies from 94 to 100 by blocks of 8 by 8 pixels, which makes
            // the coast ragged. The test is the ellipse equation scaled by 100 to stay in whole
            // numbers.
            int r = 94 + static_cast<int>(hash(x / 8, y / 8, 300) % 7);
            if (dx * dx * 100 / (r * r) + dy * dy * 100 / (78 * 78) < 100) put(&img, x, y, GREEN);
        }
    // The coast is done while land is still plain GREEN on the sea. The light specks that follow
    // test for GREEN too, so both come before the regions are painted.
    outline(&img, BLUE, LIGHT_CYAN);
    for (int y = 0; y < PH; y++)
        for (int x = 0; x < PW; x++)
            if (get(img, x, y) == GREEN && hash(x / 2, y, 301) % 13 == 0) put(&img, x, y, LIGHT_GREEN);
    // Regions: mountains in the middle, the castle on top, the forest to the right.
    for (int k = 0; k < 7; k++) mountain(&img, 38 + k * 11, 62 - (k % 2) * 4 - k * 2, 14 + (k % 3) * 3, k % 2 == 0);
    static const char* const fir[] = {
        "...0...",
        "..0a0..",
        ".0aa20.",
        "..0a0..",
        ".0a220.",
        "0a22220",
        "0000000",
        "...6...",
    };
    // The second hash argument, 0 or 1, gives x and y separate values from the same k.
    for (int k = 0; k < 34; k++) {
        int x = 140 + static_cast<int>(hash(k, 0, 302) % 44), y = 34 + static_cast<int>(hash(k, 1, 302) % 84);
        stamp(&img, x, y, fir, 8);
    }
    for (int k = 0; k < 6; k++) {
        int x = 124 + k * 7, y = 118 + (k % 2) * 5;
        ellipse(&img, x, y, 4, 2, CYAN);
        put(&img, x - 1, y, LIGHT_CYAN);
    }
    static const char* const keep[] = {
        "..44.............44..",
        ".4cc4...........4cc4.",
        "4cccc4.........4cccc4",
        "077770.........077770",
        "07f870.0.0.0.0.07f870",
        "0787707777777770778 0",
        "0777707f7777f7707777 ",
        "07787077777777707877 ",
        "0777707777777770777 0",
        "07777077700077707777 ",
        "07877077700077707787 ",
        "00000000000000000000 ",
    };
    stamp(&img, 110, 7, keep, 12);
    dark_tower(&img, 96, 142, 30);
    // Drawn after the tower so that the dark clouds hang across its roof.
    for (int k = 0; k < 4; k++) cloud(&img, 82 + k * 8 - 6, 102 + (k % 2) * 3, DARK_GREY, BLACK);
    // Flowers of the meadows at the lower left.
    for (int k = 0; k < 40; k++) {
        int x = 6 + static_cast<int>(hash(k, 0, 303) % 64), y = 70 + static_cast<int>(hash(k, 1, 303) % 70);
        // Columns 67 to 69 get flowers only from row 100 down.
        if (x > 66 && y < 100) continue;
        put(&img, x, y, k % 2 ? YELLOW : LIGHT_RED);
        put(&img, x, y + 1, k % 3 ? GREEN : BLACK);
    }
    // The road through the marker places, levels 2 to 16, then on to the tower.
    static const int cols[15] = {2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 23, 22, 19};
    static const int rows[15] = {100, 85, 70, 60, 55, 50, 45, 40, 39, 38, 37, 37, 65, 90, 115};
    spot start = {10, 140};
    path(&img, start, marker_centre(cols[0], rows[0]));
    for (int i = 0; i + 1 < 15; i++) path(&img, marker_centre(cols[i], rows[i]), marker_centre(cols[i + 1], rows[i + 1]));
    // The road ends just right of the tower's wall, which is centred on column 96.
    path(&img, marker_centre(cols[14], rows[14]), {102, 126});
    // The lobby's gate where the road begins.
    fill(&img, 4, 136, 15, 147, BLACK);
    fill(&img, 5, 137, 14, 146, GREY);
    fill(&img, 8, 140, 11, 146, BLACK);
    fill(&img, 5, 137, 14, 137, WHITE);
    // A compass rose in the sea's corner.
    static const char* const rose[] = {
        "....f....",
        "....f....",
        "...fef...",
        "ff.fef.ff",
        "..feeef..",
        "ff.fef.ff",
        "...fef...",
        "....f....",
        "....f....",
    };
    stamp(&img, 178, 146, rose, 9);
    text(&img, 181, 137, "N", WHITE, BLACK);
    return img;
}

// --- title --------------------------------------------------------------------

ega_image title_picture() {
    ega_image img = make_ega_image(24, PH, BLUE);
    // A repeated colour makes a plain stretch: of the 96 rows, 0 to 23 stay blue, 24 to 47 blend
    // to light blue, 48 to 71 stay light blue and the rest blend to light cyan.
    static const uint8_t sky[5] = {BLUE, BLUE, LIGHT_BLUE, LIGHT_BLUE, LIGHT_CYAN};
    sky_bands(&img, 0, 95, sky, 5);
    cloud(&img, 20, 60, WHITE, GREY);
    cloud(&img, 140, 52, WHITE, GREY);
    for (int k = 0; k < 5; k++) mountain(&img, 20 + k * 38, 100, 22 + (k % 2) * 10, true);
    dark_tower(&img, 118, 92, 34);
    hill_range(&img, 104, 14, 64, 10, GREEN, LIGHT_GREEN, GREEN, 400);
    castle(&img, 40, 104, true);
    hill_range(&img, 118, 10, 96, 40, GREEN, LIGHT_GREEN, GREEN, 401);
    for (int k = 0; k < 9; k++)
        tree(&img, 8 + k * 22 + static_cast<int>(hash(k, 0, 402) % 8), 120 + k % 2 * 3, 15 + k % 3 * 3, GREEN, LIGHT_GREEN);
    // The meadow where the cast walks: two lanes, their feet on rows 130 and 149.
    fill(&img, 0, 124, PW - 1, PH - 1, GREEN);
    for (int y = 124; y < PH; y++)
        for (int x = 0; x < PW; x++)
            if (hash(x, y, 403) % 5 == 0) put(&img, x, y, LIGHT_GREEN);
    fill(&img, 0, 124, PW - 1, 124, LIGHT_GREEN);
    for (int y = 128; y <= 133; y++)
        for (int x = 0; x < PW; x++) put(&img, x, y, (y == 128 || (x + y) % 5 == 0) ? BROWN : YELLOW);
    fill(&img, 0, 134, PW - 1, 134, BLACK);
    for (int y = 147; y <= 152; y++)
        for (int x = 0; x < PW; x++) put(&img, x, y, (y == 147 || (x * 3 + y) % 7 == 0) ? BROWN : YELLOW);
    fill(&img, 0, 153, PW - 1, 153, BLACK);
    for (int k = 0; k < 24; k++) {
        // Rows 137 to 145, with the stem one lower, keep the flowers between the first lane's edge
        // at 134 and the second lane's top at 147.
        int x = static_cast<int>(hash(k, 0, 404) % PW), y = 137 + static_cast<int>(hash(k, 1, 404) % 9);
        put(&img, x, y, k % 3 ? YELLOW : LIGHT_RED);
        put(&img, x, y + 1, GREEN);
    }
    big_title(&img, 12, "BRIMWALD", YELLOW, BROWN, BLACK);
    text_centred(&img, 38, "A PLATFORM ADVENTURE", WHITE, BLACK);
    return img;
}

// --- victory ------------------------------------------------------------------

void firework(ega_image* img, int cx, int cy, int r, uint8_t a, uint8_t b) {
    // Twelve directions as offsets about 6 long, scaled by s / 6 to walk outwards from the centre.
    static const int dx[12] = {6, 5, 3, 0, -3, -5, -6, -5, -3, 0, 3, 5};
    static const int dy[12] = {0, 3, 5, 6, 5, 3, 0, -3, -5, -6, -5, -3};
    for (int k = 0; k < 12; k++) {
        for (int s = 2; s <= r; s++) {
            // Drops every third spark on the way out but keeps the tip whole. For r = 14 the gaps
            // are at 4, 7 and 10, and sparks 12 to 14 take the second colour.
            if (s % 3 == 1 && s < r - 3) continue;
            int x = cx + dx[k] * s / 6, y = cy + dy[k] * s / 6;
            put(img, x, y, s > r - 3 ? b : a);
        }
        // A last spark beyond each ray, one pixel lower, as if starting to fall.
        put(img, cx + dx[k] * (r + 2) / 6, cy + dy[k] * (r + 2) / 6 + 1, b);
    }
    put(img, cx, cy, WHITE);
}

ega_image victory_picture() {
    ega_image img = make_ega_image(24, PH, BLACK);
    static const uint8_t sky[5] = {BLACK, BLUE, MAGENTA, LIGHT_RED, YELLOW};
    sky_bands(&img, 0, 110, sky, 5);
    disc(&img, 150, 104, 14, YELLOW);
    disc(&img, 150, 104, 11, WHITE);
    firework(&img, 34, 58, 14, LIGHT_RED, YELLOW);
    firework(&img, 160, 56, 16, LIGHT_CYAN, WHITE);
    firework(&img, 98, 72, 11, LIGHT_GREEN, YELLOW);
    firework(&img, 70, 44, 9, LIGHT_MAGENTA, WHITE);
    firework(&img, 128, 40, 8, YELLOW, WHITE);
    for (int k = 0; k < 30; k++) {
        int x = static_cast<int>(hash(k, 0, 500) % PW), y = 30 + static_cast<int>(hash(k, 1, 500) % 30);
        // Stars come after the fireworks and go only on black or blue, so they neither overwrite a
        // spark nor show in the brighter bands.
        if (get(img, x, y) == BLACK || get(img, x, y) == BLUE) put(&img, x, y, WHITE);
    }
    hill_range(&img, 112, 12, 80, 0, GREEN, LIGHT_GREEN, GREEN, 501);
    castle(&img, 82, 118, true);
    hill_range(&img, 128, 8, 120, 30, GREEN, LIGHT_GREEN, GREEN, 502);
    // Bunting strung across the meadow.
    for (int x = 0; x < PW; x++) {
        // Four spans of 48 pixels, each sagging as a parabola: 0 at the ends and 24 * 24 / 96 = 6
        // in the middle.
        int y = 122 + (x % 48) * (48 - x % 48) / 96;
        put(&img, x, y, WHITE);
        if (x % 8 == 0) {
            static const uint8_t flags[4] = {LIGHT_RED, YELLOW, LIGHT_CYAN, LIGHT_MAGENTA};
            uint8_t c = flags[(x / 8) % 4];
            // Each pennant narrows downwards from 6 pixels to 4, 4 and 2.
            for (int j = 1; j <= 4; j++) fill(&img, x + j / 2, y + j, x + 5 - j / 2, y + j, c);
        }
    }
    for (int k = 0; k < 40; k++) {
        int x = static_cast<int>(hash(k, 0, 503) % PW), y = 136 + static_cast<int>(hash(k, 1, 503) % 22);
        put(&img, x, y, k % 3 == 0 ? YELLOW : k % 3 == 1 ? LIGHT_RED : WHITE);
        put(&img, x, y + 1, GREEN);
    }
    big_title(&img, 8, "VICTORY", YELLOW, LIGHT_RED, BLACK);
    text_centred(&img, 146, "BRIMWALD IS FREE!", WHITE, BLACK);
    return img;
}

}  // namespace
}  // namespace world_paint

// Finds where text() drew s at scale 1, scanning rows from the top and each from the left, and
// gives the first match. Returns false and leaves *x and *y alone if there is none. The image must
// be at least PW by PH.
bool find_picture_text(const ega_image& img, const char* s, uint8_t colour, int* x, int* y) {
    using namespace world_paint;
    const int w = text_width(s, 1);
    for (int ty = 0; ty + 7 <= PH; ty++)
        for (int tx = 0; tx + w <= PW; tx++) {
            bool match = true;
            int cx = tx;
            for (const char* p = s; *p && match; p++, cx += 6) {
                const glyph* g = find_glyph(*p);
                for (int j = 0; j < 7 && match; j++)
                    for (int k = 0; k < 5 && match; k++) {
                        bool inked = g && (g->rows[j] & (0x10 >> k));
                        // A cell must match both ways: inked dots have the colour and the other
                        // dots don't, so the shadow must use another colour. A space or unknown
                        // character needs a cell free of the colour. The gap column between
                        // characters isn't checked.
                        match = (get(img, cx + k, ty + j) == colour) == inked;
                    }
            }
            if (match) {
                *x = tx, *y = ty;
                return true;
            }
        }
    return false;
}

// The index is the picture's identity in the resource layout, so the order must stay help, map,
// title, victory.
void draw_pictures(rsc_art* art) {
    using namespace world_paint;
    art->pictures[0] = help_picture();
    art->pictures[1] = map_picture();
    art->pictures[2] = title_picture();
    art->pictures[3] = victory_picture();
}
