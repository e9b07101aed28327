// show_assets: renders every level's whole map, with the objects the level
// table places on it, the four pictures, and numbered sheets of every tile
// set and every sprite of an assets folder into PNG files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include "assets/assets.h"
#include "assets/png_codec.h"
#include "game/level_check.h"
#include "game/level_table.h"
#include "render/label.h"
#include "render/render.h"

namespace {

// Pixels are row-major in the order red, green, blue, alpha, so pixel (x, y) starts at 4 * (y *
// width + x). The drawing helpers below index px by that rule and rely on it holding 4 * width *
// height bytes.
struct rgba_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> px;  // 4 bytes a pixel
};

// The zero fill leaves the whole image at alpha 0, so whatever nothing is drawn on comes out
// transparent in the PNG. The sheets fill their ground first for that reason.
rgba_image make_image(int width, int height) {
    rgba_image img;
    img.width = width;
    img.height = height;
    img.px.assign(static_cast<size_t>(4 * width * height), 0);
    return img;
}

// Clips to the image and leaves the old pixel in place for a transparent index. Callers therefore
// pass sprites that hang over an edge without checking first, and objects can be laid over a
// finished map.
void put_pixel(rgba_image* img, const palette& pal, int x, int y, uint8_t index) {
    if (x < 0 || y < 0 || x >= img->width || y >= img->height || index == TRANSPARENT_INDEX)
        return;
    uint8_t* p = &img->px[static_cast<size_t>(4 * (y * img->width + x))];
    p[0] = pal.rgb[index][0];
    p[1] = pal.rgb[index][1];
    p[2] = pal.rgb[index][2];
    p[3] = 255;
}

// Rows are stepped by view.stride, not view.w, since a view may be a part of a wider image.
void put_view(rgba_image* img, const palette& pal, const image_view& view, int x, int y) {
    for (int r = 0; r < view.h; r++)
        for (int c = 0; c < view.w; c++)
            put_pixel(img, pal, x + c, y + r, view.pixels[r * view.stride + c]);
}

