// Drawing costs of one composed frame: the map, a picture, sprites and the
// palette conversion the video host does before every present.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/host.h"
#include "render/render.h"

namespace {

// The tile and sprite views point into the pixel vectors, so a vector must not be resized once its
// views are set.
struct bench_art {
    std::unique_ptr<asset_set> set = std::make_unique<asset_set>();
    std::vector<uint8_t> tile_pixels, picture_pixels, sprite_pixels;
    std::unique_ptr<screen> s = std::make_unique<screen>();
    sprite_frame sprite = {};

    bench_art() {
        tile_set* ts = &set->tile_sets[0];
        ts->tile_count = 40;
        tile_pixels.resize(40 * 4 * 256);
        // The step of 13 does not divide the tile width of 16, so the transparent pixels shift
        // from row to row instead of forming columns.
        for (size_t i = 0; i < tile_pixels.size(); i++)
            tile_pixels[i] = i % 13 == 0 ? TRANSPARENT_INDEX : uint8_t(i % 200);
        for (int k = 0; k < 40; k++) {
            // Frame counts run 1, 2, 3, 4 and start again, so still and animated tiles mix.
            ts->tiles[k].frame_count = uint8_t(k % 4 + 1);
            // Each tile owns four frames of 256 bytes, whatever its frame count: tile 2, frame 1
            // starts at (2 * 4 + 1) * 256 = 2304.
            for (int f = 0; f < 4; f++)
                ts->tiles[k].frames[f] = {&tile_pixels[(k * 4 + f) * 256], 16, 16, 16};
        }
        level_map* map = &set->levels[0];
        map->width = 100;
        // 7 and 40 have no common factor, so any 40 cells in a row use every tile once (0, 7, 14,
        // 21, 28, 35, 2 and so on) and no index reaches the tile count.
        for (int i = 0; i < 100 * MAP_ROWS; i++) map->tiles[i] = uint8_t(i * 7 % 40);
        picture_pixels.resize(PICTURE_W * PICTURE_H);
        for (size_t i = 0; i < picture_pixels.size(); i++)
            picture_pixels[i] = i % 17 == 0 ? TRANSPARENT_INDEX : uint8_t(i % 211);
        sprite_pixels.resize(24 * 24);
        // A disc of radius 10 about (12, 12) with transparent corners: (2, 12) has squared
        // distance 100 and is kept, (1, 12) has 121 and is not.
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++)
                sprite_pixels[y * 24 + x] = (x - 12) * (x - 12) + (y - 12) * (y - 12) > 100
                                                ? TRANSPARENT_INDEX
                                                : uint8_t(x + y);
        sprite.view = {sprite_pixels.data(), 24, 24, 24};
        // The products wrap at 256: entry 100 becomes 44, 244, 188. Different factors per channel
        // let the conversion check notice swapped channels.
        for (int c = 0; c < PALETTE_SIZE; c++) {
            set->palette.rgb[c][0] = uint8_t(c * 3);
            set->palette.rgb[c][1] = uint8_t(c * 5);
            set->palette.rgb[c][2] = uint8_t(c * 7);
        }
        screen_clear(s.get());
    }
};

// The conversion rule written plainly, to check the host's faster loop against:
// a pixel becomes 0xFF000000 + red * 65536 + green * 256 + blue of its entry.
void convert_page_plain(const uint8_t* page, const palette* pal, uint32_t* out) {
    for (int i = 0; i < PAGE_BYTES; i++) {
        const uint8_t* c = pal->rgb[page[i]];
        // Each term fills its own byte, so the sum never carries: entry 1, with 3, 5 and 7, gives
        // 0xFF030507.
        out[i] = 0xFF000000u + c[0] * 65536u + c[1] * 256u + c[2];
    }
}

// Scroll 320 is exactly 20 tiles of 16 pixels, so no tile is cut at the left edge.
void BM_draw_map_whole_tile(benchmark::State& state) {
    bench_art art;
    uint32_t anim = 0;
    for (auto _ : state) {
        draw_map(art.s.get(), &art.set->tile_sets[0], &art.set->levels[0], 320, anim++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_draw_map_whole_tile);

// Scroll 327 is 7 pixels past a tile edge; the difference from the whole tile case is the price of
// cutting tiles.
void BM_draw_map_odd_pixel(benchmark::State& state) {
    bench_art art;
    uint32_t anim = 0;
    for (auto _ : state) {
        draw_map(art.s.get(), &art.set->tile_sets[0], &art.set->levels[0], 327, anim++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_draw_map_odd_pixel);

void BM_picture_opaque(benchmark::State& state) {
    bench_art art;
    image_view picture = {art.picture_pixels.data(), PICTURE_W, PICTURE_W, PICTURE_H};
    for (auto _ : state) {
        draw_picture(art.s.get(), &picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_picture_opaque);

void BM_sprites_48_masked(benchmark::State& state) {
    bench_art art;
    for (auto _ : state) {
        // The positions are fixed, with x between -10 and 189 and y between -10 and 159, so some
        // sprites hang over the top or left edge. The first sits at (-10, -10).
        for (int i = 0; i < 48; i++)
            draw_sprite_at_pixel(art.s.get(), &art.sprite, (i * 37) % 200 - 10, (i * 53) % 170 - 10);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_sprites_48_masked);

void BM_convert_page(benchmark::State& state) {
    bench_art art;
    std::vector<uint32_t> out(320 * 200), check(320 * 200);
    // 31 is odd, so every 256 pixels in a row take each value from 0 to 255 once.
    for (int i = 0; i < PAGE_BYTES; i++) art.s->pages[0][i] = uint8_t(i * 31);
    convert_page_plain(art.s->pages[0], &art.set->palette, check.data());
    for (auto _ : state) {
        convert_page_xrgb(art.s->pages[0], &art.set->palette, out.data(), 320);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Compared after the loop, outside the timing; a fast conversion with wrong pixels then
    // reports an error.
    if (out != check) state.SkipWithError("the host's conversion gives other pixels");
}
BENCHMARK(BM_convert_page);

// One IMPROVED frame: the composition page starts as a copy of the visible
// page, gets the map at a pixel scroll and 48 sprites, and is converted.
void BM_improved_frame(benchmark::State& state) {
    bench_art art;
    std::vector<uint32_t> out(320 * 200);
    screen* s = art.s.get();
    uint32_t anim = 0;
    int scroll = 1;
    for (auto _ : state) {
        std::memcpy(s->pages[COMPOSE_PAGE], s->pages[0], PAGE_BYTES);
        // Drawing is sent to the composition page and set back to 0 below, so the visible page
        // stays unchanged and each frame starts from the same picture.
        s->drawing_page = COMPOSE_PAGE;
        draw_map(s, &art.set->tile_sets[0], &art.set->levels[0], scroll, anim++);
        for (int i = 0; i < 48; i++)
            draw_sprite_at_pixel(s, &art.sprite, (i * 37 + scroll) % 200 - 10, (i * 53) % 170 - 10);
        s->drawing_page = 0;
        convert_page_xrgb(s->pages[COMPOSE_PAGE], &art.set->palette, out.data(), 320);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        // Steps through 1, 3, 5 up to 1399 and back to 1. An odd scroll is never a multiple of 16,
        // so every frame pays for cut tiles, and it stays inside the map's 1600 pixels.
        scroll = (scroll + 2) % 1400 | 1;
    }
}
BENCHMARK(BM_improved_frame);

}  // namespace
