// Extraction end to end: a synthetic resource file becomes an assets folder
// whose every pixel, frame, tile and level matches the art it was built from.
#include <cJSON.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "assets/assets.h"
#include "assets/extract.h"
#include "assets/files.h"
#include "assets/png_codec.h"
#include "assets/rsc_layout.h"
#include "assets/sha256.h"
#include "rsc_fixture.h"
#include "tree_snapshot.h"

namespace {

// Starts with a comma because it continues a message that has already given the path and the
// file's own digest.
const std::string NO_DIGEST =
    ", but this build knows no digest to check it against; whoever builds the game sets it with "
    "cmake -DBRIMWALD_RSC_SHA256=DIGEST, as the README says";

// The EGA colours as the assets folder must carry them.
const uint8_t EGA[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The sprites that the file does not hold: source and plane codes.
struct derived {
    // Index into rsc_art::sprites of the sprite whose frames are reused.
    int source;
    // One code for each bit of the new colour, lowest bit first: 0 clears the bit, 255 sets it,
    // and 1 to 4 copy that bit of the old colour, counted from 1.
    uint8_t codes[4];
};
// Entry i describes sprite 33 + i, so the eleven entries cover sprites 33 to 43 and their order
// matters.
const derived DERIVED[11] = {
    {7, {1, 1, 3, 4}},  {9, {2, 1, 3, 4}},  {10, {0, 2, 3, 4}}, {11, {0, 2, 3, 4}},
    {24, {2, 1, 3, 4}}, {7, {1, 3, 2, 2}},  {32, {1, 2, 3, 2}}, {17, {255, 2, 3, 4}},
    {1, {1, 2, 3, 2}},  {3, {2, 1, 3, 4}},  {3, {1, 2, 1, 4}},
};
// Copies each bit to its own place, so recolour() returns the colour unchanged. It serves for art
// that is stored as drawn.
const uint8_t SAME[4] = {1, 2, 3, 4};
// The first row swaps bits 0 and 2, turning blue 1 into red 4 and the reverse. The second copies
// bit 0 into bit 2 as well, so blue 1 becomes magenta 5.
const uint8_t FONT_CODES[2][4] = {{3, 2, 1, 4}, {1, 2, 1, 4}};

uint8_t recolour(uint8_t colour, const uint8_t codes[4]) {
    // Transparency is no colour: sent through the bit mapping, it would come out as an opaque
    // number from 0 to 15.
    if (colour == TRANSPARENT_INDEX) return colour;
    uint8_t out = 0;
    for (int k = 0; k < 4; k++) {
        // With codes {1, 1, 3, 4}, colour 1 gives bits 1, 1, 0, 0 and so becomes 3. With {0, 2, 3,
        // 4}, colour 15 loses its lowest bit and becomes 14.
        int bit = codes[k] == 0 ? 0 : codes[k] == 255 ? 1 : (colour >> (codes[k] - 1)) & 1;
        out = static_cast<uint8_t>(out | bit << k);
    }
    return out;
}

// A decoded image with four bytes for each pixel, row by row. The covered flags run in the same
// order: compare_at() sets them and uncovered_not_clear() reads them afterwards.
struct png {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::vector<bool> covered;
};

// Every written file must also pass a decoder that checks the CRCs and the
// zlib checksum, and give the same pixels there.
png decode(const std::string& path) {
    png p;
    const char* reason = nullptr;
    uint8_t* px = png_decode_rgba(path.c_str(), &p.w, &p.h, &reason);
    // If decoding fails, both vectors stay empty and the test goes on to the strict decoder.
    if (px) {
        p.rgba.assign(px, px + 4 * size_t(p.w) * p.h);
        p.covered.assign(size_t(p.w) * p.h, false);
        png_free(px);
    }
    int w = 0, h = 0;
    std::vector<uint8_t> strict;
    EXPECT_EQ(strict_png_rgba(read_text(path), &w, &h, &strict), "") << path;
    EXPECT_TRUE(w == p.w && h == p.h && strict == p.rgba) << path << ": the checking decoder reads other pixels";
    return p;
}

// Counts the pixels of the image at (x, y) that differ from the art; the first
// one goes into *first.
int compare_at(png* p, int x, int y, const ega_image& art, const uint8_t codes[4],
               std::string* first) {
    // The count includes pixels that should be transparent but are not, since all four channels
    // are compared.
    int wrong = 0;
    // Art widths are in columns of 8 pixels, so art of 3 columns is compared over 24 pixels.
    for (int r = 0; r < art.rows; r++)
        for (int c = 0; c < 8 * art.cols; c++) {
            // An image too small for the art ends the comparison with at least one error, before
            // an index could run past the pixels.
            if (x + c >= p->w || y + r >= p->h) return wrong + 1;
            size_t at = size_t(y + r) * p->w + x + c;
            // Marked even when the pixel turns out wrong, so that one bad pixel is not counted
            // again as lying outside the art.
            p->covered[at] = true;
            uint8_t colour = recolour(art.px[size_t(r) * 8 * art.cols + c], codes);
            // A transparent pixel must be zero in all four bytes; a colour left behind under alpha
            // 0 counts as an error.
            uint8_t want[4] = {0, 0, 0, 0};
            if (colour != TRANSPARENT_INDEX)
                want[0] = EGA[colour][0], want[1] = EGA[colour][1], want[2] = EGA[colour][2],
                want[3] = 255;
            // The order of these conditions matters. The count must rise on each mismatch, even
            // when *first already holds a pixel from an earlier frame, so the test for an empty
            // string comes last.
            if (std::memcmp(&p->rgba[4 * at], want, 4) != 0 && wrong++ == 0 && first->empty())
                *first = "pixel " + std::to_string(x + c) + "," + std::to_string(y + r);
        }
    return wrong;
}

// Counts pixels that no art claimed and that are not zero in every channel. It gives a true result
// only after compare_at() has run for all the art in the image.
int uncovered_not_clear(const png& p) {
    int wrong = 0;
    for (size_t i = 0; i < p.covered.size(); i++)
        if (!p.covered[i] && (p.rgba[4 * i] | p.rgba[4 * i + 1] | p.rgba[4 * i + 2] | p.rgba[4 * i + 3]))
            wrong++;
    return wrong;
}

// A missing key or a value of another type gives -99999, which no expected value equals, so the
// comparison fails instead of reading through a null pointer.
int number(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsNumber(item) ? item->valueint : -99999;
}

std::string text(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) ? item->valuestring : "<missing>";
}

// Returns the keys in document order. Comparing the whole list therefore catches extra, missing
// and reordered keys at once; a null object gives an empty list.
std::vector<std::string> keys(const cJSON* object) {
    std::vector<std::string> out;
    for (const cJSON* c = object ? object->child : nullptr; c; c = c->next) out.push_back(c->string);
    return out;
}

// Runs one extraction for the whole suite and keeps the results in static members. The tests share
// them, so a test must only read them.
class Extraction : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new temp_folder;
        art = new rsc_art;
        std::string why;
        // A failed assertion leaves only this function. The flag ok is then still false, so
        // SetUp() stops a test that runs anyway.
        ASSERT_TRUE(make_fixture(11, art, &bytes, &why)) << why;
        ASSERT_TRUE(write_bytes((*folder / "TORVEN.RSC").c_str(), bytes));
        char digest[SHA256_HEX_SIZE];
        sha256_hex(bytes.data(), bytes.size(), digest);
        // The buffer starts with a known word so that SetUp() can tell that a successful
        // extraction writes no message.
        char msg[EXTRACT_MESSAGE_SIZE] = "untouched";
        ok = extract_assets_expecting((*folder / "TORVEN.RSC").c_str(),
                                      (*folder / "assets").c_str(), false, digest, msg, sizeof msg);
        message = msg;
        manifest_text = read_text(*folder / "assets/manifest.jsn");
        // Gives null for text that is not valid JSON; SetUp() checks for that before a test uses
        // the tree.
        manifest = cJSON_Parse(manifest_text.c_str());
    }
    static void TearDownTestSuite() {
        // The tree from cJSON_Parse belongs to this class. Deleting null is harmless, so this also
        // works after a setup that ended early.
        cJSON_Delete(manifest);
        delete art;
        delete folder;
    }
    void SetUp() override {
        // Checked first because on failure the message gives the reason, while the later checks
        // would only show its effects.
        ASSERT_TRUE(ok) << message;
        ASSERT_EQ(message, "untouched");
        ASSERT_NE(manifest, nullptr);
    }

    // Checks one strip image and its manifest object against the frames.
    static void check_strip(const cJSON* strip, const std::string& file,
                            const std::vector<ega_image>& frames, const uint8_t codes[4]) {
        EXPECT_EQ(keys(strip), (std::vector<std::string>{"file", "frames"}));
        EXPECT_EQ(text(strip, "file"), file);
        png p = decode(*folder / ("assets/" + file));
        // Frames stand side by side without gaps, so the strip is as wide as their sum and as high
        // as the tallest.
        int width = 0, height = 0;
        for (const ega_image& f : frames) width += 8 * f.cols, height = std::max(height, f.rows);
        // A wrong size ends this strip only: the assertion returns from check_strip() and the
        // caller goes on to the next one.
        ASSERT_EQ(p.w, width) << file;
        ASSERT_EQ(p.h, height) << file;
        const cJSON* list = cJSON_GetObjectItemCaseSensitive(strip, "frames");
        ASSERT_EQ(cJSON_GetArraySize(list), int(frames.size())) << file;
        int x = 0;
        std::string first;
        int wrong = 0;
        for (size_t f = 0; f < frames.size(); f++) {
            const cJSON* frame = cJSON_GetArrayItem(list, int(f));
            EXPECT_EQ(keys(frame), (std::vector<std::string>{"x", "y", "w", "h", "dx", "dy", "cols", "rows"}));
            // Sizes appear twice, in pixels and in columns: a frame of 3 columns and 20 rows at
            // the left edge gives {0, 0, 24, 20, 0, 0, 3, 20}.
            int want[8] = {x, 0, 8 * frames[f].cols, frames[f].rows, 0, 0, frames[f].cols, frames[f].rows};
            int got[8] = {number(frame, "x"),  number(frame, "y"),    number(frame, "w"),
                          number(frame, "h"),  number(frame, "dx"),   number(frame, "dy"),
                          number(frame, "cols"), number(frame, "rows")};
            EXPECT_EQ(std::vector<int>(got, got + 8), std::vector<int>(want, want + 8))
                << file << " frame " << f;
            // All frames share the same string, so the message names the first wrong pixel of the
            // whole strip.
            wrong += compare_at(&p, x, 0, frames[f], codes, &first);
            x += 8 * frames[f].cols;
        }
        EXPECT_EQ(wrong, 0) << file << ": first at " << first;
        // Frames shorter than the tallest leave an area below them, and this requires it to be
        // clear.
        EXPECT_EQ(uncovered_not_clear(p), 0) << file << ": pixels outside every frame";
    }

    static temp_folder* folder;
    static rsc_art* art;
    static std::vector<uint8_t> bytes;
    static bool ok;
    static std::string message;
    static std::string manifest_text;
    static cJSON* manifest;
};

