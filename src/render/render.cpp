// Screen pages, fills, clipped blits, map drawing and the scroll-in's steps.
#include "render/render.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/check.h"
#include "game/clock.h"
#include "game/game.h"

namespace {

// Pages are packed with no padding between rows, so pixel (x, y) is at y * ROW + x.
constexpr int ROW = 320;

// The drawing primitives find their target through this, so compose_frame can redirect them all to
// the composition page just by changing drawing_page.
uint8_t* drawing(screen* s) { return s->pages[s->drawing_page]; }

// Eight pixels at a time: a byte of the result is 0xFF where the source byte
// is 255 (transparent), else 0. Exact for every byte, no carries between them.
inline uint64_t transparent_mask(uint64_t v) {
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    uint64_t t = ~v;  // transparent bytes become 0
    // The low seven bits plus 0x7F reach bit 7 unless they are all zero, and the OR adds the
    // byte's own bit 7. So source 0xFE gives t = 0x01, sum 0x80, marked nonzero; source 0xFF gives
    // t = 0, sum 0x7F, left unmarked.
    uint64_t nonzero = ((t & low7) + low7) | t;
    uint64_t zero_bits = ~nonzero & 0x8080808080808080ULL;
    // Each marked byte becomes 0x01, and the product spreads it to 0xFF without reaching its
    // neighbour.
    return (zero_bits >> 7) * 0xFF;
}

// The rows below give the same bytes as the plain rule: 16 pixels at a time
// where the processor has 16-byte compares, then 8 at a time, then singly.
inline void copy_row_opaque(uint8_t* dst, const uint8_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i clear = _mm_set1_epi8(char(0xFF));
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i m = _mm_cmpeq_epi8(v, clear);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_andnot_si128(m, v));
    }
#endif
    // Goes on from where the wider loop stopped: a row of 30 takes one step of 16, one of 8 and
    // six single pixels.
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        // memcpy lets the row start at any address, where a cast pointer would need alignment.
        std::memcpy(&v, src + i, 8);
        v &= ~transparent_mask(v);
        std::memcpy(dst + i, &v, 8);
    }
    for (; i < n; i++) dst[i] = src[i] == TRANSPARENT_INDEX ? 0 : src[i];
}

// Unlike the opaque copy, which writes 0 for a transparent pixel, this one leaves the destination
// pixel as it was.
inline void copy_row_masked(uint8_t* dst, const uint8_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i clear = _mm_set1_epi8(char(0xFF));
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i m = _mm_cmpeq_epi8(v, clear);
        // One bit per byte: 0xFFFF means all 16 pixels are transparent, so the destination is
        // neither read nor written.
        if (_mm_movemask_epi8(m) == 0xFFFF) continue;
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        __m128i keep = _mm_and_si128(m, _mm_loadu_si128(d));
        _mm_storeu_si128(d, _mm_or_si128(_mm_andnot_si128(m, v), keep));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t v, d;
        std::memcpy(&v, src + i, 8);
        uint64_t m = transparent_mask(v);
        if (m == ~0ULL) continue;
        std::memcpy(&d, dst + i, 8);
        d = (v & ~m) | (d & m);
        std::memcpy(dst + i, &d, 8);
    }
    for (; i < n; i++)
        if (src[i] != TRANSPARENT_INDEX) dst[i] = src[i];
}

// Takes exclusive right and bottom edges already clipped to the page; the callers do the clipping.
void fill_box(screen* s, int32_t left, int32_t top, int32_t right, int32_t bottom,
              uint8_t colour) {
    // A negative width would turn into a huge unsigned length in memset.
    if (left >= right || top >= bottom) return;
    uint8_t* page = drawing(s);
    for (int32_t y = top; y < bottom; y++) std::memset(page + y * ROW + left, colour, right - left);
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }

// Zero width and height make blit return before it touches the null pixel pointer.
const sprite_frame EMPTY_FRAME = {};

}  // namespace

// ---- pages and primitives --------------------------------------------------

void screen_clear(screen* s) { std::memset(s, 0, sizeof *s); }

// COMPOSE_PAGE fails this check; compose_frame sets drawing_page directly and puts the old value
// back afterwards.
void set_drawing_page(screen* s, uint8_t page) {
    CHECK(page < PAGE_COUNT);
    s->drawing_page = page;
}

void set_visible_page(screen* s, uint8_t page) {
    CHECK(page < PAGE_COUNT);
    s->visible_page = page;
}