bool save_png(const rgba_image& img, const char* folder, const char* name) {
    char path[512];
    // snprintf returns the length the whole path needs, so a result of 512 or more means it was
    // cut and must not be opened.
    if (std::snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) {
        std::fprintf(stderr, "show_assets: %s/%s: the path is too long\n", folder, name);
        return false;
    }
    int length = 0;
    uint8_t* png = png_encode_rgba(img.px.data(), img.width, img.height, &length);
    // A failed encoding leaves f null, so no empty file is created, and both failures end in the
    // one message below.
    std::FILE* f = png ? std::fopen(path, "wb") : nullptr;
    bool ok = f && std::fwrite(png, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
    // The close comes first in the condition so that it happens even after a short write. Its
    // result counts too, because buffered bytes may reach the disk only then.
    if (f) ok = std::fclose(f) == 0 && ok;
    png_free(png);
    if (!ok) std::fprintf(stderr, "show_assets: %s: cannot be written\n", path);
    return ok;
}

// The whole map, drawn window by window as the game scrolls it, copied out of
// the play area side by side.
rgba_image render_level(const asset_set* set, int level, screen* s) {
    const level_map& map = set->levels[level];
    const tile_set& tiles = set->tile_sets[LEVEL_TILE_SETS[level]];
    rgba_image img = make_image(map.width * TILE_SIZE, PLAY_H);
    // The furthest scroll, in pixels, at which the window still lies wholly on the map. It is 0
    // for a map of MIN_MAP_COLS columns, which is then done in a single pass.
    const int last = (map.width - MIN_MAP_COLS) * TILE_SIZE;
    for (int scroll = 0;; scroll += PLAY_W) {
        // The final window is pulled back to the map's end and may overlap the one before, which
        // only writes the same pixels again. With last at 2.5 * PLAY_W the scrolls are 0, 1, 2 and
        // 2.5 times PLAY_W. The loop ends only by the test for scroll == last, so this clamp is
        // also what makes it stop.
        if (scroll > last) scroll = last;
        draw_map(s, &tiles, &map, scroll, 0);
        // Read from the page draw_map has just drawn on. Pages are 320 pixels wide and the map's
        // window starts at (PLAY_X, PLAY_Y) in them.
        const uint8_t* page = s->pages[s->drawing_page];
        for (int y = 0; y < PLAY_H; y++)
            for (int x = 0; x < PLAY_W; x++)
                put_pixel(&img, set->palette, scroll + x, y, page[(PLAY_Y + y) * 320 + PLAY_X + x]);
        if (scroll == last) break;
    }
    return img;
}

// Frames count from 1 here but from 0 in the array. A sprite or frame number past the end draws
// nothing. x is in steps of 8 pixels while y is in single pixels, and the frame's own offset is
// added to both: the player placed at 64, 109 lands at pixel 512 + dx, 109 + dy.
void draw_frame(rgba_image* img, const asset_set* set, int sprite, int frame, int x, int y) {
    if (sprite >= SPRITE_COUNT || frame < 1 || frame > set->sprites[sprite].frame_count) return;
    const sprite_frame& f = set->sprites[sprite].frames[frame - 1];
    put_view(img, set->palette, f.view, 8 * x + f.dx, y + f.dy);
}

// Doors first, as the game draws them behind everything else.
void draw_objects(rgba_image* img, const asset_set* set, int level) {
    // Pass 0 takes the objects of kind 0 and pass 1 the rest, each in table order, so later
    // entries cover earlier ones. The table numbers levels from 1, whereas level counts from 0.
    for (int pass = 0; pass < 2; pass++)
        for (const level_object& o : LEVEL_OBJECTS)
            if (o.level == level + 1 && (o.kind == 0) == (pass == 0))
                draw_frame(img, set, o.sprite, o.frame, o.x, o.y);
    // Index 2 is the third level. Its background pieces go on after the objects, and so over them
    // where they meet.
    if (level == 2)
        for (const background_place& b : LEVEL_3_BACKGROUND)
            draw_frame(img, set, b.sprite, 1, b.base_x, b.y);
    if (level == 0) draw_frame(img, set, 1, 1, 64, 109);  // the player at the start
}

// ---- the numbered sheets ---------------------------------------------------

constexpr int TEXT_SCALE = 2;
constexpr int TEXT_LINE = (LABEL_HEIGHT + 2) * TEXT_SCALE;  // a line of text, descenders included
// Grey, so that the black put_view_scaled paints for transparent pixels stands out from the sheet
// around it.
constexpr uint8_t SHEET_GROUND[3] = {85, 85, 85};

// Like put_pixel, but takes a colour directly, so nothing is treated as transparent.
void put_rgb(rgba_image* img, int x, int y, const uint8_t rgb[3]) {
    if (x < 0 || y < 0 || x >= img->width || y >= img->height) return;
    uint8_t* p = &img->px[static_cast<size_t>(4 * (y * img->width + x))];
    p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
}

void fill(rgba_image* img, int x0, int y0, int w, int h, const uint8_t rgb[3]) {
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) put_rgb(img, x, y, rgb);
}

// The viewer's font, doubled, with a black shadow.
void put_text(rgba_image* img, int x, int y, const char* text, const uint8_t rgb[3]) {
    static const uint8_t BLACK[3] = {0, 0, 0};
    // The shadow of the whole string is drawn before any letter, one pixel right and down. Done
    // letter by letter, a shadow could fall on the letter before it.
    for (int pass = 0; pass < 2; pass++)
        for (int k = 0; text[k]; k++) {
            uint8_t rows[6];
            int n = label_glyph(text[k], rows);
            for (int r = 0; r < n; r++)
                for (int c = 0; c < 3; c++) {
                    // Each glyph row keeps its three columns in the low three bits, the leftmost
                    // in bit 2: a row of 5 (binary 101) lights the left and right columns.
                    if (!(rows[r] & (4 >> c))) continue;
                    int px = x + (k * LABEL_ADVANCE + c) * TEXT_SCALE, py = y + r * TEXT_SCALE;
                    int shadow = pass == 0 ? 1 : 0;
                    for (int dy = 0; dy < TEXT_SCALE; dy++)
                        for (int dx = 0; dx < TEXT_SCALE; dx++)
                            put_rgb(img, px + dx + shadow, py + dy + shadow, pass == 0 ? BLACK : rgb);
                }
        }
}

