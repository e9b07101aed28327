// Writing the assets folder: sprite strips, tile grids, pictures, level text
// and the manifest that ties them together.
#include <cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/extract.h"
#include "assets/files.h"
#include "assets/png_codec.h"
#include "assets/rsc_layout.h"

namespace {

// Picture p is read at RSC_PICTURES + RSC_PICTURE_BYTES * p and takes key p, so this order must
// follow the order of the pictures in the resource data. Each key also becomes the file name and
// the manifest key.
constexpr const char* PICTURE_KEYS[PICTURE_COUNT] = {"help", "map", "title", "victory"};
// The file name formats further down repeat these names, as in "sprites/spr%02d.png", so a folder
// renamed here must be renamed there too.
constexpr const char* SUBFOLDERS[4] = {"sprites", "tiles", "pics", "levels"};

// Callers return this result as their own failure, often as `added || out_of_memory(r)`, so it
// relies on rsc_report giving false.
bool out_of_memory(rsc_reader* r) { return rsc_report(r, "not enough memory for the manifest"); }

// A zero-filled RGBA image, or null after saying why there is none.
uint8_t* new_rgba_image(rsc_reader* r, int width, int height) {
    // A strip without frames or a tile set without tiles arrives here with a zero side. It must
    // stop before calloc, which may answer a zero size with null and so look like a lack of
    // memory.
    if (width <= 0 || height <= 0) {
        rsc_report(r, "an image of %d x %d pixels is empty", width, height);
        return nullptr;
    }
    // The width is widened before multiplying, so the product is computed in size_t rather than
    // int. The zero fill is what leaves pixels that no frame covers transparent. The caller
    // releases the image with std::free.
    uint8_t* rgba = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (!rgba) rsc_report(r, "not enough memory for a %d x %d image", width, height);
    return rgba;
}

// Turning the pointer into a bool lets callers chain fields with &&, stopping at the first one
// that cannot be added.
bool add_number(cJSON* object, const char* key, int value) {
    return cJSON_AddNumberToObject(object, key, value) != nullptr;
}

// One frame of a strip: where it stands in the image and its logical size.
cJSON* strip_frame(int x, const planar_view* v) {
    // Planar images are counted in byte columns of eight pixels, so a view of 3 columns gets w 24
    // and cols 3. A null return needs no handling of its own, because append treats it as a
    // failure.
    cJSON* frame = cJSON_CreateObject();
    if (frame && add_number(frame, "x", x) && add_number(frame, "y", 0) &&
        add_number(frame, "w", 8 * v->cols) && add_number(frame, "h", v->rows) &&
        add_number(frame, "dx", 0) && add_number(frame, "dy", 0) &&
        add_number(frame, "cols", v->cols) && add_number(frame, "rows", v->rows))
        return frame;
    cJSON_Delete(frame);
    return nullptr;
}

// Appends to a list, or deletes the item when it cannot.
bool append(cJSON* list, cJSON* item) {
    // The item is taken over in both cases, so callers must not delete it afterwards. A null item
    // counts as a failure, which lets the result of a create call be passed straight in.
    if (item && cJSON_AddItemToArray(list, item)) return true;
    cJSON_Delete(item);
    return false;
}

bool make_subfolders(rsc_reader* r, const char* folder) {
    // This runs before the other steps because they write files into these folders.
    for (const char* name : SUBFOLDERS) {
        char path[PATH_SIZE];
        if (!join_path(path, folder, name))
            return rsc_report(r, "%s/%s: the path is too long", folder, name);
        if (!make_folder(path)) return rsc_report(r, "cannot write %s", path);
    }
    return true;
}

bool write_sprites(rsc_reader* r, const char* folder, cJSON* manifest) {
    // Both arrays start zeroed so that rsc_free_sprites sees defined contents even when the read
    // fails early.
    planar_view projectiles[RSC_PROJECTILE_COUNT] = {};
    planar_sprite sprites[SPRITE_COUNT] = {};
    bool done = rsc_read_sprites(r, projectiles, sprites);
    cJSON* list = done ? cJSON_AddArrayToObject(manifest, "sprites") : nullptr;
    if (done && !list) done = out_of_memory(r);
    for (int s = 0; done && s < SPRITE_COUNT; s++) {
        char name[32];
        std::snprintf(name, sizeof name, "sprites/spr%02d.png", s);
        cJSON* strip = write_strip(r, folder, name, sprites[s].frames, sprites[s].frame_count);
        // A null strip was already reported by write_strip, so only a failed append adds the
        // memory message.
        done = strip && (append(list, strip) || out_of_memory(r));
    }
    // The sprites are released on success and on failure alike. The projectile views are still
    // drawn after this, so they must not depend on anything released here.
    rsc_free_sprites(sprites);
    if (!done) return false;
    cJSON* strip = write_strip(r, folder, "proj.png", projectiles, RSC_PROJECTILE_COUNT);
    return strip && (cJSON_AddItemToObject(manifest, "projectiles", strip) || out_of_memory(r));
}

bool write_digits(rsc_reader* r, const char* folder, cJSON* manifest) {
    planar_view digits[DIGIT_COUNT];
    for (int d = 0; d < DIGIT_COUNT; d++) {
        char name[16];
        std::snprintf(name, sizeof name, "digit %d", d);
        // Digit images lie one after another, RSC_PLANE_IMAGE_BYTES apart, each 2 byte columns by
        // 16 rows. In the strip they are therefore 16 pixels wide, and digit 3 stands at x 48.
        if (!rsc_plain_image(r, name, RSC_DIGITS + RSC_PLANE_IMAGE_BYTES * d, 2, 16, &digits[d]))
            return false;
    }
    cJSON* strip = write_strip(r, folder, "digits.png", digits, DIGIT_COUNT);
    return strip && (cJSON_AddItemToObject(manifest, "digits", strip) || out_of_memory(r));
}

// One tile set as a grid: tile t in the band at y 16 t, frame j at x 16 j.
cJSON* write_tile_grid(rsc_reader* r, const char* folder, int index, int* tile_count) {
    planar_tile tiles[MAX_TILES];
    int count = rsc_read_tile_set(r, index, tiles);
    // Nothing is reported here, so the reader must already have given the reason for a negative
    // count.
    if (count < 0) return nullptr;
    *tile_count = count;
    // The width is the same for every set, whatever its tiles need. A tile with fewer frames than
    // MAX_TILE_FRAMES leaves the cells to its right transparent.
    int width = MAX_TILE_FRAMES * TILE_SIZE;
    int height = TILE_SIZE * count;
    uint8_t* rgba = new_rgba_image(r, width, height);
    if (!rgba) return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "tiles/set%d.png", index + 1);
    cJSON* set = cJSON_CreateObject();
    // A failure at any of these steps leaves `list` null, so one test of `done` covers them and
    // the cleanup below is shared.
    cJSON* list = set && cJSON_AddStringToObject(set, "file", name)
                      ? cJSON_AddArrayToObject(set, "tiles")
                      : nullptr;
    bool done = list != nullptr;
    size_t row_bytes = static_cast<size_t>(width) * 4;
    for (int t = 0; done && t < count; t++) {
        cJSON* tile = cJSON_CreateObject();
        cJSON* frames = tile && add_number(tile, "attribute", tiles[t].attribute)
                            ? cJSON_AddArrayToObject(tile, "frames")
                            : nullptr;
        // The append must come first: it hands the tile to the list, or deletes it, even when
        // `frames` is null. With the operands swapped, a tile without frames would belong to
        // nobody.
        done = append(list, tile) && frames;
        for (int j = 0; done && j < tiles[t].frame_count; j++) {
            // The pointer selects the band and the last argument the column: frame 1 of tile 2
            // starts 32 rows down and 16 pixels across.
            planar_to_rgba(&tiles[t].frames[j], rgba + row_bytes * TILE_SIZE * t, row_bytes,
                           TILE_SIZE * j);
            cJSON* at = cJSON_CreateObject();
            done = at && add_number(at, "x", TILE_SIZE * j) && add_number(at, "y", TILE_SIZE * t);
            // As with the tile, the append goes before `done` so that a half-filled object is
            // still handed over or deleted.
            done = append(frames, at) && done;
        }
    }
    // Up to this point only building the JSON can have cleared `done`, so the memory message fits.
    // A failure of write_png comes later and reports itself.
    if (!done) out_of_memory(r);
    done = done && write_png(r, folder, name, width, height, rgba);
    std::free(rgba);
    if (done) return set;
    cJSON_Delete(set);
    return nullptr;
}

