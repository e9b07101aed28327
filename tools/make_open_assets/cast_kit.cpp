// Drawing kit of the cast: frames from text, mirroring, recolouring and shapes.
#include "cast_kit.h"

#include <cmath>
#include <cstring>

#include "base/check.h"

namespace {

// Maps the art's notation to a colour index: '7' gives 7 and 'e' gives 14. Only lower case counts,
// so an 'E' or a stray space fails the CHECK instead of becoming a colour.
uint8_t colour_of(char ch) {
    if (ch == '.') return CLEAR;
    if (ch >= '0' && ch <= '9') return static_cast<uint8_t>(ch - '0');
    CHECK(ch >= 'a' && ch <= 'f');
    return static_cast<uint8_t>(ch - 'a' + 10);
}

int width_of(const ega_image& img) { return 8 * img.cols; }

// A small fixed scatter, so that every build draws the same sparks.
uint32_t scatter(uint32_t n) {
    // Unsigned arithmetic wraps, so the same n gives the same value on every platform; an n of 0
    // stays 0.
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    return n;
}

}  // namespace

ega_image frame_from_text(int cols, int rows, std::initializer_list<const char*> lines) {
    CHECK(static_cast<int>(lines.size()) == rows);
    ega_image img = blank_frame(cols, rows);
    int y = 0;
    for (const char* line : lines) {
        // The width is checked before the loop reads the line. plot clips silently, so a line too
        // long would otherwise lose pixels unnoticed.
        CHECK(static_cast<int>(std::strlen(line)) == 8 * cols);
        for (int x = 0; x < 8 * cols; x++) plot(&img, x, y, colour_of(line[x]));
        y++;
    }
    return img;
}

ega_image blank_frame(int cols, int rows) { return make_ega_image(cols, rows, CLEAR); }

uint8_t pixel_at(const ega_image& img, int x, int y) {
    // Outside counts as clear, which lets outline and dying_frame look at all four neighbours of a
    // border pixel without range tests of their own.
    if (x < 0 || y < 0 || x >= width_of(img) || y >= img.rows) return CLEAR;
    return img.px[static_cast<size_t>(y * width_of(img) + x)];
}

void plot(ega_image* img, int x, int y, uint8_t c) {
    if (x < 0 || y < 0 || x >= width_of(*img) || y >= img->rows) return;
    img->px[static_cast<size_t>(y * width_of(*img) + x)] = c;
}

ega_image mirrored(const ega_image& img) {
    ega_image out = blank_frame(img.cols, img.rows);
    int w = width_of(img);
    for (int y = 0; y < img.rows; y++)
        for (int x = 0; x < w; x++) plot(&out, w - 1 - x, y, pixel_at(img, x, y));
    return out;
}

ega_image flipped(const ega_image& img) {
    ega_image out = blank_frame(img.cols, img.rows);
    for (int y = 0; y < img.rows; y++)
        for (int x = 0; x < width_of(img); x++) plot(&out, x, img.rows - 1 - y, pixel_at(img, x, y));
    return out;
}

ega_image recoloured(const ega_image& img, std::initializer_list<std::pair<int, int>> map) {
    uint8_t to[256];
    for (int c = 0; c < 256; c++) to[c] = static_cast<uint8_t>(c);
    // The lookup goes by the old colour, so {1, 2}, {2, 1} swaps two colours rather than chaining
    // them. A repeated `from` takes its last entry, and each must lie in 0 to 255 to index the
    // table.
    for (const auto& [from, into] : map) to[from] = static_cast<uint8_t>(into);
    ega_image out = img;
    for (uint8_t& p : out.px) p = to[p];
    return out;
}

ega_image shifted(const ega_image& img, int dx, int dy) {
    return resized(img, img.cols, img.rows, dx, dy);
}

ega_image resized(const ega_image& img, int cols, int rows, int x, int y) {
    ega_image out = blank_frame(cols, rows);
    stamp(&out, img, x, y);
    return out;
}

void stamp(ega_image* dst, const ega_image& src, int x, int y) {
    for (int sy = 0; sy < src.rows; sy++)
        for (int sx = 0; sx < width_of(src); sx++) {
            uint8_t p = pixel_at(src, sx, sy);
            if (p != CLEAR) plot(dst, x + sx, y + sy, p);
        }
}

void fill_box(ega_image* img, int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) plot(img, x, y, c);
}

void fill_disc(ega_image* img, double cx, double cy, double r, uint8_t c) {
    fill_ellipse(img, cx, cy, r, r, c);
}

void fill_ellipse(ega_image* img, double cx, double cy, double rx, double ry, uint8_t c) {
    for (int y = 0; y < img->rows; y++)
        for (int x = 0; x < width_of(*img); x++) {
            // Distance is measured from the pixel's middle, so a whole-number centre falls between
            // pixels: cx = 8 with rx = 1 reaches columns 7 and 8 alike. Neither radius may be 0.
            double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) plot(img, x, y, c);
        }
}

