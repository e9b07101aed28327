// The manifest walk that builds an asset set from an assets folder, the needs
// check, and the tables both programs share.
#include <cJSON.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "assets/files.h"
#include "base/check.h"

// Turns a JSON manifest into one zeroed asset_set, decoding each image and level as the walk
// reaches its name. Both loaders call load, which parses the text and passes a load_context to
// walk_manifest; the readers below it return false at the first failure with the message already
// written, though a failing level may be noted and passed over. Frames, tiles and pictures are
// views into pixels owned by the set's images, so they last only until free_assets. Tile sets must
// precede levels, which are loaded against a tile count. check_asset_counts is a separate step,
// comparing the loaded counts with the exact needs.
const uint8_t LEVEL_TILE_SETS[LEVEL_COUNT] = {3, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                              2, 2, 4, 4, 4, 4, 5, 5, 5, 5};

// Exact counts, indexed by sprite number. The walk itself takes a range, so sprite 1 with 12
// frames loads, and only check_asset_counts refuses it for not having 13.
const uint8_t SPRITE_FRAMES_NEEDED[SPRITE_COUNT] = {
    6, 13, 8, 8, 2, 1, 3, 8, 4, 4, 6, 1, 8, 4, 8, 6, 11, 4, 5, 4, 1, 2,
    5, 4,  7, 1, 9, 7, 4, 11, 5, 8, 4, 8, 4, 6, 1, 7, 8, 4, 4, 13, 8, 8};

// Indexed from 0, but reported from 1: the 85 at index 3 appears in a message as set4.
const uint8_t TILES_NEEDED[TILE_SET_COUNT] = {47, 44, 19, 85, 37, 51};

