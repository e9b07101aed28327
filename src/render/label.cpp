// The viewer's small font: five rows of three dots a character.
#include "render/label.h"

#include <cstring>

namespace {

// From ' ' to '~': each character as five octal digits, one a row, the
// leftmost dot the digit's 4; small letters that reach below the line
// (g, j, p, q, y) have a sixth row.
const char* const GLYPHS[95] = {
    "00000", "22202", "55000", "57575", "36236", "51245", "25253", "22000",  //  !"#$%&'
    "24442", "21112", "05250", "02720", "00024", "00700", "00002", "11244",  // ()*+,-./
    "75557", "26227", "71747", "71317", "55711", "74717", "74757", "71122",  // 01234567
    "75757", "75717", "02020", "02024", "12421", "07070", "42124", "61202",  // 89:;<=>?
    "25743", "25755", "65656", "34443", "65556", "74647", "74644", "34553",  // @ABCDEFG
    "55755", "72227", "11152", "55655", "44447", "57755", "65555", "25552",  // HIJKLMNO
    "65644", "25563", "65655", "34216", "72222", "55557", "55552", "55775",  // PQRSTUVW
    "55255", "55222", "71247", "64446", "44211", "31113", "25000", "00007",  // XYZ[\]^_
    "42000", "03553", "46556", "03443", "13553", "02743", "32722", "035316",  // `abcdefg
    "44655", "20222", "101116", "44565", "62227", "07755", "06555", "02552",  // hijklmno
    "065564", "035531", "05644", "03616", "27223", "05553", "05552", "05577",  // pqrstuvw
    "05225", "055316", "07247", "32623", "22222", "62326", "03600",           // xyz{|}~
};

// Every write to a screen page here goes through this test. The clip is half-open, so x1 and y1
// are already outside, and it is the only bound checked: a clip must itself lie within the page.
void dot(screen* s, int x, int y, uint8_t colour, clip_rect clip) {
    if (x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1) return;
    s->pages[s->drawing_page][y * 320 + x] = colour;
}

const char* glyph_of(char c) {
    // Made unsigned first, so that a byte above 127 cannot become a negative index where char is
    // signed; it shows as '?' like any other character outside the table.
    unsigned char u = (unsigned char)c;
    return u >= 32 && u <= 126 ? GLYPHS[u - 32] : GLYPHS['?' - 32];
}

}  // namespace

int label_glyph(char c, uint8_t rows[6]) {
    const char* g = glyph_of(c);
    // Stops at the string's end, so the result is 5 or, for letters with a descender, 6; entries
    // of rows past it are left untouched.
    int n = 0;
    for (; g[n]; n++) rows[n] = uint8_t(g[n] - '0');
    return n;
}

int draw_label(screen* s, int x, int y, uint8_t colour, const char* text, clip_rect clip) {
    // The whole text's shadow goes down before any of its dots, since a shadow drawn later would
    // blacken lit dots to the right of or below its own.
    for (int pass = 0; pass < 2; pass++) {
        int cx = x;
        for (const char* c = text; *c; c++, cx += LABEL_ADVANCE) {
            const char* g = glyph_of(*c);
            for (int row = 0; g[row]; row++)
                for (int k = 0; k < 3; k++) {
                    // Bit 4 is the left dot, 2 the middle and 1 the right: a digit 6 lights k = 0
                    // and 1, a 5 lights k = 0 and 2.
                    if (!((g[row] - '0') & (4 >> k))) continue;
                    if (pass == 0) {
                        dot(s, cx + k + 1, y + row, 0, clip);
                        dot(s, cx + k, y + row + 1, 0, clip);
                        dot(s, cx + k + 1, y + row + 1, 0, clip);
                    } else {
                        dot(s, cx + k, y + row, colour, clip);
                    }
                }
        }
    }
    return x + LABEL_ADVANCE * int(std::strlen(text));
}

// Draws into a bare frame without a shadow, each dot a square of scale by scale pixels. There is
// no clip rectangle; pixels off the 320 by 200 frame are dropped one by one, so text may hang over
// an edge.
int draw_label_into(uint8_t* frame, int x, int y, int scale, uint8_t colour, const char* text) {
    int cx = x;
    for (const char* c = text; *c; c++, cx += LABEL_ADVANCE * scale) {
        const char* g = glyph_of(*c);
        for (int row = 0; row < LABEL_HEIGHT; row++)
            for (int k = 0; k < 3; k++) {
                if (!((g[row] - '0') & (4 >> k))) continue;
                for (int dy = 0; dy < scale; dy++)
                    for (int dx = 0; dx < scale; dx++) {
                        int px = cx + k * scale + dx, py = y + row * scale + dy;
                        if (px >= 0 && px < 320 && py >= 0 && py < 200) frame[py * 320 + px] = colour;
                    }
            }
    }
    return cx;
}