// Static storage starts out zeroed, so the pointers are null and ok is false until
// SetUpTestSuite() has run.
temp_folder* Extraction::folder;
rsc_art* Extraction::art;
std::vector<uint8_t> Extraction::bytes;
bool Extraction::ok;
std::string Extraction::message;
std::string Extraction::manifest_text;
cJSON* Extraction::manifest;

TEST_F(Extraction, ManifestHasItsKeysInOrderAndEndsInOneLineFeed) {
    EXPECT_EQ(keys(manifest), (std::vector<std::string>{"version", "sprites", "projectiles",
                                                        "digits", "tile_sets", "pictures", "levels"}));
    EXPECT_EQ(number(manifest, "version"), 1);
    // Without two characters, the subtraction in the next check would wrap around to a huge
    // position.
    ASSERT_GE(manifest_text.size(), 2u);
    EXPECT_EQ(manifest_text.substr(manifest_text.size() - 2), "}\n");
    EXPECT_EQ(manifest_text[0], '{');
    EXPECT_NE(manifest_text.find("\n\t\"version\":\t1,\n"), std::string::npos)
        << "not cJSON's formatted print";
    const cJSON* pictures = cJSON_GetObjectItemCaseSensitive(manifest, "pictures");
    EXPECT_EQ(keys(pictures), (std::vector<std::string>{"help", "map", "title", "victory"}));
    const cJSON* levels = cJSON_GetObjectItemCaseSensitive(manifest, "levels");
    ASSERT_EQ(cJSON_GetArraySize(levels), 20);
    for (int l = 0; l < 20; l++) {
        char name[32];
        // Level files count from 1 while the list counts from 0, so item 0 is lev01.txt and item
        // 19 is lev20.txt.
        std::snprintf(name, sizeof name, "levels/lev%02d.txt", l + 1);
        EXPECT_STREQ(cJSON_GetArrayItem(levels, l)->valuestring, name);
    }
    // Neither the temporary file nor the staging folder may remain after a success.
    EXPECT_FALSE(exists(*folder / "assets/brimwald.tmp"));
    EXPECT_FALSE(exists(*folder / "assets.new"));
}