// Points into the screen itself, so later drawing on that page shows through the pointer.
const uint8_t* visible_frame(const screen* s) { return s->pages[s->visible_page]; }

// Columns are 8 pixels wide, and col1 and y1 are inclusive: columns 2 to 25 cover x 16 up to but
// not including 208, the width of the play area.
void fill_columns(screen* s, int32_t col0, int32_t y0, int32_t col1, int32_t y1, uint8_t colour) {
    // Products in 64 bits: a column far off screen clips instead of overflowing.
    int64_t left = 8 * int64_t(col0), right = 8 * int64_t(col1) + 8;
    if (left >= right || left >= ROW) return;
    fill_box(s, left > 0 ? int32_t(left) : 0, max32(y0, 0), right < ROW ? int32_t(right) : ROW,
             y1 < 199 ? y1 + 1 : 200, colour);
}

void fill_rect(screen* s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    // The inclusive edges are compared before 1 is added, so the largest coordinate cannot
    // overflow.
    fill_box(s, max32(x0, 0), max32(y0, 0), x1 < 319 ? x1 + 1 : 320, y1 < 199 ? y1 + 1 : 200,
             colour);
}

// Clips to `clip` alone, which must therefore lie within the page.
void blit(screen* s, int32_t x, int32_t y, const image_view* view, blit_mode mode, clip_rect clip) {
    // Right and bottom in 64 bits, so a position near the limit cannot overflow.
    int64_t right64 = int64_t(x) + view->w, bottom64 = int64_t(y) + view->h;
    int32_t left = max32(x, clip.x0), top = max32(y, clip.y0);
    int32_t right = right64 < clip.x1 ? int32_t(right64) : clip.x1;
    int32_t bottom = bottom64 < clip.y1 ? int32_t(bottom64) : clip.y1;
    // Also catches a view of zero size, since left is at least x and right at most x + w.
    if (top >= bottom || left >= right) return;
    uint8_t* page = drawing(s);
    int n = right - left;
#if defined(__SSE2__)
    // Whole tile rows, the bulk of every map: one compare per row.
    if (mode == BLIT_OPAQUE && n == 16) {
        const __m128i clear = _mm_set1_epi8(char(0xFF));
        const uint8_t* src = view->pixels + ptrdiff_t(top - y) * view->stride + (left - x);
        uint8_t* dst = page + top * ROW + left;
        for (int32_t r = top; r < bottom; r++, src += view->stride, dst += ROW) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                             _mm_andnot_si128(_mm_cmpeq_epi8(v, clear), v));
        }
        return;
    }
#endif
    for (int32_t r = top; r < bottom; r++) {
        // Skips the part cut off at the top and left: a view at x = 10 clipped at 16 starts
        // reading at its pixel 6.
        const uint8_t* src = view->pixels + ptrdiff_t(r - y) * view->stride + (left - x);
        uint8_t* dst = page + r * ROW + left;
        if (mode == BLIT_OPAQUE)
            copy_row_opaque(dst, src, n);
        else
            copy_row_masked(dst, src, n);
    }
}

void blit_at_column(screen* s, int32_t col, int32_t y, const image_view* view, blit_mode mode) {
    blit(s, 8 * col, y, view, mode, FULL_SCREEN);
}

void draw_picture(screen* s, const image_view* view) {
    blit(s, PLAY_X, PLAY_Y, view, BLIT_OPAQUE, PLAY_AREA);
}

// Both columns count 8 pixels: with dx 0, col 5 under scroll_col 2 lands at 8 * 3 + 16 = 40.
void draw_sprite_at_column(screen* s, const sprite_frame* frame, int32_t col, int32_t y,
                           int32_t scroll_col) {
    blit(s, frame->dx + 8 * (col - scroll_col) + PLAY_X, frame->dy + y + PLAY_Y, &frame->view,
         BLIT_MASKED, PLAY_AREA);
}

// x is relative to the play area with the scroll already taken off, as compose_frame does.
void draw_sprite_at_pixel(screen* s, const sprite_frame* frame, int32_t x, int32_t y) {
    blit(s, frame->dx + x + PLAY_X, frame->dy + y + PLAY_Y, &frame->view, BLIT_MASKED, PLAY_AREA);
}

const sprite_frame* sprite_frame_of(const asset_set* set, int sprite, int frame) {
    if (sprite < 0 || sprite >= SPRITE_COUNT) return &EMPTY_FRAME;
    const ::sprite* sp = &set->sprites[sprite];
    if (frame < 1 || frame > sp->frame_count) return &EMPTY_FRAME;
    // Frame numbers start at 1, the array at 0.
    return &sp->frames[frame - 1];
}