bool write_tile_sets(rsc_reader* r, const char* folder, cJSON* manifest,
                     int tile_counts[TILE_SET_COUNT]) {
    cJSON* list = cJSON_AddArrayToObject(manifest, "tile_sets");
    if (!list) return out_of_memory(r);
    for (int i = 0; i < TILE_SET_COUNT; i++) {
        // Each count is kept under its set's index because write_levels needs it to check the
        // levels, so the tile sets must be written before them.
        cJSON* set = write_tile_grid(r, folder, i, &tile_counts[i]);
        if (!set) return false;
        if (!append(list, set)) return out_of_memory(r);
    }
    return true;
}

bool write_pictures(rsc_reader* r, const char* folder, cJSON* manifest) {
    cJSON* pictures = cJSON_AddObjectToObject(manifest, "pictures");
    if (!pictures) return out_of_memory(r);
    for (int p = 0; p < PICTURE_COUNT; p++) {
        planar_view view;
        if (!rsc_plain_image(r, PICTURE_KEYS[p], RSC_PICTURES + RSC_PICTURE_BYTES * p,
                             PICTURE_W / 8, PICTURE_H, &view))
            return false;
        uint8_t* rgba = new_rgba_image(r, PICTURE_W, PICTURE_H);
        if (!rgba) return false;
        planar_to_rgba(&view, rgba, PICTURE_W * 4, 0);
        char name[32];
        std::snprintf(name, sizeof name, "pics/%s.png", PICTURE_KEYS[p]);
        bool added = cJSON_AddStringToObject(pictures, PICTURE_KEYS[p], name) != nullptr;
        // The file is written even if the manifest entry failed, so that the image is freed in one
        // place before either result is examined. The write error is returned first, as write_png
        // has already reported it.
        bool written = write_png(r, folder, name, PICTURE_W, PICTURE_H, rgba);
        std::free(rgba);
        if (!written) return false;
        if (!added) return out_of_memory(r);
    }
    return true;
}

