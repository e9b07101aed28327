// The manifest walk: labels, ranges, counts, rectangles, walk order, ownership
// and the needs check.
#include <cJSON.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "assets/assets.h"
#include "test_files.h"

namespace {

// The item returned still belongs to the manifest, so changes made through it go straight into the
// tree that is written out later.
cJSON* entry(cJSON* m, const char* list, int i) {
    return cJSON_GetArrayItem(cJSON_GetObjectItemCaseSensitive(m, list), i);
}
cJSON* sprite_frame_at(cJSON* m, int sprite, int frame) {
    return cJSON_GetArrayItem(cJSON_GetObjectItemCaseSensitive(entry(m, "sprites", sprite), "frames"), frame);
}
cJSON* tile_at(cJSON* m, int set, int tile) {
    return cJSON_GetArrayItem(cJSON_GetObjectItemCaseSensitive(entry(m, "tile_sets", set), "tiles"), tile);
}
// Removes the old value before adding the new one, since cJSON would otherwise keep both under one
// key and a lookup would find the older. Removing a key that is absent does nothing, so this also
// adds new keys. The value passes to the object and is freed with it.
void set_value(cJSON* object, const char* key, cJSON* value) {
    cJSON_DeleteItemFromObjectCaseSensitive(object, key);
    cJSON_AddItemToObject(object, key, value);
}
void set_number(cJSON* object, const char* key, double v) { set_value(object, key, cJSON_CreateNumber(v)); }
void set_string(cJSON* object, const char* key, const char* s) { set_value(object, key, cJSON_CreateString(s)); }
// Leaves a list that is one short but otherwise valid, so its length is the only fault. The list
// must not be empty.
void drop_last(cJSON* list) { cJSON_DeleteItemFromArray(list, cJSON_GetArraySize(list) - 1); }
// The 1 asks for a deep copy. A cJSON item can hang in one list only, so the copy needs children
// of its own. It is a valid entry, which leaves the length as the only fault.
void add_copy_of_first(cJSON* list) { cJSON_AddItemToArray(list, cJSON_Duplicate(list->child, 1)); }
cJSON* frames_of(cJSON* object) { return cJSON_GetObjectItemCaseSensitive(object, "frames"); }

// The set is null when loading failed, and the message then says why. Otherwise the caller owns it
// and releases it with free_assets.
struct loaded {
    asset_set* set;
    std::string message;
};

// Writes the tree out as manifest.jsn and loads the folder through the real parser. The tree stays
// with the caller, who has to delete it.
loaded load_from(const temp_folder& dir, const cJSON* manifest) {
    write_manifest(dir.path, manifest);
    char msg[LOAD_MESSAGE_SIZE] = "";
    asset_set* set = load_assets(dir.path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
    return {set, msg};
}

// These two strings must stand before the table below. Objects in one file are initialised in
// order, and the table keeps a pointer to the text of the second.
const std::string LONG_NAME(486, 'a');
const std::string LONG_NAME_MESSAGE = LONG_NAME + ": the path is too long";

// One way to spoil a good manifest and the message it must lead to. The mutation is a plain
// function pointer, so its lambda cannot capture anything; that is why it is handed the folder for
// the files it writes.
struct rejected_case {
    const char* name;
    void (*mutate)(cJSON* m, const std::string& folder);
    const char* expected;  // {F} stands for the folder; a trailing * matches any rest
};

// Most entries make one change to a manifest that would load, so the message can only come from
// that change. Those with two faults fix the order of the walk. Range cases mostly sit one step
// outside the limit: 321 where 320 is allowed, 41 columns where 40 are. A frame 16 pixels wide at
// x 17 ends at 33 in an image 32 wide, one too far.
const rejected_case REJECTED[] = {
    {"version 2", [](cJSON* m, const std::string&) { set_number(m, "version", 2); },
     "{F}/manifest.jsn: version must be a whole number from 1 to 1"},
    {"version missing", [](cJSON* m, const std::string&) { cJSON_DeleteItemFromObject(m, "version"); },
     "{F}/manifest.jsn: version must be a whole number from 1 to 1"},
    {"43 sprites", [](cJSON* m, const std::string&) { drop_last(cJSON_GetObjectItem(m, "sprites")); },
     "{F}/manifest.jsn: sprites must have 44 entries, not 43"},
    {"sprites an object", [](cJSON* m, const std::string&) { set_value(m, "sprites", cJSON_CreateObject()); },
     "{F}/manifest.jsn: sprites is missing or not a list"},
    {"key in the wrong case",
     [](cJSON* m, const std::string&) {
         // Detached instead of deleted, so that the same good list comes back under a key that
         // differs in one capital letter. Keys are matched by exact case, so it counts as missing.
         cJSON* s = cJSON_DetachItemFromObject(m, "sprites");
         cJSON_AddItemToObject(m, "Sprites", s);
     },
     "{F}/manifest.jsn: sprites is missing or not a list"},
    {"empty file name before broken frames",
     [](cJSON* m, const std::string&) {
         // Both the file name and the frames of this sprite are wrong. The message names the file,
         // so it is checked before the frames.
         set_string(entry(m, "sprites", 3), "file", "");
         set_number(entry(m, "sprites", 3), "frames", 1);
     },
     "{F}/manifest.jsn: sprites[3].file must be a file name in quotes"},
    {"file name a number", [](cJSON* m, const std::string&) { set_number(entry(m, "sprites", 3), "file", 1); },
     "{F}/manifest.jsn: sprites[3].file must be a file name in quotes"},
    {"14 frames", [](cJSON* m, const std::string&) { add_copy_of_first(frames_of(entry(m, "sprites", 1))); },
     "{F}/manifest.jsn: sprites[1].frames must have 1 to 13 entries, not 14"},
    {"no frames", [](cJSON* m, const std::string&) { set_value(entry(m, "sprites", 5), "frames", cJSON_CreateArray()); },
     "{F}/manifest.jsn: sprites[5].frames must have 1 to 13 entries, not 0"},
    {"x 3.5", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 2, 1), "x", 3.5); },
     "{F}/manifest.jsn: sprites[2].frames[1].x must be a whole number from 0 to 16384"},
    {"x a string holding 3", [](cJSON* m, const std::string&) { set_string(sprite_frame_at(m, 2, 1), "x", "3"); },
     "{F}/manifest.jsn: sprites[2].frames[1].x must be a whole number from 0 to 16384"},
    {"x missing", [](cJSON* m, const std::string&) { cJSON_DeleteItemFromObject(sprite_frame_at(m, 2, 1), "x"); },
     "{F}/manifest.jsn: sprites[2].frames[1].x must be a whole number from 0 to 16384"},
    {"x -1", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 2, 1), "x", -1); },
     "{F}/manifest.jsn: sprites[2].frames[1].x must be a whole number from 0 to 16384"},
    {"w beyond 32 bits", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 0, 0), "w", 1e10); },
     "{F}/manifest.jsn: sprites[0].frames[0].w must be a whole number from 1 to 16384"},
    {"h 0", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 0, 0), "h", 0); },
     "{F}/manifest.jsn: sprites[0].frames[0].h must be a whole number from 1 to 16384"},
    {"dx -321", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 0, 0), "dx", -321); },
     "{F}/manifest.jsn: sprites[0].frames[0].dx must be a whole number from -320 to 320"},
    {"dy 321", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 0, 0), "dy", 321); },
     "{F}/manifest.jsn: sprites[0].frames[0].dy must be a whole number from -320 to 320"},
    {"cols 41", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 0, 0), "cols", 41); },
     "{F}/manifest.jsn: sprites[0].frames[0].cols must be a whole number from 1 to 40"},
    {"rows 201", [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 0, 0), "rows", 201); },
     "{F}/manifest.jsn: sprites[0].frames[0].rows must be a whole number from 1 to 200"},
    {"keys read in order",
     [](cJSON* m, const std::string&) {
         // Both values are out of range and rows is set first, yet y is reported. The order in
         // which the loader reads the keys decides, not their order in the manifest.
         set_number(sprite_frame_at(m, 0, 0), "rows", 0);
         set_number(sprite_frame_at(m, 0, 0), "y", -1);
     },
     "{F}/manifest.jsn: sprites[0].frames[0].y must be a whole number from 0 to 16384"},
    {"first failure in walk order",
     [](cJSON* m, const std::string&) {
         // The fault in sprite 1 is made first, but sprite 0 is walked first. A sprite is
         // finished, frames included, before the next one starts.
         set_number(sprite_frame_at(m, 1, 0), "x", -1);
         set_value(entry(m, "sprites", 0), "frames", cJSON_CreateArray());
     },
     "{F}/manifest.jsn: sprites[0].frames must have 1 to 13 entries, not 0"},
    {"frame one past the right edge",
     [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 7, 1), "x", 17); },
     "{F}/sprite.png: frame 1 (16x16 at 17,0) is outside the 32x24 image"},
    {"frame one past the bottom edge",
     [](cJSON* m, const std::string&) { set_number(sprite_frame_at(m, 7, 2), "y", 9); },
     "{F}/sprite.png: frame 2 (16x16 at 0,9) is outside the 32x24 image"},
    {"image missing", [](cJSON* m, const std::string&) { set_string(entry(m, "sprites", 9), "file", "gone.png"); },
     "{F}/gone.png: cannot load this PNG (*"},
    {"image not a PNG",
     [](cJSON* m, const std::string& f) {
         // The eight bytes of the PNG signature are right, so the file looks like a PNG until the
         // decoder reads on.
         write_text(f + "/bad.png", "\x89PNG\r\n\x1a\n and then nothing of use");
         set_string(entry(m, "sprites", 9), "file", "bad.png");
     },
     "{F}/bad.png: cannot load this PNG (*"},
    {"image with half transparent art",
     [](cJSON* m, const std::string& f) {
         // Sets all four channels of every pixel to 128, so the alpha is neither 0 nor 255. A
         // pixel in this game's art is either there or not, with nothing in between.
         write_png_rgba(f + "/half.png", 16, 16, std::vector<uint8_t>(16 * 16 * 4, 128));
         set_string(entry(m, "sprites", 9), "file", "half.png");
     },
     "{F}/half.png: has partly transparent pixels; use only fully opaque or fully transparent ones"},
    // Joined to the 25 characters of the temporary folder the name needs 513
    // bytes, while the whole message still fits the buffer.
    {"file name too long for a path",
     [](cJSON* m, const std::string&) { set_string(entry(m, "sprites", 0), "file", LONG_NAME.c_str()); },
     LONG_NAME_MESSAGE.c_str()},
    {"5 projectile frames", [](cJSON* m, const std::string&) { drop_last(frames_of(cJSON_GetObjectItem(m, "projectiles"))); },
     "{F}/manifest.jsn: projectiles.frames must have 6 entries, not 5"},
    {"projectile frame outside",
     [](cJSON* m, const std::string&) {
         // The last of the six frames becomes 33 pixels wide at x 0, one more than the image has.
         // The earlier frames pass, which shows that the check reaches the end of the list.
         set_number(cJSON_GetArrayItem(frames_of(cJSON_GetObjectItem(m, "projectiles")), 5), "w", 33);
     },
     "{F}/sprite.png: frame 5 (33x16 at 0,0) is outside the 32x24 image"},
    {"digits missing", [](cJSON* m, const std::string&) { cJSON_DeleteItemFromObject(m, "digits"); },
     "{F}/manifest.jsn: digits.file must be a file name in quotes"},
    {"11 digits", [](cJSON* m, const std::string&) { add_copy_of_first(frames_of(cJSON_GetObjectItem(m, "digits"))); },
     "{F}/manifest.jsn: digits.frames must have 10 entries, not 11"},
    {"5 tile sets", [](cJSON* m, const std::string&) { drop_last(cJSON_GetObjectItem(m, "tile_sets")); },
     "{F}/manifest.jsn: tile_sets must have 6 entries, not 5"},
    {"tile set file missing",
     [](cJSON* m, const std::string&) { cJSON_DeleteItemFromObject(entry(m, "tile_sets", 4), "file"); },
     "{F}/manifest.jsn: tile_sets[4].file must be a file name in quotes"},
    {"86 tiles",
     [](cJSON* m, const std::string&) {
         // This set already has 85 tiles, the most allowed, so one copy takes it over the limit.
         add_copy_of_first(cJSON_GetObjectItem(entry(m, "tile_sets", 3), "tiles"));
     },
     "{F}/manifest.jsn: tile_sets[3].tiles must have 1 to 85 entries, not 86"},
    {"attribute 256", [](cJSON* m, const std::string&) { set_number(tile_at(m, 1, 4), "attribute", 256); },
     "{F}/manifest.jsn: tile_sets[1].tiles[4].attribute must be a whole number from 0 to 255"},
    {"5 tile frames",
     [](cJSON* m, const std::string&) {
         // The tile starts with a single frame; four copies make five.
         for (int i = 0; i < 4; i++) add_copy_of_first(frames_of(tile_at(m, 0, 2)));
     },
     "{F}/manifest.jsn: tile_sets[0].tiles[2].frames must have 1 to 4 entries, not 5"},
    {"tile frame y 1.5",
     [](cJSON* m, const std::string&) { set_number(cJSON_GetArrayItem(frames_of(tile_at(m, 5, 50)), 0), "y", 1.5); },
     "{F}/manifest.jsn: tile_sets[5].tiles[50].frames[0].y must be a whole number from 0 to 16384"},
    {"tile frame one past the bottom",
     [](cJSON* m, const std::string&) { set_number(cJSON_GetArrayItem(frames_of(tile_at(m, 2, 3)), 0), "y", 17); },
     "{F}/tiles.png: tile 3 frame 0 (at 0,17) is outside the 32x32 image"},
    {"pictures without map",
     [](cJSON* m, const std::string&) { cJSON_DeleteItemFromObject(cJSON_GetObjectItem(m, "pictures"), "map"); },
     "{F}/manifest.jsn: pictures.map must be a file name in quotes"},
    {"help decoded before map is looked at",
     [](cJSON* m, const std::string&) {
         // The map entry is missing and the help picture names a file that does not exist. The
         // message is about help, so each picture is read and decoded before the next entry is
         // looked up.
         cJSON* pictures = cJSON_GetObjectItem(m, "pictures");
         cJSON_DeleteItemFromObject(pictures, "map");
         set_string(pictures, "help", "gone.png");
     },
     "{F}/gone.png: cannot load this PNG (*"},
    {"pictures a list", [](cJSON* m, const std::string&) { set_value(m, "pictures", cJSON_CreateArray()); },
     "{F}/manifest.jsn: pictures.help must be a file name in quotes"},
    {"picture of the wrong size",
     [](cJSON* m, const std::string&) { set_string(cJSON_GetObjectItem(m, "pictures"), "victory", "sprite.png"); },
     "{F}/sprite.png: must be 192x160 pixels, not 32x24"},
    {"19 levels", [](cJSON* m, const std::string&) { drop_last(cJSON_GetObjectItem(m, "levels")); },
     "{F}/manifest.jsn: levels must have 20 entries, not 19"},
    {"level name a number",
     [](cJSON* m, const std::string&) { cJSON_ReplaceItemInArray(cJSON_GetObjectItem(m, "levels"), 4, cJSON_CreateNumber(5)); },
     "{F}/manifest.jsn: levels[4] must be a file name in quotes"},
    {"level file missing",
     [](cJSON* m, const std::string&) { cJSON_ReplaceItemInArray(cJSON_GetObjectItem(m, "levels"), 19, cJSON_CreateString("gone.txt")); },
     "{F}/gone.txt: cannot read this level"},