// Counts a full advance for the last character as well, so the result includes the gap after it.
int text_width(const char* text) { return int(std::strlen(text)) * LABEL_ADVANCE * TEXT_SCALE; }

// Transparent pixels are painted black here, not skipped as in put_view, so a sheet shows the full
// rectangle of each frame.
void put_view_scaled(rgba_image* img, const palette& pal, const image_view& view, int x, int y, int scale) {
    static const uint8_t BLACK[3] = {0, 0, 0};
    for (int r = 0; r < view.h; r++)
        for (int c = 0; c < view.w; c++) {
            uint8_t index = view.pixels[r * view.stride + c];
            for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++) {
                    if (index == TRANSPARENT_INDEX)
                        put_rgb(img, x + c * scale + dx, y + r * scale + dy, BLACK);
                    else
                        put_pixel(img, pal, x + c * scale + dx, y + r * scale + dy, index);
                }
        }
}

// One tile set: each tile doubled with its number (as a level file writes
// it) and what its attribute makes it; the frames of an animated tile follow
// at their own size beside the first.
rgba_image tile_sheet(const asset_set* set, int index) {
    // A cell holds the doubled first frame and up to three more at single size. The third of those
    // ends 5 * TILE_SIZE + 8 pixels from the cell's left edge, which leaves 16 before the next
    // cell. A fifth frame would run into the neighbour.
    constexpr int PER_ROW = 8, CELL_W = 2 * TILE_SIZE + 3 * TILE_SIZE + 24, PAD = 6;
    constexpr int CELL_H = 2 * TILE_SIZE + 2 * TEXT_LINE + 3 * PAD;
    const tile_set& tiles = set->tile_sets[index];
    // Rounded up, so a part-filled last row gets its space: 29 tiles give (29 + 7) / 8 = 4 rows.
    int rows = (tiles.tile_count + PER_ROW - 1) / PER_ROW;
    char title[64];
    std::snprintf(title, sizeof title, "tile set %d (tiles/set%d.png): %d tiles", index + 1, index + 1,
                  tiles.tile_count);
    int top = TEXT_LINE + 2 * PAD;
    rgba_image img = make_image(PER_ROW * CELL_W + PAD, top + rows * CELL_H);
    fill(&img, 0, 0, img.width, img.height, SHEET_GROUND);
    static const uint8_t WHITE[3] = {255, 255, 255}, YELLOW[3] = {255, 255, 85};
    put_text(&img, PAD, PAD, title, YELLOW);
    for (int t = 0; t < tiles.tile_count; t++) {
        const tile& tl = tiles.tiles[t];
        int x = PAD + (t % PER_ROW) * CELL_W, y = top + (t / PER_ROW) * CELL_H;
        put_view_scaled(&img, set->palette, tl.frames[0], x, y, 2);
        // Starts at frame 1, as frame 0 is the doubled one. The offset of TILE_SIZE lines the
        // small frames up with the bottom of the doubled tile.
        for (int f = 1; f < tl.frame_count; f++)
            put_view_scaled(&img, set->palette, tl.frames[f], x + 2 * TILE_SIZE + 4 + (f - 1) * (TILE_SIZE + 2),
                            y + TILE_SIZE, 1);
        char text[32];
        std::snprintf(text, sizeof text, "%02x", t);
        put_text(&img, x, y + 2 * TILE_SIZE + PAD, text, WHITE);
        std::snprintf(text, sizeof text, "%s", attribute_name(tl.attribute));
        put_text(&img, x, y + 2 * TILE_SIZE + PAD + TEXT_LINE, text, tl.attribute == 5 ? YELLOW : WHITE);
    }
    return img;
}