// ---- the windows' icon -----------------------------------------------------

bool window_icon(const asset_set* set, uint32_t* argb, int side) {
    constexpr int PLAYER_SPRITE = 1, FIRING_FRAME = 9;
    const image_view* v = &sprite_frame_of(set, PLAYER_SPRITE, FIRING_FRAME)->view;
    if (!v->pixels || v->w <= 0 || v->h <= 0) return false;
    // Integer division keeps the pixels square; a frame larger than the icon gives 0 and is
    // refused.
    int scale = side / (v->w > v->h ? v->w : v->h);
    if (scale < 1) return false;
    int x0 = (side - scale * v->w) / 2, y0 = (side - scale * v->h) / 2;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            int sx = (x - x0) / scale, sy = (y - y0) / scale;
            uint32_t c = 0;
            // The tests on x and y are needed because division truncates towards zero: just left
            // of x0, sx would still be 0 and repeat the first column.
            if (x >= x0 && y >= y0 && sx < v->w && sy < v->h) {
                uint8_t i = v->pixels[sy * v->stride + sx];
                const uint8_t* rgb = set->palette.rgb[i];
                if (i != TRANSPARENT_INDEX)
                    c = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
            }
            argb[y * side + x] = c;
        }
    return true;
}

// ---- map drawing and scroll-in ---------------------------------------------

void draw_map(screen* s, const tile_set* tiles, const level_map* map, int32_t scroll_x,
              uint32_t anim) {
    // At the right limit fine is 0, so the extra column below is not drawn and no read passes the
    // map's last column.
    CHECK(scroll_x >= 0 && scroll_x <= (map->width - MIN_MAP_COLS) * TILE_SIZE);
    int32_t first = scroll_x / TILE_SIZE, fine = scroll_x % TILE_SIZE;
    // A scroll inside a tile shows part of a tile at both edges, which takes one more column;
    // PLAY_AREA crops both.
    int32_t columns = fine ? MIN_MAP_COLS + 1 : MIN_MAP_COLS;
    for (int32_t i = 0; i < columns; i++) {
        // The map is stored column by column, MAP_ROWS tiles each.
        const uint8_t* column = &map->tiles[(first + i) * MAP_ROWS];
        for (int32_t r = 0; r < MAP_ROWS; r++) {
            const tile* t = &tiles->tiles[column[r]];
            blit(s, PLAY_X + TILE_SIZE * i - fine, PLAY_Y + TILE_SIZE * r,
                 &t->frames[anim % t->frame_count], BLIT_OPAQUE, PLAY_AREA);
        }
    }
}

void draw_map_at_column(screen* s, const tile_set* tiles, const level_map* map,
                        int32_t scroll_col, uint32_t anim) {
    draw_map(s, tiles, map, 8 * scroll_col, anim);
}

// Works on pages 0 and 1 whatever the drawing and visible pages are. Steps must run in order from
// 0, as each builds on the rows the last one moved.
void scroll_in_step(screen* s, int step) {
    CHECK(step >= 0 && step < SCROLL_IN_STEPS);
    uint8_t* front = s->pages[0];
    const uint8_t* back = s->pages[1];
    // Runs from the bottom up, so each row is copied down before it is overwritten itself.
    for (int y = PLAY_Y + PLAY_H - 1; y >= PLAY_Y + 8; y--)
        std::memcpy(front + y * ROW + PLAY_X, front + (y - 8) * ROW + PLAY_X, PLAY_W);
    // The new picture enters bottom strip first: step 0 takes rows 168 to 175, step 19 rows 16 to
    // 23. After 20 strips of 8 the 160 rows of page 0's play area match page 1.
    int from = PLAY_Y + PLAY_H - 8 - 8 * step;
    for (int k = 0; k < 8; k++)
        std::memcpy(front + (PLAY_Y + k) * ROW + PLAY_X, back + (from + k) * ROW + PLAY_X, PLAY_W);
}

// The new picture stands in page 1 and page 0 is visible; redraw tells the
// running world frame not to glide across the change.
void scroll_in(game_state* g) {
    constexpr uint32_t SCROLL_IN_DELAY_MS = 15;
    g->redraw = 1;
    for (int step = 0; step < SCROLL_IN_STEPS; step++) {
        scroll_in_step(&g->screen, step);
        delay_ms(g, SCROLL_IN_DELAY_MS);
    }
}
