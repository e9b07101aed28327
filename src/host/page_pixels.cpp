// Pages turned into pixels through the palette; shared by the desktop's window
// and the browser's canvas, so it names no SDL type.
#include <cstring>

#include "assets/assets.h"
#include "host/host.h"

void convert_rows_xrgb(const uint8_t* rows, const palette* pal, uint32_t* out, int pitch_pixels, int count) {
    uint32_t colour[PALETTE_SIZE];
    for (int i = 0; i < PALETTE_SIZE; i++)
        colour[i] = 0xFF000000u + pal->rgb[i][0] * 65536u + pal->rgb[i][1] * 256u + pal->rgb[i][2];
    for (int y = 0; y < count; y++) {
        const uint8_t* src = rows + y * SCREEN_W;
        uint32_t* dst = out + (size_t)y * (size_t)pitch_pixels;
        for (int x = 0; x < SCREEN_W; x++) dst[x] = colour[src[x]];
    }
}

void convert_page_xrgb(const uint8_t* page, const palette* pal, uint32_t* out, int pitch_pixels) {
    convert_rows_xrgb(page, pal, out, pitch_pixels, SCREEN_H);
}

void changed_rows(const uint8_t* page, const uint8_t* before, int* top, int* end) {
    auto same = [&](int y) { return std::memcmp(page + y * SCREEN_W, before + y * SCREEN_W, SCREEN_W) == 0; };
    int t = 0, e = SCREEN_H;
    while (t < e && same(t)) t++;
    while (e > t && same(e - 1)) e--;
    *top = t, *end = e;
}