#ifdef _WIN32
    // A device name stands for the device in any folder.
    {"level file a device",
     [](cJSON* m, const std::string&) {
         cJSON_ReplaceItemInArray(cJSON_GetObjectItem(m, "levels"), 3, cJSON_CreateString("CON"));
     },
     "{F}/CON: cannot read this level (it is not a regular file)"},
#else
    {"level file a device",
     [](cJSON* m, const std::string&) {
         // Climbs from the temporary folder to the root and down to the device. This reaches /dev
         // as long as the temporary folder lies no more than two levels deep.
         cJSON_ReplaceItemInArray(cJSON_GetObjectItem(m, "levels"), 3, cJSON_CreateString("../../dev/zero"));
     },
     "{F}/../../dev/zero: cannot read this level (it is not a regular file)"},
#endif
#ifndef _WIN32
    {"image a FIFO",
     [](cJSON* m, const std::string& f) {
         // Nobody writes to this FIFO, so a plain open for reading would hang. The loader has to
         // see what kind of file it is before it starts to decode.
         mkfifo((f + "/fifo.png").c_str(), 0600);
         set_string(entry(m, "sprites", 7), "file", "fifo.png");
     },
     "{F}/fifo.png: cannot load this PNG (not a regular file)"},
#endif
    // Tile 2f is the 48th: level 1 draws with tile set 3 (85 tiles), level 2 with set 0 (47).
    {"level checked against its own tile set",
     [](cJSON* m, const std::string& f) {
         // 2f is 47, which is below 85 but not below 47, as a set of 47 tiles ends at 46. Both
         // levels name the same file, so the tile set decides whether it is accepted.
         std::string level = "2f 00 00 00 00 00 00 00 00 00 00 00\n";
         for (int r = 1; r < MAP_ROWS; r++) level += "00 00 00 00 00 00 00 00 00 00 00 00\n";
         write_text(f + "/high.txt", level);
         cJSON* levels = cJSON_GetObjectItem(m, "levels");
         cJSON_ReplaceItemInArray(levels, 0, cJSON_CreateString("high.txt"));
         cJSON_ReplaceItemInArray(levels, 1, cJSON_CreateString("high.txt"));
     },
     "{F}/high.txt: line 1 has a tile number that this level's tile set lacks"},
};

