// show_assets: renders every level's whole map, with the objects the level
// table places on it, and the four pictures of an assets folder into PNG files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include "assets/assets.h"
#include "assets/png_codec.h"
#include "game/level_table.h"
#include "render/render.h"

namespace {

// Draws game maps and pictures from colour indexes into RGBA buffers and saves each buffer as a
// PNG. For each level, render_level pieces the map together from screenfuls drawn by the game's
// own renderer, then draw_objects lays sprites over it, so the order of those two calls matters.
// All drawing ends in put_pixel, which applies the palette and clips. One screen object is reused
// as scratch space for all levels, and the first file that can't be saved ends the run.
struct rgba_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> px;  // 4 bytes a pixel
};

// Zero in all four bytes makes the image fully transparent until put_pixel sets alpha to 255.
rgba_image make_image(int width, int height) {
    rgba_image img;
    img.width = width;
    img.height = height;
    img.px.assign(static_cast<size_t>(4 * width * height), 0);
    return img;
}

// Clipping here lets callers place sprites partly or wholly outside the image. Transparent pixels
// leave what was drawn earlier, which is how sprites show the map behind them.
void put_pixel(rgba_image* img, const palette& pal, int x, int y, uint8_t index) {
    if (x < 0 || y < 0 || x >= img->width || y >= img->height || index == TRANSPARENT_INDEX)
        return;
    uint8_t* p = &img->px[static_cast<size_t>(4 * (y * img->width + x))];
    p[0] = pal.rgb[index][0];
    p[1] = pal.rgb[index][1];
    p[2] = pal.rgb[index][2];
    p[3] = 255;
}

// Rows in the source are stride apart, which need not equal the view's width.
void put_view(rgba_image* img, const palette& pal, const image_view& view, int x, int y) {
    for (int r = 0; r < view.h; r++)
        for (int c = 0; c < view.w; c++)
            put_pixel(img, pal, x + c, y + r, view.pixels[r * view.stride + c]);
}

// snprintf returns the length it wanted to write, so a result equal to the buffer size already
// means the path was cut.
bool save_png(const rgba_image& img, const char* folder, const char* name) {
    char path[512];
    if (std::snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) {
        std::fprintf(stderr, "show_assets: %s/%s: the path is too long\n", folder, name);
        return false;
    }
    int length = 0;
    uint8_t* png = png_encode_rgba(img.px.data(), img.width, img.height, &length);
    std::FILE* f = png ? std::fopen(path, "wb") : nullptr;
    bool ok = f && std::fwrite(png, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
    // Buffered data may reach the disk only at fclose, so its result counts too. It stands first
    // in the condition so that the file is closed even after a short write.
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
    // The furthest scroll that still fills a window. A map of the minimum width gives 0 and is
    // done in one pass.
    const int last = (map.width - MIN_MAP_COLS) * TILE_SIZE;
    for (int scroll = 0;; scroll += PLAY_W) {
        // The last window is pulled back to the map's right edge and may overlap the one before,
        // which redraws the same pixels. With a play area of 12 tiles of 16 pixels, a map 30 tiles
        // wide has last = 288 and is drawn at scrolls 0, 192 and 288.
        if (scroll > last) scroll = last;
        draw_map(s, &tiles, &map, scroll, 0);
        const uint8_t* page = s->pages[s->drawing_page];
        for (int y = 0; y < PLAY_H; y++)
            for (int x = 0; x < PLAY_W; x++)
                put_pixel(&img, set->palette, scroll + x, y, page[(PLAY_Y + y) * 320 + PLAY_X + x]);
        if (scroll == last) break;
    }
    return img;
}

// Frame numbers count from 1, so frame 1 is frames[0]; a number out of range draws nothing. x is
// in units of 8 pixels while y, dx and dy are in pixels: x = 64 means pixel 512 before dx is
// added.
void draw_frame(rgba_image* img, const asset_set* set, int sprite, int frame, int x, int y) {
    if (sprite >= SPRITE_COUNT || frame < 1 || frame > set->sprites[sprite].frame_count) return;
    const sprite_frame& f = set->sprites[sprite].frames[frame - 1];
    put_view(img, set->palette, f.view, 8 * x + f.dx, y + f.dy);
}

// Doors first, as the game draws them behind everything else.
void draw_objects(rgba_image* img, const asset_set* set, int level) {
    // The first pass draws objects of kind 0 and the second all others, so the others come out on
    // top whatever their order in the table. The table numbers levels from 1, the parameter from
    // 0.
    for (int pass = 0; pass < 2; pass++)
        for (const level_object& o : LEVEL_OBJECTS)
            if (o.level == level + 1 && (o.kind == 0) == (pass == 0))
                draw_frame(img, set, o.sprite, o.frame, o.x, o.y);
    // Index 2 is level 3. Its background pieces are drawn after the objects and so cover them
    // where they overlap.
    if (level == 2)
        for (const background_place& b : LEVEL_3_BACKGROUND)
            draw_frame(img, set, b.sprite, 1, b.base_x, b.y);
    if (level == 0) draw_frame(img, set, 1, 1, 64, 109);  // the player at the start
}

// An existing path counts as success, so a run can write over an earlier one's files. mkdir
// creates only the last part of the path; its parent must exist.
bool make_folder(const char* path) {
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
    screen_clear(s.get());
    bool ok = true;
    for (int level = 0; level < LEVEL_COUNT && ok; level++) {
        rgba_image img = render_level(set, level, s.get());
        draw_objects(&img, set, level);
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.png", level + 1);
        ok = save_png(img, argv[2], name);
    }
    // The names follow the order of set->pictures, and a change to one needs the same change to
    // the other.
    static const char* const names[PICTURE_COUNT] = {"help.png", "map.png", "title.png",
                                                     "victory.png"};
    for (int p = 0; p < PICTURE_COUNT && ok; p++) {
        rgba_image img = make_image(PICTURE_W, PICTURE_H);
        put_view(&img, set->palette, set->pictures[p], 0, 0);
        ok = save_png(img, argv[2], names[p]);
    }
    free_assets(set);
    return ok ? 0 : 1;
}
