// Checks a window dump (XWD) of the level viewer: a letterboxed 4:3 picture,
// the playfield frame in place, and the play area showing the level's map
// scrolled to the right, as drawn offline from the same assets folder. Given
// a screenshot (PNG) instead, it checks the same of the 320 by 200 frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "assets/png_codec.h"
#include "render/render.h"
#include "render/text.h"

namespace {

struct rgb {
    uint8_t r, g, b;
};

// What both readers produce: w * h colours, row-major, without padding or alpha, so the checks
// need not know which kind of file they came from.
struct dump {
    int w = 0, h = 0;
    std::vector<rgb> px;
};

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Counts the zero bits below the mask's lowest set bit: 0xFF0000 gives 16. An empty mask gives 0
// and does not loop for ever.
int shift_of(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, s++;
    return s;
}

// ZPixmap dumps of 24 or 32 bits a pixel, in either byte order; the header and
// the colour map are always most significant byte first.
bool read_xwd(const char* path, dump* d, char* why, size_t size) {
    FILE* f = std::fopen(path, "rb");
    // The comma writes the reason into why and then makes the returned value false. The other
    // early returns here and in read_png work the same way.
    if (!f) return std::snprintf(why, size, "cannot open %s", path), false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    // The 25 header fields of 4 bytes read below need these 100 bytes.
    if (bytes.size() < 100) return std::snprintf(why, size, "%s is too short for a window dump", path), false;
    uint32_t field[25];
    for (int i = 0; i < 25; i++) field[i] = be32(&bytes[4 * i]);
    uint32_t header_size = field[0], format = field[2], width = field[4], height = field[5];
    uint32_t byte_order = field[7], bpp = field[11], line = field[12];
    uint32_t masks[3] = {field[14], field[15], field[16]}, ncolors = field[19];
    // File version 7 and format 2 mark a ZPixmap dump. The limit of 16384 also keeps the 32-bit
    // products small: a row of 4-byte pixels is at most 65536 bytes.
    if (field[1] != 7 || format != 2 || (bpp != 24 && bpp != 32) || width == 0 || height == 0 ||
        width > 16384 || height > 16384)
        return std::snprintf(why, size, "%s is not a 24 or 32 bit ZPixmap window dump", path), false;
    // The pixels follow the header, whose stated size includes the window's name, and then the
    // colour map at 12 bytes an entry.
    size_t data = size_t(header_size) + size_t(ncolors) * 12;
    // Rows may be padded, so line can exceed the pixels' own bytes but not fall below them. With
    // this test passed, the loop below stays inside the file's bytes.
    if (line < width * (bpp / 8) || data + size_t(line) * height > bytes.size())
        return std::snprintf(why, size, "%s is cut short", path), false;
    d->w = int(width), d->h = int(height);
    d->px.resize(size_t(width) * height);
    int shifts[3] = {shift_of(masks[0]), shift_of(masks[1]), shift_of(masks[2])};
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t* p = &bytes[data + size_t(y) * line + x * (bpp / 8)];
            uint32_t v = 0;
            // Builds the pixel's value in the dump's byte order. With byte_order 0 the first byte
            // is the lowest; otherwise the first byte is shifted up by 24 at 32 bits a pixel, or
            // by 16 at 24 bits.
            for (uint32_t k = 0; k < bpp / 8; k++)
                v |= uint32_t(p[k]) << (byte_order == 0 ? 8 * k : 8 * (bpp / 8 - 1 - k));
            rgb c;
            // Masks of eight bits are expected, the shift bringing each channel down to 0 to 255:
            // 0xAA5500 under the mask 0xFF0000 gives 0xAA.
            c.r = uint8_t((v & masks[0]) >> shifts[0]);
            c.g = uint8_t((v & masks[1]) >> shifts[1]);
            c.b = uint8_t((v & masks[2]) >> shifts[2]);
            d->px[size_t(y) * width + x] = c;
        }
    return true;
}

// A screenshot: exactly the 320 by 200 frame, nothing round it.
bool read_png(const char* path, dump* d, char* why, size_t size) {
    const char* reason = "";
    int w = 0, h = 0;
    uint8_t* px = png_decode_rgba(path, &w, &h, &reason);
    if (!px) return std::snprintf(why, size, "%s: %s", path, reason), false;
    d->w = w, d->h = h;
    d->px.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < d->px.size(); i++) d->px[i] = {px[4 * i], px[4 * i + 1], px[4 * i + 2]};
    png_free(px);
    // The checks take a screenshot to be the frame itself, one file pixel to a page pixel, so
    // another size has to be refused here.
    if (w != 320 || h != 200) return std::snprintf(why, size, "%s is %dx%d, not 320x200", path, w, h), false;
    return true;
}