namespace {

// The longest labels look like tile_sets[5].tiles[84].frames[3].x, 34 characters, so this leaves
// ample room.
constexpr size_t LABEL_SIZE = 80;
// Bounding both a position and a size by this keeps sums such as x + w at 32768 or less, far from
// overflowing an int.
constexpr int MAX_EDGE = 16384;

// What every reader needs, passed down the whole walk. The pointers are borrowed: load keeps the
// path buffer alive for the walk and frees the set itself if the walk fails.
struct load_context {
    asset_set* set;
    const char* folder;
    const char* manifest;  // the folder and manifest.jsn joined
    char* msg;
    size_t size;
    char (*level_msgs)[LOAD_MESSAGE_SIZE];  // null: a level that fails ends the load
    manifest_files* files;                  // null: not asked for
};

// Every check reports through here, so it can end by returning the result.
bool fail(load_context* c, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A message longer than the buffer is cut, but still ends in a zero.
    std::vsnprintf(c->msg, c->size, format, args);
    va_end(args);
    return false;
}

// Puts the manifest's path before the label, giving for example "assets/manifest.jsn:
// sprites[3].frames[0].w must be a whole number from 1 to 16384".
bool fail_value(load_context* c, const char* label, const char* problem) {
    return fail(c, "%s: %s %s", c->manifest, label, problem);
}

// The folder and a file name that fitted when the image was imported.
const char* joined(load_context* c, const char* name, char path[PATH_SIZE]) {
    // The result can be ignored only because callers come here after import_image has joined the
    // same two strings into a buffer of the same size.
    join_path(path, c->folder, name);
    return path;
}

// Labels are short by construction: every index was checked against its list.
[[gnu::format(printf, 2, 3)]] void make_label(char* label, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(label, LABEL_SIZE, format, args);
    va_end(args);
}

// Yields null for a null or non-object parent, so lookups can be chained without checks: a missing
// "pictures" object simply shows up as a missing file name under it.
const cJSON* item(const cJSON* object, const char* key) {
    return cJSON_IsObject(object) ? cJSON_GetObjectItemCaseSensitive(object, key) : nullptr;
}

// The label of a key inside an entry; a top-level key is its own label.
void key_label(char* label, const char* path, const char* key) {
    if (path)
        make_label(label, "%s.%s", path, key);
    else
        make_label(label, "%s", key);
}

// The number is checked as a double: the integer field cJSON keeps beside it
// saturates, so 1e10 would pass as INT_MAX.
bool read_whole(load_context* c, const cJSON* object, const char* path, const char* key,
                int low, int high, int* out) {
    const cJSON* value = item(object, key);
    // A missing key gives null, which is no number either, so absent, mistyped and out-of-range
    // values all end in the same message below.
    if (cJSON_IsNumber(value)) {
        double d = value->valuedouble;
        // The range test must come before the cast, as converting a double that does not fit an
        // int is undefined. The last test refuses fractions: 2.5 becomes 2, which differs from
        // 2.5.
        if (d >= low && d <= high && d == (double)(int)d) {
            *out = (int)d;
            return true;
        }
    }
    char label[LABEL_SIZE];
    key_label(label, path, key);
    char problem[64];
    std::snprintf(problem, sizeof problem, "must be a whole number from %d to %d", low, high);
    return fail_value(c, label, problem);
}

// A list of exactly `low` entries when high is 0, else of low to high entries.
bool read_list(load_context* c, const cJSON* object, const char* path, const char* key,
               int low, int high, const cJSON** out, int* count) {
    const cJSON* list = item(object, key);
    char label[LABEL_SIZE];
    key_label(label, path, key);
    if (!cJSON_IsArray(list)) return fail_value(c, label, "is missing or not a list");
    int n = cJSON_GetArraySize(list);
    char problem[64];
    // A high of 0 selects the exact mode, so it cannot be used to mean "at most none".
    if (high == 0 && n != low) {
        std::snprintf(problem, sizeof problem, "must have %d entries, not %d", low, n);
        return fail_value(c, label, problem);
    }
    if (high != 0 && (n < low || n > high)) {
        std::snprintf(problem, sizeof problem, "must have %d to %d entries, not %d", low, high, n);
        return fail_value(c, label, problem);
    }
    *out = list->child;
    *count = n;
    return true;
}

// The returned name points into the parsed JSON tree and is valid only until load deletes that
// tree.
bool read_file_name(load_context* c, const cJSON* value, const char* label, const char** out) {
    if (!cJSON_IsString(value) || !value->valuestring || !value->valuestring[0])
        return fail_value(c, label, "must be a file name in quotes");
    *out = value->valuestring;
    manifest_files* files = c->files;
    // The name is recorded before its file is opened, so a file that then fails to load is already
    // in the list. Once the slots are full, names are still accepted but no longer recorded.
    if (files && files->count < MANIFEST_FILE_SLOTS) {
        manifest_file* f = &files->items[files->count++];
        std::snprintf(f->key, sizeof f->key, "%s", label);
        std::snprintf(f->name, sizeof f->name, "%s", value->valuestring);
    }
    return true;
}

// Decodes the named file into the next image slot.
bool import_image(load_context* c, const char* name, const image** out) {
    char path[PATH_SIZE];
    if (!join_path(path, c->folder, name)) return fail(c, "%s: the path is too long", name);
    asset_set* set = c->set;
    // Each name takes a slot of its own, even when two entries name the same file. The fixed list
    // lengths bound the total: 44 sprites, 2 other strips, 6 tile sets and 4 pictures make 56.
    CHECK(set->image_count < IMAGE_SLOTS);
    image* img = &set->images[set->image_count];
    // Every import gets the same palette, so all images of a set share it.
    if (!import_png(img, path, &set->palette, c->msg, c->size)) return false;
    // Counted only after a successful decode, because free_assets frees the pixels of exactly the
    // counted slots.
    set->image_count++;
    *out = img;
    return true;
}

// Copies no pixels and checks no bounds: the caller must have made sure that the rectangle lies
// inside the image.
image_view view_at(const image* img, int x, int y, int w, int h) {
    image_view v;
    // The offset steps by the image's width, not the view's: in an image 320 wide, x 10 and y 2
    // give 2 * 320 + 10 = 650.
    v.pixels = img->pixels + (size_t)y * (size_t)img->width + (size_t)x;
    v.stride = img->width;
    v.w = w;
    v.h = h;
    return v;
}

// A strip: one image and its frames, `frames_low` to `frames_high` of them
// (exactly frames_low when frames_high is 0).
bool read_strip(load_context* c, const cJSON* strip, const char* path, int frames_low,
                int frames_high, sprite_frame* frames, int* frame_count) {
    char label[LABEL_SIZE];
    key_label(label, path, "file");
    const char* name = nullptr;
    if (!read_file_name(c, item(strip, "file"), label, &name)) return false;
    const cJSON* entry = nullptr;
    int count = 0;
    // The list's length is checked before the image is decoded and before any frame is stored, so
    // the caller's array cannot be overrun.
    if (!read_list(c, strip, path, "frames", frames_low, frames_high, &entry, &count)) return false;
    *frame_count = count;
    const image* img = nullptr;
    if (!import_image(c, name, &img)) return false;

    // The count came from this same list, so entry is non-null in each pass; it becomes null only
    // after the last one.
    for (int i = 0; i < count; i++, entry = entry->next) {
        char frame_path[LABEL_SIZE];
        make_label(frame_path, "%s.frames[%d]", path, i);
        int x, y, w, h, dx, dy, cols, rows;
        // Evaluation stops at the first bad key, so the message names that one and the later
        // values are never used unset.
        if (!read_whole(c, entry, frame_path, "x", 0, MAX_EDGE, &x) ||
            !read_whole(c, entry, frame_path, "y", 0, MAX_EDGE, &y) ||
            !read_whole(c, entry, frame_path, "w", 1, MAX_EDGE, &w) ||
            !read_whole(c, entry, frame_path, "h", 1, MAX_EDGE, &h) ||
            !read_whole(c, entry, frame_path, "dx", -320, 320, &dx) ||
            !read_whole(c, entry, frame_path, "dy", -320, 320, &dy) ||
            !read_whole(c, entry, frame_path, "cols", 1, 40, &cols) ||
            !read_whole(c, entry, frame_path, "rows", 1, 200, &rows))
            return false;
        char image_path[PATH_SIZE];
        // A frame may touch the edge: in an image 320 wide, x 304 with w 16 reaches 320 and
        // passes, while x 305 is refused.
        if (x + w > img->width || y + h > img->height)
            return fail(c, "%s: frame %d (%dx%d at %d,%d) is outside the %dx%d image",
                        joined(c, name, image_path), i, w, h, x, y, img->width, img->height);
        sprite_frame* f = &frames[i];
        f->view = view_at(img, x, y, w, h);
        // The ranges checked above all fit in 16 bits, so none of these casts can change a value.
        f->dx = (int16_t)dx;
        f->dy = (int16_t)dy;
        f->cols = (int16_t)cols;
        f->rows = (int16_t)rows;
    }
    return true;
}

bool read_tile_set(load_context* c, const cJSON* entry, const char* path, tile_set* set) {
    char label[LABEL_SIZE];
    key_label(label, path, "file");
    const char* name = nullptr;
    if (!read_file_name(c, item(entry, "file"), label, &name)) return false;
    const cJSON* tile_entry = nullptr;
    int count = 0;
    // The upper limit protects the fixed array of tiles that the loop fills.
    if (!read_list(c, entry, path, "tiles", 1, MAX_TILES, &tile_entry, &count)) return false;
    set->tile_count = count;
    const image* img = nullptr;
    if (!import_image(c, name, &img)) return false;

    for (int t = 0; t < count; t++, tile_entry = tile_entry->next) {
        char tile_path[LABEL_SIZE];
        make_label(tile_path, "%s.tiles[%d]", path, t);
        tile* tl = &set->tiles[t];
        int attribute = 0;
        if (!read_whole(c, tile_entry, tile_path, "attribute", 0, 255, &attribute)) return false;
        // The 0 to 255 range above is what makes this cast lossless.
        tl->attribute = (uint8_t)attribute;
        const cJSON* frame = nullptr;
        int frames = 0;
        if (!read_list(c, tile_entry, tile_path, "frames", 1, MAX_TILE_FRAMES, &frame, &frames)) return false;
        tl->frame_count = (uint8_t)frames;
        for (int f = 0; f < frames; f++, frame = frame->next) {
            char frame_path[LABEL_SIZE];
            make_label(frame_path, "%s.tiles[%d].frames[%d]", path, t, f);
            int x, y;
            if (!read_whole(c, frame, frame_path, "x", 0, MAX_EDGE, &x) ||
                !read_whole(c, frame, frame_path, "y", 0, MAX_EDGE, &y))
                return false;
            char image_path[PATH_SIZE];
            // A tile frame gives only its corner in the manifest; its size is always TILE_SIZE
            // square, so that is added here in place of w and h.
            if (x + TILE_SIZE > img->width || y + TILE_SIZE > img->height)
                return fail(c, "%s: tile %d frame %d (at %d,%d) is outside the %dx%d image",
                            joined(c, name, image_path), t, f, x, y, img->width, img->height);
            tl->frames[f] = view_at(img, x, y, TILE_SIZE, TILE_SIZE);
        }
    }
    return true;
}

bool walk_manifest(load_context* c, const cJSON* root, const uint8_t level_tile_sets[LEVEL_COUNT]) {
    asset_set* set = c->set;
    int version = 0;
    // Checked first, so a manifest of another version is refused before any image is decoded.
    if (!read_whole(c, root, nullptr, "version", 1, 1, &version)) return false;

    const cJSON* entry = nullptr;
    int count = 0;
    // An entry's position in the list is its sprite number, so reordering the manifest's entries
    // changes which sprite gets which strip.
    if (!read_list(c, root, nullptr, "sprites", SPRITE_COUNT, 0, &entry, &count)) return false;
    for (int i = 0; i < count; i++, entry = entry->next) {
        char path[LABEL_SIZE];
        make_label(path, "sprites[%d]", i);
        sprite* s = &set->sprites[i];
        int frames = 0;
        if (!read_strip(c, entry, path, 1, MAX_SPRITE_FRAMES, s->frames, &frames)) return false;
        s->frame_count = frames;
    }

    // Projectiles and digits must have an exact number of frames, so the count read back here
    // tells nothing new and is not stored.
    int frames = 0;
    if (!read_strip(c, item(root, "projectiles"), "projectiles", PROJECTILE_FRAMES, 0, set->projectiles,
                    &frames))
        return false;
    if (!read_strip(c, item(root, "digits"), "digits", DIGIT_COUNT, 0, set->digits, &frames)) return false;

    if (!read_list(c, root, nullptr, "tile_sets", TILE_SET_COUNT, 0, &entry, &count)) return false;
    for (int i = 0; i < count; i++, entry = entry->next) {
        char path[LABEL_SIZE];
        make_label(path, "tile_sets[%d]", i);
        if (!read_tile_set(c, entry, path, &set->tile_sets[i])) return false;
    }

    // The order here decides each picture's index in the set, whatever the order of keys in the
    // manifest.
    static const char* const PICTURE_KEYS[PICTURE_COUNT] = {"help", "map", "title", "victory"};
    const cJSON* pictures = item(root, "pictures");
    for (int i = 0; i < PICTURE_COUNT; i++) {
        char label[LABEL_SIZE];
        make_label(label, "pictures.%s", PICTURE_KEYS[i]);
        const char* name = nullptr;
        const image* img = nullptr;
        if (!read_file_name(c, item(pictures, PICTURE_KEYS[i]), label, &name) || !import_image(c, name, &img))
            return false;
        char path[PATH_SIZE];
        if (img->width != PICTURE_W || img->height != PICTURE_H)
            return fail(c, "%s: must be %dx%d pixels, not %dx%d", joined(c, name, path), PICTURE_W,
                        PICTURE_H, img->width, img->height);
        set->pictures[i] = view_at(img, 0, 0, img->width, img->height);
    }

    if (!read_list(c, root, nullptr, "levels", LEVEL_COUNT, 0, &entry, &count)) return false;
    for (int i = 0; i < count; i++, entry = entry->next) {
        char label[LABEL_SIZE];
        make_label(label, "levels[%d]", i);
        const char* name = nullptr;
        // A missing or empty level name ends the load even when level failures are being
        // collected.
        if (!read_file_name(c, entry, label, &name)) return false;
        // While slots remain, read_file_name has just appended this level's name, so it is the
        // item at count - 1.
        if (c->files) c->files->level_item[i] = c->files->count - 1;
        int tiles_of = level_tile_sets[i];
        // The table comes from the calling program, not from the manifest, so a bad index is a
        // programming error and not a message for the user.
        CHECK(tiles_of < TILE_SET_COUNT);
        // The level is loaded against the tile count just read from the manifest, not the one in
        // TILES_NEEDED. With LEVEL_TILE_SETS, level 4 uses set 1.
        if (!load_level(c->folder, name, set->tile_sets[tiles_of].tile_count, &set->levels[i], c->msg, c->size)) {
            if (!c->level_msgs) return false;
            // Copied out at once, because the next failing level writes its message into the same
            // c->msg.
            std::snprintf(c->level_msgs[i], LOAD_MESSAGE_SIZE, "%s", c->msg);
            // A width of 0 marks the level as not loaded, and the walk goes on to the next one.
            set->levels[i].width = 0;
        }
    }
    return true;
}

}  // namespace