TEST_F(Extraction, SpriteStripsHoldEveryFrameIncludingTheDerivedSprites) {
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(manifest, "sprites");
    ASSERT_EQ(cJSON_GetArraySize(list), SPRITE_COUNT);
    for (int s = 0; s < SPRITE_COUNT; s++) {
        char file[32];
        // Sprite files count from 0, unlike tile sets and levels, whose file names start at 1.
        std::snprintf(file, sizeof file, "sprites/spr%02d.png", s);
        SCOPED_TRACE(file);
        // The file stores sprites 0 to 32. Later ones are checked against another sprite's frames
        // passed through the plane codes, so sprite 33 is sprite 7 recoloured by DERIVED[0].
        if (s < 33)
            check_strip(cJSON_GetArrayItem(list, s), file, art->sprites[s], SAME);
        else
            check_strip(cJSON_GetArrayItem(list, s), file, art->sprites[DERIVED[s - 33].source],
                        DERIVED[s - 33].codes);
    }
    // Frames of 24 and 16 pixels by 20 and 30 rows: a 40 by 30 strip whose
    // area below the first frame is clear.
    png p = decode(*folder / "assets/sprites/spr04.png");
    EXPECT_EQ(p.w, 40);
    EXPECT_EQ(p.h, 30);
    const cJSON* second = cJSON_GetArrayItem(
        cJSON_GetObjectItemCaseSensitive(cJSON_GetArrayItem(list, 4), "frames"), 1);
    // The second frame begins where the first, 24 pixels wide, ends.
    EXPECT_EQ(number(second, "x"), 24);
    // A sprite with a single frame must still have a list, of length one.
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItemCaseSensitive(cJSON_GetArrayItem(list, 5), "frames")), 1);
}