bool ends_with(const char* text, const char* end) {
    size_t n = std::strlen(text), m = std::strlen(end);
    // The length test comes first, or text + n - m would point before a text shorter than the
    // ending.
    return n >= m && std::strcmp(text + n - m, end) == 0;
}

// Allows each channel to be off by 8 of 255, so a palette value of 85 matches 77 to 93.
bool near(rgb a, const uint8_t* b) {
    return std::abs(a.r - b[0]) <= 8 && std::abs(a.g - b[1]) <= 8 && std::abs(a.b - b[2]) <= 8;
}

bool black(rgb a) { return a.r <= 8 && a.g <= 8 && a.b <= 8; }

screen page_screen;

}  // namespace

int main(int argc, char** argv) {
    // --pixel SHOT.png X Y: the colour of one pixel of a screenshot, as "RRGGBB".
    if (argc == 5 && std::strcmp(argv[1], "--pixel") == 0) {
        dump d;
        char why[512];
        if (!read_png(argv[2], &d, why, sizeof why)) {
            std::fprintf(stderr, "window_check: %s\n", why);
            return 1;
        }
        int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (x < 0 || y < 0 || x >= d.w || y >= d.h) return 1;
        rgb c = d.px[size_t(y) * size_t(d.w) + size_t(x)];
        std::printf("%02X%02X%02X\n", c.r, c.g, c.b);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_check DUMP.xwd|SHOT.png ASSETS_DIR LEVEL\n");
        return 2;
    }
    // LEVEL counts from 1. Text that is no number becomes 0, so level is -1 and is refused below.
    int level = std::atoi(argv[3]) - 1;
    if (level < 0 || level >= LEVEL_COUNT) {
        std::fprintf(stderr, "window_check: LEVEL is 1 to %d\n", LEVEL_COUNT);
        return 2;
    }
    char why[512];
    dump d;
    bool shot = ends_with(argv[1], ".png");
    if (!(shot ? read_png(argv[1], &d, why, sizeof why) : read_xwd(argv[1], &d, why, sizeof why))) {
        std::fprintf(stderr, "window_check: %s\n", why);
        return 1;
    }
    asset_set* set = load_assets(argv[2], LEVEL_TILE_SETS, why, sizeof why);
    if (!set) {
        std::fprintf(stderr, "window_check: %s\n", why);
        return 1;
    }
    int failures = 0;
    // Counts a failure and lets the run go on, so one run can report several things wrong.
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "window_check: %s\n", what);
        failures++;
    };

    // The picture is where the window's non-black pixels are: the frame's
    // outer rows and columns are grey all round.
    int x0 = d.w, y0 = d.h, x1 = -1, y1 = -1;
    for (int y = 0; y < d.h; y++)
        for (int x = 0; x < d.w; x++)
            if (!black(d.px[size_t(y) * d.w + x])) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
    // x1 keeps its starting -1 only if no pixel was brighter than black. There is then no picture
    // to measure, so this failure ends the run at once.
    if (x1 < 0) {
        fail("the window is all black");
        free_assets(set);
        return 1;
    }
    int pw = x1 - x0 + 1, ph = y1 - y0 + 1;
    if (shot) x0 = 0, y0 = 0, pw = 320, ph = 200;  // the frame is the whole file
    // The 320 by 200 page is shown at 4:3, as if 240 rows high. A window of 1000 by 600 gives
    // min(3.125, 2.5) = 2.5, hence a picture of 800 by 600 at 100, 0.
    double scale = std::min(d.w / 320.0, d.h / 240.0);
    int want_w = int(320 * scale), want_h = int(240 * scale);
    int want_x = (d.w - want_w) / 2, want_y = (d.h - want_h) / 2;
    if (shot)
        std::printf("screenshot %dx%d\n", d.w, d.h);
    else
        std::printf("window %dx%d, picture %dx%d at %d,%d (expected %dx%d at %d,%d)\n", d.w, d.h, pw, ph,
                    x0, y0, want_w, want_h, want_x, want_y);
    if (!shot && (std::abs(pw - want_w) > 2 || std::abs(ph - want_h) > 2 || std::abs(x0 - want_x) > 2 ||
                  std::abs(y0 - want_y) > 2))
        fail("the picture is not the window's centred 4:3 letterbox");
    if (!shot && d.w * 3 != d.h * 4 && x0 < 2 && y0 < 2 && d.w - 1 - x1 < 2 && d.h - 1 - y1 < 2)
        fail("the window's shape differs from 4:3 but there are no black bars");

    // Each page pixel is read at the centre of the rectangle it scales to.
    std::vector<rgb> sample(PAGE_BYTES);
    for (int py = 0; py < 200; py++)
        for (int px = 0; px < 320; px++) {
            // Taking the centre keeps clear of blended or rounded edges. In a picture of 800 by
            // 600, page column 0 is read at int(0.5 * 2.5) = 1 and column 319 at 798. For a
            // screenshot the factors are 1 and this is the pixel itself.
            int wx = x0 + int((px + 0.5) * pw / 320), wy = y0 + int((py + 0.5) * ph / 200);
            sample[py * 320 + px] = d.px[size_t(wy) * d.w + wx];
        }
    const palette* pal = &set->palette;
    screen* s = &page_screen;
    screen_clear(s);
    draw_playfield_frame(s);
    // All comparisons read pages[0], so the maps drawn further down must go to page 0 too.
    set_drawing_page(s, 0);
    int frame_bad = 0, frame_total = 0;
    for (int py = 0; py < 200; py++)
        for (int px = 0; px < 320; px++) {
            // The play area is left out because it holds the map, which the search below compares.
            if (px >= PLAY_X && px < PLAY_X + PLAY_W && py >= PLAY_Y && py < PLAY_Y + PLAY_H) continue;
            // The black panels beside the map hold the viewer's status.
            bool panel = px >= 224 && px < 304 &&
                         ((py >= 16 && py < 57) || (py >= 76 && py < 98) || (py >= 117 && py < 137) || (py >= 156 && py < 175));
            if (panel) continue;
            frame_total++;
            if (!near(sample[py * 320 + px], pal->rgb[s->pages[0][py * 320 + px]])) frame_bad++;
        }
    std::printf("playfield frame: %d of %d pixels differ\n", frame_bad, frame_total);
    // Up to one pixel in a hundred may differ. frame_total leaves out the play area and the
    // panels, so their contents cannot hide a misplaced frame.
    if (frame_bad * 100 > frame_total) fail("the playfield frame is not where it belongs");

    // The play area against the map at every column and animation step.
    const level_map* map = &set->levels[level];
    const tile_set* tiles = &set->tile_sets[LEVEL_TILE_SETS[level]];
    // One more than the play area has pixels, so the first map drawn always counts as an
    // improvement.
    int best_column = -1, best_bad = PLAY_W * PLAY_H + 1, zero_best = PLAY_W * PLAY_H + 1;
    // A column is half a tile, hence the 2: a map 10 tiles wider than MIN_MAP_COLS is tried at
    // columns 0 to 20.
    for (int column = 0; column <= 2 * (map->width - MIN_MAP_COLS); column++)
        for (uint32_t anim = 0; anim < 12; anim++) {
            draw_map_at_column(s, tiles, map, column, anim);
            int bad = 0;
            for (int py = PLAY_Y; py < PLAY_Y + PLAY_H; py++)
                for (int px = PLAY_X; px < PLAY_X + PLAY_W; px++)
                    if (!near(sample[py * 320 + px], pal->rgb[s->pages[0][py * 320 + px]])) bad++;
            // Column 0 is tried at each animation step, and its closest match is kept apart for
            // the last check.
            if (column == 0 && bad < zero_best) zero_best = bad;
            // Only a strictly better match replaces the best, so of equal ones the lowest column
            // stays. A picture that fits column 0 as well as a later one therefore counts as
            // unscrolled.
            if (bad < best_bad) best_bad = bad, best_column = column;
        }
    int area = PLAY_W * PLAY_H;
    std::printf("level %d (%d columns): best match column %d with %d of %d pixels differing; "
                "column 0 differs in %d\n",
                level + 1, map->width, best_column, best_bad, area, zero_best);
    if (best_column <= 0) fail("the play area is not scrolled to the right");
    // The best match may differ in at most 2 in 100 pixels.
    if (best_bad * 50 > area) fail("the play area matches no scroll of the level's map");
    // At column 0 at least 10 in 100 pixels must differ. Without this, a map that looks much the
    // same at both places could pass as scrolled.
    if (zero_best * 10 < area) fail("the play area looks like the unscrolled map");
    free_assets(set);
    return failures ? 1 : 0;
}
