// Hand-made asset sets for the drawing, panel and viewer tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "assets/assets.h"

struct test_art {
    std::unique_ptr<asset_set> set = std::make_unique<asset_set>();
    std::vector<std::unique_ptr<uint8_t[]>> store;
};

inline image_view add_image(test_art* art, int w, int h,
                            const std::function<uint8_t(int x, int y)>& pixel) {
    art->store.push_back(std::make_unique<uint8_t[]>(size_t(w) * h + 1));
    uint8_t* px = art->store.back().get();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px[y * w + x] = pixel(x, y);
    return image_view{px, w, w, h};
}

// Every pixel of every tile frame tells its tile, frame and place; some are
// transparent, which an opaque blit draws as 0.
inline uint8_t tile_pixel(int tile, int frame, int x, int y) {
    if ((3 * x + 5 * y + tile) % 11 == 0) return TRANSPARENT_INDEX;
    return uint8_t(1 + (x + 16 * y + 37 * tile + 101 * frame) % 250);
}

// Tile k has k mod 4 + 1 frames and draws the pattern of tile k + pattern.
inline void add_tile_set(test_art* art, int set_index, int tile_count, int pattern = 0) {
    tile_set* ts = &art->set->tile_sets[set_index];
    ts->tile_count = tile_count;
    for (int k = 0; k < tile_count; k++) {
        tile* t = &ts->tiles[k];
        t->frame_count = uint8_t(k % 4 + 1);
        for (int f = 0; f < t->frame_count; f++)
            t->frames[f] = add_image(art, TILE_SIZE, TILE_SIZE,
                                     [=](int x, int y) { return tile_pixel(k + pattern, f, x, y); });
    }
}

inline void fill_level(level_map* map, int width, int tile_count, int salt) {
    map->width = width;
    for (int c = 0; c < width; c++)
        for (int r = 0; r < MAP_ROWS; r++)
            map->tiles[c * MAP_ROWS + r] = uint8_t((3 * c + 7 * r + salt) % tile_count);
}

// What a map drawn at scroll_x with counter anim shows at play-area pixel (px, py).
inline uint8_t expected_map_pixel(const level_map* map, int scroll_x, uint32_t anim, int px, int py,
                                  int pattern = 0) {
    int lx = scroll_x + px, col = lx / TILE_SIZE, row = py / TILE_SIZE;
    int k = map->tiles[col * MAP_ROWS + row];
    int frames = k % 4 + 1;
    uint8_t v = tile_pixel(k + pattern, int(anim % uint32_t(frames)), lx % TILE_SIZE, py % TILE_SIZE);
    return v == TRANSPARENT_INDEX ? 0 : v;
}