namespace {

// Returns a set the caller must release with free_assets, or null with the reason in msg.
asset_set* load(const char* folder, const uint8_t level_tile_sets[LEVEL_COUNT],
                char (*level_msgs)[LOAD_MESSAGE_SIZE], manifest_files* files, char* msg, size_t size) {
    if (files) {
        files->count = 0;
        // Done before anything can fail, so after a failed load -1 still marks the levels the walk
        // did not reach.
        for (int& item : files->level_item) item = -1;
    }
    char path[PATH_SIZE];
    if (!join_path(path, folder, MANIFEST_NAME)) {
        std::snprintf(msg, size, "%s: the path is too long", MANIFEST_NAME);
        return nullptr;
    }
    size_t length = 0;
    read_failure failure;
    char* text = read_file_upto(path, MANIFEST_FILE_LIMIT, &length, &failure);
    if (!text) {
        if (failure == READ_NOT_A_FILE)
            std::snprintf(msg, size, "%s: cannot read the manifest (it is not a regular file)", path);
        else if (failure == READ_TOO_LARGE)
            std::snprintf(msg, size, "%s: cannot read the manifest (a manifest holds at most %zu bytes)",
                          path, MANIFEST_FILE_LIMIT);
        else
            std::snprintf(msg, size,
                          "%s: not found. brimwald --extract creates the assets folder from your TORVEN.RSC.",
                          path);
        return nullptr;
    }
    const char* end = nullptr;
    // The final 1 makes the parser refuse anything but white space after the root value. It also
    // relies on the text ending in a zero byte, which read_file_upto must therefore supply beyond
    // the length it reports.
    cJSON* root = cJSON_ParseWithOpts(text, &end, 1);
    // The parser takes a zero byte for the end of the text, so whatever
    // follows one would never be read: the zero byte is where parsing stops.
    const char* zero = (const char*)std::memchr(text, 0, length);
    if (root && zero) {
        cJSON_Delete(root);
        root = nullptr;
        end = zero;
    }
    if (!root) {
        // If the parser gave no usable position, the end of the text stands in for it, and the
        // last line is reported.
        const char* stop = end && end >= text && end <= text + length ? end : text + length;
        int line = 1;
        for (const char* p = text; p < stop; p++)
            if (*p == '\n') line++;
        // Freed only now, since the stopping point is a pointer into this text.
        std::free(text);
        std::snprintf(msg, size, "%s: not valid JSON near line %d", path, line);
        return nullptr;
    }
    // The tree holds its own copies of the strings, so the text can go before the walk.
    std::free(text);

    // Zeroed memory starts image_count at 0, which lets free_assets clean up after a failure at
    // any point of the walk.
    asset_set* set = (asset_set*)std::calloc(1, sizeof(asset_set));
    if (!set) {
        cJSON_Delete(root);
        std::snprintf(msg, size, "%s: out of memory", folder);
        return nullptr;
    }
    // Must come before the walk, whose imports all work with this palette.
    palette_reset(&set->palette);
    load_context c = {set, folder, path, msg, size, level_msgs, files};
    bool ok = walk_manifest(&c, root, level_tile_sets);
    cJSON_Delete(root);
    // Also releases the images decoded before the failure, so the caller never gets a partly
    // filled set from a failed walk.
    if (!ok) {
        free_assets(set);
        return nullptr;
    }
    return set;
}

}  // namespace

