// The playfield frame and its status panels, game text, and presenting a frame
// with the option keys' notice drawn over it.
#include "render/text.h"

#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/levelstat.h"
#include "host/host.h"
#include "render/label.h"

namespace {

// Indices into the palette that present_frame hands to the host with the frame, not colour values
// of their own.
constexpr uint8_t BLACK = 0;
constexpr uint8_t LIGHT_GREY = 7;
constexpr uint8_t DARK_GREY = 8;
constexpr uint8_t WHITE = 15;

constexpr int ITEM_SPRITE = 16;
constexpr int ENERGY_SPRITE = 5;
constexpr int LIFE_SPRITE = 1;

struct notice_glyph {
    char c;
    uint8_t rows[7];  // bit 4 the leftmost dot
};

// Holds only the characters listed. A notice that uses another one, lower case included, shows a
// gap there until a row is added and the count raised.
const notice_glyph NOTICE_FONT[23] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0E}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},  // REWIND
    {':', {0x00, 0x04, 0x04, 0x00, 0x04, 0x04, 0x00}},  // F3: CONTINUE, AIDED: NOT LISTED
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
    {'6', {0x0E, 0x10, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
};

// Filled only inside present_frame, so the pages never carry the notice.
uint8_t overlay[PAGE_BYTES];

// Flips to the other display page, twice over: the caller's drawing page is
// back in force when the second pass ends.
void other_page(screen* s) { set_drawing_page(s, uint8_t(1 - s->drawing_page)); }

const notice_glyph* notice_glyph_of(char c) {
    for (const notice_glyph& glyph : NOTICE_FONT)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

// Clips at the sides only, where a block past the edge would otherwise land on a neighbouring row.
// The caller must keep y to y0 + size - 1 inside the frame.
void paint_block(uint8_t* frame, int x0, int y0, int size, uint8_t colour) {
    for (int y = y0; y < y0 + size; y++)
        for (int x = x0; x < x0 + size; x++)
            if (x >= 0 && x < SCREEN_W) frame[y * SCREEN_W + x] = colour;
}

}  // namespace

// Paints each page while the other is shown, and ends with page 1 drawn on and page 0 visible.
// Every fill covers the middle of the one before, so the order matters: a black panel leaves two
// pixels of its dark grey box as a border, such as rows 156 to 174 inside 154 to 176.
void draw_playfield_frame(screen* s) {
    for (uint8_t i = 0; i < 2; i++) {
        set_drawing_page(s, i);
        set_visible_page(s, uint8_t(1 - i));
        fill_columns(s, 0, 0, 39, 199, LIGHT_GREY);
        fill_rect(s, 14, 14, 209, 177, DARK_GREY);
        fill_rect(s, 222, 115, 305, 138, DARK_GREY);
        fill_rect(s, 222, 154, 305, 176, DARK_GREY);
        fill_rect(s, 222, 74, 305, 99, DARK_GREY);
        fill_rect(s, 222, 14, 305, 58, DARK_GREY);
        fill_columns(s, 28, 156, 37, 174, BLACK);
        fill_columns(s, 28, 117, 37, 136, BLACK);
        fill_columns(s, 28, 76, 37, 97, BLACK);
        fill_columns(s, 28, 16, 37, 56, BLACK);
    }
}

// Places text in cells two columns wide and 16 rows high, offset by one cell each way: a = 0, b =
// 0 starts at column 2, row 16. It draws on the current drawing page only, unlike the panel
// functions.
void draw_text(game_state* g, int a, int b, int colour, const char* text) {
    const tile_set* font = &g->assets->tile_sets[FONT_TILE_SET];
    for (int k = 0; text[k]; k++) {
        // Where char is signed, codes from 0x80 up would be negative and miss the glyph range
        // below.
        uint8_t c = uint8_t(text[k]);
        const image_view* view;
        // Digits ignore the colour. Codes 0x80 to 0x9A pick from banks of 28 tiles: 0x80 is tile 2
        // in colour 0 and tile 30 in colour 1. Anything else, plain letters included, draws tile
        // 0.
        if (c >= '0' && c <= '9')
            view = &g->assets->digits[c - '0'].view;
        else if (c >= 0x80 && c <= 0x9A)
            view = &font->tiles[c - 126 + 28 * colour].frames[0];
        else
            view = &font->tiles[0].frames[0];
        blit_at_column(&g->screen, 2 * a + 2 + 2 * k, 16 * (b + 1), view, BLIT_OPAQUE);
    }
}

void draw_score(game_state* g) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*ld", 5, long(g->score));
    // The panels are drawn only when a value changes, so both pages must get it or the old one
    // returns at the next flip.
    for (int pass = 0; pass < 2; pass++) {
        other_page(&g->screen);
        for (int k = 0; k < 5; k++)
            if (digits[k] >= '0' && digits[k] <= '9')
                blit_at_column(&g->screen, 28 + 2 * k, 78, &g->assets->digits[digits[k] - '0'].view,
                               BLIT_OPAQUE);
    }
}