// One level record as ten lines of two-digit tile numbers.
bool write_level(rsc_reader* r, const char* folder, int level, int tile_count, cJSON* list) {
    size_t cols = 0;
    const uint8_t* tiles = rsc_read_level(r, level, &cols);
    if (!tiles) return false;

    char file[32];
    std::snprintf(file, sizeof file, "levels/lev%02d.txt", level + 1);
    // The list may name the file before it exists, because a failure below ends the whole run
    // before the manifest is written. Level 0 is named lev01.
    if (!append(list, cJSON_CreateString(file))) return out_of_memory(r);
    char path[PATH_SIZE];
    if (!join_path(path, folder, file)) return rsc_report(r, "%s/%s: the path is too long", folder, file);
    char* text = static_cast<char*>(std::malloc(level_text_size(cols)));
    if (!text) return rsc_report(r, "cannot write %s", path);
    size_t length = format_level_text(tiles, cols, text);
    // A level the loader would refuse fails here, with the loader's message,
    // before anything is swapped in: a successful extraction always loads.
    level_map map;
    char why[EXTRACT_MESSAGE_SIZE];
    // Only the verdict and the message matter here; the parsed map is dropped.
    if (!parse_level_text(path, text, length, tile_count, &map, why, sizeof why)) {
        std::free(text);
        return rsc_report(r, "%s", why);
    }
    bool written = write_file(path, text, length);
    std::free(text);
    return written || rsc_report(r, "cannot write %s", path);
}

bool write_levels(rsc_reader* r, const char* folder, cJSON* manifest,
                  const int tile_counts[TILE_SET_COUNT]) {
    cJSON* list = cJSON_AddArrayToObject(manifest, "levels");
    if (!list) return out_of_memory(r);
    // LEVEL_TILE_SETS gives the index of the set each level draws from, so a level is checked
    // against the tile count of its own set.
    for (int l = 0; l < LEVEL_COUNT; l++)
        if (!write_level(r, folder, l, tile_counts[LEVEL_TILE_SETS[l]], list)) return false;
    return true;
}

bool write_manifest(rsc_reader* r, const char* folder, const cJSON* manifest) {
    char* text = cJSON_Print(manifest);
    if (!text) return out_of_memory(r);
    size_t length = std::strlen(text);
    // The printed text ends without a newline. The buffer is sized to length + 1 so that the
    // newline can take the terminator's place, after which it is no C string and its length must
    // be passed along. Using realloc and std::free on it requires cJSON to keep its default
    // allocator.
    char* line = static_cast<char*>(std::realloc(text, length + 1));
    if (!line) {
        // A failed realloc leaves the old block alive, so it must still be freed.
        cJSON_free(text);
        return out_of_memory(r);
    }
    line[length] = '\n';
    char path[PATH_SIZE];
    bool written = false;
    if (!join_path(path, folder, MANIFEST_NAME))
        rsc_report(r, "%s/%s: the path is too long", folder, MANIFEST_NAME);
    else if (!(written = write_file(path, line, length + 1)))
        rsc_report(r, "cannot write %s", path);
    std::free(line);
    return written;
}

}  // namespace

