// The asset set: palette, decoded images, sprites, tiles, pictures and levels,
// and the loaders that build it from an assets folder.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- palette and images ----------------------------------------------------

constexpr int TRANSPARENT_INDEX = 255;
constexpr int PALETTE_SIZE = 256;
constexpr int MAX_COLOURS = 255;
constexpr int EGA_COLOURS = 16;

struct palette {
    uint8_t rgb[PALETTE_SIZE][3];
    int32_t colour_count;
};

// The 16 EGA colours in colour-number order, as red, green, blue.
extern const uint8_t EGA_RGB[EGA_COLOURS][3];

struct image {
    uint8_t* pixels;  // owned; width * height palette indices, row-major
    int32_t width;
    int32_t height;
};

void palette_reset(palette* pal);
int palette_find_or_add(palette* pal, uint8_t r, uint8_t g, uint8_t b);
bool import_png(image* img, const char* path, palette* pal, char* msg, size_t size);

// ---- levels ----------------------------------------------------------------

constexpr int MAP_ROWS = 10;
constexpr int MAX_MAP_COLS = 201;
constexpr int MIN_MAP_COLS = 12;

struct level_map {
    int32_t width;
    uint8_t tiles[MAP_ROWS * MAX_MAP_COLS];  // column by column: tiles[c * MAP_ROWS + r]
};

// What a level file and the manifest may hold: a level is a few kilobytes at
// most (201 numbers of three characters in ten rows), a manifest well under a
// megabyte.
constexpr size_t LEVEL_FILE_LIMIT = 16384;
constexpr size_t MANIFEST_FILE_LIMIT = 1048576;

enum read_failure { READ_CANNOT_OPEN, READ_NOT_A_FILE, READ_TOO_LARGE, READ_ERROR };

// Reads a whole regular file of at most `limit` bytes into a new
// zero-terminated buffer (free with std::free); null when it cannot be opened
// or read, is no regular file, is larger, or memory runs out, with the reason
// in *failure when that is given.
char* read_file_upto(const char* path, size_t limit, size_t* length, read_failure* failure);
// The same within the manifest's limit.
char* read_whole_file(const char* path, size_t* length);
// Null on success, with *text past the row and one line feed; else the reason.
// The text ends at `end`; a zero byte before it is a character like any other.
const char* parse_level_row(const char** text, const char* end, int tile_count, level_map* map,
                            int row);
// The ten rows of a level's text (`length` bytes) into the map; false with
// "PATH: line N ..." in the buffer. Used by load_level and by the extractor,
// which checks each level it writes.
bool parse_level_text(const char* path, const char* text, size_t length, int tile_count,
                      level_map* map, char* msg, size_t size);
bool load_level(const char* folder, const char* name, int tile_count, level_map* map,
                char* msg, size_t size);
// A level's text as the extractor writes it: ten rows of two lower-case
// digits a tile, blanks between, a line feed after each row. `text` holds
// level_text_size(cols) bytes; returns the length written.
constexpr size_t level_text_size(size_t cols) { return MAP_ROWS * (3 * cols + 1); }
size_t format_level_text(const uint8_t* tiles, size_t cols, char* text);
// The map into its file of the folder, written beside under NAME.new and
// renamed over it, so that a failed write leaves the old file whole; a map
// the loader would refuse is never written. Nothing else is touched. False
// with one sentence.
bool save_level(const char* folder, const char* name, const level_map* map, int tile_count, char* msg,
                size_t size);

// ---- the asset set ---------------------------------------------------------

constexpr int TILE_SIZE = 16;
constexpr int SPRITE_COUNT = 44;
constexpr int MAX_SPRITE_FRAMES = 13;
constexpr int PROJECTILE_FRAMES = 6;
constexpr int DIGIT_COUNT = 10;
constexpr int TILE_SET_COUNT = 6;
constexpr int MAX_TILES = 85;
constexpr int MAX_TILE_FRAMES = 4;
constexpr int PICTURE_COUNT = 4;
constexpr int LEVEL_COUNT = 20;
constexpr int IMAGE_SLOTS = 56;
constexpr int PICTURE_W = 192;
constexpr int PICTURE_H = 160;

enum picture_number { PICTURE_HELP = 0, PICTURE_MAP = 1, PICTURE_TITLE = 2, PICTURE_VICTORY = 3 };

struct image_view {
    const uint8_t* pixels;  // top-left pixel of the rectangle, inside an image of the set
    int32_t stride;
    int32_t w;
    int32_t h;
};

struct sprite_frame {
    image_view view;
    int16_t dx, dy;      // drawing offset relative to the object's position
    int16_t cols, rows;  // logical size: 8-pixel columns and pixel rows
};

struct sprite {
    int32_t frame_count;
    sprite_frame frames[MAX_SPRITE_FRAMES];
};

struct tile {
    uint8_t frame_count;
    uint8_t attribute;
    image_view frames[MAX_TILE_FRAMES];
};

struct tile_set {
    int32_t tile_count;
    tile tiles[MAX_TILES];
};

struct asset_set {
    ::palette palette;  // first: the video host converts pages through it directly
    sprite sprites[SPRITE_COUNT];
    sprite_frame projectiles[PROJECTILE_FRAMES];
    sprite_frame digits[DIGIT_COUNT];
    tile_set tile_sets[TILE_SET_COUNT];
    image_view pictures[PICTURE_COUNT];
    level_map levels[LEVEL_COUNT];
    image images[IMAGE_SLOTS];
    int32_t image_count;
};

// The tile set (0-based) that draws each level, shared by both programs.
extern const uint8_t LEVEL_TILE_SETS[LEVEL_COUNT];
// What the game's logic needs of a set.
extern const uint8_t SPRITE_FRAMES_NEEDED[SPRITE_COUNT];
extern const uint8_t TILES_NEEDED[TILE_SET_COUNT];

constexpr size_t LOAD_MESSAGE_SIZE = 512;

asset_set* load_assets(const char* folder, const uint8_t level_tile_sets[LEVEL_COUNT],
                       char* msg, size_t size);
// For the level check, which reports every level it can: a level file that
// does not load leaves its message in level_msgs[i] and that map 0 columns
// wide, and the load goes on; every other failure ends it as above. A set
// with such a level is never played.
// Every file the manifest names, as written, with the key that names it
// ("sprites[3].file", "levels[1]"), in the order the load reads them.
constexpr int MANIFEST_FILE_SLOTS = SPRITE_COUNT + 2 + TILE_SET_COUNT + PICTURE_COUNT + LEVEL_COUNT;
struct manifest_file {
    char key[32];
    char name[512];
};
struct manifest_files {
    manifest_file items[MANIFEST_FILE_SLOTS];
    int count;
    int level_item[LEVEL_COUNT];  // the item of each level's file; -1 until read
};
// `files`, when given, is filled as far as the load got, also when it fails.
asset_set* load_assets_reporting_levels(const char* folder, const uint8_t level_tile_sets[LEVEL_COUNT],
                                        char level_msgs[LEVEL_COUNT][LOAD_MESSAGE_SIZE], manifest_files* files,
                                        char* msg, size_t size);
bool check_asset_counts(const asset_set* set, char* msg, size_t size);
// The file name the folder's manifest gives level `index` (0 to 19); false
// with the loader's kind of sentence when it names none.
bool manifest_level_name(const char* folder, int index, char* name, size_t name_size, char* msg, size_t size);
void free_assets(asset_set* set);
