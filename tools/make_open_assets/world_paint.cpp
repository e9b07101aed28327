// Painting helpers for the world's tiles and pictures.
#include "world_paint.h"

#include <cstdlib>

namespace world_paint {

// Image width is counted in columns of eight pixels, so two columns give the 16 pixels of a tile.
ega_image tile_of(uint8_t colour) { return make_ega_image(2, 16, colour); }

int width_of(const ega_image& img) { return img.cols * 8; }

uint8_t get(const ega_image& img, int x, int y) {
    // The 0 returned outside the image is the same value as black, so a caller that must tell them
    // apart has to check the bounds itself, as outline does.
    if (x < 0 || y < 0 || x >= width_of(img) || y >= img.rows) return 0;
    return img.px[static_cast<size_t>(y * width_of(img) + x)];
}

void put(ega_image* img, int x, int y, uint8_t colour) {
    // Clipping here lets the shapes and stamps hang over an edge without checks of their own.
    if (colour > 15 || x < 0 || y < 0 || x >= width_of(*img) || y >= img->rows) return;
    img->px[static_cast<size_t>(y * width_of(*img) + x)] = colour;
}

void fill(ega_image* img, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) put(img, x, y, colour);
}

void dither(ega_image* img, int x0, int y0, int x1, int y1, uint8_t a, uint8_t b) {
    // The parity comes from image coordinates, not from the rectangle's corner, so neighbouring
    // dithers join without a seam.
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) put(img, x, y, ((x + y) & 1) ? b : a);
}

void line(ega_image* img, int x0, int y0, int x1, int y1, uint8_t colour) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is held negative, so err balances both axes. From (0,0) to (2,1) it starts at 1, and the
    // pixels are (0,0), (1,1), (2,1).
    int err = dx + dy;
    for (;;) {
        put(img, x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use this one value, so a single pass can step in x and y together and make a
        // diagonal move.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void disc(ega_image* img, int cx, int cy, int r, uint8_t colour) { ellipse(img, cx, cy, r, r, colour); }

void ellipse(ega_image* img, int cx, int cy, int rx, int ry, uint8_t colour) {
    // The extra rx * ry rounds the rim outwards: with both radii 2 the limit is 20 instead of 16,
    // so the offset (2,1), which scores 20, is painted.
    for (int y = -ry; y <= ry; y++)
        for (int x = -rx; x <= rx; x++)
            if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry + (rx * ry))
                put(img, cx + x, cy + y, colour);
}

static int digit_colour(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void stamp(ega_image* img, int x, int y, const char* const* rows, int count) {
    for (int r = 0; r < count; r++)
        for (int i = 0; rows[r][i]; i++) {
            int c = digit_colour(rows[r][i]);
            if (c >= 0) put(img, x + i, y + r, static_cast<uint8_t>(c));
        }
}

void stamp_mirrored(ega_image* img, int x, int y, const char* const* rows, int count) {
    for (int r = 0; r < count; r++) {
        int n = 0;
        while (rows[r][n]) n++;
        for (int i = 0; i < n; i++) {
            int c = digit_colour(rows[r][i]);
            // Each row flips about its own length, so rows of unequal length lose their common
            // left edge. In "12." the 1 lands at x + 2 and the 2 at x + 1.
            if (c >= 0) put(img, x + n - 1 - i, y + r, static_cast<uint8_t>(c));
        }
    }
}

void recolour(ega_image* img, uint8_t from, uint8_t to) {
    for (uint8_t& p : img->px)
        if (p == from) p = to;
}

void outline(ega_image* img, uint8_t bg, uint8_t colour) {
    ega_image copy = *img;
    int w = width_of(*img);
    for (int y = 0; y < img->rows; y++)
        for (int x = 0; x < w; x++) {
            if (get(copy, x, y) != bg) continue;
            bool touch = false;
            for (int d = 0; d < 4; d++) {
                // The four steps are right, left, down and up; a pixel that touches the shape only
                // diagonally stays bg.
                int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                // Without this check, get's 0 beyond the edge would pass for a black shape when bg
                // is another colour.
                if (nx < 0 || ny < 0 || nx >= w || ny >= img->rows) continue;
                uint8_t n = get(copy, nx, ny);
                // Pixels already in the outline colour don't count, so a second call doesn't
                // thicken the line.
                if (n != bg && n != colour) touch = true;
            }
            if (touch) put(img, x, y, colour);
        }
}

uint32_t hash(int x, int y, int seed) {
    // The unsigned casts make negative coordinates and overflow wrap in a defined way.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void blit(ega_image* dst, const ega_image& src, int x, int y, int skip) {
    for (int j = 0; j < src.rows; j++)
        for (int i = 0; i < width_of(src); i++) {
            uint8_t p = get(src, i, j);
            // skip is an int, so a value such as -1 matches no pixel and leaves nothing out.
            if (p != skip) put(dst, x + i, y + j, p);
        }
}

}  // namespace world_paint