// Every sprite in one sheet, a row each: its number, then each frame doubled
// above its number, counted from 1 as the game counts them.
rgba_image sprite_sheet(const asset_set* set) {
    // Room for six characters, one more than "spr" and two digits take, so the first frame stands
    // clear of the name.
    constexpr int PAD = 6, NAME_W = 6 * LABEL_ADVANCE * TEXT_SCALE + PAD;
    // The first loop only measures, since the image must have its final size before anything is
    // drawn. row_h carries each row's height to the second loop.
    int width = 0, height = PAD, row_h[SPRITE_COUNT];
    for (int i = 0; i < SPRITE_COUNT; i++) {
        const sprite& sp = set->sprites[i];
        int w = NAME_W, h = TEXT_LINE;
        for (int f = 0; f < sp.frame_count; f++) {
            char number[8];
            std::snprintf(number, sizeof number, "%d", f + 1);
            // A frame takes the wider of its doubled picture and its number. The drawing loop
            // advances x by the same sum; change one without the other and frames overlap or fall
            // off the right edge.
            w += std::max(2 * sp.frames[f].view.w, text_width(number)) + PAD;
            // At least a line of text high, so a sprite without frames still gets a row for its
            // name.
            h = std::max(h, 2 * sp.frames[f].view.h + TEXT_LINE + PAD);
        }
        width = std::max(width, w);
        row_h[i] = h + PAD;
        height += row_h[i];
    }
    rgba_image img = make_image(width + PAD, height);
    fill(&img, 0, 0, img.width, img.height, SHEET_GROUND);
    static const uint8_t WHITE[3] = {255, 255, 255}, YELLOW[3] = {255, 255, 85};
    int y = PAD;
    for (int i = 0; i < SPRITE_COUNT; i++) {
        const sprite& sp = set->sprites[i];
        char text[16];
        std::snprintf(text, sizeof text, "spr%02d", i);
        put_text(&img, PAD, y, text, YELLOW);
        int x = PAD + NAME_W;
        for (int f = 0; f < sp.frame_count; f++) {
            const image_view& v = sp.frames[f].view;
            put_view_scaled(&img, set->palette, v, x, y, 2);
            std::snprintf(text, sizeof text, "%d", f + 1);
            put_text(&img, x, y + 2 * v.h + PAD / 2, text, WHITE);
            x += std::max(2 * v.w, text_width(text)) + PAD;
        }
        y += row_h[i];
    }
    return img;
}

bool make_folder(const char* path) {
    // A folder left from an earlier run is fine, and its files are overwritten. EEXIST is also
    // what a plain file of that name gives; the first save_png then fails. Parent folders are not
    // created.
    if (mkdir(path, 0777) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "show_assets: %s: %s\n", path, std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "show_assets: usage: show_assets ASSETS_DIR OUT_DIR\n");
        return 1;
    }
    char msg[LOAD_MESSAGE_SIZE];
    asset_set* set = load_assets(argv[1], LEVEL_TILE_SETS, msg, sizeof msg);
    if (!set) {
        std::fprintf(stderr, "show_assets: %s\n", msg);
        return 1;
    }
    if (!make_folder(argv[2])) return 1;
    auto s = std::make_unique<screen>();
    // Cleared once, then the one screen serves all levels: render_level redraws the play area for
    // each window and copies nothing outside it.
    screen_clear(s.get());
    bool ok = true;
    // ok stops this loop and those after it at the first file that fails, and control still
    // reaches free_assets.
    for (int level = 0; level < LEVEL_COUNT && ok; level++) {
        rgba_image img = render_level(set, level, s.get());
        draw_objects(&img, set, level);
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.png", level + 1);
        ok = save_png(img, argv[2], name);
    }
    // In the order of set->pictures, so index 0 must be the help picture. A change of that order
    // would put pictures under the wrong names without any error.
    static const char* const names[PICTURE_COUNT] = {"help.png", "map.png", "title.png",
                                                     "victory.png"};
    for (int p = 0; p < PICTURE_COUNT && ok; p++) {
        rgba_image img = make_image(PICTURE_W, PICTURE_H);
        put_view(&img, set->palette, set->pictures[p], 0, 0);
        ok = save_png(img, argv[2], names[p]);
    }
    for (int t = 0; t < TILE_SET_COUNT && ok; t++) {
        char name[32];
        std::snprintf(name, sizeof name, "tiles-set%d.png", t + 1);
        ok = save_png(tile_sheet(set, t), argv[2], name);
    }
    if (ok) ok = save_png(sprite_sheet(set), argv[2], "sprites.png");
    free_assets(set);
    return ok ? 0 : 1;
}