TEST_F(Extraction, ProjectileAndDigitStrips) {
    // Both strips lie at the top of the assets folder and hold art exactly as stored, hence the
    // identity codes.
    check_strip(cJSON_GetObjectItemCaseSensitive(manifest, "projectiles"), "proj.png",
                std::vector<ega_image>(art->projectiles, art->projectiles + 6), SAME);
    check_strip(cJSON_GetObjectItemCaseSensitive(manifest, "digits"), "digits.png",
                std::vector<ega_image>(art->digits, art->digits + 10), SAME);
}

TEST_F(Extraction, TileGridsHoldEveryTileAndTileSetFourItsRecolourings) {
    const cJSON* sets = cJSON_GetObjectItemCaseSensitive(manifest, "tile_sets");
    ASSERT_EQ(cJSON_GetArraySize(sets), 6);
    for (int i = 0; i < 6; i++) {
        // A copy, because the recoloured tiles are appended to it and the shared art must stay as
        // it is for the other tests.
        std::vector<rsc_tile> tiles = art->tile_sets[i];
        // Runs parallel to tiles: codes[t] says how to recolour tiles[t], so the two must always
        // grow together.
        std::vector<const uint8_t*> codes(tiles.size(), SAME);
        if (i == 3)
            for (int e = 0; e < 2; e++)
                for (int t = 1; t <= 28; t++) {
                    // Tiles 1 to 28 are appended twice, once for each row of FONT_CODES, and tile
                    // 0 is left out. With 29 stored tiles, tile 29 is tile 1 in the first
                    // recolouring and tile 57 is tile 1 in the second.
                    tiles.push_back(art->tile_sets[3][t]);
                    codes.push_back(FONT_CODES[e]);
                }
        char file[32];
        std::snprintf(file, sizeof file, "tiles/set%d.png", i + 1);
        SCOPED_TRACE(file);
        const cJSON* set = cJSON_GetArrayItem(sets, i);
        EXPECT_EQ(keys(set), (std::vector<std::string>{"file", "tiles"}));
        EXPECT_EQ(text(set, "file"), file);
        png p = decode(*folder / ("assets/" + std::string(file)));
        // Four cells of 16 pixels across, one for each possible frame, and one row of cells for
        // each tile.
        ASSERT_EQ(p.w, 64);
        ASSERT_EQ(p.h, 16 * int(tiles.size()));
        const cJSON* list = cJSON_GetObjectItemCaseSensitive(set, "tiles");
        ASSERT_EQ(cJSON_GetArraySize(list), int(tiles.size()));
        int wrong = 0;
        std::string first;
        for (size_t t = 0; t < tiles.size(); t++) {
            const cJSON* tile = cJSON_GetArrayItem(list, int(t));
            EXPECT_EQ(keys(tile), (std::vector<std::string>{"attribute", "frames"}));
            EXPECT_EQ(number(tile, "attribute"), tiles[t].attribute) << "tile " << t;
            const cJSON* frames = cJSON_GetObjectItemCaseSensitive(tile, "frames");
            ASSERT_EQ(cJSON_GetArraySize(frames), int(tiles[t].frames.size())) << "tile " << t;
            for (size_t j = 0; j < tiles[t].frames.size(); j++) {
                const cJSON* at = cJSON_GetArrayItem(frames, int(j));
                EXPECT_EQ(keys(at), (std::vector<std::string>{"x", "y"}));
                // The frame chooses the column and the tile the row: frame 2 of tile 29 lies at x
                // 32, y 464.
                EXPECT_EQ(number(at, "x"), 16 * int(j));
                EXPECT_EQ(number(at, "y"), 16 * int(t));
                wrong += compare_at(&p, 16 * int(j), 16 * int(t), tiles[t].frames[j], codes[t], &first);
            }
        }
        EXPECT_EQ(wrong, 0) << "first at " << first;
        // A tile with fewer than four frames leaves the cells to its right unused, and they must
        // be clear.
        EXPECT_EQ(uncovered_not_clear(p), 0);
    }
    // 1360 rows are 85 tiles of 16: the 29 stored ones and 56 recoloured ones.
    EXPECT_EQ(decode(*folder / "assets/tiles/set4.png").h, 1360);
}