void set_lives(game_state* g, uint8_t n) {
    const sprite_frame* icon = sprite_frame_of(g->assets, LIFE_SPRITE, 1);
    for (int pass = 0; pass < 2; pass++) {
        other_page(&g->screen);
        // The life in play has no icon: n = 3 draws two, at columns 28 and 30. Nothing is erased
        // here, so a lower count needs lose_life_icon.
        for (int i = 0; i + 2 <= n; i++) blit_at_column(&g->screen, 28 + 2 * i, 156, &icon->view, BLIT_OPAQUE);
    }
    g->lives = n;
}

// Needs at least one life, as the count is unsigned. Going from 3 to 2 blanks columns 30 and 31,
// the last icon set_lives drew.
void lose_life_icon(game_state* g) {
    g->lives = uint8_t(g->lives - 1);
    int m = g->lives;
    // The last life had no icon, and the sum below would reach columns 26 and 27, left of the
    // panel.
    if (m == 0) return;
    for (int pass = 0; pass < 2; pass++) {
        other_page(&g->screen);
        fill_columns(&g->screen, 2 * m + 26, 156, 2 * m + 27, 174, BLACK);
    }
}

void refill_energy(game_state* g) {
    const sprite_frame* cell = sprite_frame_of(g->assets, ENERGY_SPRITE, 1);
    for (int pass = 0; pass < 2; pass++) {
        other_page(&g->screen);
        for (int i = 1; i <= 10; i++) {
            // Neighbouring cells sit a row apart, and the pages are opposite: on page 0 odd cells
            // are at row 119 and even ones at 118, on page 1 the reverse. The bar ripples as the
            // pages flip.
            int lift = g->screen.drawing_page - i % 2;
            blit_at_column(&g->screen, 27 + i, 118 + (lift < 0 ? -lift : lift), &cell->view,
                           BLIT_OPAQUE);
        }
    }
    g->objects[PLAYER_SLOT].energy = 10;
}

// Blanks cells from the right and stops at zero. Energy 7 less 3 blanks columns 32 to 34 and
// leaves four cells, 28 to 31.
void drain_energy(game_state* g, uint8_t n) {
    int energy = g->objects[PLAYER_SLOT].energy;
    int m = energy < n ? energy : n;
    for (int pass = 0; pass < 2; pass++) {
        other_page(&g->screen);
        fill_columns(&g->screen, energy + 28 - m, 117, energy + 27, 136, BLACK);
    }
    g->objects[PLAYER_SLOT].energy = uint8_t(energy - m);
}

// Clears the pictures only; g->carried keeps its marks.
void clear_items_panel(game_state* g) {
    for (int pass = 0; pass < 2; pass++) {
        other_page(&g->screen);
        fill_columns(&g->screen, 28, 16, 37, 56, BLACK);
    }
}

