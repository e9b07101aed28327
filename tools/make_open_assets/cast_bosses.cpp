// The bosses and their parts.
#include "cast_kit.h"

namespace {
std::vector<ega_image> blobs(int n, int cols, int rows, uint8_t c) {
    std::vector<ega_image> v;
    for (int i = 0; i < n; i++) {
        ega_image img = blank_frame(cols, rows);
        fill_ellipse(&img, cols * 4.0, rows / 2.0, cols * 4.0 - 1, rows / 2.0 - 1, c);
        outline(&img, 0);
        v.push_back(img);
    }
    return v;
}
}  // namespace

void draw_boss_sprites(rsc_art* art) {
    art->sprites[22] = blobs(5, 4, 32, 2);
    art->sprites[23] = blobs(4, 2, 16, 2);
    art->sprites[24] = blobs(7, 4, 32, 5);
    art->sprites[25] = blobs(1, 4, 16, 8);
    art->sprites[26] = blobs(9, 6, 44, 4);
    art->sprites[27] = blobs(7, 4, 28, 6);
    art->sprites[30] = blobs(5, 2, 8, 12);
}