TEST_F(Extraction, PicturesAreTheirPlaneImages) {
    // The order must match rsc_art::pictures, since the same index picks the name and the art.
    const char* names[4] = {"help", "map", "title", "victory"};
    const cJSON* pictures = cJSON_GetObjectItemCaseSensitive(manifest, "pictures");
    for (int i = 0; i < 4; i++) {
        std::string file = std::string("pics/") + names[i] + ".png";
        // Pictures have no frame list: the manifest gives just a file name for each.
        EXPECT_EQ(text(pictures, names[i]), file);
        png p = decode(*folder / ("assets/" + file));
        ASSERT_EQ(p.w, 192);
        ASSERT_EQ(p.h, 160);
        std::string first;
        EXPECT_EQ(compare_at(&p, 0, 0, art->pictures[i], SAME, &first), 0) << file << " " << first;
    }
}

TEST_F(Extraction, LevelFilesHaveTenLinesOfTwoDigitNumbers) {
    for (int l = 0; l < 20; l++) {
        char file[64];
        std::snprintf(file, sizeof file, "assets/levels/lev%02d.txt", l + 1);
        const level_map& m = art->levels[l];
        std::string want;
        for (int r = 0; r < 10; r++) {
            for (int c = 0; c < m.width; c++) {
                char cell[4];
                // The map is stored column by column with ten rows in each, while the text runs
                // row by row, hence the index c * 10 + r. Numbers are lower-case hexadecimal, so
                // tile 47 reads 2f. The space comes before every cell but the first, which leaves
                // none at the end of a line.
                std::snprintf(cell, sizeof cell, c ? " %02x" : "%02x", m.tiles[c * 10 + r]);
                want += cell;
            }
            want += '\n';
        }
        EXPECT_EQ(read_text(*folder / file), want) << file;
    }
}

