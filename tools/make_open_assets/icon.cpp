// The desktop icon: the hero firing the wand on the meadow, in the cast's
// outlined EGA style.
#include "icon.h"

#include "cast_kit.h"

namespace {

// The spell leaving the wand: a star of yellow round a white heart.
void draw_spark(ega_image* img, int cx, int cy) {
    draw_line(img, cx - 3, cy, cx + 3, cy, 14);
    draw_line(img, cx, cy - 3, cx, cy + 3, 14);
    plot(img, cx - 1, cy - 1, 14), plot(img, cx + 1, cy - 1, 14);
    plot(img, cx - 1, cy + 1, 14), plot(img, cx + 1, cy + 1, 14);
    fill_box(img, cx, cy, cx, cy, 15);
    plot(img, cx - 1, cy, 15), plot(img, cx + 1, cy, 15);
}

}  // namespace

ega_image draw_icon() {
    ega_image img = blank_frame(ICON_ART_SIZE / 8, ICON_ART_SIZE);
    const int last = ICON_ART_SIZE - 2;
    fill_box(&img, 1, 1, last, 21, 9);  // sky
    fill_ellipse(&img, 22, 5, 4, 1.6, 15);  // a cloud
    fill_ellipse(&img, 24, 4, 2.5, 1.6, 15);
    fill_box(&img, 1, 22, last, last, 2);  // meadow
    for (int x = 1; x <= last; x++) {
        if (x % 3 == 0) plot(&img, x, 21, 10);  // grass blades
        plot(&img, x, 22, 10);
    }
    for (int x = 3; x <= last; x += 5) plot(&img, x, 26 + (x % 3), 6);  // earth showing through
    stamp(&img, hero_firing(), 5, 3);
    draw_spark(&img, 25, 13);
    // The corners cut, so the black frame round it comes out rounded.
    for (int cx : {1, last})
        for (int cy : {1, last}) plot(&img, cx, cy, CLEAR);
    outline(&img, 0);
    return img;
}

std::vector<uint8_t> icon_rgba(const ega_image& icon, int scale) {
    int w = 8 * icon.cols, h = icon.rows;
    std::vector<uint8_t> out(size_t(w * scale) * size_t(h * scale) * 4, 0);
    for (int y = 0; y < h * scale; y++)
        for (int x = 0; x < w * scale; x++) {
            uint8_t c = icon.px[size_t(y / scale) * size_t(w) + size_t(x / scale)];
            uint8_t* p = &out[(size_t(y) * size_t(w * scale) + size_t(x)) * 4];
            if (c == CLEAR) continue;  // all four bytes stay 0
            p[0] = EGA_RGB[c][0], p[1] = EGA_RGB[c][1], p[2] = EGA_RGB[c][2], p[3] = 255;
        }
    return out;
}