// Passing no level messages makes the first level that fails end the whole load.
asset_set* load_assets(const char* folder, const uint8_t level_tile_sets[LEVEL_COUNT], char* msg, size_t size) {
    return load(folder, level_tile_sets, nullptr, nullptr, msg, size);
}

asset_set* load_assets_reporting_levels(const char* folder, const uint8_t level_tile_sets[LEVEL_COUNT],
                                        char level_msgs[LEVEL_COUNT][LOAD_MESSAGE_SIZE], manifest_files* files,
                                        char* msg, size_t size) {
    // Cleared before loading, so an empty message means that no failure was recorded for that
    // level, even if load returns early.
    for (int i = 0; i < LEVEL_COUNT; i++) level_msgs[i][0] = 0;
    return load(folder, level_tile_sets, level_msgs, files, msg, size);
}

// Meant for a set that has loaded. It stops at the first mismatch, sprites before tile sets, so
// one message describes one problem.
bool check_asset_counts(const asset_set* set, char* msg, size_t size) {
    for (int i = 0; i < SPRITE_COUNT; i++) {
        if (set->sprites[i].frame_count != SPRITE_FRAMES_NEEDED[i]) {
            std::snprintf(msg, size, "spr%02d: has %d frames, but the game needs exactly %d", i,
                          (int)set->sprites[i].frame_count, (int)SPRITE_FRAMES_NEEDED[i]);
            return false;
        }
    }
    for (int i = 0; i < TILE_SET_COUNT; i++) {
        if (set->tile_sets[i].tile_count != TILES_NEEDED[i]) {
            std::snprintf(msg, size, "set%d: has %d tiles, but the game needs exactly %d", i + 1,
                          (int)set->tile_sets[i].tile_count, (int)TILES_NEEDED[i]);
            return false;
        }
    }
    return true;
}