void draw_line(ega_image* img, int x0, int y0, int x1, int y1, uint8_t c) {
    // Bresenham's line for all directions: dy is kept negative and err decides which axis steps
    // next, both at once on a diagonal. The pixel is drawn before the end test, so both ends are
    // included and a line of no length gives one pixel.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(img, x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void fill_triangle(ega_image* img, double x0, double y0, double x1, double y1, double x2,
                   double y2, uint8_t c) {
    for (int y = 0; y < img->rows; y++)
        for (int x = 0; x < width_of(*img); x++) {
            double px = x + 0.5, py = y + 0.5;
            double d0 = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
            double d1 = (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
            double d2 = (x0 - x2) * (py - y2) - (y0 - y2) * (px - x2);
            // The cross products tell on which side of each edge the pixel's middle lies. It is
            // inside when no two signs differ, so the corners may come in either turning order,
            // and a point on an edge counts as inside.
            bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
            if (!(neg && pos)) plot(img, x, y, c);
        }
}

// Pixels already of colour c do not count as drawn here, so a part that carries its own black
// outline does not grow a second one when the whole figure is outlined again.
void outline(ega_image* img, uint8_t c) {
    ega_image src = *img;
    for (int y = 0; y < img->rows; y++)
        for (int x = 0; x < width_of(*img); x++) {
            if (pixel_at(src, x, y) != CLEAR) continue;
            bool beside = false;
            const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
            for (int k = 0; k < 4; k++) {
                uint8_t p = pixel_at(src, x + nx[k], y + ny[k]);
                if (p != CLEAR && p != c) beside = true;
            }
            if (beside) plot(img, x, y, c);
        }
}

ega_image dying_frame(const ega_image& base, int step, int steps) {
    int w = width_of(base), h = base.rows;
    ega_image out = blank_frame(base.cols, base.rows);
    if (step == 0) {
        // The hit flash: white and yellow inside, the creature's own colours
        // kept along its edge so that each colouring flashes in its own.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t p = pixel_at(base, x, y);
                if (p == CLEAR || p == 0) {
                    plot(&out, x, y, p);
                    continue;
                }
                bool edge = false;
                const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
                for (int k = 0; k < 4; k++) {
                    uint8_t q = pixel_at(base, x + nx[k], y + ny[k]);
                    if (q == CLEAR || q == 0) edge = true;
                }
                plot(&out, x, y, edge ? p : ((x + y) % 3 == 0 ? 14 : 15));
            }
        return out;
    }
    // Later steps: the body breaks into 2 by 2 chips that fly outward from
    // the centre and thin out.
    double cx = w / 2.0, cy = h / 2.0;
    double t = static_cast<double>(step) / steps;  // 0 < t < 1
    double spread = 1.0 + 1.6 * t;
    for (int by = 0; by < h; by += 2)
        for (int bx = 0; bx < w; bx += 2) {
            uint8_t p = CLEAR;
            // The chip takes the first of its four pixels that is neither clear nor black; a block
            // without one gives no chip.
            for (int k = 0; k < 4 && (p == CLEAR || p == 0); k++) p = pixel_at(base, bx + k % 2, by + k / 2);
            if (p == CLEAR || p == 0) continue;
            uint32_t r = scatter(static_cast<uint32_t>(by * 97 + bx * 13 + 7));
            // Chips are dropped at about 30 + 60t percent: 45 at step 1 of 4, 75 at step 3. The
            // hash depends on the block alone, so a chip once gone stays gone in later steps.
            if ((r % 100) < static_cast<uint32_t>(30 + 60 * t)) continue;
            // The block's middle, bx + 1, moves away from the centre: with w = 16 and t = 0.25 the
            // spread is 1.4, and the chip from bx = 12 lands at 8 + 5 * 1.4 - 1 = 14.
            int nx = static_cast<int>(std::lround(cx + (bx + 1 - cx) * spread)) - 1;
            int ny = static_cast<int>(std::lround(cy + (by + 1 - cy) * spread)) - 1;
            uint8_t c = p;
            if (r % 7 == 0) c = 14;
            if (r % 11 == 0) c = 15;
            fill_box(&out, nx, ny, nx + 1, ny + 1, c);
            if (t < 0.5) plot(&out, nx + 1, ny + 1, 0);
        }
    // A ring of sparks that widens with the steps.
    double radius = (0.25 + 0.7 * t) * (w < h ? w : h) / 2.0 + 1.0;
    for (int k = 0; k < 12; k++) {
        // Twelve sparks 30 degrees apart; the ring turns 0.4 radians further each step and is
        // stretched 1.4 times along the longer side of an oblong frame.
        double a = k * 3.14159265 / 6.0 + step * 0.4;
        int sx = static_cast<int>(std::lround(cx + std::cos(a) * radius * (w > h ? 1.4 : 1.0)));
        int sy = static_cast<int>(std::lround(cy + std::sin(a) * radius * (h > w ? 1.4 : 1.0)));
        uint8_t c = step % 2 ? 14 : 12;
        plot(&out, sx, sy, c);
        if (t < 0.6) {
            plot(&out, sx + 1, sy, 15);
            plot(&out, sx, sy + 1, c);
        }
    }
    // Something always stays visible, however thin the burst.
    plot(&out, static_cast<int>(cx), static_cast<int>(cy), 15);
    return out;
}