// The item number is the sprite's frame. Slots lie three across: a = 2, b = 1 draws at column 35,
// row 37 and marks carried[5].
void show_item(game_state* g, uint8_t item, int a, int b) {
    const sprite_frame* icon = sprite_frame_of(g->assets, ITEM_SPRITE, item);
    for (int pass = 0; pass < 2; pass++) {
        other_page(&g->screen);
        blit_at_column(&g->screen, 3 * a + 29, 19 * b + 18, &icon->view, BLIT_MASKED);
    }
    g->carried[a + 3 * b] = 1;
}

// Works on one page per call and leaves that page as the drawing page, so the caller makes a call
// for each. The slot counts as carried until the call for page 1.
void erase_item(game_state* g, int a, int b, uint8_t page) {
    set_drawing_page(&g->screen, page);
    fill_columns(&g->screen, 3 * a + 29, 19 * b + 18, 3 * a + 30, 19 * b + 33, BLACK);
    if (page == 1) g->carried[a + 3 * b] = 0;
}

void present_frame(game_state* g, const uint8_t* frame) {
    // Unsigned subtraction stays right when the tick count wraps: a notice set at 0xFFFFFF00 is
    // 512 ms old at tick 0x100.
    uint32_t age = host_ticks() - uint32_t(g->notice_time);
    const char* notice = nullptr;
    // A fresh notice takes precedence over PAUSED, which shows again once NOTICE_MS has passed.
    if (g->notice_text[0] && age < NOTICE_MS)
        notice = g->notice_text;
    else if (g->paused && !g->original)  // ORIGINAL's pause shows nothing
        notice = "PAUSED";
    // The timer is IMPROVED's: ORIGINAL keeps the DOS picture.
    bool timer = g->timer && !g->original;
    if (notice || timer) {
        std::memcpy(overlay, frame, PAGE_BYTES);
        if (timer) draw_run_timer(overlay, g->run.game_frames, g->run.level_frames);
        if (notice) draw_notice(overlay, notice);
        frame = overlay;
    }
    host_present(frame, &g->assets->palette);
}

void draw_run_timer(uint8_t* frame, uint32_t game_frames, uint32_t level_frames) {
    constexpr int SCALE = 2, RIGHT_EDGE = 306;
    char time[32], text[48];
    format_game_time(game_frames, time, sizeof time);
    std::snprintf(text, sizeof text, "RUN %s", time);
    draw_label_into(frame, PLAY_X, RUN_TIMER_TOP, SCALE, BLACK, text);
    format_game_time(level_frames, time, sizeof time);
    std::snprintf(text, sizeof text, "LEVEL %s", time);
    // The last character's trailing gap, one dot at SCALE, is taken off so that the text itself
    // ends at RIGHT_EDGE however long the time grows.
    int width = LABEL_ADVANCE * SCALE * int(std::strlen(text)) - SCALE;
    draw_label_into(frame, RIGHT_EDGE - width, RUN_TIMER_TOP, SCALE, BLACK, text);
}

void draw_notice(uint8_t* frame, const char* text) {
    // A letter is ten pixels and a gap of two; the gap after the last is not counted. PAUSED is 6
    // * 12 - 2 = 70 wide.
    int w = -2;
    for (const char* c = text; *c; c++) w += *c == ' ' ? 6 : 12;
    int left = (PLAY_W - w) / 2 + PLAY_X;
    // All the black goes down before any white. A dot's black block reaches one pixel around it
    // and would cut into the white of the dot beside it.
    for (int pass = 0; pass < 2; pass++) {
        int x = left;
        for (const char* c = text; *c; c++) {
            if (*c == ' ') {
                x += 6;
                continue;
            }
            if (const notice_glyph* glyph = notice_glyph_of(*c))
                for (int j = 0; j < 7; j++)
                    for (int k = 0; k < 5; k++) {
                        if (!(glyph->rows[j] & (0x10 >> k))) continue;
                        if (pass == 0)
                            paint_block(frame, x + 2 * k - 1, 23 + 2 * j, 4, BLACK);
                        else
                            paint_block(frame, x + 2 * k, 24 + 2 * j, 2, WHITE);
                    }
            x += 12;
        }
    }
}
