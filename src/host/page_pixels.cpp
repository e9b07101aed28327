// Pages turned into pixels through the palette; shared by the desktop's window
// and the browser's canvas, so it names no SDL type.
#include "assets/assets.h"
#include "host/host.h"

void convert_page_xrgb(const uint8_t* page, const palette* pal, uint32_t* out, int pitch_pixels) {
    uint32_t colour[PALETTE_SIZE];
    for (int i = 0; i < PALETTE_SIZE; i++)
        colour[i] = 0xFF000000u + pal->rgb[i][0] * 65536u + pal->rgb[i][1] * 256u + pal->rgb[i][2];
    for (int y = 0; y < SCREEN_H; y++) {
        const uint8_t* src = page + y * SCREEN_W;
        uint32_t* dst = out + (size_t)y * (size_t)pitch_pixels;
        for (int x = 0; x < SCREEN_W; x++) dst[x] = colour[src[x]];
    }
}
