// The creatures and fixtures of the levels.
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

void draw_creature_sprites(rsc_art* art) {
    art->sprites[2] = blobs(8, 2, 14, 9);
    art->sprites[3] = blobs(8, 3, 12, 1);
    art->sprites[6] = blobs(3, 2, 16, 12);
    art->sprites[7] = blobs(8, 2, 18, 4);
    art->sprites[8] = blobs(4, 2, 12, 8);
    art->sprites[9] = blobs(4, 2, 14, 2);
    art->sprites[10] = blobs(6, 3, 16, 3);
    art->sprites[11] = blobs(1, 1, 10, 8);
    art->sprites[12] = blobs(8, 3, 14, 6);
    art->sprites[13] = {blobs(1, 2, 16, 7)[0], blobs(1, 2, 32, 7)[0], blobs(1, 2, 48, 7)[0], blobs(1, 2, 32, 7)[0]};
    art->sprites[14] = blobs(8, 2, 20, 5);
    art->sprites[15] = blobs(6, 2, 16, 6);
    art->sprites[18] = blobs(5, 2, 16, 8);
    art->sprites[19] = blobs(4, 2, 16, 11);
    art->sprites[20] = blobs(1, 1, 8, 10);
    art->sprites[21] = blobs(2, 2, 16, 12);
    art->sprites[28] = blobs(4, 2, 16, 6);
    art->sprites[29] = blobs(11, 3, 20, 13);
}