// Googletest calls this when it prints a parameter. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const rejected_case& c, std::ostream* os) { *os << c.name; }

class ManifestRejects : public testing::TestWithParam<rejected_case> {};

// Starts from a folder that would load, applies one mutation and expects no set and exactly the
// listed message.
TEST_P(ManifestRejects, WithTheFirstFaultInWalkOrder) {
    const rejected_case& c = GetParam();
    temp_folder dir;
    write_art(dir.path);
    cJSON* m = valid_manifest();
    c.mutate(m, dir.path);
    loaded result = load_from(dir, m);
    // The manifest is on disk by now and the result does not refer to the tree, so it can go
    // before the checks.
    cJSON_Delete(m);
    EXPECT_EQ(result.set, nullptr);
    free_assets(result.set);  // freeing nothing does nothing
    // The folder has a new name in each run, so the table holds a placeholder that is filled in
    // here, before the texts are compared.
    std::string expected = replace_all(c.expected, "{F}", dir.path);
    // The text behind the star is the reason why the PNG failed to load. It is not pinned down, so
    // only the part before it is compared.
    if (expected.back() == '*') {
        expected.pop_back();
        EXPECT_EQ(result.message.substr(0, expected.size()), expected) << result.message;
    } else {
        EXPECT_EQ(result.message, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ManifestRejects, testing::ValuesIn(REJECTED),
                         [](const testing::TestParamInfo<rejected_case>& param) {
                             // Googletest takes letters, digits and underscores in test names, so
                             // everything else becomes an underscore: "x 3.5" turns into x_3_5.
                             // Two cases must still differ after that, as names have to be unique.
                             std::string name;
                             // The cast keeps isalnum defined for characters that are negative as
                             // a plain char.
                             for (const char* p = param.param.name; *p; p++)
                                 name += std::isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

// Changes a good manifest up to the edges of what is allowed, then follows the views back into the
// images. Views point into the decoded pixels and copy nothing, so they last as long as the set
// that owns the images.
TEST(Manifest, ValidFolderLoadsEveryViewIntoItsImage) {
    temp_folder dir;
    write_art(dir.path);
    cJSON* m = valid_manifest();
    // At 16,8 the 16 by 16 frame ends at exactly 32 and 24, the size of the image. This is the
    // last position that fits; one further is among the rejected cases.
    set_number(sprite_frame_at(m, 1, 12), "x", 16);  // touches the right and bottom edges
    set_number(sprite_frame_at(m, 1, 12), "y", 8);
    set_number(sprite_frame_at(m, 1, 12), "dx", -320);
    set_number(sprite_frame_at(m, 1, 12), "dy", 320);
    set_number(cJSON_GetArrayItem(frames_of(tile_at(m, 2, 18)), 0), "x", 16);
    set_number(cJSON_GetArrayItem(frames_of(tile_at(m, 2, 18)), 0), "y", 16);
    set_number(tile_at(m, 2, 18), "attribute", 255);
    // Keys that the loader does not know must be passed over, both at the top and inside a sprite.
    cJSON_AddStringToObject(m, "comment", "ignored");
    set_number(entry(m, "sprites", 0), "unknown", 7);
    loaded result = load_from(dir, m);
    cJSON_Delete(m);
    ASSERT_NE(result.set, nullptr) << result.message;
    const asset_set* set = result.set;

    EXPECT_EQ(set->image_count, IMAGE_SLOTS);
    EXPECT_EQ(set->palette.colour_count, EGA_COLOURS);
    for (int i = 0; i < SPRITE_COUNT; i++) EXPECT_EQ(set->sprites[i].frame_count, SPRITE_FRAMES_NEEDED[i]);
    const image& sprite1 = set->images[1];
    EXPECT_EQ(sprite1.width, 32);
    EXPECT_EQ(sprite1.height, 24);
    const sprite_frame& last = set->sprites[1].frames[12];
    // Row 8 of an image 32 pixels wide, then 16 to the right: the view starts 272 pixels into the
    // image.
    EXPECT_EQ(last.view.pixels, sprite1.pixels + 8 * 32 + 16);
    EXPECT_EQ(last.view.stride, 32);
    EXPECT_EQ(last.view.w, 16);
    EXPECT_EQ(last.view.h, 16);
    EXPECT_EQ(last.dx, -320);
    EXPECT_EQ(last.dy, 320);
    EXPECT_EQ(last.cols, 2);
    EXPECT_EQ(last.rows, 16);
    // Images are stored in walk order: the 44 sprites take slots 0 to 43, then come projectiles at
    // 44, digits at 45, the six tile sets from 46 and the pictures from 52. Changing that order
    // would break the slot numbers used in these checks.
    EXPECT_EQ(set->projectiles[0].view.pixels, set->images[44].pixels);
    EXPECT_EQ(set->digits[9].view.pixels, set->images[45].pixels);

    for (int s = 0; s < TILE_SET_COUNT; s++) EXPECT_EQ(set->tile_sets[s].tile_count, TILES_NEEDED[s]);
    const tile& corner = set->tile_sets[2].tiles[18];
    EXPECT_EQ(corner.attribute, 255);
    EXPECT_EQ(corner.frame_count, 1);
    // Tile set 2 has its image in slot 46 + 2 = 48. The tile at 16,16 starts 16 * 32 + 16 = 528
    // pixels in.
    EXPECT_EQ(corner.frames[0].pixels, set->images[48].pixels + 16 * 32 + 16);
    EXPECT_EQ(corner.frames[0].stride, 32);
    // The tile before the changed one keeps its own attribute, so the 255 went to one tile alone.
    EXPECT_EQ(set->tile_sets[2].tiles[17].attribute, 17);

    for (int p = 0; p < PICTURE_COUNT; p++) {
        EXPECT_EQ(set->pictures[p].pixels, set->images[52 + p].pixels);
        EXPECT_EQ(set->pictures[p].w, PICTURE_W);
        EXPECT_EQ(set->pictures[p].h, PICTURE_H);
        EXPECT_EQ(set->pictures[p].stride, PICTURE_W);
    }
    for (int l = 0; l < LEVEL_COUNT; l++) EXPECT_EQ(set->levels[l].width, MIN_MAP_COLS);

    char msg[LOAD_MESSAGE_SIZE] = "";
    // A separate step from loading. The loader accepts 1 to 13 frames for a sprite, while this
    // check asks for the exact number that the game draws.
    EXPECT_TRUE(check_asset_counts(set, msg, sizeof msg)) << msg;
    free_assets(result.set);
}

TEST(Manifest, WholeNumberWrittenWithAFractionOfZeroIsAccepted) {
    temp_folder dir;
    write_art(dir.path);
    cJSON* m = valid_manifest();
    // A marker, as cJSON would print the number 3.0 as plain 3. The fraction therefore has to be
    // put into the finished text, where 7777 must not occur anywhere else.
    set_number(sprite_frame_at(m, 3, 0), "x", 7777);
    std::string text = replace_all(manifest_text(m), "7777", "3.0");
    cJSON_Delete(m);
    write_text(dir.file("manifest.jsn"), text);
    char msg[LOAD_MESSAGE_SIZE] = "";
    asset_set* set = load_assets(dir.path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
    ASSERT_NE(set, nullptr) << msg;
    // Read as 3: the view starts three pixels into the first row.
    EXPECT_EQ(set->sprites[3].frames[0].view.pixels, set->images[3].pixels + 3);
    free_assets(set);
}

TEST(Manifest, FileProblemsNameTheFile) {
    temp_folder dir;
    char msg[LOAD_MESSAGE_SIZE] = "";
    EXPECT_EQ(load_assets(dir.path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg), nullptr);
    EXPECT_EQ(std::string(msg), dir.path + "/manifest.jsn: not found. brimwald --extract creates the assets folder "
                                           "from your TORVEN.RSC.");

    // The slash and the 490 letters leave no room for a folder name within 511 characters. The
    // message gives the file name alone, because the full path cannot be formed.
    std::string deep = dir.path + "/" + std::string(490, 'd');
    EXPECT_EQ(load_assets(deep.c_str(), LEVEL_TILE_SETS, msg, sizeof msg), nullptr);
    EXPECT_STREQ(msg, "manifest.jsn: the path is too long");

    // Only a regular file, and not a megabyte or more: a FIFO would block the
    // start for ever and /dev/zero would fill the memory.
    const struct {
        // Puts something that is not a usable manifest at the given path. The link to /dev/zero
        // shows that the kind of the target counts, not that of the link.
        std::function<void(const std::string&)> make;
        std::string problem;
    } files[] = {
#ifndef _WIN32
        {[](const std::string& m) { mkfifo(m.c_str(), 0600); }, "it is not a regular file"},
        {[](const std::string& m) { symlink("/dev/zero", m.c_str()); }, "it is not a regular file"},
#endif
        {[](const std::string& m) { std::filesystem::create_directory(m); }, "it is not a regular file"},
        {[](const std::string& m) { write_text(m, std::string(MANIFEST_FILE_LIMIT + 1, ' ')); },
         "a manifest holds at most 1048576 bytes"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.problem);
        // Needs a folder of its own each time: with the FIFO still in place, writing the next
        // manifest over it would block.
        temp_folder odd;
        f.make(odd.file("manifest.jsn"));
        EXPECT_EQ(load_assets(odd.path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg), nullptr);
        EXPECT_EQ(std::string(msg), odd.file("manifest.jsn") + ": cannot read the manifest (" + f.problem + ")");
    }

    // A message longer than the buffer is cut, never overrun.
    char small[24];
    EXPECT_EQ(load_assets(dir.path.c_str(), LEVEL_TILE_SETS, small, sizeof small), nullptr);
    // The buffer holds 23 characters and the closing zero, so the message has to be exactly the
    // first 23 of the full text.
    EXPECT_EQ(std::string(small), (dir.path + "/manifest.jsn: not found").substr(0, sizeof small - 1));
}

TEST(Manifest, AnEmptyFolderNameIsTheCurrentFolder) {
    temp_folder dir;
    write_art(dir.path);
    cJSON* m = valid_manifest();
    write_manifest(dir.path, m);
    cJSON_Delete(m);
    temp_folder empty;
    std::string before = std::filesystem::current_path().string();
    char found_msg[LOAD_MESSAGE_SIZE] = "";
    char missing_msg[LOAD_MESSAGE_SIZE] = "";
    std::filesystem::current_path(dir.path);
    asset_set* found = load_assets("", LEVEL_TILE_SETS, found_msg, sizeof found_msg);
    // Moves on to a folder without a manifest, so the same call must now fail. Both messages are
    // kept apart and looked at after the return to the old folder.
    std::filesystem::current_path(empty.path);
    asset_set* missing = load_assets("", LEVEL_TILE_SETS, missing_msg, sizeof missing_msg);
    std::filesystem::current_path(before);
    EXPECT_NE(found, nullptr) << found_msg;
    EXPECT_EQ(missing, nullptr);
    EXPECT_STREQ(missing_msg,
                 "manifest.jsn: not found. brimwald --extract creates the assets folder from your TORVEN.RSC.");
    free_assets(found);
}

TEST(Manifest, InvalidJsonNamesTheLineWhereParsingStopped) {
    temp_folder dir;
    const std::string zero(1, '\0');
    struct {
        std::string text;
        int line;
    } cases[] = {
        {"{\n  \"version\": 1\n}\n\n  trailing", 5},
        {"{\n  \"version\": 1,\n  \"sprites\": [ 1, 2,, ]\n}\n", 3},
        {"", 1},
        // A zero byte is no white space: what follows it is not silently dropped.
        {"{\n  \"version\": 1\n}\n" + zero + "{ \"sprites\": 5 }\n", 4},
        {"{\n  \"version\": 1,\n  \"note\": \"a" + zero + "b\"\n}\n", 3},
    };
    for (const auto& c : cases) {
        write_text(dir.file("manifest.jsn"), c.text);
        char msg[LOAD_MESSAGE_SIZE] = "";
        EXPECT_EQ(load_assets(dir.path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg), nullptr);
        EXPECT_EQ(std::string(msg), dir.file("manifest.jsn") + ": not valid JSON near line " + std::to_string(c.line));
    }
}

// Cut anywhere, the manifest fails with a message and leaves nothing behind.
TEST(Manifest, TruncatedManifestNeverLoadsOrLeaks) {
    temp_folder dir;
    write_art(dir.path);
    cJSON* m = valid_manifest();
    std::string text = manifest_text(m);
    cJSON_Delete(m);
    // Cutting into the levels list makes the walk decode every image first.
    size_t levels_at = text.find("\"levels\"");
    // Steps of 997 cover the long part before the levels, steps of 3 the list itself. The cut
    // stays below the full length, so the whole text is not among those tried.
    for (size_t cut = 0; cut < text.size(); cut += cut < levels_at ? 997 : 3) {
        std::string shorter = text.substr(0, cut);
        // Drops everything from the last comma on and closes a list and the top object. Inside the
        // levels list this gives valid JSON with too few levels, so the walk itself has to fail
        // and release the images it has decoded. In deeper places the brackets do not match and
        // the parser refuses the text.
        size_t brace = shorter.rfind(',');
        // Closing the cut text where possible reaches the walk, not only the parser.
        std::string closed = brace == std::string::npos ? shorter : shorter.substr(0, brace) + "]}";
        for (const std::string& t : {shorter, closed}) {
            write_text(dir.file("manifest.jsn"), t);
            char msg[LOAD_MESSAGE_SIZE] = "";
            asset_set* set = load_assets(dir.path.c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
            EXPECT_EQ(set, nullptr) << "cut at " << cut;
            EXPECT_NE(msg[0], 0);
            free_assets(set);
        }
    }
}

// Builds a set by hand with nothing but the counts filled in, so the check is tested without files
// or images. It owns no other memory, so plain free is enough at the end.
TEST(AssetCounts, FirstMismatchIsReportedWithTheFileNumbering) {
    asset_set* set = (asset_set*)std::calloc(1, sizeof(asset_set));
    ASSERT_NE(set, nullptr);
    for (int i = 0; i < SPRITE_COUNT; i++) set->sprites[i].frame_count = SPRITE_FRAMES_NEEDED[i];
    for (int i = 0; i < TILE_SET_COUNT; i++) set->tile_sets[i].tile_count = TILES_NEEDED[i];
    char msg[LOAD_MESSAGE_SIZE] = "";
    EXPECT_TRUE(check_asset_counts(set, msg, sizeof msg));

    set->tile_sets[3].tile_count = 84;
    EXPECT_FALSE(check_asset_counts(set, msg, sizeof msg));
    // Index 3 is reported as set4: tile set files are numbered from 1, while sprites keep their
    // index, as in spr01 below.
    EXPECT_STREQ(msg, "set4: has 84 tiles, but the game needs exactly 85");

    // The tile set is still wrong, and a later sprite is made wrong as well. The message names
    // sprite 1, so sprites are checked before tile sets, the lowest number first.
    set->sprites[1].frame_count = 12;
    set->sprites[40].frame_count = 1;
    EXPECT_FALSE(check_asset_counts(set, msg, sizeof msg));
    EXPECT_STREQ(msg, "spr01: has 12 frames, but the game needs exactly 13");
    std::free(set);
}

}  // namespace
