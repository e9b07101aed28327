// The reader's layout checks: each bad region is reported with its own message,
// and only the first message of a read survives.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "assets/extract.h"
#include "assets/rsc.h"
#include "assets/rsc_layout.h"
#include "rsc_fixture.h"

namespace {

// The fixture is built once and shared by the callers, so a test that changes bytes must work on a
// copy.
const std::vector<uint8_t>& good_bytes(rsc_art** art_out = nullptr) {
    static rsc_art art;
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        std::string why;
        if (!make_fixture(5, &art, &bytes, &why)) ADD_FAILURE() << why;
    }
    if (art_out) *art_out = &art;
    return bytes;
}

std::string hex(size_t v) {
    char s[32];
    std::snprintf(s, sizeof s, "0x%lx", static_cast<unsigned long>(v));
    return s;
}

// Where sprite 0's first frame begins: after its frame count byte.
constexpr size_t SPRITE0_FRAME0 = RSC_SPRITES + 1;
// Where a tile set's first tile begins.
size_t first_tile(int set) { return RSC_TILE_SET_AT[set] + 1; }

struct layout_case {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> change;
    int read;  // -1: the sprites; 0 to 5: that tile set
    std::string message;
};

}  // namespace

TEST(RscReader, EachLayoutCheckHasItsMessage) {
    rsc_art* art = nullptr;
    good_bytes(&art);
    // Stores the low byte first, the order of the header's 16-bit fields; v has to be from 0 to
    // 65535.
    auto put16 = [](std::vector<uint8_t>* b, size_t at, int v) {
        (*b)[at] = static_cast<uint8_t>(v & 0xFF);
        (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto cut = [](size_t size) { return [size](std::vector<uint8_t>* b) { b->resize(size); }; };
    const ega_image& last_sprite_frame = art->sprites[32].back();
    // Found by walking back from the end of the sprite region: each frame takes a 4-byte header
    // and five layers, the mask and four planes, of cols * rows bytes.
    size_t sprite32_at = RSC_TILE_SETS - 1;  // its frame count byte
    for (const ega_image& f : art->sprites[32]) sprite32_at -= 4 + 5 * size_t(f.cols * f.rows);
    const rsc_tile& last_tile_of_2 = art->tile_sets[1].back();
    // A tile takes 2 bytes and 128 more for each frame: 2 columns by 16 rows in four planes.
    // Leaving out the last tile of this set ends the read that much before the next set.
    size_t set2_short = RSC_TILE_SET_AT[2] - (2 + 128 * last_tile_of_2.frames.size());
    // The offsets follow from projectile 0, 2 columns by 8 rows at 0x51b: 4 header bytes lead to
    // the mask at 0x51f, and its 16 bytes lead to the planes at 0x52f. Cutting the last projectile
    // from 6 rows to 5 drops 2 bytes in each of five layers, so the region ends at 0x6b9 instead
    // of 0x6c3.
    const layout_case cases[] = {
        {"a 41 by 10 header", [&](auto* b) { put16(b, SPRITE0_FRAME0, 41), put16(b, SPRITE0_FRAME0 + 2, 10); },
         -1, "sprite 0 frame 0: implausible size 41 bytes x 10 rows"},
        {"a header of no rows", [&](auto* b) { put16(b, SPRITE0_FRAME0 + 2, 0); }, -1,
         "sprite 0 frame 0: implausible size " + std::to_string(art->sprites[0][0].cols) +
             " bytes x 0 rows"},
        {"the file ends before the projectiles", cut(1000), -1,
         "projectile 0: 4 bytes at 0x51b run past the end of the file"},
        {"the file ends in a mask", cut(RSC_PROJECTILES + 10), -1,
         "projectile 0: 16 bytes at 0x51f run past the end of the file"},
        {"the file ends in the planes", cut(RSC_PROJECTILES + 4 + 16 + 5), -1,
         "projectile 0: 64 bytes at 0x52f run past the end of the file"},
        {"a shorter last projectile", [&](auto* b) { put16(b, RSC_SPRITES - (4 + 5 * 12) + 2, 5); },
         -1, "projectiles end at 0x6b9, expected 0x6c3"},
        {"one sprite frame too few", [&](auto* b) { (*b)[sprite32_at] -= 1; }, -1,
         "sprites end at " +
             hex(RSC_TILE_SETS - 4 - 5 * size_t(last_sprite_frame.cols * last_sprite_frame.rows)) +
             ", expected 0x108e4"},
        {"a tile of 5 frames", [&](auto* b) { (*b)[first_tile(0)] = 5; }, 0,
         "tile set 1 tile 0: 5 frames"},
        {"a tile of no frames", [&](auto* b) { (*b)[first_tile(0)] = 0; }, 0,
         "tile set 1 tile 0: 0 frames"},
        {"a set that ends early", [&](auto* b) { (*b)[RSC_TILE_SET_AT[1]] -= 1; }, 1,
         "tile set 2 end at " + hex(set2_short) + ", expected 0x14d1c"},
        {"more tiles than a set holds", [&](auto* b) { (*b)[RSC_TILE_SET_AT[0]] = 86; }, 0,
         "tile set 1: 86 tiles, more than the 85 a tile set holds"},
        {"the file ends in a tile set", cut(RSC_TILE_SET_AT[5] + 1), 5,
         "tile set 6 tile 0: 1 bytes at " + hex(RSC_TILE_SET_AT[5] + 1) + " run past the end of the file"},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good_bytes();
        c.change(&bytes);
        char msg[EXTRACT_MESSAGE_SIZE] = "";
        rsc_reader r = {bytes.data(), bytes.size(), msg, sizeof msg, false};
        planar_view projectiles[6] = {};
        planar_sprite sprites[SPRITE_COUNT] = {};
        static planar_tile tiles[MAX_TILES];
        bool ok = c.read < 0 ? rsc_read_sprites(&r, projectiles, sprites)
                             : rsc_read_tile_set(&r, c.read, tiles) >= 0;
        // Runs after failed reads too, since sprites built before the failure still have to be
        // freed.
        rsc_free_sprites(sprites);
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, c.message);
        // A later failure does not replace the first message.
        rsc_report(&r, "a later failure");
        EXPECT_EQ(msg, c.message);
    }
}

TEST(RscReader, ImplausibleSizeComesBeforeTheMaskIsLookedAt) {
    // 41 by 10 would need 410 mask bytes, so a reader that fetched the mask first would report the
    // end of the file instead.
    const uint8_t header[4] = {41, 0, 10, 0};  // nothing follows it
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    rsc_reader r = {header, sizeof header, msg, sizeof msg, false};
    planar_view v;
    EXPECT_EQ(rsc_masked_image(&r, "frame", 0, &v), 0u);
    EXPECT_STREQ(msg, "frame: implausible size 41 bytes x 10 rows");
}

TEST(RscReader, ReadsRightUpToTheEndAndNotOneByteFurther) {
    // A 1 by 1 image takes 4 header bytes, 1 mask byte and 4 plane bytes, so it ends exactly at
    // the end of this 9-byte buffer.
    const uint8_t bytes[4 + 5] = {1, 0, 1, 0, 0xF0, 1, 2, 3, 4};
    char msg[EXTRACT_MESSAGE_SIZE] = "";
    rsc_reader r = {bytes, sizeof bytes, msg, sizeof msg, false};
    planar_view v;
    EXPECT_EQ(rsc_masked_image(&r, "frame", 0, &v), sizeof bytes);
    // The view points into the file's bytes instead of copying them, so it is valid only as long
    // as they are.
    EXPECT_EQ(v.mask, bytes + 4);
    EXPECT_EQ(v.planes[3], bytes + 8);
    // Zero bytes at the very end are a valid request; one byte there is not.
    EXPECT_NE(rsc_bytes(&r, "end", sizeof bytes, 0), nullptr);
    EXPECT_STREQ(msg, "");
    EXPECT_EQ(rsc_bytes(&r, "end", sizeof bytes, 1), nullptr);
    EXPECT_STREQ(msg, "end: 1 bytes at 0x9 run past the end of the file");
}

TEST(RscReader, RemappedPlanesRecolourAndKeepSizeAndMask) {
    const uint8_t planes[4][1] = {{0x80}, {0x40}, {0x20}, {0x10}};
    const uint8_t mask[1] = {0xF0};
    planar_view source = {1, 1, {planes[0], planes[1], planes[2], planes[3]}, mask};
    // Code 255 sets a whole plane and 0 clears it, while 1 and 4 pick source planes 0 and 3,
    // counted from one. Picked planes are shared by pointer, which the comparisons below check.
    const uint8_t codes[4] = {255, 0, 1, 4};
    planar_view v = remap_planes(&source, codes);
    EXPECT_EQ(v.cols, 1);
    EXPECT_EQ(v.rows, 1);
    EXPECT_EQ(v.mask, mask);
    EXPECT_EQ(v.planes[0][0], 0xFF);
    EXPECT_EQ(v.planes[1][0], 0x00);
    EXPECT_EQ(v.planes[2], planes[0]);
    EXPECT_EQ(v.planes[3], planes[3]);
    // The shared maps cover the largest image.
    planar_view big = {40, 200, {planes[0], planes[0], planes[0], planes[0]}, nullptr};
    // 40 columns by 200 rows make 8000 bytes per plane, so index 7999 is the last.
    planar_view ones = remap_planes(&big, codes);
    EXPECT_EQ(ones.planes[0][7999], 0xFF);
    EXPECT_EQ(ones.planes[1][7999], 0x00);
}