// Wraps text at blanks and returns the number of lines drawn, 0 for an empty text. Blanks at a
// break are swallowed, and a word longer than a line is cut. columns must be at least 1, or p
// would never advance.
int draw_label_block(screen* s, int x, int y, int columns, uint8_t colour, const char* text, clip_rect clip) {
    int lines = 0;
    const char* p = text;
    while (*p) {
        size_t left = std::strlen(p), n = left;
        if (n > size_t(columns)) {
            // The search starts at p[n], one past the limit, so a word that exactly fills the line
            // stays whole: "hello brave world" in 11 columns gives "hello brave" and "world", in
            // 10 it gives three lines.
            n = size_t(columns);
            // Break at the last blank that fits, when there is one.
            for (size_t k = n; k > 0; k--)
                if (p[k] == ' ') {
                    n = k;
                    break;
                }
        }
        char line[256];
        // A piece too long for the buffer is cut to 255 characters; p moves on by the same n, so
        // the rest follows on the next line.
        if (n >= sizeof line) n = sizeof line - 1;
        std::memcpy(line, p, n);
        line[n] = 0;
        int top = y + lines * (LABEL_HEIGHT + 2);
        // Blacks out the full width of the clip, from one row above the text to one below. That is
        // as tall as the line spacing, so the bands meet without wiping the previous line.
        for (int yy = top - 1; yy < top + LABEL_HEIGHT + 1; yy++)
            for (int xx = clip.x0; xx < clip.x1; xx++) dot(s, xx, yy, 0, clip);
        draw_label(s, x, top, colour, line, clip);
        lines++;
        p += n;
        while (*p == ' ') p++;
    }
    return lines;
}

clip_rect label_rect(int x, int y, const char* text) {
    int n = int(std::strlen(text));
    return {x, y, x + LABEL_ADVANCE * n + 1, y + LABEL_HEIGHT + 2};
}

namespace {

bool overlap(const clip_rect& a, const clip_rect& b) {
    // Edges are half-open: rectangles that merely touch do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool inside(const clip_rect& r, const clip_rect& clip) {
    return r.x0 >= clip.x0 && r.y0 >= clip.y0 && r.x1 <= clip.x1 && r.y1 <= clip.y1;
}

bool free_place(const label_room* room, const clip_rect& r) {
    for (int i = 0; i < room->count; i++)
        if (overlap(room->taken[i], r)) return false;
    return true;
}

}  // namespace

clip_rect draw_label_apart(screen* s, label_room* room, int x, int y, uint8_t colour, const char* text, clip_rect clip) {
    // The wanted place is taken if free even when it sticks out of the clip; only the alternatives
    // must lie wholly inside. It also remains the choice when no alternative is found, so a label
    // is drawn over others rather than dropped.
    clip_rect wanted = label_rect(x, y, text), chosen = wanted;
    int line = LABEL_HEIGHT + 2, width = wanted.x1 - wanted.x0;
    // Nearest first: down and up by lines, then the same beside it.
    bool found = free_place(room, wanted);
    for (int side = 0; side <= 4 && !found; side++) {
        // Sides 0 to 4 give shifts of 0, +1, -1, +2 and -2 label widths.
        int dx = side == 0 ? 0 : (side % 2 ? 1 : -1) * ((side + 1) / 2) * width;
        for (int step = 0; step <= 2 * 8 && !found; step++) {
            // Steps 0 to 16 give 0, +1, -1, +2, -2 and so on to -8 lines, down before up at each
            // distance.
            int dy = (step % 2 ? 1 : -1) * ((step + 1) / 2) * line;
            clip_rect r = label_rect(x + dx, y + dy, text);
            if (inside(r, clip) && free_place(room, r)) {
                chosen = r;
                found = true;
            }
        }
    }
    draw_label(s, chosen.x0, chosen.y0, colour, text, clip);
    // Once the room is full, labels are still drawn but no longer recorded, so later ones do not
    // avoid them.
    if (room->count < MAX_PLACED_LABELS) room->taken[room->count++] = chosen;
    return chosen;
}
