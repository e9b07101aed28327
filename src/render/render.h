// Screen pages and drawing primitives, map drawing and the scroll-in.
#pragma once

#include <cstdint>

#include "assets/assets.h"

struct game_state;

constexpr int PAGE_COUNT = 2;    // display pages the page setters accept
constexpr int COMPOSE_PAGE = 2;  // composition page of the smooth renderer
constexpr int PAGE_BYTES = 320 * 200;

constexpr int PLAY_X = 16;
constexpr int PLAY_Y = 16;
constexpr int PLAY_W = 192;
constexpr int PLAY_H = 160;

constexpr int SCROLL_IN_STEPS = 20;

struct screen {
    uint8_t pages[PAGE_COUNT + 1][PAGE_BYTES];
    uint8_t drawing_page;
    uint8_t visible_page;
};

struct clip_rect {
    int32_t x0, y0, x1, y1;  // right and bottom exclusive
};

constexpr clip_rect FULL_SCREEN = {0, 0, 320, 200};
constexpr clip_rect PLAY_AREA = {PLAY_X, PLAY_Y, PLAY_X + PLAY_W, PLAY_Y + PLAY_H};

enum blit_mode : uint8_t { BLIT_MASKED = 0, BLIT_OPAQUE = 1 };

// ---- pages and primitives --------------------------------------------------

void screen_clear(screen* s);
void set_drawing_page(screen* s, uint8_t page);
void set_visible_page(screen* s, uint8_t page);
const uint8_t* visible_frame(const screen* s);
void fill_columns(screen* s, int32_t col0, int32_t y0, int32_t col1, int32_t y1, uint8_t colour);
void fill_rect(screen* s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
void blit(screen* s, int32_t x, int32_t y, const image_view* view, blit_mode mode, clip_rect clip);
void blit_at_column(screen* s, int32_t col, int32_t y, const image_view* view, blit_mode mode);
void draw_picture(screen* s, const image_view* view);
void draw_sprite_at_column(screen* s, const sprite_frame* frame, int32_t col, int32_t y,
                           int32_t scroll_col);
void draw_sprite_at_pixel(screen* s, const sprite_frame* frame, int32_t x, int32_t y);
// Frame `frame` (from 1) of sprite `sprite`; the empty frame, which draws
// nothing, when either does not exist.
const sprite_frame* sprite_frame_of(const asset_set* set, int sprite, int frame);

// ---- the windows' icon -----------------------------------------------------

constexpr int WINDOW_ICON_SIDE = 64;

// The icon of both programs' windows, from the asset set itself so that an
// extracted folder brings its own: the player firing, scaled up whole by the
// largest factor that fits, centred, clear around it; side by side pixels as
// 0xAARRGGBB. False when the set has no such frame.
bool window_icon(const asset_set* set, uint32_t* argb, int side);

// ---- map drawing and scroll-in ---------------------------------------------

void draw_map(screen* s, const tile_set* tiles, const level_map* map, int32_t scroll_x,
              uint32_t anim);
void draw_map_at_column(screen* s, const tile_set* tiles, const level_map* map,
                        int32_t scroll_col, uint32_t anim);
void scroll_in_step(screen* s, int step);
void scroll_in(game_state* g);