void free_assets(asset_set* set) {
    if (!set) return;
    // Every view in the set points into these pixels, so no frame, tile or picture may be used
    // afterwards. Images must hold memory from malloc for this to work.
    for (int i = 0; i < set->image_count; i++) std::free(set->images[i].pixels);
    std::free(set);
}

// Looks up one level's file name without building a set, so the version, the list lengths and the
// other entries go unchecked.
bool manifest_level_name(const char* folder, int index, char* name, size_t name_size, char* msg, size_t size) {
    char path[PATH_SIZE];
    if (!join_path(path, folder, MANIFEST_NAME)) {
        std::snprintf(msg, size, "%s: the path is too long", MANIFEST_NAME);
        return false;
    }
    size_t length = 0;
    char* text = read_file_upto(path, MANIFEST_FILE_LIMIT, &length, nullptr);
    // An unreadable file or bad JSON leaves root null, which passes through the lookups below as
    // "not found" and so shares their message.
    cJSON* root = text ? cJSON_ParseWithLength(text, length) : nullptr;
    std::free(text);
    const cJSON* levels = item(root, "levels");
    const cJSON* entry = cJSON_IsArray(levels) ? cJSON_GetArrayItem(levels, index) : nullptr;
    // snprintf returns the full length wanted, so a name that would be cut counts as not found: 8
    // characters need a name_size of at least 9.
    bool found = cJSON_IsString(entry) && entry->valuestring && entry->valuestring[0] &&
                 std::snprintf(name, name_size, "%s", entry->valuestring) < int(name_size);
    if (!found) std::snprintf(msg, size, "%s: names no file for levels[%d]", path, index);
    // Must follow the copy into name, since entry belongs to this tree. Deleting a null root does
    // nothing.
    cJSON_Delete(root);
    return found;
}