TEST_F(Extraction, FolderLoadsAndMeetsTheGamesCounts) {
    char msg[LOAD_MESSAGE_SIZE] = "";
    // Loads the folder as written, so files that the loader cannot accept fail here even if each
    // one matched its art.
    asset_set* set = load_assets((*folder / "assets").c_str(), LEVEL_TILE_SETS, msg, sizeof msg);
    ASSERT_NE(set, nullptr) << msg;
    EXPECT_STREQ(msg, "");
    // Loading and counting are separate steps: a folder can load and still hold the wrong number
    // of things for the game.
    EXPECT_TRUE(check_asset_counts(set, msg, sizeof msg)) << msg;
    EXPECT_EQ(set->palette.colour_count, 16);
    // The loaded set belongs to the caller and has to be released.
    free_assets(set);
}

}  // namespace

TEST(ExtractDigest, AnyOtherFileIsRefusedAndNoFolderIsTouched) {
    temp_folder d;
    rsc_art* art = new rsc_art;
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(make_fixture(2, art, &bytes, &why)) << why;
    delete art;
    char known[SHA256_HEX_SIZE];
    sha256_hex(bytes.data(), bytes.size(), known);
    std::vector<uint8_t> longer = bytes;
    // The right content with one zero byte at the end, so only a check of the whole file can tell
    // the two apart.
    longer.push_back(0);
    char longer_digest[SHA256_HEX_SIZE];
    sha256_hex(longer.data(), longer.size(), longer_digest);

    struct digest_case {
        const char* what;
        std::vector<uint8_t> content;
        std::string digest;
    } cases[] = {
        {"an empty file", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one byte too many", longer, longer_digest},
    };
    for (const digest_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = d / "TORVEN.RSC";
        ASSERT_TRUE(write_bytes(path.c_str(), c.content));
        char msg[EXTRACT_MESSAGE_SIZE] = "";
        // Force is on, so the refusal cannot come from the rule about existing folders.
        EXPECT_FALSE(extract_assets_expecting(path.c_str(), (d / "assets").c_str(), true, known, msg,
                                              sizeof msg));
        EXPECT_EQ(std::string(msg), path + " is not the TORVEN.RSC this game knows: sha256 " +
                                        c.digest + ", expected " + known);
        // The digest is checked before any output, so not even the staging folder may have
        // appeared.
        EXPECT_FALSE(exists(d / "assets"));
        EXPECT_FALSE(exists(d / "assets.new"));
    }

    // The build's own digest: the synthetic file is never the known release.
    std::string path = d / "TORVEN.RSC";
    ASSERT_TRUE(write_bytes(path.c_str(), bytes));
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    // This entry point takes no digest and uses the one set for the build.
    EXPECT_FALSE(extract_assets(path.c_str(), (d / "assets").c_str(), false, msg, sizeof msg));
    // A build may have been made without a digest, and the file is refused either way. Only the
    // message differs, so the test works in both kinds of build.
    if (RSC_EXPECTED_SHA256[0])
        EXPECT_EQ(std::string(msg), path + " is not the TORVEN.RSC this game knows: sha256 " +
                                        known + ", expected " + RSC_EXPECTED_SHA256);
    else
        EXPECT_EQ(std::string(msg), path + " has sha256 " + known + NO_DIGEST);
    EXPECT_FALSE(exists(d / "assets"));
}

TEST(ExtractDigest, ABuildWithoutADigestSaysHowABuilderSetsIt) {
    temp_folder d;
    std::string path = d / "TORVEN.RSC";
    ASSERT_TRUE(write_bytes(path.c_str(), {1, 2, 3}));
    char digest[SHA256_HEX_SIZE];
    // The octal escapes are the same three bytes as written to the file.
    sha256_hex((const uint8_t*)"\1\2\3", 3, digest);
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    // An empty expected digest means that none is known. Even with force on, that must refuse the
    // file rather than skip the check.
    EXPECT_FALSE(extract_assets_expecting(path.c_str(), (d / "assets").c_str(), true, "", msg,
                                          sizeof msg));
    EXPECT_EQ(std::string(msg), path + " has sha256 " + digest + NO_DIGEST);
    EXPECT_FALSE(exists(d / "assets"));
}

TEST(ExtractDigest, AFileThatCannotBeReadNamesTheSystemsReason) {
    temp_folder d;
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    // The parent folder does not exist either, so opening the path fails.
    std::string missing = d / "nowhere/TORVEN.RSC";
    // The digest is empty here too, yet the read error is what gets reported, so reading comes
    // before the question of a digest.
    EXPECT_FALSE(extract_assets_expecting(missing.c_str(), (d / "assets").c_str(), false, "", msg,
                                          sizeof msg));
    EXPECT_EQ(std::string(msg), "cannot read " + missing + ": No such file or directory");
    EXPECT_FALSE(exists(d / "assets"));
}

#ifndef _WIN32  // FIFOs, devices under /dev and symbolic links are Linux things here
TEST(ExtractDigest, OnlyARegularFileOfAPlausibleSizeIsRead) {
    // A device never ends and a FIFO without a writer would block for ever:
    // neither may be read. Nor may a file far larger than any TORVEN.RSC.
    temp_folder d;
    ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
    // One byte over the limit, the smallest size that must be refused.
    std::vector<uint8_t> big(RSC_FILE_LIMIT + 1, 7);
    ASSERT_TRUE(write_bytes((d / "big.rsc").c_str(), big));
    const struct {
        std::string path, message;
    } cases[] = {
        {d.path, "cannot read " + d.path + ": it is not a regular file"},
        {"/dev/zero", "cannot read /dev/zero: it is not a regular file"},
        {d / "fifo", "cannot read " + d / "fifo" + ": it is not a regular file"},
        {d / "big.rsc", d / "big.rsc" + " is not the TORVEN.RSC this game knows: it has more than "
                                        "1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char msg[EXTRACT_MESSAGE_SIZE] = "";
        // "0123" is too short to equal any SHA-256 in hexadecimal. A file that got as far as the
        // digest check would give a different message, so these messages show that the file's type
        // and size are judged first.
        EXPECT_FALSE(extract_assets_expecting(c.path.c_str(), (d / "assets").c_str(), false,
                                              "0123", msg, sizeof msg));
        EXPECT_EQ(std::string(msg), c.message);
        EXPECT_FALSE(exists(d / "assets"));
    }
}
#endif

TEST(ExtractDigest, AFileLargerThanTheFirstBufferIsReadWhole) {
    // 65536 bytes fill the first buffer exactly; one more needs the doubled one.
    temp_folder d;
    // 300000 is more than 262144, so a buffer that starts at 65536 and doubles has to grow three
    // times to hold it.
    for (size_t size : {size_t(65536), size_t(65537), size_t(300000)}) {
        std::vector<uint8_t> bytes(size);
        // The bytes vary with their position, and any byte lost while the buffer grows changes the
        // digest.
        for (size_t i = 0; i < size; i++) bytes[i] = static_cast<uint8_t>(i * 7);
        char digest[SHA256_HEX_SIZE];
        sha256_hex(bytes.data(), bytes.size(), digest);
        std::string path = d / "big.rsc";
        ASSERT_TRUE(write_bytes(path.c_str(), bytes));
        char msg[EXTRACT_MESSAGE_SIZE] = "";
        // The digest matches, so the failure comes from the layout, after the whole file was read.
        EXPECT_FALSE(extract_assets_expecting(path.c_str(), (d / "assets").c_str(), false, digest, msg,
                                              sizeof msg));
        // A short or damaged read would give another digest and this refusal, so its absence shows
        // that all the bytes arrived.
        EXPECT_EQ(std::string(msg).find("is not the TORVEN.RSC"), std::string::npos) << msg;
        EXPECT_FALSE(exists(d / "assets"));
    }
}

namespace {

// Extracts the bytes, passing the digest check, into {d}/assets beside an
// existing assets folder there; returns the message ("" on success).
std::string extract_over_old(const temp_folder& d, const std::vector<uint8_t>& bytes) {
    // The assets folder must exist already; the caller creates it.
    write_text(d / "assets/manifest.jsn", "{\"mine\": true}\n");
    EXPECT_TRUE(write_bytes((d / "TORVEN.RSC").c_str(), bytes));
    char digest[SHA256_HEX_SIZE];
    sha256_hex(bytes.data(), bytes.size(), digest);
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    // Force is on so that the existing folder does not stop the run before the checks that these
    // tests are about.
    bool ok = extract_assets_expecting((d / "TORVEN.RSC").c_str(), (d / "assets").c_str(), true,
                                       digest, msg, sizeof msg);
    // Success and an empty message must go together, which lets the caller judge the result by the
    // message alone.
    EXPECT_EQ(ok, msg[0] == 0);
    return msg;
}

}  // namespace

TEST(ExtractChecks, AFolderThatWouldNotLoadIsNeverSwappedIn) {
    // Past the digest check (as the tests may pass it) a file can hold what
    // the loader refuses; the extraction fails with the loader's own message
    // and the old folder stays.
    rsc_art* art = new rsc_art;
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(make_fixture(5, art, &bytes, &why)) << why;

    // Level 2 draws with tile set 1 of 47 tiles: 2f at column 3, row 4.
    std::vector<uint8_t> bad_tile = bytes;
    bad_tile[RSC_LEVEL_AT[1] + 2 + 3 * 10 + 4] = 0x2f;
    // A frame of sprite 2 moved to sprite 1: the layout still fits, but
    // sprite 1 now has 14 frames.
    art->sprites[1].push_back(art->sprites[2].back());
    // The frame is copied to sprite 1 before it is removed here, so the total number of frames
    // stays the same.
    art->sprites[2].pop_back();
    std::vector<uint8_t> many_frames;
    ASSERT_TRUE(build_rsc(*art, &many_frames, &why)) << why;
    delete art;

    const struct {
        const char* what;
        // Refers to the vectors above instead of copying them, so they must outlive this table.
        const std::vector<uint8_t>& bytes;
        std::string message;  // {d} for the folder
    } cases[] = {
        {"a tile the level's set lacks", bad_tile,
         "{d}/assets.new/levels/lev02.txt: line 5 has a tile number that this level's tile set lacks"},
        {"a sprite of 14 frames", many_frames, "sprite 1: 14 frames, more than the 13 a sprite holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new folder, so nothing left by one can affect the next.
        temp_folder d;
        make_dirs(d / "assets");
        std::string message = extract_over_old(d, c.bytes);
        // The temporary folder's name is known only now, so it is filled in here. The first
        // message names assets.new, which shows that the loader was run on the staging folder
        // before any swap.
        EXPECT_EQ(message, replace_all(c.message, "{d}", d.path));
        EXPECT_TRUE(read_text(d / "assets/manifest.jsn") == "{\"mine\": true}\n") << "the old folder was replaced";
        // A failed run has to clear its staging folder away and leave no set-aside copy of the old
        // one.
        EXPECT_FALSE(exists(d / "assets.new"));
        EXPECT_FALSE(exists(d / "assets.old"));
    }
}