void planar_to_rgba(const planar_view* v, uint8_t* rgba, size_t row_bytes, int x) {
    // `n` runs through the planes and the mask together, row after row without padding, so each
    // must hold cols * rows bytes. The target must have room for 8 * cols pixels from x on in
    // every row.
    size_t n = 0;
    for (int row = 0; row < v->rows; row++) {
        uint8_t* out = rgba + row_bytes * row + 4 * static_cast<size_t>(x);
        for (int c = 0; c < v->cols; c++, n++) {
            unsigned p0 = v->planes[0][n], p1 = v->planes[1][n];
            unsigned p2 = v->planes[2][n], p3 = v->planes[3][n];
            // An image without a mask is opaque throughout.
            unsigned mask = v->mask ? v->mask[n] : 0xFF;
            // The highest bit is the leftmost pixel.
            for (int b = 7; b >= 0; b--, out += 4) {
                // A masked pixel is cleared in colour as well as alpha, so nothing of the planes
                // shows in the file.
                if (!((mask >> b) & 1)) {
                    std::memset(out, 0, 4);
                    continue;
                }
                // Plane 0 gives the lowest bit of the colour index: a pixel set in planes 0 and 2
                // only is 1 + 4, entry 5 of EGA_RGB.
                unsigned colour = ((p0 >> b) & 1) | ((p1 >> b) & 1) << 1 | ((p2 >> b) & 1) << 2 |
                                  ((p3 >> b) & 1) << 3;
                out[0] = EGA_RGB[colour][0];
                out[1] = EGA_RGB[colour][1];
                out[2] = EGA_RGB[colour][2];
                out[3] = 255;
            }
        }
    }
}

bool write_png(rsc_reader* r, const char* folder, const char* name, int width, int height,
               const uint8_t* rgba) {
    char path[PATH_SIZE];
    if (!join_path(path, folder, name)) return rsc_report(r, "%s/%s: the path is too long", folder, name);
    int length = 0;
    uint8_t* png = png_encode_rgba(rgba, width, height, &length);
    // An encoder failure skips the write and ends in the same message as a failed write.
    bool written = png && write_file(path, png, static_cast<size_t>(length));
    png_free(png);
    return written || rsc_report(r, "cannot write %s", path);
}

cJSON* write_strip(rsc_reader* r, const char* folder, const char* name, const planar_view* frames,
                   int count) {
    // The image is as wide as all frames together and as high as the tallest. Frames of 2 and 3
    // columns with 16 and 24 rows give 40 x 24 pixels, the second at x 16 and the first with 8
    // transparent rows below it.
    int width = 0;
    int height = 0;
    for (int f = 0; f < count; f++) {
        width += 8 * frames[f].cols;
        if (frames[f].rows > height) height = frames[f].rows;
    }
    uint8_t* rgba = new_rgba_image(r, width, height);
    if (!rgba) return nullptr;
    cJSON* strip = cJSON_CreateObject();
    cJSON* list = strip && cJSON_AddStringToObject(strip, "file", name)
                      ? cJSON_AddArrayToObject(strip, "frames")
                      : nullptr;
    bool done = list != nullptr;
    // x must advance before f does: it moves by the width of the frame just drawn. The other order
    // would use the next frame's width and read past the array at the end.
    for (int f = 0, x = 0; done && f < count; x += 8 * frames[f].cols, f++) {
        planar_to_rgba(&frames[f], rgba, static_cast<size_t>(width) * 4, x);
        done = append(list, strip_frame(x, &frames[f]));
    }
    if (!done) out_of_memory(r);
    done = done && write_png(r, folder, name, width, height, rgba);
    std::free(rgba);
    if (done) return strip;
    cJSON_Delete(strip);
    return nullptr;
}

bool write_assets_folder(rsc_reader* r, const char* folder) {
    cJSON* manifest = cJSON_CreateObject();
    if (!manifest) return out_of_memory(r);
    int tile_counts[TILE_SET_COUNT] = {};
    // The chain stops at the first failure, and each step reports its own. The manifest is written
    // last, so a run that fails earlier writes none.
    bool done = make_subfolders(r, folder) &&
                (add_number(manifest, "version", 1) || out_of_memory(r)) &&
                write_sprites(r, folder, manifest) && write_digits(r, folder, manifest) &&
                write_tile_sets(r, folder, manifest, tile_counts) &&
                write_pictures(r, folder, manifest) && write_levels(r, folder, manifest, tile_counts) &&
                write_manifest(r, folder, manifest);
    cJSON_Delete(manifest);
    return done;
}
